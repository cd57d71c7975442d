#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace brontel::response {

// The encoding a text body is decoded with, named as encoding::forLabel()
// names it, decided as a browser does:
// 1. a JSON content type (application/json, anything "+json") is UTF-8
//    (RFC 8259), whatever it declares;
// 2. a byte-order mark (UTF-8, UTF-16LE, UTF-16BE), over any declaration;
// 3. the charset parameter of the content type, read as RFC 9110 writes
//    parameters, when it is a label in the table;
// 4. for HTML (or a body without a content type), a <meta> found by the
//    HTML prescan of the first 1024 bytes (comments, other tags' attribute
//    values and metas without http-equiv="content-type" do not count; a
//    meta naming UTF-16 means UTF-8);
// 5. UTF-8 when the bytes are mostly UTF-8 (more characters beyond ASCII
//    that are UTF-8 than bytes that are not), windows-1252 otherwise.
//     ("text/html; charset=GBK", "…") -> "GBK"
//     ("text/html", "<meta charset=\"gb2312\">…") -> "GBK"
//     ("text/plain; charset=iso-8859-1", "\xef\xbb\xbfcaf\xc3\xa9") -> "UTF-8"
//     ("text/plain", "caf\xe9") -> "windows-1252"
QByteArray charsetOf(const QByteArray& contentType, QByteArrayView head);

// The encoding the charset parameter of a content type names (by
// encoding::forLabel()); empty when it names none the table holds.
//     "text/plain; charset=\"ISO-8859-1\"" -> "windows-1252", "text/plain" -> ""
QByteArray declaredCharset(const QByteArray& contentType);

// Whether `charset` names UTF-8 (the body's bytes are its text).
bool isUtf8(const QByteArray& charset);

// What a body is, for showing it.
enum class BodyKind {
    Text,    // decoded in its charset
    Picture, // shown as a picture when the toolkit can read it
    Binary,  // shown as a hex dump, never decoded
};

// Decided by the content type and by the first bytes (`head`, 8 KB or so):
// - a picture's signature (PNG, JPEG, GIF, BMP, WebP, ICO, TIFF) is a
//   picture;
// - a type that names bytes (audio/, video/, font/, application/
//   octet-stream, pdf, zip, gzip, …) is binary;
// - a NUL byte (unless the charset is UTF-16) is bytes: binary, or a
//   picture when the type says so;
// - a textual type (text/*, JSON, XML, JavaScript) is text;
// - otherwise the bytes decide: when the encoding is the fallback one,
//   more than one byte in ten that is a control character or not valid
//   UTF-8 is binary (or a picture, when the type says so); the rest is
//   text, an image/* type too (an error page served as image/png).
//     ("image/png", …) -> Picture, ("application/octet-stream", "abc") -> Binary,
//     ("text/plain", "\x89PNG\r\n\x1a\n…") -> Picture, ("", "a\0b") -> Binary
BodyKind kindOf(const QByteArray& contentType, QByteArrayView head, const QByteArray& charset);

// Whether the type said picture while the body is shown as text, which the
// page notes.
bool typeSaidPicture(const QByteArray& contentType, BodyKind kind);

// How many bytes of a body kindOf() and charsetOf() look at.
constexpr qsizetype kSniffBytes = 8192;

} // namespace brontel::response
