#pragma once

#include "core/options/RequestOptions.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

namespace brontel::exchange {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// The request as it went out on the wire: the request line's parts, every
// header line in the order sent (those the network layer adds included) and
// the body's bytes.
struct SentRequest
{
    QByteArray method;
    QByteArray target;  // path and query, encoded as sent
    QByteArray version; // "HTTP/1.1", "HTTP/2"; empty when not known
    HeaderList lines;
    QByteArray body;
    // The whole body's size when `body` holds only its first part (a file
    // sent as it was read); -1 when `body` is all of it.
    qint64 bodySize = -1;

    qint64 wholeBodySize() const { return bodySize >= 0 ? bodySize : body.size(); }
};

// What a TLS handshake settled: protocol, cipher and the peer's chain, leaf
// first.
struct TlsSession
{
    QString protocol; // "TLS 1.3"; empty when not reported
    QString cipher;
    QList<QSslCertificate> chain;
};

// One request of the exchange: the first, or one a redirect led to. Times
// are microseconds from the moment the first request was handed to the
// network layer; -1 when the network layer did not report that moment
// (never reached, or not part of this hop: no connection was opened).
struct Hop
{
    QUrl url;
    qint64 startUs = 0;       // queued (the first), or redirected to
    qint64 connectingUs = -1; // a new connection started
    qint64 encryptedUs = -1;  // that connection's TLS handshake done
    qint64 sentUs = -1;       // the whole request written
    qint64 firstByteUs = -1;  // the answer's status and headers arrived
    qint64 endUs = -1;        // redirected on, or the last byte arrived
    int status = 0;           // 0: no answer
    QByteArray reason;
    QByteArray location; // the Location line of a redirect, as sent
    bool http2 = false;  // the answer came over HTTP/2
    bool hasTls = false;
    TlsSession tls;
    SentRequest request;       // this hop's request as it went on the wire
    bool http2Avoided = false; // kept to HTTP/1.1: a header value outside ASCII
    // The proxy this hop went through ("http://host:port"), empty when none,
    // and for https through an HTTP proxy, what opened the tunnel.
    QString proxy;
    SentRequest tunnel;
    qint64 bodyBytesSent = -1; // as the upload progress last reported; -1: never
    HeaderList answerLines;    // the answer's header lines, as received
    // Typed lines this hop's request did not carry: credentials held back
    // from another origin, and the lines of a body dropped with the method.
    QList<QByteArray> heldBack;
    QList<QByteArray> bodyLines;

    bool isHttps() const { return url.scheme() == QLatin1String("https"); }
    // No new connection was started for this hop, yet its request went (an
    // upload with an empty body reports no "sent": its answer tells).
    bool reusedConnection() const { return connectingUs < 0 && (sentUs >= 0 || firstByteUs >= 0); }
};

// Why a chain of redirects ended where it did: at an answer that is not a
// redirect (None), or at one that asked to go on and was not followed.
enum class RedirectStop {
    None,        // the answer is no redirect: nothing to follow
    NoLocation,  // a redirect status without a Location line
    BadLocation, // a Location that is not a URL
    NotHttp,     // a Location to a scheme other than http and https
    HttpsToHttp, // from https down to plain http, not allowed for this request
    TooMany,     // the most hops were followed already
    Off,         // following redirects is off for this request
};

// How the exchange ended.
enum class Outcome {
    Completed,    // an answer arrived whole
    HttpError,    // an answer arrived whole, with a status the network layer counts as an error (4xx, 5xx)
    Failed,       // the connection failed, before or during the answer (networkError says how)
    Cancelled,    // the user stopped it
    Stopped,      // its body went beyond the size limit and was not taken further
    Incomplete,   // its body ended short of the length its answer announced
    TimedOut,     // a time limit of the request ran out (timeLimitMs)
    HeadTooLarge, // the answer's head was beyond what the network layer reads (kLargestHead)
};

// What the network layer reads of an answer's head over HTTP/1: of it all,
// of a line, and how many lines. A head beyond any of them comes with no
// lines at all, and the body after it is not read as the head said.
constexpr qint64 kLargestHead = 128 * 1024;
constexpr qint64 kLongestHeadLine = 100 * 1024;
constexpr int kMostHeadLines = 100;

// Everything the network layer told about one request, from the moment it
// was handed over to its end.
struct Exchange
{
    bool recorded = false;  // false: no request has run
    bool verifyPeer = true; // false: "SSL" checked, certificates not verified
    QList<Hop> hops;        // at least one once recorded
    Outcome outcome = Outcome::Completed;
    // The network layer's code for how the last request ended
    // (QNetworkReply::NetworkError; 0: no error), and its words for it
    // (also for an answer that did not come whole without an error code).
    int networkError = 0;
    QString error;
    qint64 bodyBytes = -1;      // the last answer's body as received, decoded; -1: not ended
    qint64 announcedBytes = -1; // the length an incomplete answer announced
    // Where the chain of redirects ended, and the Location it did not go to
    // (as sent) when it ended at a redirect.
    RedirectStop redirectStop = RedirectStop::None;
    QByteArray unfollowed;
    int maxHops = 20; // the most redirects that were to be followed
    // The limit that ran out (TimedOut): the connect limit, or the whole
    // exchange's.
    qint64 timeLimitMs = 0;
    bool connectLimit = false;
    // The request's options, for the page to list those in force.
    RequestOptions options;

    // The first request, as the user sent it.
    const SentRequest& request() const { return hops.constFirst().request; }

    QUrl finalUrl() const { return hops.isEmpty() ? QUrl() : hops.constLast().url; }

    // A whole answer arrived, whatever its status.
    bool answered() const { return outcome == Outcome::Completed || outcome == Outcome::HttpError; }
};

} // namespace brontel::exchange
