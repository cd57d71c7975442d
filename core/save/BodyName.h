#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace brontel::save {

// The file name proposed when a response body is saved: the filename of
// Content-Disposition (its RFC 5987 filename* first), else the last segment
// of the URL's path, else "response" — reduced to a plain file name — with
// an extension from the content type when the name has none.
//     "attachment; filename=\"../../etc/x.pdf\""        -> "x.pdf"
//     "", https://h/img/logo%20big.png, image/png         -> "logo big.png"
//     "", https://h/api/items?page=2, application/json    -> "items.json"
//     "", https://h/, text/html                           -> "response.html"
QString proposedName(const QByteArray& contentDisposition, const QUrl& url, const QByteArray& contentType);

// A name with no folders, no leading dots, no control characters and no
// characters file systems refuse; empty when nothing is left.
//     "..\\a/b\\..c"   -> "c"
QString plainName(const QString& name);

} // namespace brontel::save
