#pragma once

#include <QByteArray>
#include <QJsonDocument>

#include <functional>

namespace brontel::json {

// Writes `doc` exactly as QJsonDocument::toJson(QJsonDocument::Indented)
// would (keys sorted, four spaces per level, a final line break), but hands
// the text to `sink` in pieces of roughly `pieceBytes`, each ending at a line
// break, as soon as each is ready: the first lines of a large document can be
// shown long before the last are written. `sink` returns false to stop early.
// Small parts are written by Qt's own writer; only large containers are
// walked here.
//     {"b":[1,2],"a":{}}  ->  "{\n    \"a\": {\n    },\n    \"b\": [\n        1,\n        2\n    ]\n}\n"
bool writeIndented(const QJsonDocument& doc, qsizetype pieceBytes,
                   const std::function<bool(QByteArray)>& sink);

// The first `maxLines` lines (at most) of what toJson(Indented) gives for the
// JSON text `body`, worked out without parsing all of it: only the containers
// on the way to the first lines are walked, everything else is skipped. Empty
// when `body` is not a JSON object or array. Used to show the top of a large
// document while the whole of it is still being parsed; a body that Qt's
// parser would still refuse (invalid UTF-8, duplicate keys) may show a top
// that the full text then replaces.
QByteArray firstLines(const QByteArray& body, int maxLines);

} // namespace brontel::json
