#pragma once

#include "core/exchange/Timeline.h"

#include <QHash>
#include <QStringList>

namespace brontel::words {

using exchange::Checks;
using exchange::Exchange;
using exchange::Phase;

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

// The phase's name in the interface's language.
QString phaseName(Phase::Kind kind);

// The TLS section's text for the https hops (TlsText.cpp).
QString tlsText(const Exchange& exchange, const Checks& checks);
// A certificate's subject alternative names: "DNS:localhost, IP:127.0.0.1".
QString alternativeNames(const QSslCertificate& certificate);
// "AB:CD:…", the usual form of a SHA-256 fingerprint.
QString fingerprint(const QSslCertificate& certificate);

} // namespace brontel::words
