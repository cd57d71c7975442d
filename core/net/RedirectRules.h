#pragma once

#include "core/exchange/Exchange.h"
#include "core/net/Request.h"

namespace brontel::net::redirect {

// Why a chain of redirects ends at an answer: NotRedirect for one that
// asks nothing; None when it goes on.
enum class Stop {
    None,
    NotRedirect,
    NoLocation,
    BadLocation,
    NotHttp,
    HttpsToHttp,
    TooMany,
    Off, // following is off for the request
};
// The stop as the exchange records it (None for NotRedirect and None).
exchange::RedirectStop recorded(Stop stop);

struct Options
{
    int maxHops = 20;         // redirects followed at most
    bool httpsToHttp = false; // follow a redirect from https to http
    bool follow = true;       // false: no redirect is followed
};

// The next request of a chain, or why there is none.
struct Step
{
    Stop stop = Stop::NotRedirect;
    QUrl target;         // where the Location points, resolved (when it is a URL)
    // The request to send when `stop` is None; made too for HttpsToHttp and
    // TooMany, where the user may still go on.
    net::Request next;
    // The typed lines the next request does not carry: credentials kept to
    // the origin they were typed for, and the lines that describe a body
    // that was dropped with a change of method.
    QList<QByteArray> heldBack;
    QList<QByteArray> bodyLines;
};

// 301, 302, 303, 307 and 308: the answers that are followed.
bool isRedirect(int status);
// Same scheme, host and port (a missing port is the scheme's own).
bool sameOrigin(const QUrl& a, const QUrl& b);

// What follows `current`, the request of the hop that got `status` with
// the `location` line, after `followed` redirects; `typed` is the request
// the user sent, whose lines each hop starts from. As a browser and
// `curl -L` go on:
// - 301 and 302 turn a POST into a GET without a body, 303 turns any
//   method but HEAD into one; 307 and 308 keep the method and the body;
// - a relative Location resolves against the hop's URL, and a URL without a
//   fragment keeps the hop's;
// - Authorization, Cookie and Proxy-Authorization go only to the origin of
//   the typed URL (scheme, host and port);
// - once the body is dropped, so are Content-Length, Content-Type,
//   Content-Encoding, Content-Language and Content-Location.
//     POST http://a/x "Authorization: t" + 302 "http://b/y" ->
//       GET http://b/y, no body, held back: Authorization
Step next(const net::Request& typed, const net::Request& current, int status, const QByteArray& location,
          int followed, const Options& options = {});

} // namespace brontel::net::redirect
