#pragma once

#include "core/multipart/Multipart.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>

namespace brontel::har {

// HAR 1.2 lets a request's postData give its params in place of its text.
// A form-encoded one makes the body they stand for, each name and value
// encoded as a form encodes them; a multipart one makes the form's parts
// (a part with a fileName is that file, as the archive names it). Returns
// whether it was multipart (`form` filled) rather than a body.
//     {"mimeType": "application/x-www-form-urlencoded",
//      "params": [{"name": "foo", "value": "bar"}, {"name": "hello", "value": "world"}]}
//         -> body "foo=bar&hello=world"
bool takeParams(const QJsonObject& post, QByteArray& body, QList<multipart::Part>& form);

} // namespace brontel::har
