#pragma once

#include "core/exchange/Exchange.h"

namespace brontel::wire {

// A request as handed to the network layer: method, URL, the raw header
// lines the request carries (in the order the request object keeps them)
// and the body.
struct Handed
{
    QByteArray method;
    QUrl url;
    exchange::HeaderList headers;
    QByteArray body;
    // The whole body's size when `body` is only its first part; -1 otherwise.
    qint64 bodySize = -1;
    // The body goes as an upload (POST, PUT and methods of the user's own);
    // GET, HEAD and DELETE carry none.
    bool upload = false;
    // The request may not go over HTTP/2 (see net::needsHttp1).
    bool http2Avoided = false;
    // The proxy it goes through, as "http://host:port" ("socks5://…" for a
    // SOCKS proxy); empty when it goes straight to the server.
    QString proxy;
    bool httpProxy = false; // an HTTP proxy: it reads the request, or tunnels it
    // The system locale's name ("zh_CN", "C"), which the Accept-Language
    // line the network layer adds follows.
    QString localeName;
};

enum class Version { Http1, Http2 };

// The request the network layer makes of it, as the server receives it.
// The network layer:
// - keeps a Content-Length the request carries when it is a number no
//   larger than the body, and sends only that many bytes; otherwise it puts
//   the body's size in place of it, after the request's own lines;
// - adds Connection, Accept-Encoding, Accept-Language and User-Agent when
//   the request has none (or an empty one), in that order, at the end;
// - puts Host first when the request has none;
// - through an HTTP proxy, names the whole URL on a plain http request line
//   (absolute form: "GET http://h/x HTTP/1.1"), the lines unchanged;
// - over HTTP/1.1, ends a POST that has a body or a query, and no
//   Content-Type, with "Content-Type: application/x-www-form-urlencoded";
// - over HTTP/2, sends the pseudo-header fields :authority, :method, :path
//   and :scheme first, then the other lines with their names in lower case,
//   leaving out Connection, Host, Keep-Alive, Proxy-Connection and
//   Transfer-Encoding.
//     GET http://h:8080/a?q=1 with "User-Agent: x" ->
//       GET /a?q=1 HTTP/1.1 / Host: h:8080 / User-Agent: x /
//       Connection: Keep-Alive / Accept-Encoding: … / Accept-Language: …
exchange::SentRequest sentRequest(const Handed& handed, Version version = Version::Http1);

// What an HTTP proxy receives to open a tunnel to an https server: the
// CONNECT line, then Proxy-Connection, Host (the name alone) and the
// request's User-Agent, as the network layer writes them.
//     https://h:8443/x, "User-Agent: me/1" ->
//       CONNECT h:8443 HTTP/1.1 / Proxy-Connection: keep-alive / Host: h / User-Agent: me/1
exchange::SentRequest tunnelRequest(const Handed& handed);

// The path and query of `url` as the request line carries them: "/" for
// an empty path, no fragment, encoded.
QByteArray requestTarget(const QUrl& url);
// The Host line's value: the host (IPv6 in brackets, names in ASCII
// form) and the port when the URL names one.
QByteArray hostValue(const QUrl& url);
// "zh_CN" -> "zh-CN,en,*", "en_GB" -> "en-GB,*", "C" -> "en,*".
QByteArray acceptLanguage(const QString& localeName);

// The request as raw HTTP: the request line, the header lines, an empty
// line and the body, lines ended with CRLF.
QByteArray rawRequest(const exchange::SentRequest& request);

} // namespace brontel::wire
