#include "workbench/ShownText.h"

#include "workbench/JsonStream.h"
#include "workbench/ResponseFormat.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace brontel::display {

namespace {

// Bytes or characters handled before the job looks whether it is still
// wanted and hands over what it has.
constexpr qsizetype kPieceBytes = 256 * 1024;
// Lines of indented JSON worked out ahead of the whole parse, so the top of
// a large document shows at once.
constexpr int kFirstScreenLines = 400;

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

} // namespace

QString cutNotice(qint64 bodyBytes)
{
    return QStringLiteral("\n[响应体过大：仅显示前 %1，完整大小 %2（%3 字节），复制响应可得到完整内容]\n")
        .arg(response::sizeText(kShownLimit), response::sizeText(bodyBytes))
        .arg(bodyBytes);
}

QString indentCutNotice()
{
    return QStringLiteral("\n[缩进后的 JSON 过长：仅显示前 %1，复制响应可得到完整的原始内容]\n")
        .arg(response::sizeText(kShownLimit));
}

QString copyTextOf(const QByteArray& body, bool indentJson)
{
    if (indentJson && body.size() <= kShownLimit) {
        const QString shown = response::bodyText(body);
        if (shown.size() <= kShownLimit)
            return copiedText(shown);
    }
    return copiedText(QString::fromUtf8(body));
}

std::optional<QString> smallText(const QByteArray& body, bool indentJson, qsizetype limit)
{
    QJsonParseError error{};
    error.error = QJsonParseError::IllegalValue;
    const QJsonDocument doc = indentJson ? QJsonDocument::fromJson(body, &error) : QJsonDocument();
    if (error.error != QJsonParseError::NoError)
        return QString::fromUtf8(body);
    QString text;
    const bool small = json::writeIndented(doc, limit, [&text, limit](const QByteArray& piece) {
        text += QString::fromUtf8(piece);
        return text.size() <= 8 * limit;
    });
    if (!small)
        return std::nullopt;
    return text;
}

bool ShownTextJob::flush(ShownTextSink& sink)
{
    QList<Slice> slices = m_shaper.take();
    if (slices.isEmpty() && !m_restart)
        return !sink.stopped();
    return sink.deliver(std::move(slices), std::exchange(m_restart, false));
}

bool ShownTextJob::addBytes(ShownTextSink& sink, QByteArrayView bytes)
{
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype take = utf8Cut(bytes.sliced(at), kPieceBytes);
        m_shaper.add(QString::fromUtf8(bytes.sliced(at, take)));
        at += take;
        if (!flush(sink))
            return false;
    }
    return true;
}

bool ShownTextJob::addText(ShownTextSink& sink, QStringView text)
{
    for (qsizetype at = 0; at < text.size(); at += kPieceBytes) {
        m_shaper.add(text.sliced(at, std::min(kPieceBytes, text.size() - at)));
        if (!flush(sink))
            return false;
    }
    return true;
}

void ShownTextJob::done(ShownTextSink& sink, bool cut, const QString& copyText)
{
    m_shaper.finish();
    if (flush(sink))
        sink.finish(cut, copyText);
}

void ShownTextJob::run(ShownTextSink& sink)
{
    if (m_body.size() > kShownLimit) {
        runCut(sink);
        return;
    }
    // The top of the indented text can be worked out long before the whole
    // document is parsed; it is shown at once, and the full text goes on
    // from where it ends.
    const QString top =
        m_indentJson ? QString::fromUtf8(json::firstLines(m_body, kFirstScreenLines)) : QString();
    if (!top.isEmpty()) {
        m_shaper.add(top);
        m_shaper.finish();
        if (!flush(sink))
            return;
    }
    QJsonParseError error{};
    error.error = QJsonParseError::IllegalValue;
    const QJsonDocument doc = m_indentJson ? QJsonDocument::fromJson(m_body, &error) : QJsonDocument();
    if (sink.stopped())
        return;
    if (error.error == QJsonParseError::NoError) {
        runIndented(sink, doc, top);
        return;
    }
    if (!top.isEmpty()) {
        m_restart = true;
        m_shaper = Shaper();
    }
    const QString plain = QString::fromUtf8(m_body);
    if (addText(sink, plain))
        done(sink, false, copiedText(plain));
}

void ShownTextJob::runCut(ShownTextSink& sink)
{
    const qsizetype shown = utf8Cut(m_body, kShownLimit);
    if (addBytes(sink, QByteArrayView(m_body).first(shown)) && addText(sink, cutNotice(m_body.size())))
        done(sink, true, QString());
}

void ShownTextJob::runIndented(ShownTextSink& sink, const QJsonDocument& doc, QString top)
{
    QString plain; // the text shown, for copying
    bool cut = false;
    const bool complete = json::writeIndented(doc, kPieceBytes, [&](const QByteArray& bytes) {
        if (sink.stopped())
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
                m_restart = true;
                m_shaper = Shaper();
                top.clear();
                rest = plain;
            }
        }
        m_shaper.add(rest);
        return flush(sink) && !cut;
    });
    if (sink.stopped() || (!complete && !cut))
        return;
    if (cut && !addText(sink, indentCutNotice()))
        return;
    done(sink, cut, cut ? QString() : copiedText(plain));
}

} // namespace brontel::display
