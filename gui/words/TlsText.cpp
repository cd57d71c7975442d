/*
 * Words the TLS section and formats the details of certificates. tlsText() walks the hops, passes
 * over those that are not https, and has hopTls() write the rest: protocol, cipher, each
 * certificate of the chain, then the result of verification. For an exchange sent without
 * verification that result comes from the checks, which hold the errors found for each hop index.
 * Until they are done the text says that checking goes on, so it must be built again afterwards.
 */
#include "gui/words/ExchangeText.h"

#include "core/i18n/LanguageManager.h"
#include "core/i18n/ToolkitText.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QSslError>

namespace brontel::words {

using namespace exchange;

namespace {

QString tr(const char* chinese)
{
    return LanguageManager::instance().translate(QString::fromUtf8(chinese));
}

QString orUnknown(const QString& text)
{
    return text.isEmpty() ? tr("未知") : text;
}

// "CN=landing, O=Example": the name's attributes in the certificate's order.
QString distinguishedName(const QSslCertificate& certificate, bool issuer)
{
    QStringList parts;
    const QList<QByteArray> attributes =
        issuer ? certificate.issuerInfoAttributes() : certificate.subjectInfoAttributes();
    for (const QByteArray& attribute : attributes) {
        // An attribute can have several values, such as two OU entries; each becomes a part of its
        // own under the same name.
        const QStringList values = issuer ? certificate.issuerInfo(attribute) : certificate.subjectInfo(attribute);
        for (const QString& value : values)
            parts.append(QString::fromLatin1(attribute) + QLatin1Char('=') + value);
    }
    return parts.join(QStringLiteral(", "));
}

QString utc(const QDateTime& moment)
{
    // The quotes in the format keep the letters UTC from being read as date fields.
    return moment.isValid() ? moment.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss 'UTC'")) : tr("未知");
}

QString certificateText(const QSslCertificate& certificate, int number)
{
    const QString indent = QStringLiteral("      ");
    QString text = QStringLiteral("  [%1] ").arg(number) + tr("主题：%1").arg(orUnknown(distinguishedName(certificate, false))) +
                   QLatin1Char('\n');
    text += indent + tr("签发者：%1").arg(orUnknown(distinguishedName(certificate, true))) + QLatin1Char('\n');
    text += indent +
            tr("有效期：%1 至 %2").arg(utc(certificate.effectiveDate()), utc(certificate.expiryDate())) +
            QLatin1Char('\n');
    // A certificate read whole that names no alternatives has none (an
    // authority's rarely does); only an unreadable one is unknown.
    const QString alternatives = alternativeNames(certificate);
    text += indent +
            tr("备用名称：%1")
                .arg(!alternatives.isEmpty() ? alternatives : certificate.isNull() ? tr("未知") : tr("无")) +
            QLatin1Char('\n');
    text += indent + QStringLiteral("SHA-256: ") + fingerprint(certificate) + QLatin1Char('\n');
    return text;
}

QString verificationText(const Exchange& exchange, const Checks& checks, int index, bool lastFailed)
{
    // With verification on, a handshake completes only if the certificate is accepted, so the
    // outcome alone decides the wording and the checks are not read.
    if (exchange.verifyPeer) {
        return (lastFailed ? tr("证书：验证未通过（%1）").arg(i18n::toolkit::reworded(exchange.error)) : tr("证书：已验证")) +
               QLatin1Char('\n');
    }
    QString text = tr("证书：没有验证（已勾选“SSL”）。验证会发现、此次忽略的错误：") + QLatin1Char('\n');
    if (!checks.done)
        return text + QStringLiteral("  ") + tr("检查中…") + QLatin1Char('\n');
    // A hop without an entry gives an empty list and reads the same as one whose check found no
    // errors.
    const QStringList errors = checks.errors.value(index);
    if (errors.isEmpty())
        return text + QStringLiteral("  ") + tr("无") + QLatin1Char('\n');
    for (const QString& error : errors)
        text += QStringLiteral("  - ") + error + QLatin1Char('\n');
    return text;
}

QString hopTls(const Exchange& exchange, const Checks& checks, int index)
{
    const Hop& hop = exchange.hops.at(index);
    // Only the last hop can be the one that failed, since a later hop exists only because the
    // earlier one was answered with a redirect.
    const bool lastFailed = index + 1 == exchange.hops.size() && exchange.outcome == Outcome::Failed;
    // A handshake that completed (or an answer over a connection used
    // again) passed verification, whatever went wrong after it.
    const bool handshakeDone = hop.encryptedUs >= 0 || hop.status != 0;
    // Without TLS details there is no chain to list. The error is added here because
    // verificationText(), which words it otherwise, is not reached.
    if (!hop.hasTls) {
        QString text = tr("未知：没有完成 TLS 握手。") + QLatin1Char('\n');
        if (lastFailed)
            text += tr("失败：%1").arg(i18n::toolkit::reworded(exchange.error)) + QLatin1Char('\n');
        return text;
    }
    QString text = tr("协议：%1").arg(orUnknown(hop.tls.protocol)) + QLatin1Char('\n');
    text += tr("加密套件：%1").arg(orUnknown(hop.tls.cipher)) + QLatin1Char('\n');
    text += tr("证书链（%1 张，从服务器的证书起）：").arg(hop.tls.chain.size()) + QLatin1Char('\n');
    for (int i = 0; i < hop.tls.chain.size(); ++i)
        text += certificateText(hop.tls.chain.at(i), i + 1);
    // The error is laid to the certificate only if the handshake did not finish. A hop with
    // encryptedUs 41000 and status 0 that then lost its connection still reads as verified.
    return text + verificationText(exchange, checks, index, lastFailed && !handshakeDone);
}

} // namespace

QString alternativeNames(const QSslCertificate& certificate)
{
    QStringList names;
    const auto entries = certificate.subjectAlternativeNames();
    // The entries come from a map sorted by kind, so names are grouped by kind and need not follow
    // the certificate's order.
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        switch (it.key()) {
        case QSsl::DnsEntry:
            names.append(QStringLiteral("DNS:") + it.value());
            break;
        case QSsl::IpAddressEntry:
            names.append(QStringLiteral("IP:") + it.value());
            break;
        case QSsl::EmailEntry:
            names.append(QStringLiteral("email:") + it.value());
            break;
        }
    }
    return names.join(QStringLiteral(", "));
}

QString fingerprint(const QSslCertificate& certificate)
{
    // The 32 bytes of the digest become 64 hex digits and 31 colons, 95 characters.
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QString tlsText(const Exchange& exchange, const Checks& checks)
{
    QString text;
    bool any = false;
    for (int i = 0; i < exchange.hops.size(); ++i) {
        if (!exchange.hops.at(i).isHttps())
            continue;
        // The number is the hop's place among all requests, not among the https ones: an http
        // request redirected to https gives one block, headed as request 2.
        if (exchange.hops.size() > 1)
            text += tr("第 %1 个请求：%2").arg(i + 1).arg(exchange.hops.at(i).url.host()) + QLatin1Char('\n');
        text += hopTls(exchange, checks, i);
        any = true;
    }
    // The flag, not the number of hops, decides: only a chain without a single https hop gets the
    // sentence that no TLS was used.
    return any ? text : tr("没有用 TLS（http）。") + QLatin1Char('\n');
}

} // namespace brontel::words
