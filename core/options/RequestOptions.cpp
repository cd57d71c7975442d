/*
 * Compares request options, counts the changed ones, and turns typed times and proxy addresses
 * into checked values. Unusable input comes back as a marker, -1 for a time and an empty QUrl for
 * a proxy, which callers have to test for.
 */
#include "core/options/RequestOptions.h"

#include <cmath>

namespace brontel {

bool RequestOptions::operator==(const RequestOptions& other) const
{
    // Fields are listed by hand: one added to the struct must be added here, or a difference in it
    // goes unseen.
    return followRedirects == other.followRedirects && maxRedirects == other.maxRedirects &&
           httpsToHttp == other.httpsToHttp && connectTimeoutMs == other.connectTimeoutMs &&
           totalTimeoutMs == other.totalTimeoutMs && version == other.version && proxy == other.proxy &&
           proxyUrl == other.proxyUrl && proxyUser == other.proxyUser && caFile == other.caFile &&
           certFile == other.certFile && keyFile == other.keyFile;
}

namespace options {

int changed(const RequestOptions& options)
{
    const RequestOptions defaults;
    // The redirect limits count only while redirects are followed, as they have no effect
    // otherwise.
    return int(options.followRedirects != defaults.followRedirects) +
           int(options.followRedirects && options.maxRedirects != defaults.maxRedirects) +
           int(options.followRedirects && options.httpsToHttp != defaults.httpsToHttp) +
           int(options.connectTimeoutMs != 0) + int(options.totalTimeoutMs != 0) +
           int(options.version != defaults.version) + int(options.proxy != defaults.proxy) +
           int(!options.caFile.isEmpty()) + int(!options.certFile.isEmpty());
}

qint64 parseSeconds(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return 0;
    bool ok = false;
    const double seconds = trimmed.toDouble(&ok);
    // The upper bound also keeps the milliseconds well inside a qint64.
    if (!ok || !std::isfinite(seconds) || seconds < 0 || seconds > 1e9)
        return -1;
    return qint64(std::llround(seconds * 1000));
}

QString secondsText(qint64 ms)
{
    if (ms <= 0)
        return QString();
    return QString::number(double(ms) / 1000, 'g', 12);
}

QUrl proxyUrl(const QString& typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return QUrl();
    if (!text.contains(QLatin1String("://")))
        text.prepend(QStringLiteral("http://"));
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 ||
        url.host().isEmpty() || (!url.path().isEmpty() && url.path() != QLatin1String("/")) || url.hasQuery())
        return QUrl();
    if (url.port() < 0)
        url.setPort(1080);
    url.setPath(QString());
    return url;
}

} // namespace options
} // namespace brontel
