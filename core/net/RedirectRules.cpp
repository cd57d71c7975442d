/*
 * Decides what follows a redirect answer, without sending anything itself. next() resolves the
 * Location against the current hop, derives the method, carries the body over or drops it, filters
 * the typed header lines by origin, and last applies the caller's limits. It returns early when
 * there is no usable target, with the reason in the step. recorded() translates that reason for
 * the exchange.
 */
#include "core/net/RedirectRules.h"

#include <algorithm>
#include <iterator>

namespace brontel::net::redirect {

namespace {

const char* const kCredentials[] = {"Authorization", "Cookie", "Proxy-Authorization"};
const char* const kBodyLines[] = {"Content-Length", "Content-Type", "Content-Encoding", "Content-Language",
                                  "Content-Location"};

template <std::size_t N>
bool isOneOf(const QByteArray& name, const char* const (&names)[N])
{
    return std::any_of(std::begin(names), std::end(names),
                       [&name](const char* one) { return name.compare(one, Qt::CaseInsensitive) == 0; });
}

int portOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
}

bool isHttp(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Only POST changes on 301 and 302: a PUT stays a PUT there, but becomes a GET on 303. The
// comparison is case-sensitive.
QString methodAfter(const QString& method, int status)
{
    if (status == 303 && method != QLatin1String("HEAD"))
        return QStringLiteral("GET");
    if ((status == 301 || status == 302) && method == QLatin1String("POST"))
        return QStringLiteral("GET");
    return method;
}

} // namespace

exchange::RedirectStop recorded(Stop stop)
{
    switch (stop) {
    case Stop::None:
    case Stop::NotRedirect:
        break;
    case Stop::NoLocation:
        return exchange::RedirectStop::NoLocation;
    case Stop::BadLocation:
        return exchange::RedirectStop::BadLocation;
    case Stop::NotHttp:
        return exchange::RedirectStop::NotHttp;
    case Stop::HttpsToHttp:
        return exchange::RedirectStop::HttpsToHttp;
    case Stop::TooMany:
        return exchange::RedirectStop::TooMany;
    case Stop::Off:
        return exchange::RedirectStop::Off;
    }
    // Reached by None and NotRedirect, which leave the switch by break.
    return exchange::RedirectStop::None;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// The scheme counts as well, so going from https to http on the same host is a change of origin.
bool sameOrigin(const QUrl& a, const QUrl& b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && portOf(a) == portOf(b);
}

Step next(const net::Request& typed, const net::Request& current, int status, const QByteArray& location,
          int followed, const Options& options)
{
    Step step;
    // The step still holds its default stop, NotRedirect.
    if (!isRedirect(status))
        return step;
    const QByteArray trimmed = location.trimmed();
    if (trimmed.isEmpty()) {
        step.stop = Stop::NoLocation;
        return step;
    }
    // Servers send spaces and raw UTF-8 in Location; they are encoded as a
    // browser encodes them.
    const QUrl reference(QString::fromUtf8(trimmed), QUrl::TolerantMode);
    if (!reference.isValid()) {
        step.stop = Stop::BadLocation;
        return step;
    }
    QUrl target = current.url.resolved(reference);
    if (!target.hasFragment() && current.url.hasFragment())
        target.setFragment(current.url.fragment(QUrl::FullyEncoded), QUrl::TolerantMode);
    // Set before the checks below, so a step stopped as NotHttp or BadLocation here still shows
    // where the answer pointed.
    step.target = target;
    if (!isHttp(target)) {
        step.stop = Stop::NotHttp;
        return step;
    }
    if (!target.isValid() || target.host().isEmpty()) {
        step.stop = Stop::BadLocation;
        return step;
    }
    // The next request is made even when the chain stops here: a held
    // redirect can still be followed on the user's word.
    net::Request& out = step.next;
    // Taken from the current hop, not the typed request: a POST turned into GET by a 302 stays GET
    // through a later 307.
    out.method = methodAfter(current.method, status);
    out.url = target;
    out.insecure = current.insecure;
    out.options = current.options;
    // A method changed to GET never changes back: the body stays dropped.
    const bool bodyDropped = out.method != typed.method;
    // The method is compared with the typed one because the header lines start from the typed
    // request on each hop. For POST, 302, GET, 307, GET, a comparison with the previous hop would
    // see no change at the second redirect and let the typed Content-Type back in without its
    // body.
    if (!bodyDropped) {
        out.body = current.body;
        out.bodyFile = current.bodyFile;
        out.sendsForm = current.sendsForm;
        out.form = current.form;
        out.boundary = current.boundary;
    }
    // Measured against the typed URL, not the previous hop: in a chain from a to b and back to a,
    // the credentials are held back for b and sent again to a.
    const bool home = sameOrigin(target, typed.url);
    for (const auto& line : typed.headers) {
        if (!home && isOneOf(line.first, kCredentials)) {
            // A name typed on several lines is listed once, though each of those lines is left
            // out.
            if (!step.heldBack.contains(line.first))
                step.heldBack.append(line.first);
        } else if (bodyDropped && isOneOf(line.first, kBodyLines)) {
            if (!step.bodyLines.contains(line.first))
                step.bodyLines.append(line.first);
        } else {
            out.headers.append(line);
        }
    }
    // The first reason that applies wins: Off, then HttpsToHttp, then TooMany. The count is of
    // redirects already followed, so with maxHops 20 the step goes on at 19 and stops at 20, and
    // with 0 the first redirect already stops.
    if (!options.follow)
        step.stop = Stop::Off;
    else if (current.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
        target.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !options.httpsToHttp)
        step.stop = Stop::HttpsToHttp;
    else if (followed >= options.maxHops)
        step.stop = Stop::TooMany;
    else
        step.stop = Stop::None;
    return step;
}

} // namespace brontel::net::redirect
