#pragma once

#include <QString>

namespace brontel::services {

// The two outside services the program knows by name: the public HTTP echo
// service behind the default URL and {{host}}, and the maker's web service
// behind the documentation page and the ad feed. Both are fixed in the
// program; the setters exist so tests can point them at loopback servers.

QString echoHost();
void setEchoHost(const QString& host);

// "https://host" without a trailing slash.
QString makerBaseUrl();
void setMakerBaseUrl(const QString& baseUrl);

} // namespace brontel::services
