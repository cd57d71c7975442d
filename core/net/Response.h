#pragma once

#include "core/exchange/Exchange.h"
#include "core/net/Request.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

namespace brontel::net {

// What came back for one request, once it is over.
struct Response
{
    int status = 0;       // 0: no HTTP answer (refused, cancelled, …)
    bool failed = false;  // the network layer reported an error
    bool statusError = false; // that error is the status itself (4xx, 5xx)
    bool cancelled = false;
    bool stoppedAtLimit = false; // the body was stopped at the size limit
    // The body is shorter than the Content-Length its answer announced
    // (`expected`): the connection ended before the rest came.
    bool incomplete = false;
    // A time limit of the request ran out (which one: exchange.connectLimit).
    bool timedOut = false;
    qint64 expected = -1;
    QString errorText;    // the network layer's words for a failure
    QString reason;       // the reason phrase of the status line, as sent
    HeaderList headers;   // as received, in order, one pair a line
    QList<QByteArray> body; // the pieces as they arrived, also of a cancelled or cut-short answer
    qint64 size = 0;
    qint64 elapsedMs = 0;
    QUrl url;             // the URL answered (after redirects)
    bool head = false;    // the request was a HEAD
    // The answer ends a chain that was held at a redirect from https to
    // http and then followed on the user's word: the same request as the
    // response before, which it completes.
    bool resumed = false;
    exchange::Exchange exchange; // the request as sent, hops, times, TLS
    QByteArray header(const QByteArray& name) const;
    // A whole answer came: not cancelled, cut, short or failed (a 4xx or
    // 5xx answer is whole).
    bool isWhole() const
    {
        return !cancelled && !stoppedAtLimit && !incomplete && !timedOut && (!failed || statusError);
    }
};

} // namespace brontel::net
