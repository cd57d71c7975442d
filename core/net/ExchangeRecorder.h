#pragma once

#include "core/exchange/Exchange.h"
#include "core/wire/WireHead.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QNetworkReply;

namespace brontel::net {

// The reason phrase of a reply's status line, as the bytes that came.
QByteArray reasonBytes(const QNetworkReply* reply);

// The answer's header lines as received, in order, one pair a line: the
// network layer joins the lines of a repeated Set-Cookie with "\n" (a value
// can hold no line end of its own), which are split again.
exchange::HeaderList receivedLines(const QNetworkReply* reply);

// Writes down what the network layer reports about an exchange as it runs,
// a reply for each hop: when a connection starts, its TLS handshake ends,
// the request has gone out and the answer's head arrives, each hop's
// request, status, Location and header lines, and the TLS session of each
// https hop. One clock times every hop.
class ExchangeRecorder : public QObject
{
    Q_OBJECT

public:
    explicit ExchangeRecorder(QObject* parent = nullptr);

    // Starts the record for `reply`, just handed `handed`; what goes on the
    // wire follows from it once the HTTP version is known.
    void begin(QNetworkReply* reply, wire::Handed handed, bool verifyPeer);
    // The hop that runs was redirected, and `reply` carries the next request;
    // `heldBack` and `bodyLines` are the typed lines it leaves out.
    void follow(QNetworkReply* reply, wire::Handed handed, const QList<QByteArray>& heldBack,
                const QList<QByteArray>& bodyLines);
    // Goes on with `previous`, an exchange that ended at a redirect and is
    // now followed: the next hop starts where it ended, the pause left out.
    void resume(exchange::Exchange previous, QNetworkReply* reply, wire::Handed handed,
                const QList<QByteArray>& heldBack, const QList<QByteArray>& bodyLines);
    // The reply is over (its last byte, or where it stopped): the record is
    // handed back, its outcome left to the caller, and the recorder is free
    // for the next reply.
    exchange::Exchange end(QNetworkReply* reply);
    // Microseconds on the exchange's clock.
    qint64 now() const { return m_clock.nsecsElapsed() / 1000 + m_offsetUs; }

private:
    bool watching() const;
    exchange::Hop& hop() { return m_exchange.hops.last(); }
    void watch(QNetworkReply* reply, wire::Handed handed);
    void startHop(const QUrl& url, const QList<QByteArray>& heldBack, const QList<QByteArray>& bodyLines);
    void closeHop();
    void onConnecting();
    void onEncrypted();
    void onSent();
    void onHead();
    void takeHead();
    void takeTls();

    QPointer<QNetworkReply> m_reply;
    QElapsedTimer m_clock;
    qint64 m_offsetUs = 0;
    exchange::Exchange m_exchange;
    wire::Handed m_handed;
};

} // namespace brontel::net
