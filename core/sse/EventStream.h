#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringDecoder>

namespace brontel::sse {

// One thing a server-sent event stream said: an event, a comment line, or
// a new reconnection time.
struct Item
{
    enum Kind { Event, Comment, Retry };
    Kind kind = Event;
    QString type;   // the event's type: "message" unless an "event" field named one
    QString id;     // the last event ID as it stood when the event came
    QString data;   // the data lines joined with "\n"; a comment's text
    qint64 retryMs = -1;

    bool operator==(const Item& other) const
    {
        return kind == other.kind && type == other.type && id == other.id && data == other.data &&
               retryMs == other.retryMs;
    }
};

// Reads a text/event-stream body piece by piece, as the event-stream rules
// of the HTML standard read it: UTF-8, a byte-order mark at the start
// dropped; lines end at CR, LF or CRLF (also split across pieces); a line
// starting with ":" is a comment; "name: value" with one space after the
// colon dropped, a line without a colon a name with an empty value; a
// blank line ends an event, and one without data is none.
//     "event: tick\ndata: 1\ndata: 2\nid: 7\n\n" -> Event{type "tick", id "7", data "1\n2"}
//     ": ping\n" -> Comment{" ping"}      "retry: 3000\n" -> Retry{3000}
class Parser
{
public:
    // What `piece` completes, in order.
    QList<Item> feed(const QByteArray& piece);
    // The stream ended: an event not ended by a blank line is dropped.
    void reset();

private:
    void line(const QString& text, QList<Item>& out);

    QStringDecoder m_decoder{QStringDecoder::Utf8};
    bool m_started = false;
    bool m_afterCr = false;
    QString m_line;
    QString m_type;
    QString m_data;
    bool m_hasData = false;
    QString m_lastId;
};

} // namespace brontel::sse
