/*
 * Translates both ways between RequestOptions and curl flags. optionFlags turns the settings into
 * flag and value pairs, leaving out what curl does by itself, while readOptionFlag applies one
 * flag per call to options that build up over the calls, a later flag overwriting an earlier one
 * for the same field. The two are not mirror images: flags are written partly in short form (-L,
 * -m, -x, -U) but recognised by long name alone, so short ones must be mapped before they are read
 * back.
 */
#include "core/curl/OptionFlags.h"

#include <QStringList>

namespace brontel::curl {

QList<QPair<QString, QString>> optionFlags(const RequestOptions& options, const QString& url)
{
    // Values go in raw, so a path with blanks or the "*" of --noproxy still needs quoting before
    // it reaches a shell.
    QList<QPair<QString, QString>> flags;
    // A URL without a scheme, such as example.com, counts as not https, which affects both
    // --proto-redir and the HTTP/2 flag below.
    const bool https = url.trimmed().startsWith(QLatin1String("https:"), Qt::CaseInsensitive);
    if (options.followRedirects) {
        flags.append({QStringLiteral("-L"), QString()});
        // Compared with a default-constructed RequestOptions, so changing that default also
        // changes which commands carry the flag.
        if (options.maxRedirects != RequestOptions().maxRedirects)
            flags.append({QStringLiteral("--max-redirs"), QString::number(options.maxRedirects)});
        if (options.httpsToHttp)
            flags.append({QStringLiteral("--proto-redir"), QStringLiteral("=http,https")});
        else if (https)
            flags.append({QStringLiteral("--proto-redir"), QStringLiteral("=https")});
    }
    // Zero stands for no limit and gives no flag; the same holds for the total time.
    if (options.connectTimeoutMs > 0)
        flags.append({QStringLiteral("--connect-timeout"), options::secondsText(options.connectTimeoutMs)});
    if (options.totalTimeoutMs > 0)
        flags.append({QStringLiteral("-m"), options::secondsText(options.totalTimeoutMs)});
    if (options.version == RequestOptions::Version::Http1)
        flags.append({QStringLiteral("--http1.1"), QString()});
    else if (options.version == RequestOptions::Version::Http2)
        flags.append(
            {https ? QStringLiteral("--http2") : QStringLiteral("--http2-prior-knowledge"), QString()});
    if (options.proxy == RequestOptions::Proxy::None) {
        flags.append({QStringLiteral("--noproxy"), QStringLiteral("*")});
    } else if (options.proxy == RequestOptions::Proxy::Given) {
        flags.append({QStringLiteral("-x"), options.proxyUrl});
        if (!options.proxyUser.isEmpty())
            flags.append({QStringLiteral("-U"), options.proxyUser});
    }
    if (!options.caFile.isEmpty())
        flags.append({QStringLiteral("--cacert"), options.caFile});
    // A key is written only beside a certificate; a keyFile alone gives nothing.
    if (!options.certFile.isEmpty()) {
        flags.append({QStringLiteral("--cert"), options.certFile});
        if (!options.keyFile.isEmpty())
            flags.append({QStringLiteral("--key"), options.keyFile});
    }
    return flags;
}

namespace {

// A --proto-redir list lets redirects reach http: curl reads it from the
// left, "=" starting from none, "-" taking away, "+" or nothing adding.
bool allowsHttp(const QString& list)
{
    // Starts true because curl's default redirect protocols include http: "-http" gives false, and
    // "ftp" leaves it true.
    bool http = true;
    for (QString item : list.split(QLatin1Char(','))) {
        item = item.trimmed();
        bool add = true;
        // Forgets everything to its left: "=https" ends false, "=https,http" ends true through its
        // second item.
        if (item.startsWith(u'=')) {
            http = false;
            item.remove(0, 1);
        } else if (item.startsWith(u'-')) {
            add = false;
            item.remove(0, 1);
        } else if (item.startsWith(u'+')) {
            item.remove(0, 1);
        }
        if (item.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 ||
            item.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
            http = add;
    }
    return http;
}

} // namespace

bool readOptionFlag(const QString& flag, const QString& argument, RequestOptions& options)
{
    if (flag == QLatin1String("--location")) {
        options.followRedirects = true;
    } else if (flag == QLatin1String("--max-redirs")) {
        bool ok = false;
        // Text that is no number keeps the earlier limit; 0 stays 0.
        const int hops = argument.trimmed().toInt(&ok);
        // curl's -1 is "no limit": as many as the page allows.
        options.maxRedirects = !ok ? options.maxRedirects : hops < 0 ? 1000 : hops;
    } else if (flag == QLatin1String("--proto-redir")) {
        options.httpsToHttp = allowsHttp(argument);
    } else if (flag == QLatin1String("--connect-timeout")) {
        // Negative results become 0, which optionFlags treats as no limit.
        options.connectTimeoutMs = std::max<qint64>(options::parseSeconds(argument), 0);
    } else if (flag == QLatin1String("--max-time")) {
        options.totalTimeoutMs = std::max<qint64>(options::parseSeconds(argument), 0);
    } else if (flag == QLatin1String("--http1.1") || flag == QLatin1String("--http1.0")) {
        // HTTP/1.0 is folded into Http1, so it is written back as --http1.1.
        options.version = RequestOptions::Version::Http1;
    } else if (flag == QLatin1String("--http2") || flag == QLatin1String("--http2-prior-knowledge")) {
        options.version = RequestOptions::Version::Http2;
    } else if (flag == QLatin1String("--proxy")) {
        options.proxy =
            argument.trimmed().isEmpty() ? RequestOptions::Proxy::None : RequestOptions::Proxy::Given;
        options.proxyUrl = argument.trimmed();
    } else if (flag == QLatin1String("--proxy-user")) {
        // Kept untrimmed and without turning a proxy on; optionFlags writes it only when the proxy
        // is Given.
        options.proxyUser = argument;
    } else if (flag == QLatin1String("--noproxy")) {
        // Only "*" (no proxy at all) has a place on the page; a list of hosts does not.
        if (argument.trimmed() != QLatin1String("*"))
            return false;
        options.proxy = RequestOptions::Proxy::None;
    } else if (flag == QLatin1String("--cacert")) {
        options.caFile = argument;
    } else if (flag == QLatin1String("--cert")) {
        options.certFile = argument;
    } else if (flag == QLatin1String("--key")) {
        options.keyFile = argument;
    } else {
        // Options are unchanged whenever false is returned.
        return false;
    }
    return true;
}

} // namespace brontel::curl
