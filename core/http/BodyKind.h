#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace brontel::response {

// The character set a text body is decoded with, as a name QStringDecoder
// knows, decided in this order:
// 1. a JSON content type (application/json, anything "+json") is UTF-8
//    (RFC 8259), whatever it declares;
// 2. the charset the content type declares;
// 3. for HTML (or a body without a content type), a <meta charset="…"> or
//    <meta http-equiv … content="…; charset=…"> in its first 1 KB;
// 4. a byte-order mark (UTF-8, UTF-16LE, UTF-16BE);
// 5. UTF-8.
// A name no decoder knows counts as not given.
//     ("text/html; charset=GBK", "…") -> "GBK"
//     ("text/html", "<meta charset=\"big5\">…") -> "Big5"
//     ("application/json; charset=GBK", "{}") -> "UTF-8"
//     ("text/plain", "\xff\xfeh\0i\0") -> "UTF-16LE"
QByteArray charsetOf(const QByteArray& contentType, QByteArrayView head);

// Whether `charset` names UTF-8 (the body's bytes are its text).
bool isUtf8(const QByteArray& charset);

// What a body is, for showing it.
enum class BodyKind {
    Text,    // decoded in its charset
    Picture, // shown as a picture when the toolkit can read it
    Binary,  // shown as a hex dump, never decoded
};

// Decided by the content type and by the first bytes (`head`, 8 KB or so):
// - a picture's signature (PNG, JPEG, GIF, BMP, WebP, ICO, TIFF), or an
//   image/* type other than SVG, is a picture;
// - a type that names bytes (audio/, video/, font/, application/
//   octet-stream, pdf, zip, gzip, …) is binary;
// - otherwise, and for a textual type too, the bytes decide: a NUL byte
//   (unless the charset is UTF-16 or UTF-32), or, in UTF-8, more than one
//   byte in ten that is a control character or not valid UTF-8, is binary;
// - anything else is text.
//     ("image/png", …) -> Picture, ("application/octet-stream", "abc") -> Binary,
//     ("text/plain", "\x89PNG\r\n\x1a\n…") -> Picture, ("", "a\0b") -> Binary
BodyKind kindOf(const QByteArray& contentType, QByteArrayView head, const QByteArray& charset);

// How many bytes of a body kindOf() and charsetOf() look at.
constexpr qsizetype kSniffBytes = 8192;

} // namespace brontel::response
