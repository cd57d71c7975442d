#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace brontel::multipart {

// One field of a multipart/form-data body: a text, or a file sent under its
// own name with its bytes as they are.
struct Part
{
    QString name;
    QString value; // the text, or the file's path
    bool file = false;
    QString type; // the part's Content-Type; empty: none for a text, guessed for a file

    bool operator==(const Part& other) const
    {
        return name == other.name && value == other.value && file == other.file && type == other.type;
    }
};

// The Content-Type a part goes with: as given, else a file's type guessed
// from its name and first bytes, else none (a text).
QString typeOf(const Part& part);

// A name as it stands between the quotes of a Content-Disposition: quotes,
// CR and LF percent-encoded, as browsers send them.
//     a"b\nc  ->  a%22b%0Ac
QByteArray quotedName(const QString& name);

// The lines before a part's content, from its delimiter to the empty line:
//     --B\r\nContent-Disposition: form-data; name="f"; filename="a.png"\r\n
//     Content-Type: image/png\r\n\r\n
QByteArray head(const Part& part, const QByteArray& boundary);
// What ends every part's content (CR LF), and the whole body ("--B--\r\n").
QByteArray partEnd();
QByteArray close(const QByteArray& boundary);

// A boundary of 24 random letters and digits after dashes, drawn again
// while a text part or a name holds it (files are not read for it: a random
// 143 bits are not guessed).
QByteArray newBoundary(const QList<Part>& parts);

// Whether a typed Content-Type stays with a form: a multipart type does
// (with the form's boundary), any other gives way to multipart/form-data.
bool keepsTypedType(const QString& typed);

// The Content-Type header of a form: multipart/form-data, or the multipart
// type the user typed (multipart/mixed, …) with its boundary set to ours.
//     "", B                              ->  multipart/form-data; boundary=B
//     "multipart/mixed; boundary=x", B   ->  multipart/mixed; boundary=B
//     "application/json", B              ->  multipart/form-data; boundary=B
QByteArray contentType(const QByteArray& typed, const QByteArray& boundary);

} // namespace brontel::multipart
