#include "workbench/ResponseBodyView.h"

#include "workbench/JsonStream.h"
#include "workbench/ResponseFormat.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QThread>

namespace brontel {

namespace {
// Bytes of text a worker gathers before handing a piece over.
constexpr qsizetype kPieceBytes = 256 * 1024;
// Raw text of a large body is put in the view with a line break after this
// many characters without one: the view lays out one line at a time, and a
// single line of many megabytes (minified JSON, base64) would hold the window
// for seconds. Copying still gives the text as it came.
constexpr qsizetype kLongestLine = 1024;

// `piece` with a line break put in wherever a line would grow longer than
// kLongestLine; `run` carries the length of the open line from piece to piece.
QString withBrokenLongLines(const QString& piece, qsizetype& run)
{
    QString out;
    out.reserve(piece.size() + piece.size() / kLongestLine + 1);
    qsizetype from = 0;
    while (from < piece.size()) {
        const qsizetype nl = piece.indexOf(QLatin1Char('\n'), from);
        const qsizetype end = nl < 0 ? piece.size() : nl;
        while (end - from > kLongestLine - run) {
            const qsizetype take = kLongestLine - run;
            out += QStringView(piece).sliced(from, take);
            out += QLatin1Char('\n');
            from += take;
            run = 0;
        }
        out += QStringView(piece).sliced(from, end - from);
        run += end - from;
        if (nl < 0)
            break;
        out += QLatin1Char('\n');
        run = 0;
        from = nl + 1;
    }
    return out;
}

// A document of a million paragraphs takes long to hand to the view (it
// visits every paragraph). Lines are therefore grouped: within a group they
// are ended by line separators, which the view shows as line breaks too and
// which toPlainText() gives back as "\n".
constexpr qsizetype kLinesPerParagraph = 64;

void joinLines(QString& text, qsizetype& lineCount)
{
    for (QChar& c : text) {
        if (c == QLatin1Char('\n') && ++lineCount % kLinesPerParagraph != 0)
            c = QChar::LineSeparator;
    }
}

// Text enough for a first screenful, shown while the rest is being laid out.
constexpr qsizetype kFirstScreenChars = 64 * 1024;
constexpr int kFirstScreenLines = 400;

// The longest prefix of `bytes` no longer than `limit` that ends on a whole
// UTF-8 character.
QByteArray utf8Prefix(const QByteArray& bytes, qsizetype limit)
{
    qsizetype end = std::min(limit, bytes.size());
    if (end < bytes.size()) {
        while (end > 0 && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
            --end;
    }
    return bytes.left(end);
}
} // namespace

ResponseBodyView::ResponseBodyView(QTextEdit* view, QObject* parent)
    : QObject(parent), m_view(view), m_current(std::make_shared<std::atomic<quint64>>(0))
{
    // A read-only view needs no undo history.
    m_view->setUndoRedoEnabled(false);
}

ResponseBodyView::~ResponseBodyView()
{
    // Workers stop at their next piece once outdated; none outlives the view.
    stop();
    for (const QPointer<QThread>& worker : std::as_const(m_workers)) {
        if (worker)
            worker->wait();
    }
}

QString ResponseBodyView::cutNotice(qint64 bodyBytes)
{
    return QStringLiteral("\n[响应体过大：仅显示前 %1，完整大小 %2（%3 字节），复制响应可得到完整内容]\n")
        .arg(response::sizeText(kShownLimit), response::sizeText(bodyBytes))
        .arg(bodyBytes);
}

void ResponseBodyView::stop()
{
    ++m_generation;
    m_current->store(m_generation);
    m_showing = false;
}

void ResponseBodyView::show(const QByteArray& body)
{
    stop();
    m_body = body;
    m_cut = body.size() > kShownLimit;
    m_text.clear();
    m_firstShown = false;

    if (body.size() <= kShowAtOnceLimit) {
        m_text = response::bodyText(body);
        m_view->setPlainText(m_text);
        emit firstScreenShown();
        emit shown();
        return;
    }
    m_showing = true;
    m_view->clear();
    startWorker(body);
}

void ResponseBodyView::startWorker(const QByteArray& body)
{
    const quint64 generation = m_generation;
    const std::shared_ptr<std::atomic<quint64>> current = m_current;
    const bool cut = m_cut;
    QPointer<ResponseBodyView> self(this);
    QThread* gui = thread();

    QThread* worker = QThread::create([=]() {
        const auto outdated = [&] { return current->load() != generation; };
        // Calls on the GUI thread; they find out there whether the view still wants them.
        const auto post = [&](auto call) { QMetaObject::invokeMethod(qApp, call, Qt::QueuedConnection); };

        auto* document = new QTextDocument;
        document->setUndoRedoEnabled(false);
        QTextCursor cursor(document);
        // The whole text, for copying; pieces of a JSON document are gathered here.
        QString text;
        bool keepPieces = true;
        QString firstScreen;
        bool firstPosted = false;
        const auto postFirstScreen = [&](const QString& first) {
            firstPosted = true;
            post([self, generation, first] {
                if (self)
                    self->showFirstScreen(generation, first);
            });
        };
        qsizetype run = 0;
        qsizetype lineCount = 0;
        const auto add = [&](const QString& piece) {
            if (outdated())
                return false;
            QString shown = keepPieces ? piece : withBrokenLongLines(piece, run);
            joinLines(shown, lineCount);
            cursor.insertText(shown);
            if (keepPieces)
                text += piece;
            if (!firstPosted) {
                firstScreen += shown;
                if (firstScreen.size() >= kFirstScreenChars)
                    postFirstScreen(firstScreen);
            }
            return true;
        };

        bool complete = true;
        if (cut) {
            keepPieces = false; // copying takes the whole body, not what is shown
            const QByteArray shown = utf8Prefix(body, kShownLimit);
            for (qsizetype at = 0; at < shown.size() && complete;) {
                const QByteArray piece = utf8Prefix(
                    QByteArray::fromRawData(shown.constData() + at, shown.size() - at), kPieceBytes);
                complete = add(QString::fromUtf8(piece));
                at += piece.size();
            }
            complete = complete && add(cutNotice(body.size()));
        } else {
            // The top of the indented text can be worked out long before
            // the whole document is parsed.
            const QByteArray top = json::firstLines(body, kFirstScreenLines);
            if (!top.isEmpty())
                postFirstScreen(QString::fromUtf8(top));
            QJsonParseError error;
            const QJsonDocument json = QJsonDocument::fromJson(body, &error);
            if (error.error == QJsonParseError::NoError) {
                complete = json::writeIndented(
                    json, kPieceBytes, [&](QByteArray piece) { return add(QString::fromUtf8(piece)); });
            } else {
                text = QString::fromUtf8(body);
                keepPieces = false;
                for (qsizetype at = 0; at < text.size() && complete; at += kPieceBytes)
                    complete = add(text.mid(at, kPieceBytes));
            }
        }
        if (!complete || outdated()) {
            delete document;
            return;
        }
        document->moveToThread(gui);
        post([self, generation, document, text] {
            if (self)
                self->adopt(generation, document, text);
            else
                delete document;
        });
    });
    m_workers.removeIf([](const QPointer<QThread>& t) { return t.isNull(); });
    m_workers.append(worker);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

void ResponseBodyView::showFirstScreen(quint64 generation, const QString& text)
{
    if (generation != m_generation)
        return;
    m_view->setPlainText(text);
    m_firstShown = true;
    emit firstScreenShown();
}

void ResponseBodyView::adopt(quint64 generation, QTextDocument* document, const QString& text)
{
    if (generation != m_generation) {
        delete document;
        return;
    }
    const QFont font = m_view->document()->defaultFont();
    document->setDefaultFont(font);
    document->setParent(m_view); // the view deletes the document it had
    m_view->setDocument(document);
    m_view->setUndoRedoEnabled(false);
    m_text = text;
    m_showing = false;
    if (!m_firstShown)
        emit firstScreenShown();
    emit shown();
}

QString ResponseBodyView::text() const
{
    if (m_cut)
        return QString::fromUtf8(m_body);
    return m_text;
}

} // namespace brontel
