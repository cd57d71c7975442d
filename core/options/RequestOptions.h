#pragma once

#include <QString>
#include <QUrl>

namespace brontel {

// How one request goes beyond what it says, as curl has it in flags: set
// per request, kept with it in the history, carried by the curl command.
struct RequestOptions
{
    enum class Version : quint8 {
        Automatic, // HTTP/2 where the server offers it over TLS, else HTTP/1.1
        Http1,     // HTTP/1.1 only
        Http2,     // HTTP/2 only: offered over TLS, spoken at once over plain http
    };
    enum class Proxy : quint8 {
        Environment, // http_proxy, https_proxy and no_proxy, as curl reads them
        None,        // straight to the server
        Given,       // proxyUrl
    };

    bool followRedirects = true;
    int maxRedirects = 20;
    bool httpsToHttp = false;    // a redirect from https to http is followed, not held
    qint64 connectTimeoutMs = 0; // 0: no limit
    qint64 totalTimeoutMs = 0;   // 0: no limit
    Version version = Version::Automatic;
    Proxy proxy = Proxy::Environment;
    QString proxyUrl;  // "http://host:port"
    QString proxyUser; // "user:password", or empty
    QString caFile;    // also trusted, for this request (PEM)
    QString certFile;  // the client's certificate (PEM)
    QString keyFile;   // its key (PEM); empty: in certFile

    bool operator==(const RequestOptions& other) const;
    bool operator!=(const RequestOptions& other) const { return !(*this == other); }
};

namespace options {

// How many of the page's settings differ from the defaults (the tab shows
// the count, so nothing hides).
int changed(const RequestOptions& options);

// A time typed in seconds ("5", "2.5", " 10 "; empty for none) in
// milliseconds; -1 when it is not a number of seconds at or above zero.
qint64 parseSeconds(const QString& text);
// Milliseconds as seconds, as parseSeconds reads them back: 5000 -> "5",
// 2500 -> "2.5", 0 -> "".
QString secondsText(qint64 ms);

// The proxy URL as typed, read: an http URL with a host and a port (curl's
// default 1080 when none); nothing when it does not parse.
//     "127.0.0.1:8080" -> http://127.0.0.1:8080, "http://p" -> http://p:1080, "ftp://p" -> invalid
QUrl proxyUrl(const QString& typed);

} // namespace options
} // namespace brontel
