/*
 * Turns stream bytes into items: feed() decodes a piece, cuts it into lines and passes each
 * finished line to line(), which appends an item or updates the event being gathered. The
 * decoder's state, the unfinished line and the half-built event live in members, so a piece may
 * end anywhere, even inside a character. Call reset() before feeding another stream.
 */
#include "core/sse/EventStream.h"

namespace brontel::sse {

QList<Item> Parser::feed(const QByteArray& piece)
{
    QString text = m_decoder.decode(piece);
    // Checked once, on the first text that is not empty: a piece holding only part of a character
    // decodes to nothing and leaves the check to the next.
    if (!m_started && !text.isEmpty()) {
        m_started = true;
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    }
    QList<Item> out;
    for (const QChar c : std::as_const(text)) {
        // Without this skip, the LF in "data: 1\r\n" would count as a blank line and end the event
        // early.
        if (c == QLatin1Char('\n') && m_afterCr) {
            m_afterCr = false; // the LF of a CRLF whose CR ended the line
            continue;
        }
        m_afterCr = false;
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            m_afterCr = c == QLatin1Char('\r');
            line(m_line, out);
            m_line.clear();
        } else {
            m_line += c;
        }
    }
    return out;
}

void Parser::reset()
{
    m_decoder.resetState();
    m_started = false;
    m_afterCr = false;
    m_line.clear();
    m_type.clear();
    m_data.clear();
    m_hasData = false;
    m_lastId.clear();
}

void Parser::line(const QString& text, QList<Item>& out)
{
    if (text.isEmpty()) {
        // A blank line ends the event; one that gathered no data is none.
        if (m_hasData) {
            Item event;
            event.type = m_type.isEmpty() ? QStringLiteral("message") : m_type;
            event.id = m_lastId;
            event.data = m_data;
            if (event.data.endsWith(QLatin1Char('\n')))
                event.data.chop(1);
            out.append(event);
        }
        // m_lastId is not cleared here: later events without an "id" line carry the earlier ID.
        m_type.clear();
        m_data.clear();
        m_hasData = false;
        return;
    }
    if (text.startsWith(QLatin1Char(':'))) {
        Item comment;
        comment.kind = Item::Comment;
        comment.data = text.mid(1);
        out.append(comment);
        return;
    }
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QString name = colon < 0 ? text : text.left(colon);
    QString value = colon < 0 ? QString() : text.mid(colon + 1);
    if (value.startsWith(QLatin1Char(' ')))
        value.remove(0, 1);
    if (name == QLatin1String("event")) {
        m_type = value;
    } else if (name == QLatin1String("data")) {
        m_data += value + QLatin1Char('\n');
        m_hasData = true;
    } else if (name == QLatin1String("id")) {
        if (!value.contains(QChar(0)))
            m_lastId = value;
    } else if (name == QLatin1String("retry")) {
        // Only ASCII digits count: "", "-5" and "3s" give no item.
        bool digits = !value.isEmpty();
        for (const QChar c : std::as_const(value))
            digits = digits && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (digits) {
            Item retry;
            retry.kind = Item::Retry;
            retry.retryMs = value.toLongLong();
            retry.data = value;
            out.append(retry);
        }
    }
}

} // namespace brontel::sse
