#pragma once

#include "core/net/Request.h"

namespace brontel::net {

// The request the runner sends for `request`, completed as curl completes
// it, the same over HTTP/1.1 and HTTP/2:
// - user info in the URL goes as "Authorization: Basic …" on the first
//   request (one request, not a second one after a 401), unless an
//   Authorization line was typed; the URL goes without it;
// - a POST with a body or a query and no Content-Type gets the form type
//   (the network layer adds it over HTTP/1.1 only);
// - a form body gets its boundary, and its multipart type in place of any
//   typed Content-Type (a typed multipart type is kept).
// The fragment stays in the URL: the network layer never sends it.
//     GET http://ann:p%40ss@h/x -> GET http://h/x, "Authorization: Basic YW5uOnBAc3M="
//     POST http://h/ "a=1" -> "Content-Type: application/x-www-form-urlencoded"
Request outgoing(Request request);

// A header value with a byte outside ASCII. The network layer's HTTP/2
// writer sizes such a value wrongly (a header block the server rejects), so
// such a request goes over HTTP/1.1, which carries the bytes as they are.
//     {("X-Lang", "中文")} -> true, {("X-Lang", "en")} -> false
bool needsHttp1(const HeaderList& headers);

} // namespace brontel::net
