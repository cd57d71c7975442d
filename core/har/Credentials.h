#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace brontel::har {

// What an exported archive holds of the user's credentials. Archives are
// what people attach to bug reports: by default the values of the lines
// that carry credentials (Authorization, Proxy-Authorization, Cookie,
// Set-Cookie) are replaced by kLeftOut and a URL's password is dropped;
// the lines themselves stay, so a reader sees what went.
enum class Credentials { LeftOut, Included };

// What stands in a value left out; an archive read back drops such lines.
inline const QString kLeftOut = QStringLiteral("[left out]");

// Whether a header of this name carries credentials (any case).
bool carriesCredentials(QStringView name);

// One archive entry (as har::write makes it) with its credentials left out:
// in the request's and the answer's header lists, their cookie lists, the
// request URL, and the editors' URL and header lines ("_brontel").
void leaveOutCredentials(QJsonObject& entry);

// Header lines ("Name: value", one a line) without those whose value was
// left out of an archive; their names in `names` (once each).
//     "Authorization: [left out]\nX: 1"  ->  "X: 1", {"Authorization"}
QString withoutLeftOut(const QString& lines, QStringList* names);

// `url` without the password of its user info ("http://u:p@h/" -> "http://u@h/"),
// else as it is.
QString withoutPassword(const QString& url);

} // namespace brontel::har
