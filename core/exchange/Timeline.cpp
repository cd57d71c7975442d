/*
 * Turns the moments stored in a hop into drawable phases, formats their lengths, and collects Qt's
 * certificate errors as strings.
 */
#include "core/exchange/Timeline.h"

#include <QSslError>

namespace brontel::exchange {

QString millis(qint64 us)
{
    return QStringLiteral("%1 ms").arg(QString::number(double(us) / 1000.0, 'f', 1));
}

QList<QList<Phase>> timeline(const Exchange& exchange)
{
    QList<QList<Phase>> rows;
    for (const Hop& hop : exchange.hops) {
        // Each moment ends the phase in progress and starts the next one.
        const std::pair<qint64, Phase::Kind> moments[] = {{hop.connectingUs, Phase::Connect},
                                                          {hop.encryptedUs, Phase::Send},
                                                          {hop.sentUs, Phase::Wait},
                                                          {hop.firstByteUs, Phase::Receive},
                                                          {hop.endUs, Phase::Receive}};
        QList<Phase> row;
        qint64 from = hop.startUs;
        Phase::Kind current = Phase::Queued;
        for (const auto& [at, next] : moments) {
            // An unreported moment (-1) or one before the running phase's start is skipped, so no
            // phase gets a negative length. With sent 300 and connecting and encrypted both -1,
            // Queued runs 0–300 and Wait starts there.
            if (at < 0 || at < from)
                continue;
            row.append({current, from, at});
            from = at;
            // The pair for endUs comes last, so its kind is set but starts no phase.
            current = next;
        }
        rows.append(row);
    }
    return rows;
}

QStringList verificationErrors(const QList<QSslCertificate>& chain, const QString& host)
{
    QStringList errors;
    for (const QSslError& error : QSslCertificate::verify(chain, host))
        errors.append(error.errorString());
    return errors;
}

} // namespace brontel::exchange
