#pragma once

#include "core/exchange/Timeline.h"
#include "core/workers/PostBack.h"

#include <QWidget>

#include <memory>

class QPushButton;

namespace brontel {

class ResponseTextEdit;
class TimingChart;

// The response's third page: the exchange as it happened. The request as
// it went on the wire, each redirect, when each moment came (in text and as
// a chart) and who answered over TLS. It can be copied as plain text, and
// the request as raw HTTP.
class ExchangePage : public QWidget
{
    Q_OBJECT

public:
    explicit ExchangePage(QWidget* parent = nullptr);
    ~ExchangePage() override;

    // Shows the record of a request that ended; the certificates of
    // unverified hops are checked in the background.
    void setExchange(const exchange::Exchange& record);
    // Empties the page (a new request runs).
    void clear();

    ResponseTextEdit* textView() const { return m_view; }
    TimingChart* chart() const { return m_chart; }
    // The page as plain text, as "复制本页" copies it.
    QString text() const;
    void copyPage();
    void copyRawRequest();

signals:
    // The page's text changed (shown, emptied, checks done).
    void shown();

private:
    QWidget* buildButtons();
    void render();
    void startChecks();

    exchange::Exchange m_exchange;
    exchange::Checks m_checks;
    std::shared_ptr<PostBack<ExchangePage>> m_checking;
    TimingChart* m_chart;
    ResponseTextEdit* m_view;
    QPushButton* m_copyPage;
    QPushButton* m_copyRaw;
};

} // namespace brontel
