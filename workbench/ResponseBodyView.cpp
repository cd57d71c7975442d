#include "workbench/ResponseBodyView.h"

#include "workbench/FallbackFonts.h"
#include "workbench/JsonStream.h"
#include "workbench/ResponseFormat.h"
#include "workbench/ResponseTextEdit.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTextDocument>

#include <atomic>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <mutex>
#include <thread>

namespace brontel {

namespace {

// Bytes or characters a worker handles before it looks whether it is
// still wanted and hands over what it has.
constexpr qsizetype kPieceBytes = 256 * 1024;
// Lines of indented JSON worked out ahead of the whole parse, so the top of
// a large document shows at once.
constexpr int kFirstScreenLines = 400;
// Time the view spends adding slices before it lets the event loop run.
constexpr qint64 kDrainBudgetNs = 8 * 1000 * 1000;

// The length of the longest prefix of `bytes` no longer than `limit` that
// does not end inside a UTF-8 sequence. Decoding the prefix and the rest
// apart gives the same text as decoding the whole.
qsizetype utf8Cut(QByteArrayView bytes, qsizetype limit)
{
    qsizetype end = std::min(limit, bytes.size());
    if (end == bytes.size())
        return end;
    // A sequence is at most four bytes long; a longer run of continuation
    // bytes is invalid anyway and decodes the same wherever it is cut.
    for (int back = 0; back < 3 && end > 1; ++back) {
        if ((static_cast<unsigned char>(bytes.at(end)) & 0xC0) != 0x80)
            break;
        --end;
    }
    return end;
}

QByteArray joined(const QList<QByteArray>& pieces)
{
    if (pieces.size() == 1)
        return pieces.first();
    qsizetype size = 0;
    for (const QByteArray& piece : pieces)
        size += piece.size();
    QByteArray whole;
    whole.reserve(size);
    for (const QByteArray& piece : pieces)
        whole += piece;
    return whole;
}

std::atomic<int> g_workers{0};

// The text copying gives for a body, worked out in one go.
QString copyTextOf(const QByteArray& body, ResponseBodyView::Json json)
{
    if (json == ResponseBodyView::Json::Indent && body.size() <= ResponseBodyView::kShownLimit) {
        const QString shown = response::bodyText(body);
        if (shown.size() <= ResponseBodyView::kShownLimit)
            return display::copiedText(shown);
    }
    return display::copiedText(QString::fromUtf8(body));
}

// The view's document grows its text buffer by doubling. glibc serves
// large blocks from the heap once a freed large block has raised its
// threshold, and then growing a buffer of many megabytes copies it into
// fresh memory: 50 ms at 8 M characters, 100 ms at 16 M. Blocks served as
// mappings of their own grow by remapping, without a copy, and go back to
// the system when freed.
void keepLargeBuffersMapped()
{
#ifdef __GLIBC__
    static const bool done = mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;
    Q_UNUSED(done);
#endif
}

} // namespace

// What the view and the worker thread share for one body. The worker posts
// its results to `receiver` while the view still wants them; the view
// drops it, under the lock, when it moves on or goes away, so the worker
// never posts to a view that no longer exists and never has to be waited
// for (a parse of many megabytes cannot be interrupted).
struct ResponseBodyView::Job
{
    explicit Job(ResponseBodyView* view) : receiver(view) {}

    void cancel()
    {
        std::lock_guard<std::mutex> lock(mutex);
        receiver = nullptr;
        stopped = true;
    }

    template <typename Call> bool post(Call call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (!receiver)
            return false;
        QMetaObject::invokeMethod(receiver, std::move(call), Qt::QueuedConnection);
        return true;
    }

    std::mutex mutex;
    ResponseBodyView* receiver; // written on the GUI thread only
    std::atomic<bool> stopped{false};
};

ResponseBodyView::ResponseBodyView(ResponseTextEdit* view, QObject* parent, Json json)
    : QObject(parent), m_view(view), m_json(json)
{
    keepLargeBuffersMapped();
    m_drainTimer.setSingleShot(true);
    m_drainTimer.setInterval(0);
    connect(&m_drainTimer, &QTimer::timeout, this, &ResponseBodyView::drain);
}

ResponseBodyView::~ResponseBodyView()
{
    stop();
}

QString ResponseBodyView::cutNotice(qint64 bodyBytes)
{
    return QStringLiteral("\n[响应体过大：仅显示前 %1，完整大小 %2（%3 字节），复制响应可得到完整内容]\n")
        .arg(response::sizeText(kShownLimit), response::sizeText(bodyBytes))
        .arg(bodyBytes);
}

QString ResponseBodyView::indentCutNotice()
{
    return QStringLiteral("\n[缩进后的 JSON 过长：仅显示前 %1，复制响应可得到完整的原始内容]\n")
        .arg(response::sizeText(kShownLimit));
}

void ResponseBodyView::stop()
{
    if (m_job) {
        m_job->cancel();
        m_job.reset();
    }
    m_queue.clear();
    m_drainTimer.stop();
    m_workerDone = true;
    if (m_showing)
        FallbackFonts::instance().release();
    m_showing = false;
}

void ResponseBodyView::show(const QList<QByteArray>& body)
{
    stop();
    m_body = body;
    m_body.removeIf([](const QByteArray& piece) { return piece.isEmpty(); });
    m_view->clearText();
    m_firstShown = false;

    qsizetype size = 0;
    for (const QByteArray& piece : std::as_const(m_body))
        size += piece.size();
    if (size <= kShowAtOnceLimit) {
        // Small bodies are shown at once, unless their text is large (deep
        // nesting indents a few kilobytes into megabytes).
        const QByteArray whole = joined(m_body);
        QString text;
        QJsonParseError error;
        const QJsonDocument doc =
            m_json == Json::Indent ? QJsonDocument::fromJson(whole, &error) : QJsonDocument();
        if (m_json == Json::AsIs)
            error.error = QJsonParseError::IllegalValue;
        const bool small = error.error != QJsonParseError::NoError ||
                           json::writeIndented(doc, kShowAtOnceLimit, [&text](const QByteArray& piece) {
                               text += QString::fromUtf8(piece);
                               return text.size() <= 8 * kShowAtOnceLimit;
                           });
        if (small) {
            if (error.error != QJsonParseError::NoError)
                text = QString::fromUtf8(whole);
            display::Shaper shaper;
            shaper.add(text);
            shaper.finish();
            for (const display::Slice& slice : shaper.take())
                m_view->appendSlice(slice);
            m_text = display::copiedText(text);
            m_textReady = true;
            emit firstScreenShown();
            emit shown();
            return;
        }
    }

    m_text.clear();
    m_textReady = false;
    m_workerDone = false;
    m_showing = true;
    m_job = std::make_shared<Job>(this);
    ++g_workers;
    std::thread([job = m_job, body = m_body, json = m_json] {
        work(job, body, json);
        --g_workers;
    }).detach();
}

void ResponseBodyView::work(const std::shared_ptr<Job>& job, const QList<QByteArray>& pieces, Json jsonMode)
{
    const QByteArray body = joined(pieces);
    display::Shaper shaper;
    bool restart = false;
    // Hands the finished slices to the view; false once it no longer wants them.
    const auto flush = [&] {
        QList<display::Slice> slices = shaper.take();
        if (slices.isEmpty() && !restart)
            return !job->stopped;
        const bool again = std::exchange(restart, false);
        return job->post([job, slices = std::move(slices), again] {
            if (job->receiver)
                job->receiver->receive(job, slices, again);
        });
    };
    const auto addBytes = [&](QByteArrayView bytes) {
        for (qsizetype at = 0; at < bytes.size();) {
            const qsizetype take = utf8Cut(bytes.sliced(at), kPieceBytes);
            shaper.add(QString::fromUtf8(bytes.sliced(at, take)));
            at += take;
            if (!flush())
                return false;
        }
        return true;
    };
    const auto addText = [&](QStringView text) {
        for (qsizetype at = 0; at < text.size(); at += kPieceBytes) {
            shaper.add(text.sliced(at, std::min(kPieceBytes, text.size() - at)));
            if (!flush())
                return false;
        }
        return true;
    };
    const auto done = [&](bool cut, const QString& text) {
        shaper.finish();
        if (!flush())
            return;
        job->post([job, cut, text] {
            if (job->receiver)
                job->receiver->finish(job, cut, text);
        });
    };

    if (body.size() > kShownLimit) {
        const qsizetype shown = utf8Cut(body, kShownLimit);
        if (addBytes(QByteArrayView(body).first(shown)) && addText(cutNotice(body.size())))
            done(true, QString());
        return;
    }

    // The top of the indented text can be worked out long before the whole
    // document is parsed; it is shown at once, and the full text goes on
    // from where it ends.
    QString top =
        jsonMode == Json::Indent ? QString::fromUtf8(json::firstLines(body, kFirstScreenLines)) : QString();
    if (!top.isEmpty()) {
        shaper.add(top);
        shaper.finish();
        if (!flush())
            return;
    }
    QJsonParseError error{};
    error.error = QJsonParseError::IllegalValue;
    const QJsonDocument doc =
        jsonMode == Json::Indent ? QJsonDocument::fromJson(body, &error) : QJsonDocument();
    if (job->stopped)
        return;

    QString plain; // the text shown, for copying
    if (error.error != QJsonParseError::NoError) {
        if (!top.isEmpty()) {
            restart = true;
            shaper = display::Shaper();
        }
        plain = QString::fromUtf8(body);
        if (addText(plain))
            done(false, display::copiedText(plain));
        return;
    }

    bool cut = false;
    const bool complete = json::writeIndented(doc, kPieceBytes, [&](const QByteArray& bytes) {
        if (job->stopped)
            return false;
        QString piece = QString::fromUtf8(bytes);
        const qsizetype before = plain.size();
        if (before + piece.size() > kShownLimit) {
            piece.truncate(kShownLimit - before);
            cut = true;
        }
        plain += piece;
        QStringView rest(piece);
        if (before < top.size()) {
            const qsizetype overlap = std::min(top.size() - before, piece.size());
            if (rest.first(overlap) == QStringView(top).sliced(before, overlap)) {
                rest = rest.sliced(overlap);
            } else {
                // Not the top shown: show the text from its beginning.
                restart = true;
                shaper = display::Shaper();
                top.clear();
                rest = plain;
            }
        }
        shaper.add(rest);
        return flush() && !cut;
    });
    if (job->stopped || (!complete && !cut))
        return;
    if (cut && !addText(indentCutNotice()))
        return;
    done(cut, cut ? QString() : display::copiedText(plain));
}

void ResponseBodyView::receive(const std::shared_ptr<Job>& job, const QList<display::Slice>& slices,
                               bool restart)
{
    if (job != m_job)
        return;
    if (restart) {
        m_queue.clear();
        m_view->clearText();
    }
    m_queue += slices;
    if (!m_drainTimer.isActive())
        m_drainTimer.start();
}

void ResponseBodyView::finish(const std::shared_ptr<Job>& job, bool cut, const QString& text)
{
    if (job != m_job)
        return;
    m_workerDone = true;
    if (!cut) {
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
        if (FallbackFonts::instance().prepare(m_queue.first().text, m_view->document()->defaultFont())) {
            m_drainTimer.start(); // one font a turn; the slice goes in later
            return;
        }
        m_view->appendSlice(m_queue.takeFirst());
        if (!m_firstShown) {
            m_firstShown = true;
            emit firstScreenShown();
        }
    }
    if (!m_queue.isEmpty()) {
        m_drainTimer.start();
        return;
    }
    if (m_workerDone && m_showing) {
        m_showing = false;
        FallbackFonts::instance().release();
        m_job.reset();
        if (!m_firstShown) {
            m_firstShown = true;
            emit firstScreenShown();
        }
        emit shown();
    }
}

int ResponseBodyView::workersRunning()
{
    return g_workers.load();
}

QString ResponseBodyView::text() const
{
    if (m_textReady)
        return m_text;
    // A cut body, or one still being prepared: worked out now, on request.
    return copyTextOf(joined(m_body), m_json);
}

} // namespace brontel
