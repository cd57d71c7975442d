#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <functional>
#include <optional>

namespace brontel::json {

// A JSON text as the body view indents it: one object or array, accepted as
// Qt's parser accepts it (UTF-8 checked, nesting at most 1024 deep, a
// leading byte-order mark skipped), and written as QJsonDocument's indented
// form writes it — four spaces per level, object members sorted by key as
// Qt sorts them, a
// final line break, strings escaped as Qt escapes them — except that
// nothing the server sent is lost or changed:
// - numbers keep the digits that arrived (Qt turns 12345678901234567890
//   into 12345678901234567000 and 1.10 into 1.1);
// - members with the same key are all kept, in the order they came (Qt
//   keeps one of them).
//     {"b":[1.10,2],"a":{},"b":12345678901234567890}
//  -> {
//         "a": {
//         },
//         "b": [
//             1.10,
//             2
//         ],
//         "b": 12345678901234567890
//     }
class Document
{
public:
    // Parses `body`, which must outlive the document. False when it is not
    // one JSON object or array (or is 2 GB or more), or when `stopped`,
    // looked at every few hundred kilobytes, said stop.
    bool parse(QByteArrayView body, const std::function<bool()>& stopped = {});

    // Writes the indented text, handing it to `sink` in pieces of roughly
    // `pieceBytes`, each ending at a line break, as soon as each is ready.
    // `sink` returns false to stop early; the result says whether all of
    // the text was handed over.
    bool writeIndented(qsizetype pieceBytes, const std::function<bool(QByteArray)>& sink) const;

private:
    friend class Writer;
    enum class Kind : quint8 { Object, Array, String, Scalar };
    // Small: a large document has a node for every few bytes.
    struct Node
    {
        qint32 start = 0; // raw text, quotes included for a string
        qint32 end = 0;
        qint32 first = -1; // first child (an object's are key, value, key, value …)
        qint32 next = -1;
        Kind kind = Kind::Scalar;
        bool escaped = false; // a string with backslash escapes
    };
    class Parser;

    QByteArrayView m_text;
    QList<Node> m_nodes;
    qint32 m_root = -1;
};

// Whether a text that starts with `head` may be one JSON object or array as
// Document::parse takes it: false once the first byte after a byte-order
// mark and white space is neither "{" nor "[". A head of nothing but those
// may still be.
//     "\r\n  {\"a\""  -> true      "2026-12-15 GET /"  -> false
bool mayBeDocument(QByteArrayView head);

// The whole indented text of `body` at once; nothing when it is not JSON.
std::optional<QByteArray> indented(QByteArrayView body);

} // namespace brontel::json
