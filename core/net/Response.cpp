/*
 * Reads the answer's parts from the exchange's last hop, giving 0 or something empty when no hop
 * was made.
 */
#include "core/net/Response.h"

#include "core/encoding/Encoding.h"

namespace brontel::net {

int Response::status() const
{
    return exchange.hops.isEmpty() ? 0 : exchange.hops.constLast().status;
}

QString Response::reason() const
{
    return exchange.hops.isEmpty() ? QString() : encoding::utf8OrLatin1(exchange.hops.constLast().reason);
}

const HeaderList& Response::headers() const
{
    // Static, because the caller gets a reference that must outlive this call.
    static const HeaderList none;
    return exchange.hops.isEmpty() ? none : exchange.hops.constLast().answerLines;
}

QUrl Response::url() const
{
    return exchange.finalUrl();
}

qint64 Response::elapsedMs() const
{
    // Rounds microseconds to the nearest millisecond: 1499 gives 1, 1500 gives 2.
    return exchange.hops.isEmpty() ? 0 : (exchange.hops.constLast().endUs + 500) / 1000;
}

QByteArray Response::header(const QByteArray& name) const
{
    // The first line of that name wins; later duplicates are reached through headers().
    for (const auto& [key, value] : headers()) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return QByteArray();
}

} // namespace brontel::net
