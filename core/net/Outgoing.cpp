/*
 * Completes a request before it is sent, and tells whether its header values rule out HTTP/2. User
 * info in the URL is settled first, then the content type, where a multipart form returns early
 * and so never reaches the urlencoded default.
 */
#include "core/net/Outgoing.h"

#include "core/dispatch/RequestRules.h"
#include "core/multipart/Multipart.h"

#include <algorithm>

namespace brontel::net {

namespace {

bool has(const HeaderList& headers, const char* name)
{
    return std::any_of(headers.cbegin(), headers.cend(),
                       [name](const auto& line) { return line.first.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

Request outgoing(Request request)
{
    QUrl& url = request.url;
    if (!url.userInfo().isEmpty()) {
        if (!has(request.headers, "Authorization")) {
            // Decoded before Base64, since the URL may hold escapes: p%40ss must go out as p@ss.
            const QByteArray pair = url.userName(QUrl::FullyDecoded).toUtf8() + ':' +
                                    url.password(QUrl::FullyDecoded).toUtf8();
            request.headers.append({QByteArray("Authorization"), "Basic " + pair.toBase64()});
        }
        url.setUserInfo(QString());
    }
    if (request.sendsForm && !dispatch::hasNoBody(request.method)) {
        // The form's own type, with the boundary that parts it: a type
        // typed for another body would make the parts unreadable.
        if (request.boundary.isEmpty())
            request.boundary = multipart::newBoundary(request.form);
        QByteArray typed;
        // Every Content-Type line goes, however many were typed; the first value that is not empty
        // is handed to contentType().
        request.headers.removeIf([&typed](const auto& line) {
            const bool type = line.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
            if (type && typed.isEmpty())
                typed = line.second;
            return type;
        });
        request.headers.append({QByteArray("Content-Type"), multipart::contentType(typed, request.boundary)});
        return request;
    }
    const bool form = request.method == QLatin1String("POST") && !has(request.headers, "Content-Type") &&
                      (!request.body.isEmpty() || !request.bodyFile.isEmpty() || url.hasQuery());
    if (form)
        request.headers.append({QByteArray("Content-Type"), QByteArray("application/x-www-form-urlencoded")});
    return request;
}

bool needsHttp1(const HeaderList& headers)
{
    return std::any_of(headers.cbegin(), headers.cend(), [](const auto& line) {
        // Where char is signed, a byte such as 0xE4 is negative and would fail the comparison
        // without the cast.
        return std::any_of(line.second.cbegin(), line.second.cend(), [](char c) { return uchar(c) >= 0x80; });
    });
}

} // namespace brontel::net
