#include "gui/response/ResponseBodyView.h"

#include "core/display/ShownText.h"
#include "core/workers/Workers.h"
#include "gui/i18n/Wording.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/widgets/FallbackFonts.h"
#include "gui/widgets/ViewMeasure.h"
#include "gui/words/ViewWords.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QTextCursor>
#include <QTextDocument>


namespace brontel {

namespace {

// Time the view spends adding slices before it lets the event loop run.
constexpr qint64 kDrainBudgetNs = 8 * 1000 * 1000;

// How often the view looks whether its background layout is done.
constexpr int kLayoutCheckMs = 100;

// A resize waits this long for the next before the text is broken again.
constexpr int kReflowDelayMs = 150;

} // namespace

// Hands a worker's results to the view through the job's way back.
class ResponseBodyView::Posting : public display::ShownTextSink
{
public:
    explicit Posting(std::shared_ptr<Job> job) : m_job(std::move(job)) {}

    bool deliver(QList<display::Slice> slices) override
    {
        return m_job->post([slices = std::move(slices)](ResponseBodyView* view) { view->receive(slices); });
    }
    void finish(display::Truncation truncation, const QString& copyText) override
    {
        m_job->post([truncation, copyText](ResponseBodyView* view) { view->finish(truncation, copyText); });
    }
    bool stopped() const override { return m_job->cancelled(); }

private:
    std::shared_ptr<Job> m_job;
};

ResponseBodyView::ResponseBodyView(ResponseTextEdit* view, QObject* parent, Json json)
    : QObject(parent), m_view(view), m_json(json), m_fonts(std::make_unique<FallbackFonts>())
{
    m_drainTimer.setSingleShot(true);
    m_drainTimer.setInterval(0);
    connect(&m_drainTimer, &QTimer::timeout, this, &ResponseBodyView::drain);
    m_layoutTimer.setInterval(kLayoutCheckMs);
    connect(&m_layoutTimer, &QTimer::timeout, this, &ResponseBodyView::watchLayout);
    m_reflowTimer.setSingleShot(true);
    m_reflowTimer.setInterval(kReflowDelayMs);
    connect(&m_reflowTimer, &QTimer::timeout, this, &ResponseBodyView::reflow);
    view->viewport()->installEventFilter(this);
    // The truncation notice follows the interface's language.
    wording::follow(this, "notice", [this] { rewordNotice(); });
}

display::LineMeasure ResponseBodyView::measure()
{
    const display::LineMeasure measure = viewMeasure(m_view, m_view->document(), m_view->tabStopDistance());
    m_room = measure.room;
    return measure;
}

bool ResponseBodyView::eventFilter(QObject* watched, QEvent* event)
{
    // Lines broken for the old width (or by count, while the view was
    // hidden) are broken again for the new one.
    if (event->type() == QEvent::Resize && m_view && watched == m_view->viewport() && m_view->hasBreaks() &&
        !m_body.isEmpty() && lineRoom(m_view, m_view->document()) != m_room)
        m_reflowTimer.start();
    return QObject::eventFilter(watched, event);
}

void ResponseBodyView::reflow()
{
    if (!m_view || m_body.isEmpty())
        return;
    const QTextCursor cursor = m_view->textCursor();
    std::pair<qsizetype, qsizetype> keep{m_view->shownPosition(cursor.selectionStart()),
                                         m_view->shownPosition(cursor.selectionEnd())};
    if (!cursor.hasSelection()) // nothing chosen: the line on top stays in sight
        keep.first = keep.second = m_view->shownPosition(m_view->cursorForPosition(QPoint(0, 0)).position());
    show(QList<QByteArray>(m_body), m_charset);
    m_keep = keep;
    if (!m_showing) // shown at once
        putBackKept();
}

void ResponseBodyView::putBackKept()
{
    if (m_keep.first < 0 || !m_view)
        return;
    m_view->showSelection(m_view->documentPosition(m_keep.first), m_view->documentPosition(m_keep.second));
    m_keep = {-1, -1};
}

ResponseBodyView::~ResponseBodyView()
{
    stop();
}

void ResponseBodyView::stop()
{
    for (std::shared_ptr<Job>* job : {&m_job, &m_textJob}) {
        if (*job) {
            (*job)->cancel();
            job->reset();
        }
    }
    m_queue.clear();
    m_drainTimer.stop();
    m_layoutTimer.stop();
    m_noticeWaits = false;
    if (m_view)
        m_view->dropHeldText();
    m_workerDone = true;
    if (m_fontsHeld)
        m_fonts->release();
    m_fontsHeld = false;
    m_showing = false;
}

void ResponseBodyView::clear()
{
    stop();
    m_body.clear();
    m_bodyBytes = 0;
    m_view->clearText();
    m_text.clear();
    m_textReady = true;
    m_truncation = display::Truncation::None;
    m_noticeAt = -1;
}

void ResponseBodyView::setJson(Json json)
{
    if (json == m_json)
        return;
    show(QList<QByteArray>(m_body), m_charset, json);
}

void ResponseBodyView::show(const QList<QByteArray>& body, const QByteArray& charset, Json json)
{
    m_json = json;
    show(body, charset);
}

void ResponseBodyView::show(const QList<QByteArray>& body, const QByteArray& charset)
{
    stop();
    m_keep = {-1, -1};
    m_body = body;
    m_charset = charset;
    m_body.removeIf([](const QByteArray& piece) { return piece.isEmpty(); });
    m_bodyBytes = display::totalSize(m_body);
    m_view->clearText();
    // The text is broken below for the width the view has now. A resize
    // waiting to be acted on is covered by it, and so is the one emptying
    // the view just caused (its scroll bar goes): acting on either would
    // break the same text again for the same width.
    m_reflowTimer.stop();
    m_firstShown = false;
    m_truncation = display::Truncation::None;
    m_noticeAt = -1;

    if (m_bodyBytes <= kShowAtOnceLimit) {
        // Small bodies are shown at once, unless their text is large (deep
        // nesting indents a few kilobytes into megabytes).
        const QByteArray whole = display::joined(m_body);
        if (const auto text = display::smallText(whole, m_json == Json::Indent, kShowAtOnceLimit, m_charset)) {
            showAtOnce(*text);
            return;
        }
    }
    startWorker();
}

void ResponseBodyView::showAtOnce(const QString& text)
{
    display::Shaper shaper(measure());
    shaper.add(text);
    shaper.finish();
    for (const display::Slice& slice : shaper.take())
        m_view->appendSlice(slice);
    m_text = display::copiedText(text);
    m_textReady = true;
    emit firstScreenShown();
    emit shown();
    emit laidOut();
}

void ResponseBodyView::startWorker()
{
    m_text.clear();
    m_textReady = false;
    m_workerDone = false;
    m_showing = true;
    m_fontsHeld = true;
    // The text goes into the view's layout in one go once it is all there,
    // as setPlainText would put it; until then the view shows its top.
    m_view->holdText(kPreviewChars);
    m_job = Job::create(this);
    workers::start([job = m_job, body = m_body, indent = m_json == Json::Indent, charset = m_charset,
                    measure = measure()] {
        if (job->cancelled())
            return; // outdated while it waited for a thread
        Posting posting(job);
        display::ShownTextJob(body, indent, charset, measure).run(posting);
    });
}

void ResponseBodyView::receive(const QList<display::Slice>& slices)
{
    m_queue += slices;
    if (!m_drainTimer.isActive())
        m_drainTimer.start();
}

void ResponseBodyView::finish(display::Truncation truncation, const QString& text)
{
    m_workerDone = true;
    m_truncation = truncation;
    if (truncation == display::Truncation::None) {
        m_text = text;
        m_textReady = true;
    }
    if (!m_drainTimer.isActive())
        m_drainTimer.start();
}

void ResponseBodyView::drain()
{
    QElapsedTimer clock;
    clock.start();
    while (!m_queue.isEmpty() && clock.nsecsElapsed() < kDrainBudgetNs) {
        if (m_fonts->prepare(m_queue.first().text, m_view->document()->defaultFont())) {
            m_drainTimer.start(); // one font a turn; the slice goes in later
            return;
        }
        const qsizetype shownBefore = m_view->endPosition();
        m_view->appendSlice(m_queue.takeFirst());
        if (!m_firstShown) {
            m_firstShown = true;
            emit firstScreenShown();
        }
        // Text the view lays out now is painted before anything more.
        if (m_view->endPosition() != shownBefore)
            break;
    }
    if (!m_queue.isEmpty()) {
        m_drainTimer.start();
        return;
    }
    if (m_workerDone && m_showing) {
        m_showing = false;
        m_job.reset();
        appendNotice();
        m_view->showHeldText();
        if (!m_firstShown) {
            m_firstShown = true;
            emit firstScreenShown();
        }
        // The fallback fonts stay open until the layout has been through
        // the text.
        m_layoutTimer.start();
        putBackKept();
        emit shown();
    }
}

void ResponseBodyView::watchLayout()
{
    if (!m_view->isLaidOut())
        return;
    m_layoutTimer.stop();
    if (m_fontsHeld)
        m_fonts->release();
    m_fontsHeld = false;
    if (m_noticeWaits) {
        m_noticeWaits = false;
        rewordNotice();
    }
    emit laidOut();
}

void ResponseBodyView::appendNotice()
{
    if (m_truncation == display::Truncation::None)
        return;
    m_noticeAt = m_view->appendSlice(display::Slice{words::truncationNotice(m_truncation, m_bodyBytes), {}});
}

void ResponseBodyView::rewordNotice()
{
    if (m_noticeAt < 0)
        return;
    // Changing the end of a text not yet laid out would have the view lay
    // all of it out at once: the notice follows once the layout is done.
    if (!m_view->isLaidOut()) {
        m_noticeWaits = true;
        return;
    }
    m_view->removeFrom(m_noticeAt);
    appendNotice();
}

void ResponseBodyView::requestText()
{
    if (m_textJob) {
        m_textJob->cancel();
        m_textJob.reset();
    }
    if (m_textReady) {
        emit textReady(m_text);
        return;
    }
    // A cut body, or one still being prepared: worked out on the pool, from
    // the pieces as they arrived.
    m_textJob = Job::create(this);
    workers::start([job = m_textJob, body = m_body, indent = m_json == Json::Indent, charset = m_charset] {
        if (job->cancelled())
            return;
        QString text = display::copyTextOf(body, indent, [&job] { return job->cancelled(); }, charset);
        job->post([text = std::move(text)](ResponseBodyView* view) {
            view->m_textJob.reset();
            emit view->textReady(text);
        });
    });
}

} // namespace brontel
