/*
 * Rewords the network layer's error texts into the interface language of the moment, whichever of
 * the two languages they arrive in. known() builds a list once, pairing an English text with its
 * wording in Qt's Chinese catalogue and turning both into patterns. reworded() first handles one
 * text the catalogue lacks, then tries the whole text through rewordWhole(), then cuts it at a
 * colon and treats the parts separately. The two call each other for arguments, and a text that
 * nothing recognises comes back as it was.
 */
#include "core/i18n/ToolkitText.h"

#include "core/i18n/LanguageManager.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QList>
#include <QRegularExpression>
#include <QTranslator>

namespace brontel::i18n::toolkit {

namespace {

// Context and text together are the key in Qt's catalogue, so both must be spelled as Qt has them.
// The same English may stand under several contexts, such as "Host not found" under
// QAbstractSocket and QHostInfoAgent, and each may have its own Chinese wording.
struct Source
{
    const char* context;
    const char* text;
};

// The network layer's texts that can end a request, as Qt's translation
// catalogue lists them.
const Source kSources[] = {
    {"QAbstractSocket", "Connection refused"},
    {"QAbstractSocket", "Connection timed out"},
    {"QAbstractSocket", "Host not found"},
    {"QAbstractSocket", "Network unreachable"},
    {"QAbstractSocket", "Operation on socket is not supported"},
    {"QAbstractSocket", "Socket is not connected"},
    {"QAbstractSocket", "Socket operation timed out"},
    {"QAbstractSocket", "Trying to connect while connection is in progress"},
    {"QHostInfo", "No host name given"},
    {"QHostInfo", "Unknown error"},
    {"QHostInfoAgent", "Host not found"},
    {"QHostInfoAgent", "Invalid hostname"},
    {"QHostInfoAgent", "No host name given"},
    {"QHostInfoAgent", "Unknown address type"},
    {"QHttp", "Connection closed"},
    {"QHttp", "Connection refused"},
    {"QHttp", "Data corrupted"},
    {"QHttp", "Host %1 not found"},
    {"QHttp", "Host requires authentication"},
    {"QHttp", "Insecure redirect"},
    {"QHttp", "Proxy requires authentication"},
    {"QHttp", "SSL handshake failed"},
    {"QHttp", "Too many redirects"},
    {"QHttp", "Unknown protocol specified"},
    {"QHttpSocketEngine", "Authentication required"},
    {"QHttpSocketEngine", "Did not receive HTTP response from proxy"},
    {"QHttpSocketEngine", "Error communicating with HTTP proxy"},
    {"QHttpSocketEngine", "Error parsing authentication request from proxy"},
    {"QHttpSocketEngine", "Proxy connection closed prematurely"},
    {"QHttpSocketEngine", "Proxy connection refused"},
    {"QHttpSocketEngine", "Proxy denied connection"},
    {"QHttpSocketEngine", "Proxy server connection timed out"},
    {"QHttpSocketEngine", "Proxy server not found"},
    {"QNativeSocketEngine", "Another socket is already listening on the same port"},
    {"QNativeSocketEngine", "Attempt to use IPv6 socket on a platform with no IPv6 support"},
    {"QNativeSocketEngine", "Connection refused"},
    {"QNativeSocketEngine", "Connection reset by peer"},
    {"QNativeSocketEngine", "Connection timed out"},
    {"QNativeSocketEngine", "Datagram was too large to send"},
    {"QNativeSocketEngine", "Host unreachable"},
    {"QNativeSocketEngine", "Invalid socket descriptor"},
    {"QNativeSocketEngine", "Network dropped connection on reset"},
    {"QNativeSocketEngine", "Network error"},
    {"QNativeSocketEngine", "Network operation timed out"},
    {"QNativeSocketEngine", "Network unreachable"},
    {"QNativeSocketEngine", "Operation on non-socket"},
    {"QNativeSocketEngine", "Out of resources"},
    {"QNativeSocketEngine", "Permission denied"},
    {"QNativeSocketEngine", "Protocol type not supported"},
    {"QNativeSocketEngine", "Temporary error"},
    {"QNativeSocketEngine", "The address is not available"},
    {"QNativeSocketEngine", "The address is protected"},
    {"QNativeSocketEngine", "The bound address is already in use"},
    {"QNativeSocketEngine", "The proxy type is invalid for this operation"},
    {"QNativeSocketEngine", "The remote host closed the connection"},
    {"QNativeSocketEngine", "Unable to initialize broadcast socket"},
    {"QNativeSocketEngine", "Unable to initialize non-blocking socket"},
    {"QNativeSocketEngine", "Unable to receive a message"},
    {"QNativeSocketEngine", "Unable to send a message"},
    {"QNativeSocketEngine", "Unable to write"},
    {"QNativeSocketEngine", "Unknown error"},
    {"QNativeSocketEngine", "Unsupported socket operation"},
    {"QNetworkAccessDataBackend", "Invalid URI: %1"},
    {"QNetworkReply", "Background request not allowed."},
    {"QNetworkReply", "Error transferring %1 - server replied: %2"},
    {"QNetworkReply", "Network session error."},
    {"QNetworkReply", "Protocol \"%1\" is unknown"},
    {"QNetworkReply", "Temporary network failure."},
    {"QNetworkReply", "backend start error."},
    {"QNetworkReplyHttpImpl", "No suitable proxy found"},
    {"QNetworkReplyHttpImpl", "Operation canceled"},
    {"QNetworkReplyImpl", "Operation canceled"},
    {"QSocks5SocketEngine", "Address type not supported"},
    {"QSocks5SocketEngine", "Connection not allowed by SOCKSv5 server"},
    {"QSocks5SocketEngine", "Connection to proxy closed prematurely"},
    {"QSocks5SocketEngine", "Connection to proxy refused"},
    {"QSocks5SocketEngine", "Connection to proxy timed out"},
    {"QSocks5SocketEngine", "General SOCKSv5 server failure"},
    {"QSocks5SocketEngine", "Network operation timed out"},
    {"QSocks5SocketEngine", "Proxy authentication failed"},
    {"QSocks5SocketEngine", "Proxy authentication failed: %1"},
    {"QSocks5SocketEngine", "Proxy host not found"},
    {"QSocks5SocketEngine", "SOCKS version 5 protocol error"},
    {"QSocks5SocketEngine", "SOCKSv5 command not supported"},
    {"QSocks5SocketEngine", "TTL expired"},
    {"QSocks5SocketEngine", "Unknown SOCKSv5 proxy error code 0x%1"},
    {"QSslSocket", "An error occurred attempting to set %1 to %2"},
    {"QSslSocket", "Cannot provide a certificate with no key, %1"},
    {"QSslSocket", "Diffie-Hellman parameters are not valid"},
    {"QSslSocket", "Error creating SSL context (%1)"},
    {"QSslSocket", "Error creating SSL session, %1"},
    {"QSslSocket", "Error creating SSL session: %1"},
    {"QSslSocket", "Error during SSL handshake: %1"},
    {"QSslSocket", "Error loading local certificate, %1"},
    {"QSslSocket", "Error loading private key, %1"},
    {"QSslSocket", "Error when setting the OpenSSL configuration (%1)"},
    {"QSslSocket", "Error when setting the elliptic curves (%1)"},
    {"QSslSocket", "Error while reading: %1"},
    {"QSslSocket", "Error while setting the maximum protocol version"},
    {"QSslSocket", "Error while setting the minimal protocol version"},
    {"QSslSocket", "Expecting QByteArray for %1"},
    {"QSslSocket", "Invalid or empty cipher list (%1)"},
    {"QSslSocket", "No certificates could be verified"},
    {"QSslSocket", "No error"},
    {"QSslSocket", "One of the CA certificates is invalid"},
    {"QSslSocket", "OpenSSL version with disabled elliptic curves"},
    {"QSslSocket", "Private key does not certify public key, %1"},
    {"QSslSocket", "SSL_CONF_CTX_new() failed"},
    {"QSslSocket", "SSL_CONF_finish() failed"},
    {"QSslSocket", "TLS initialization failed"},
    {"QSslSocket", "The TLS/SSL connection has been closed"},
    {"QSslSocket", "The basicConstraints path length parameter has been exceeded"},
    {"QSslSocket", "The certificate has expired"},
    {"QSslSocket", "The certificate is not yet valid"},
    {"QSslSocket", "The certificate is self-signed, and untrusted"},
    {"QSslSocket", "The certificate signature could not be decrypted"},
    {"QSslSocket", "The certificate's notAfter field contains an invalid time"},
    {"QSslSocket", "The certificate's notBefore field contains an invalid time"},
    {"QSslSocket",
     "The current candidate issuer certificate was rejected because its issuer name and serial number was "
     "present and did not match the authority key identifier of the current certificate"},
    {"QSslSocket",
     "The current candidate issuer certificate was rejected because its subject name did not match the "
     "issuer name of the current certificate"},
    {"QSslSocket", "The host name did not match any of the valid hosts for this certificate"},
    {"QSslSocket", "The issuer certificate could not be found"},
    {"QSslSocket", "The issuer certificate of a locally looked up certificate could not be found"},
    {"QSslSocket", "The peer certificate is blacklisted"},
    {"QSslSocket", "The peer did not present any certificate"},
    {"QSslSocket", "The public key in the certificate could not be read"},
    {"QSslSocket", "The root CA certificate is marked to reject the specified purpose"},
    {"QSslSocket", "The root CA certificate is not trusted for this purpose"},
    {"QSslSocket", "The root certificate of the certificate chain is self-signed, and untrusted"},
    {"QSslSocket", "The signature of the certificate is invalid"},
    {"QSslSocket", "The supplied certificate is unsuitable for this purpose"},
    {"QSslSocket", "Unable to decrypt data: %1"},
    {"QSslSocket", "Unable to init SSL Context: %1"},
    {"QSslSocket", "Unable to write data: %1"},
    {"QSslSocket", "Unknown error"},
    {"QSslSocket", "Unrecognized command %1 = %2"},
    {"QSslSocket", "Wrong value for %1 (%2)"},
    {"QSslSocket", "unsupported protocol"},
};

// One text in both languages, each as a pattern that gives its arguments.
struct Known
{
    QString english;
    // The English text again when the catalogue gives no Chinese one, so it is never empty.
    QString chinese;
    QRegularExpression englishPattern;
    QRegularExpression chinesePattern;
    QList<int> englishArgs; // the argument number of each group
    QList<int> chineseArgs;
};

// Escapes the fixed words and makes a group of each %1 to %9, noting its number in `args`. "Host
// %1 not found" becomes ^Host (.*?) not found$, escapes left out, with args [1]; a text ordered
// "%2 … %1" gives [2, 1], so group 1 is argument 2. Numbers are appended, so `args` must come in
// empty.
QRegularExpression patternOf(const QString& text, QList<int>& args)
{
    static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
    // Anchored at both ends; otherwise "No error" would be found inside a longer message, whose
    // other words would then be lost.
    QString pattern = QStringLiteral("^");
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // Texts hold characters that mean something in a pattern, such as the brackets in "Error
        // creating SSL context (%1)".
        pattern += QRegularExpression::escape(text.mid(from, match.capturedStart() - from));
        // Lazy, so a group stops at the first place where the rest fits: in "Error transferring a
        // - server replied: b" the first group is a. It may also match nothing, which lets an
        // empty argument through.
        pattern += QStringLiteral("(.*?)");
        args.append(match.captured(1).toInt());
        from = match.capturedEnd();
    }
    pattern += QRegularExpression::escape(text.mid(from)) + QLatin1Char('$');
    return QRegularExpression(pattern, QRegularExpression::DotMatchesEverythingOption);
}

// Loading and compiling happen on the first call only; a language switch needs no rebuild, as an
// entry holds both wordings.
const QList<Known>& known()
{
    static const QList<Known> list = [] {
        // Used for lookup only and not installed in the application, so the toolkit's own messages
        // keep their language.
        QTranslator chinese;
        const bool loaded =
            chinese.load(QStringLiteral("qtbase_zh_CN"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        QList<Known> texts;
        for (const Source& source : kSources) {
            Known text;
            text.english = QString::fromUtf8(source.text);
            text.chinese = loaded ? chinese.translate(source.context, source.text) : QString();
            // Covers both a catalogue that did not load and a text it lacks. An empty wording
            // would make the pattern ^$ and blank out the message in Chinese; this way the text is
            // still recognised and stays English.
            if (text.chinese.isEmpty())
                text.chinese = text.english;
            text.englishPattern = patternOf(text.english, text.englishArgs);
            text.chinesePattern = patternOf(text.chinese, text.chineseArgs);
            texts.append(text);
        }
        return texts;
    }();
    return list;
}

// The text worded in the language now, when it is a known one.
bool rewordWhole(const QString& text, QString& out)
{
    const bool english = LanguageManager::instance().isEnglish();
    // The first entry that matches decides: "Connection refused" stands under three contexts, and
    // English input takes the Chinese of the QAbstractSocket one.
    for (const Known& k : known()) {
        // Both directions are tried because a text may have been worded before the language
        // changed. One already in the right language matches too and keeps its words, with its
        // arguments reworded.
        for (const bool fromEnglish : {true, false}) {
            const QRegularExpressionMatch match =
                (fromEnglish ? k.englishPattern : k.chinesePattern).match(text);
            if (!match.hasMatch())
                continue;
            const QList<int>& numbers = fromEnglish ? k.englishArgs : k.chineseArgs;
            QString words = english ? k.english : k.chinese;
            // Arguments are filled by number: a translation may order them
            // otherwise. An argument may itself be such a text.
            for (int n = 9; n >= 1; --n) {
                // Groups count from 0 in the list but from 1 in the match, where 0 is the whole
                // text, hence the + 1 below. "%%1" with arg(2) is "%2", the mark to replace. A
                // number the text lacks gives -1 and is passed over.
                const qsizetype group = numbers.indexOf(n);
                if (group >= 0)
                    words.replace(QStringLiteral("%%1").arg(n), reworded(match.captured(int(group) + 1)));
            }
            out = words;
            return true;
        }
    }
    return false;
}

} // namespace

// Callers that follow language changes should pass the toolkit's own text again: the wording given
// for a failed decompression is not recognised on a second pass, unlike the texts of the list.
QString reworded(const QString& text)
{
    if (text.isEmpty())
        return text;
    // The toolkit's catalogue has no words for this one, and it often
    // comes with nothing after its colon.
    static const QString decompression = QStringLiteral("Decompression failed:");
    if (text.startsWith(decompression)) {
        const QString detail = text.mid(decompression.size()).trimmed();
        // The key has to equal its row in LanguageManager's table to the character, or English
        // would show the Chinese words.
        const QString words =
            LanguageManager::instance().translate(QStringLiteral("响应体无法按它的 Content-Encoding 解压"));
        // The detail is not reworded: "Decompression failed: bad data" reads in English "The body
        // could not be decompressed as its Content-Encoding says: bad data".
        return detail.isEmpty() ? words : words + QStringLiteral(": ") + detail;
    }
    // The whole text goes before its parts, because known texts hold colons too: cut first, "Error
    // while reading: x" would leave the head "Error while reading", which no entry has.
    QString out;
    if (rewordWhole(text, out))
        return out;
    // "SSL handshake failed: The certificate has expired": each part on its own.
    for (const QString& separator : {QStringLiteral(": "), QStringLiteral("：")}) {
        // Only the first place of each separator is tried. In the example above it is 20, the
        // length of the head; -1 means none and 0 an empty head, and both are passed over.
        const qsizetype at = text.indexOf(separator);
        if (at <= 0)
            continue;
        QString head;
        // An unknown head rules this separator out, so its tail is left alone too, even when that
        // would be known by itself.
        if (!rewordWhole(text.left(at), head))
            continue;
        // The separator is put back as found, whatever the language. The tail is shorter than the
        // text, so the calls come to an end, and it may hold further parts of its own.
        return head + separator + reworded(text.mid(at + separator.size()));
    }
    return text;
}

} // namespace brontel::i18n::toolkit
