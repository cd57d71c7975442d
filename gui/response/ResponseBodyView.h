#pragma once

#include "core/display/DisplayText.h"
#include "core/display/ShownText.h"
#include "core/workers/PostBack.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

namespace brontel {

class FallbackFonts;
class ResponseTextEdit;

// Puts a response body into the read-only body view without freezing the
// window, whatever its size or shape:
// - a small body is shown at once;
// - anything larger is decoded, indented when JSON and cut into slices on
//   the worker pool, and the slices go into the view a few milliseconds of
//   layout at a time, so the window keeps answering throughout;
// - the view shows at most kShownLimit of text: a longer body (or a JSON
//   body whose indented text is longer) shows its first part and a line
//   saying it was cut, in the interface's language; requestText() still
//   gives the whole body.
// No line the view lays out is long: a long line is broken where the view
// wraps it (see display::fitting), and broken again when the view's width
// changes.
class ResponseBodyView : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kShowAtOnceLimit = 16 * 1024;
    static constexpr qsizetype kShownLimit = display::kShownLimit;
    // Text of a larger body the view lays out while the rest is prepared:
    // a screenful or two.
    static constexpr qsizetype kPreviewChars = 6 * 1024;

    // Whether a body that parses as JSON is shown indented; the header view
    // shows its text as it is.
    enum class Json { Indent, AsIs };

    ResponseBodyView(ResponseTextEdit* view, QObject* parent, Json json = Json::Indent);
    ~ResponseBodyView() override;

    // Replaces what the view shows with the body's text, decoded in
    // `charset` (a name QStringDecoder knows; empty for UTF-8). The body may
    // come in pieces, as it arrived.
    void show(const QList<QByteArray>& body, const QByteArray& charset = QByteArray());
    void show(const QByteArray& body) { show(QList<QByteArray>{body}); }
    // The same, JSON shown as `json` says, for this body and the next.
    void show(const QList<QByteArray>& body, const QByteArray& charset, Json json);
    // Empties the view and forgets the last body; no signal is emitted.
    void clear();
    // Shows the last body again with JSON indented or as it came.
    void setJson(Json json);
    Json json() const { return m_json; }
    // Stops a display still in progress, and a text asked for and not yet
    // delivered; what is shown stays.
    void stop();
    // Asks for the whole text of the last body as the view's copy gives it
    // (line ends as "\n"), whatever part of it the view holds yet: delivered
    // by textReady, at once when it is at hand, else once it is worked out
    // on the worker pool. A later request, show() or stop() drops an earlier
    // request not yet delivered.
    void requestText();
    bool isShowing() const { return m_showing; }
    bool isWorkingOnText() const { return m_textJob != nullptr; }
    // The view shows only part of the body's text.
    bool isTruncated() const { return m_truncation != display::Truncation::None; }
    display::Truncation truncation() const { return m_truncation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The first screenful of the body is in the view.
    void firstScreenShown();
    // The whole body is in the view (its layout may still go on in the
    // background, as it does after a QTextEdit::setPlainText).
    void shown();
    // The layout of the view has reached the end of the body.
    void laidOut();
    // The text asked for by requestText().
    void textReady(const QString& text);

private:
    using Job = PostBack<ResponseBodyView>;
    class Posting;
    void showAtOnce(const QString& text);
    void startWorker();
    void receive(const QList<display::Slice>& slices);
    void finish(display::Truncation truncation, const QString& text);
    void drain();
    void appendNotice();
    // The notice again, in the language shown.
    void rewordNotice();
    void watchLayout();
    display::LineMeasure measure();
    void reflow();
    void putBackKept();

    QPointer<ResponseTextEdit> m_view; // a window may delete it before this
    Json m_json;
    QList<QByteArray> m_body;
    QByteArray m_charset;
    qint64 m_bodyBytes = 0;
    QList<display::Slice> m_queue;
    QTimer m_drainTimer;
    QTimer m_layoutTimer;
    QTimer m_reflowTimer;
    qreal m_room = 0;                               // the room of a line when the text was broken
    std::pair<qsizetype, qsizetype> m_keep{-1, -1}; // a selection to put back once the text is shown again
    std::unique_ptr<FallbackFonts> m_fonts;
    std::shared_ptr<Job> m_job;
    std::shared_ptr<Job> m_textJob;
    QString m_text;
    bool m_textReady = true;
    display::Truncation m_truncation = display::Truncation::None;
    qsizetype m_noticeAt = -1;
    bool m_workerDone = true;
    bool m_showing = false;
    bool m_firstShown = false;
    bool m_fontsHeld = false;
    bool m_noticeWaits = false; // reworded once the layout is done
};

} // namespace brontel
