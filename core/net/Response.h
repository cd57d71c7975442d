#pragma once

#include "core/exchange/Exchange.h"
#include "core/net/Request.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace brontel::net {

// What came back for one request, once it is over: the exchange (every
// hop with its request and answer, and how it ended) and the body as it
// arrived. The answer shown is the last hop's.
struct Response
{
    exchange::Exchange exchange; // the requests as sent, hops, times, TLS, the outcome
    QList<QByteArray> body; // the pieces as they arrived, also of a cancelled or cut-short answer
    qint64 size = 0;
    bool head = false;    // the request was a HEAD
    // The answer ends a chain that was held at a redirect from https to
    // http and then followed on the user's word: the same request as the
    // response before, which it completes.
    bool resumed = false;

    // The last hop's answer: its status (0: no HTTP answer, as for a
    // refused connection or a cancel before it), its reason phrase (UTF-8
    // when valid, else Latin-1), its header lines as received, in order, one
    // pair a line, and the URL it answered (after redirects).
    int status() const;
    QString reason() const;
    const HeaderList& headers() const;
    QUrl url() const;
    QByteArray header(const QByteArray& name) const;
    // Milliseconds from the send to the end, on the exchange's clock.
    qint64 elapsedMs() const;
    // The network layer's words for what went wrong; empty when nothing did.
    QString errorText() const { return exchange.error; }
    // How it ended: the exchange's outcome.
    exchange::Outcome outcome() const { return exchange.outcome; }
    // A whole answer came: not cancelled, cut, short or failed (a 4xx or
    // 5xx answer is whole).
    bool isWhole() const { return exchange.answered(); }
};

} // namespace brontel::net
