#pragma once

#include "core/exchange/Exchange.h"
#include "core/exchange/WireHead.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QNetworkReply;

namespace brontel::net {

// Writes down what the network layer reports about one reply as it runs:
// when a connection starts, its TLS handshake ends, the request has gone
// out and the answer's head arrives, each redirect with its status and
// Location, and the TLS session of each https hop.
class ExchangeRecorder : public QObject
{
    Q_OBJECT

public:
    explicit ExchangeRecorder(QObject* parent = nullptr);

    // Starts the record for `reply`, just handed `handed`; what goes on the
    // wire follows from it once the HTTP version is known.
    void begin(QNetworkReply* reply, wire::Handed handed, bool verifyPeer);
    // The reply is over (its last byte, or where it stopped): the record is
    // handed back, its outcome left to the caller, and the recorder is free
    // for the next reply.
    exchange::Exchange end(QNetworkReply* reply);

private:
    bool watching() const;
    qint64 now() const { return m_clock.nsecsElapsed() / 1000; }
    exchange::Hop& hop() { return m_exchange.hops.last(); }
    void onConnecting();
    void onEncrypted();
    void onSent();
    void onHead();
    void onRedirected(const QUrl& url);
    void takeTls();

    QPointer<QNetworkReply> m_reply;
    QElapsedTimer m_clock;
    exchange::Exchange m_exchange;
    wire::Handed m_handed;
};

} // namespace brontel::net
