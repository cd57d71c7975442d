#pragma once

#include "core/exchange/Exchange.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace brontel::exchange {

// What checking the certificates of unverified hops found ("SSL" checked):
// the checks take a while and run apart; until they are done the page says
// it is checking.
struct Checks
{
    bool done = false;
    QHash<int, QStringList> errors; // by hop index, in the toolkit's words
};

// One phase of a hop on the time line, in microseconds.
struct Phase
{
    enum Kind { Queued, Connect, Send, Wait, Receive };
    Kind kind;
    qint64 fromUs;
    qint64 toUs;
};

// The phases of each hop, from the moments the network layer reported:
// each reported moment ends the phase in progress; a moment not reported
// leaves the phase before it running on.
//     start 0, connecting 100, sent 300, first byte 900, end 1000 ->
//     Queued 0–100, Connect 100–300, Wait 300–900, Receive 900–1000
QList<QList<Phase>> timeline(const Exchange& exchange);
// Microseconds as milliseconds with one decimal: 12345 -> "12.3 ms".
QString millis(qint64 us);

// What verifying `chain` for `host` against the trusted authorities finds;
// slow (it reads the system's authorities): run it off the GUI thread.
QStringList verificationErrors(const QList<QSslCertificate>& chain, const QString& host);

} // namespace brontel::exchange
