/*
 * Keeps two process-wide strings in function-local statics, built on first use; the getters return
 * copies, so a setter affects later calls but not strings already handed out.
 */
#include "core/services/Services.h"

namespace brontel::services {

namespace {
QString& echoHostValue()
{
    static QString host = QStringLiteral("httpbin.org");
    return host;
}

QString& makerBaseUrlValue()
{
    static QString url = QStringLiteral("https://www.halvery.example");
    return url;
}
} // namespace

QString echoHost()
{
    return echoHostValue();
}

void setEchoHost(const QString& host)
{
    echoHostValue() = host;
}

QString makerBaseUrl()
{
    return makerBaseUrlValue();
}

void setMakerBaseUrl(const QString& baseUrl)
{
    makerBaseUrlValue() = baseUrl;
}

} // namespace brontel::services
