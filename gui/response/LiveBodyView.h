#pragma once

#include "core/encoding/Encoding.h"
#include "core/sse/EventStream.h"

#include <QElapsedTimer>
#include <QStackedWidget>
#include <QTimer>

#include <optional>

class QLabel;
class QPlainTextEdit;
class QTableView;

namespace brontel {

class EventsModel;
template <class Edit> class SoftLineEdit;

// The body while it arrives. A text body is appended to a plain view a few
// times a second, staying at the end unless the user has scrolled away (as
// tail -f); a server-sent event stream is listed, an event a row as it
// comes (time since the send, type, id, data; a JSON data compact, its
// indented form under the list when its row is clicked; comments and retry
// times dimmed). Pictures and
// other binary bodies are not shown here: the progress row covers them.
// The list of events stays once the body is complete.
class LiveBodyView : public QStackedWidget
{
    Q_OBJECT

public:
    // How often arrived text is appended, and how much of it at most is
    // shown live: the rest is for the complete view.
    static constexpr int kIntervalMs = 200;
    static constexpr qsizetype kMostLiveChars = 1024 * 1024;
    static constexpr qsizetype kMostCharsATurn = 64 * 1024;

    explicit LiveBodyView(QWidget* parent = nullptr);

    // A request starts: nothing of the previous one stays.
    void begin();
    // A piece of the body arrived; `contentType` is the answer's.
    void take(const QByteArray& piece, const QByteArray& contentType);
    // The body is complete: what waits is shown, the stream reader ends.
    void end();

    // What this body is being shown as.
    enum class Mode { Undecided, Text, Events, Other };
    Mode mode() const { return m_mode; }
    QPlainTextEdit* textView() const { return m_text; }
    QTableView* eventsView() const { return m_events; }
    EventsModel* events() const { return m_model; }
    // The clicked event's data whole (JSON indented), put in a few
    // milliseconds at a time however large.
    QPlainTextEdit* eventDetail() const;
    // What of the stream is not listed, and how much of the clicked
    // event's data the detail holds; hidden when all is.
    QLabel* eventsNote() const { return m_note; }

signals:
    // Something was shown live (the Body page turns to this view).
    void started();

private:
    void decide(const QByteArray& piece, const QByteArray& contentType);
    void flush();
    void addItems(const QList<sse::Item>& items);
    void showDetail(int row);
    void showNote();
    QString noteWords() const;

    QPlainTextEdit* m_text;
    QWidget* m_eventsPage;
    QTableView* m_events;
    EventsModel* m_model;
    SoftLineEdit<QPlainTextEdit>* m_detail;
    QLabel* m_note;
    int m_detailRow = -1;
    QTimer m_timer;
    QElapsedTimer m_clock;
    Mode m_mode = Mode::Undecided;
    std::optional<encoding::Decoder> m_decoder;
    QString m_pending;
    qsizetype m_shown = 0;
    sse::Parser m_parser;
};

} // namespace brontel
