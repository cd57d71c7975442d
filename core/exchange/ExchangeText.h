#pragma once

#include "core/exchange/Exchange.h"

#include <QHash>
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

struct Section
{
    QString title;
    QString text; // lines ended with "\n"
};

// The exchange page's text in the interface's language: the request as
// sent, the redirects, the timing and TLS, one section each.
QList<Section> pageSections(const Exchange& exchange, const Checks& checks);
// Why the chain of redirects ended at a redirect it did not follow, in a
// sentence; empty when it ended at an answer that asked nothing. `brief`:
// beside the button that follows it, without saying how to.
QString redirectStopText(const Exchange& exchange, bool brief = false);
// What the status row's size counts, for its tooltip: the body decoded, in
// bytes, the bytes on the wire where it was coded and they are known, and
// the units.
QString sizeToolTip(const Exchange& exchange);
// The sections as one plain text, a title over each, a blank line between.
QString pageText(const QList<Section>& sections);

// How much of the request's body the page shows.
constexpr qsizetype kBodyPreviewBytes = 2048;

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
// The phase's name in the interface's language.
QString phaseName(Phase::Kind kind);
// Microseconds as milliseconds with one decimal: 12345 -> "12.3 ms".
QString millis(qint64 us);

// The TLS section's text for the https hops (TlsText.cpp).
QString tlsText(const Exchange& exchange, const Checks& checks);
// A certificate's subject alternative names: "DNS:localhost, IP:127.0.0.1".
QString alternativeNames(const QSslCertificate& certificate);
// "AB:CD:…", the usual form of a SHA-256 fingerprint.
QString fingerprint(const QSslCertificate& certificate);
// What verifying `chain` for `host` against the trusted authorities finds;
// slow (it reads the system's authorities): run it off the GUI thread.
QStringList verificationErrors(const QList<QSslCertificate>& chain, const QString& host);

} // namespace brontel::exchange
