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

} // namespace brontel::json
