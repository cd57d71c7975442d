#include "core/display/ShownText.h"

#include "core/encoding/Encoding.h"
#include "core/json/JsonStream.h"
#include "core/response/BodyKind.h"
#include "core/response/ResponseFormat.h"

namespace brontel::display {

namespace {

// Bytes or characters handled before the job looks whether it is still
// wanted and hands over what it has.
constexpr qsizetype kPieceBytes = 256 * 1024;

// How many bytes a UTF-8 sequence that starts with `lead` has; 1 for a
// byte that starts none (ASCII, or a byte no sequence starts with).
int sequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

bool isContinuation(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Chunks of this many bytes are decoded at a time when a body is copied.
constexpr qsizetype kCopyChunkBytes = 1024 * 1024;

// Enough of a body's start to tell text that cannot be JSON.
constexpr qsizetype kHeadBytes = 4096;

// The body's bytes as UTF-8: as they are when `charset` is UTF-8, decoded
// and written as UTF-8 otherwise (for the JSON reader, which reads UTF-8).
QByteArray asUtf8(const QByteArray& body, const QByteArray& charset)
{
    if (response::isUtf8(charset))
        return body;
    return encoding::decoded(body, charset).toUtf8();
}

} // namespace

QByteArray firstBytes(const QList<QByteArray>& pieces, qsizetype size)
{
    QByteArray start;
    for (qsizetype i = 0; i < pieces.size() && start.size() < size; ++i)
        start += QByteArrayView(pieces.at(i)).first(std::min(pieces.at(i).size(), size - start.size()));
    return start;
}

qsizetype utf8Cut(QByteArrayView bytes, qsizetype limit)
{
    const qsizetype end = std::min(limit, bytes.size());
    if (end == bytes.size() || !isContinuation(bytes.at(end)))
        return end;
    // The byte after the cut continues something: step back to the
    // sequence it would belong to, if that one starts at most three bytes
    // back and is not complete before the cut. A longer run of continuation
    // bytes decodes byte by byte, wherever it is cut.
    for (qsizetype back = 1; back <= 3 && end - back >= 0; ++back) {
        const char byte = bytes.at(end - back);
        if (isContinuation(byte))
            continue;
        return back < sequenceLength(static_cast<unsigned char>(byte)) ? end - back : end;
    }
    return end;
}

qint64 totalSize(const QList<QByteArray>& pieces)
{
    qint64 size = 0;
    for (const QByteArray& piece : pieces)
        size += piece.size();
    return size;
}

QByteArray joined(const QList<QByteArray>& pieces)
{
    if (pieces.size() == 1)
        return pieces.first();
    QByteArray whole;
    whole.reserve(totalSize(pieces));
    for (const QByteArray& piece : pieces)
        whole += piece;
    return whole;
}

Utf8Chunks::Utf8Chunks(const QList<QByteArray>& pieces, qint64 limit)
    : m_pieces(pieces), m_left(limit < 0 ? totalSize(pieces) : std::min(limit, totalSize(pieces)))
{}

bool Utf8Chunks::peek(char& byte) const
{
    qsizetype piece = m_piece, offset = m_offset;
    while (piece < m_pieces.size() && offset >= m_pieces.at(piece).size()) {
        ++piece;
        offset = 0;
    }
    if (piece == m_pieces.size())
        return false;
    byte = m_pieces.at(piece).at(offset);
    return true;
}

bool Utf8Chunks::next(QByteArray& chunk, qsizetype size)
{
    chunk = std::exchange(m_carry, QByteArray());
    while (chunk.size() < size && m_left > 0) {
        const QByteArray& piece = m_pieces.at(m_piece);
        const qsizetype take = std::min<qint64>({size - chunk.size(), piece.size() - m_offset, m_left});
        chunk.append(piece.constData() + m_offset, take);
        m_offset += take;
        m_left -= take;
        if (m_offset == piece.size()) {
            ++m_piece;
            m_offset = 0;
        }
    }
    if (chunk.isEmpty())
        return false;
    char following = 0;
    if (peek(following)) {
        // Cut where the bytes that follow cannot complete the chunk's end.
        chunk.append(following);
        const qsizetype cut = utf8Cut(chunk, chunk.size() - 1);
        chunk.chop(1);
        if (m_left > 0)
            m_carry = chunk.sliced(cut);
        chunk.truncate(cut);
        if (chunk.isEmpty())
            return m_left > 0 && next(chunk, size + 4); // only the start of a sequence was left
    }
    return true;
}

QString copyTextOf(const QList<QByteArray>& body, bool indentJson, const std::function<bool()>& stopped,
                   const QByteArray& charset)
{
    const qint64 size = totalSize(body);
    if (indentJson && size <= kShownLimit && json::mayBeDocument(firstBytes(body, kHeadBytes))) {
        // The indented text when it fits the view, as the view shows it; it
        // is written a piece at a time and given up as soon as it does not
        // fit (deep nesting indents a few kilobytes into gigabytes).
        const QByteArray whole = asUtf8(joined(body), charset);
        json::Document doc;
        if (doc.parse(whole, stopped)) {
            CopyText text;
            qsizetype chars = 0;
            const bool fits = doc.writeIndented(kPieceBytes, [&](const QByteArray& piece) {
                const QString part = QString::fromUtf8(piece);
                chars += part.size();
                if (chars > kShownLimit || (stopped && stopped()))
                    return false;
                text.add(part);
                return true;
            });
            if (fits)
                return text.take();
        }
        if (stopped && stopped())
            return QString();
    }
    // One string as long as the text, and a chunk of the body at a time. A
    // body over the limit gives what the view shows of it, its first
    // kShownLimit bytes: a copy of a gigabyte would take two more.
    const bool over = size > kShownLimit;
    CopyText text(over ? kShownLimit : size);
    Utf8Chunks chunks(body, over ? kShownLimit : -1);
    encoding::Decoder decoder(charset);
    QByteArray chunk;
    while (chunks.next(chunk, kCopyChunkBytes)) {
        if (stopped && stopped())
            return QString();
        text.add(decoder.decode(chunk));
    }
    if (!over)
        text.add(decoder.finish());
    return text.take();
}

std::optional<QString> smallText(const QByteArray& bytes, bool indentJson, qsizetype limit,
                                 const QByteArray& charset)
{
    if (!indentJson)
        return encoding::decoded(bytes, charset);
    const QByteArray body = asUtf8(bytes, charset);
    json::Document doc;
    if (!doc.parse(body))
        return encoding::decoded(body, QByteArray());
    QString text;
    const bool small = doc.writeIndented(limit, [&text, limit](const QByteArray& piece) {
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
    if (slices.isEmpty())
        return !sink.stopped();
    return sink.deliver(std::move(slices));
}

bool ShownTextJob::addText(ShownTextSink& sink, QStringView text)
{
    for (qsizetype at = 0; at < text.size();) {
        qsizetype take = std::min(kPieceBytes, text.size() - at);
        // A surrogate pair stays in one piece: the shaper never breaks a
        // line between its halves, but it cannot see across pieces.
        if (at + take < text.size() && text.at(at + take - 1).isHighSurrogate())
            --take;
        m_shaper.add(text.sliced(at, take));
        at += take;
        if (!flush(sink))
            return false;
    }
    return true;
}

void ShownTextJob::done(ShownTextSink& sink, Truncation truncation, const QString& copyText)
{
    m_shaper.finish();
    if (flush(sink))
        sink.finish(truncation, copyText);
}

void ShownTextJob::run(ShownTextSink& sink)
{
    if (totalSize(m_body) > kShownLimit) {
        runText(sink, Truncation::Size);
        return;
    }
    if (!m_indentJson || !json::mayBeDocument(firstBytes(m_body, kHeadBytes))) {
        runText(sink, Truncation::None);
        return;
    }
    const QByteArray body = asUtf8(joined(m_body), m_charset);
    m_body.clear();
    // One pass reads the whole document; the indented text is then handed
    // over as it is written, its top first.
    json::Document doc;
    if (doc.parse(body, [&sink] { return sink.stopped(); })) {
        if (!sink.stopped())
            runIndented(sink, doc);
        return;
    }
    if (sink.stopped())
        return;
    const QString plain = encoding::decoded(body, QByteArray());
    if (addText(sink, plain))
        done(sink, Truncation::None, copiedText(plain));
}

void ShownTextJob::runText(ShownTextSink& sink, Truncation truncation)
{
    // Decoded a piece at a time, so the top is shown without waiting for
    // the rest. A body over the limit is decoded only as far as it is shown
    // (its copy is worked out from the pieces when asked for); otherwise the
    // copy's text is built alongside, in one string.
    const bool whole = truncation == Truncation::None;
    CopyText copy(whole ? totalSize(m_body) : 0);
    Utf8Chunks chunks(m_body, whole ? -1 : kShownLimit);
    // One decoder for the whole body: a byte-order mark is dropped at its
    // start only, as decoding the whole at once would, never at a piece's,
    // and a character split between pieces is decoded whole.
    encoding::Decoder decoder(m_charset);
    QByteArray chunk;
    while (chunks.next(chunk, kPieceBytes)) {
        const QString piece = decoder.decode(chunk);
        if (whole)
            copy.add(piece);
        m_shaper.add(piece);
        if (!flush(sink))
            return;
    }
    if (whole) {
        // A character the body left unfinished at its end.
        const QString rest = decoder.finish();
        copy.add(rest);
        m_shaper.add(rest);
    }
    done(sink, truncation, copy.take());
}

void ShownTextJob::runIndented(ShownTextSink& sink, const json::Document& doc)
{
    QString plain; // the text shown, for copying
    bool truncated = false;
    const bool complete = doc.writeIndented(kPieceBytes, [&](const QByteArray& bytes) {
        if (sink.stopped())
            return false;
        QString piece = QString::fromUtf8(bytes);
        const qsizetype before = plain.size();
        if (before + piece.size() > kShownLimit) {
            qsizetype keep = kShownLimit - before;
            if (keep > 0 && piece.at(keep - 1).isHighSurrogate())
                --keep;
            piece.truncate(keep);
            truncated = true;
        }
        plain += piece;
        m_shaper.add(piece);
        return flush(sink) && !truncated;
    });
    if (sink.stopped() || (!complete && !truncated))
        return;
    done(sink, truncated ? Truncation::Indent : Truncation::None, truncated ? QString() : copiedText(plain));
}

} // namespace brontel::display
