#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace brontel::sse {

// Of a line, or of an event's data, the reader keeps this many bytes.
constexpr qsizetype kLongestData = 16 * 1024 * 1024;

// One thing a server-sent event stream said: an event, a comment line, or
// a new reconnection time.
struct Item
{
    enum Kind { Event, Comment, Retry };
    Kind kind = Event;
    QString type; // the event's type: "message" unless an "event" field named one
    QString id;   // the last event ID as it stood when the event came
    QString data; // the data lines joined with "\n"; a comment's text (at most kLongestData's worth)
    qint64 retryMs = -1;
    // The data's whole size in UTF-8 bytes; more than `data` holds when it
    // was cut at kLongestData.
    qint64 dataBytes = 0;

    bool isCut() const { return dataBytes > kLongestData; }
    bool operator==(const Item& other) const
    {
        return kind == other.kind && type == other.type && id == other.id && data == other.data &&
               retryMs == other.retryMs && dataBytes == other.dataBytes;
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
// What it holds is bounded whatever the server sends: a line is kept as
// bytes until it ends, and of a line or an event's data only the first
// kLongestData bytes are kept (the rest is counted: Item::dataBytes).
class Parser
{
public:
    static constexpr qsizetype kLongestData = sse::kLongestData;

    // What `piece` completes, in order.
    QList<Item> feed(const QByteArray& piece);
    // The stream ended: an event not ended by a blank line is dropped.
    void reset();
    // The bytes held for the line and the event not ended yet.
    qsizetype heldBytes() const { return m_line.size() + m_data.size(); }

private:
    void add(const char* from, qsizetype size);
    void line(QList<Item>& out);
    void field(const QByteArray& name, const QByteArray& value, qint64 valueBytes, QList<Item>& out);

    QByteArray m_start; // the first bytes, until the byte-order mark is ruled in or out
    bool m_started = false;
    bool m_afterCr = false;
    QByteArray m_line;      // the line so far, its first kLongestData bytes
    qint64 m_lineBytes = 0; // its whole length
    QString m_type;
    QByteArray m_data; // the event's data so far ("\n" after each line), its first kLongestData bytes
    qint64 m_dataBytes = 0;
    bool m_endsWithBreak = false; // m_data ends with the "\n" after its last line
    bool m_hasData = false;
    QString m_lastId;
};

} // namespace brontel::sse
