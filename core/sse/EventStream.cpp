/*
 * Turns a server-sent event stream, fed in pieces of whatever size, into events, comments and
 * retry times. feed() settles the byte-order mark, cuts the bytes at line ends and gathers each
 * line through add(); line() then ends the event, emits a comment or passes a name and value to
 * field(). Whatever is unfinished stays in the members between calls, so the pieces must come in
 * stream order to the same parser. Stored bytes stop at kLongestData while separate counters keep
 * the full lengths.
 */
#include "core/sse/EventStream.h"

#include <cstring>

namespace brontel::sse {

namespace {

// The end of the line that begins at `from`: the first CR or LF, or `end`.
const char* lineEnd(const char* from, const char* end)
{
    for (const char* at = from; at < end; ++at) {
        if (*at == '\r' || *at == '\n')
            return at;
    }
    return end;
}

} // namespace

QList<Item> Parser::feed(const QByteArray& piece)
{
    QByteArray bytes = piece;
    if (!m_started) {
        // A byte-order mark may come in pieces: hold the first three bytes.
        m_start += bytes;
        // Only a possible beginning of the mark waits: "\xEF\xBB" is held for a third byte, while
        // "da" goes on at once.
        if (m_start.size() < 3 && QByteArray("\xEF\xBB\xBF").startsWith(m_start))
            return {};
        m_started = true;
        bytes = m_start.startsWith("\xEF\xBB\xBF") ? m_start.mid(3) : m_start;
        m_start.clear();
    }
    QList<Item> out;
    const char* at = bytes.constData();
    const char* end = at + bytes.size();
    while (at < end) {
        if (m_afterCr && *at == '\n') {
            m_afterCr = false; // the LF of a CRLF whose CR ended the line
            ++at;
            continue;
        }
        m_afterCr = false;
        const char* stop = lineEnd(at, end);
        add(at, stop - at);
        // No line end yet: the part stays in m_line and the next piece continues it.
        if (stop == end)
            break;
        m_afterCr = *stop == '\r';
        line(out);
        at = stop + 1;
    }
    return out;
}

void Parser::add(const char* from, qsizetype size)
{
    const qsizetype room = std::max<qsizetype>(0, kLongestData - m_line.size());
    m_line.append(from, std::min(size, room));
    m_lineBytes += size;
}

// Also forgets the last event ID and looks for a byte-order mark again.
void Parser::reset()
{
    *this = Parser();
}

void Parser::line(QList<Item>& out)
{
    const QByteArray text = m_line;
    const qint64 whole = m_lineBytes;
    m_line.clear();
    m_lineBytes = 0;
    if (whole == 0) {
        // A blank line ends the event; one that gathered no data is none.
        if (m_hasData) {
            Item event;
            event.type = m_type.isEmpty() ? QStringLiteral("message") : m_type;
            event.id = m_lastId;
            QByteArray data = m_data;
            if (m_endsWithBreak)
                data.chop(1); // the last line's "\n"
            // Each data line counted one break, but the last is not part of the data: "1" and "2"
            // count 2 + 2, less 1 is 3, the size of "1\n2".
            const qint64 bytes = m_dataBytes - 1;
            event.data = QString::fromUtf8(data);
            event.dataBytes = bytes;
            out.append(event);
        }
        // m_lastId is not cleared, so later events without an id field carry the same ID.
        m_type.clear();
        m_data.clear();
        m_dataBytes = 0;
        m_hasData = false;
        return;
    }
    if (text.startsWith(':')) {
        Item comment;
        comment.kind = Item::Comment;
        comment.data = QString::fromUtf8(text.mid(1));
        comment.dataBytes = whole - 1;
        out.append(comment);
        return;
    }
    const qsizetype colon = text.indexOf(':');
    const QByteArray name = colon < 0 ? text : text.left(colon);
    // In "data: 1" the colon is at 4 and the value starts at 6, so its size is 7 - 6 = 1. Counting
    // from `whole` keeps the size right when `text` was cut.
    qsizetype valueAt = colon < 0 ? text.size() : colon + 1;
    if (valueAt < text.size() && text.at(valueAt) == ' ')
        ++valueAt;
    field(name, text.mid(valueAt), whole - valueAt, out);
}

void Parser::field(const QByteArray& name, const QByteArray& value, qint64 valueBytes, QList<Item>& out)
{
    if (name == "event") {
        m_type = QString::fromUtf8(value);
    } else if (name == "data") {
        const qsizetype room = std::max<qsizetype>(0, kLongestData - m_data.size());
        m_data += value.left(room);
        // Full data gets no break, and the flag keeps line() from chopping a byte of the data
        // itself.
        m_endsWithBreak = m_data.size() < kLongestData;
        if (m_endsWithBreak)
            m_data += '\n';
        m_dataBytes += valueBytes + 1;
        m_hasData = true;
    } else if (name == "id") {
        if (!value.contains('\0'))
            m_lastId = QString::fromUtf8(value);
    } else if (name == "retry") {
        bool digits = !value.isEmpty();
        for (const char c : value)
            digits = digits && c >= '0' && c <= '9';
        if (digits) {
            Item retry;
            retry.kind = Item::Retry;
            retry.retryMs = value.toLongLong();
            retry.data = QString::fromLatin1(value);
            retry.dataBytes = value.size();
            out.append(retry);
        }
    }
}

} // namespace brontel::sse
