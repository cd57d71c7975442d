#pragma once

#include "core/exchange/Exchange.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace brontel {

namespace net {
struct Response;
}

class BodySaver;
class ExchangePage;
class FindBar;
class LazyPage;
class LocalReadsNote;
class ResponseBodyPage;
class ResponseBodyView;
class ResponseTextEdit;
class TransferStatus;

// The lower part of the window: the status row (status line, time, size,
// "复制响应"), the Body, Headers and Exchange pages, the find bar and the saver. It shows
// one response value, and the workbench's own messages in the status line.
class ResponsePanel : public QWidget
{
    Q_OBJECT

public:
    explicit ResponsePanel(QWidget* parent = nullptr);

    QLabel* statusLabel() const { return m_status; }
    QLabel* timeLabel() const { return m_time; }
    QLabel* sizeLabel() const { return m_size; }
    QLabel* unsentHeadersLabel() const { return m_unsentHeaders; }
    LocalReadsNote* localReadsNote() const { return m_localReads; }
    QLabel* redirectNoteLabel() const { return m_redirectNote; }
    // Says so when the content type named a picture and the body is shown
    // as the text it is.
    QLabel* typeNoteLabel() const { return m_typeNote; }
    QPushButton* followRedirectButton() const { return m_followRedirect; }
    QTabWidget* tabs() const { return m_tabs; }
    ResponseTextEdit* bodyView() const { return m_body; }
    ResponseBodyPage* bodyPage() const { return m_bodyPage; }
    // Fed with the request's progress while it runs.
    TransferStatus* transferStatus() const { return m_transfer; }
    // The Headers and Exchange pages, made when first shown or asked for.
    ResponseTextEdit* headersView() const;
    ExchangePage* exchangePage() const;

    // A request runs: "请求中..", then how much has gone out or come in and
    // how fast; no figures; nothing of the previous response.
    void showBusy();
    // The response of the request that ran; `canFollow`: it ended at a
    // redirect that may still be followed ("仍然跟随").
    void show(const net::Response& response, bool canFollow = false);
    // A message the workbench words itself, in `color`; worded again when
    // the language changes.
    void showMessage(const QString& color, std::function<QString()> words);
    // A request that did not go out, and why, in red: nothing of the
    // previous response stays beside it.
    void showRefused(std::function<QString()> words);
    // The time and size of the last response go from beside the status:
    // what the status says now is no answer's.
    void clearFigures();
    // "就绪", and no figures: the editors hold a request no answer belongs to.
    void showReady();
    // A history entry's answer, as the entry kept it: all of it but the
    // body beyond its first part, whose size `wholeBytes` the size shows and
    // a note names.
    void showKept(const net::Response& response, qint64 wholeBytes);

    // The header lines the request that runs does not carry, named in amber
    // beside the status until the next request; hidden when there are none.
    void showUnsentHeaders(const QStringList& lines);
    // The placeholders of the request that runs that no variable defines
    // (sent as typed), named in amber beside them.
    void showUndefinedVariables(const QStringList& names);

    // The top or the bottom (`end`) of the page shown, as Ctrl+Home and
    // Ctrl+End in it go there.
    void goToEdge(bool end);
    // Ctrl+S, Ctrl+F and Ctrl+Shift+C.
    void save();
    void find();
    void copyBody();

signals:
    // "仍然跟随" was clicked.
    void followRedirectRequested();

private:
    QHBoxLayout* buildStatusRow();
    void buildPages(QVBoxLayout* layout);
    QWidget* buildHeadersPage(QWidget* page);
    QWidget* buildExchangePage(QWidget* page);
    // The find bar follows the page shown and what it shows.
    void refreshFind();
    ResponseBodyView* headersText() const;
    void showStatus(const net::Response& response);
    // Empties the pages and figures of the last response.
    void clearResponse();
    // The page showing (Body, Headers or Exchange), and whether its text is
    // cut.
    ResponseTextEdit* shownView() const;
    bool shownViewIsTruncated() const;
    // The amber notes beside the status: placeholders no variable defines,
    // and header lines that do not go; why the redirects ended where they
    // did; a text body served as a picture. Shown when they say something,
    // worded in the language shown.
    void showRequestNotes();
    QString requestNotes() const;
    void showRedirectNote();
    QString redirectNote() const;
    void showTypeNote();
    QString typeNote() const;

    QLabel* m_status;
    QLabel* m_time;
    QLabel* m_size;
    QLabel* m_unsentHeaders;
    LocalReadsNote* m_localReads;
    QStringList m_unsentLines;
    QStringList m_undefinedNames;
    qint64 m_keptOf = -1; // a kept answer's whole size, when its body is only in part
    // Why the redirects ended at a redirect, in amber, with the button that
    // follows a held one.
    QLabel* m_redirectNote;
    QPushButton* m_followRedirect;
    std::optional<exchange::Exchange> m_redirectStop; // the exchange that ended at a redirect
    QLabel* m_typeNote;
    QString m_saidType; // the picture type a text body was served as
    QTabWidget* m_tabs;
    ResponseBodyPage* m_bodyPage;
    ResponseTextEdit* m_body;
    LazyPage* m_headersTab;
    LazyPage* m_exchangeTab;
    // Null until their pages are made.
    ResponseTextEdit* m_headers = nullptr;
    ExchangePage* m_exchange = nullptr;
    FindBar* m_findBar;
    // Fill the two pages; large texts are prepared off the GUI thread.
    ResponseBodyView* m_bodyView;
    ResponseBodyView* m_headersView = nullptr;
    BodySaver* m_saver;
    TransferStatus* m_transfer;
};

} // namespace brontel
