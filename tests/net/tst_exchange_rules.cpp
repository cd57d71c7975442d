// The exchange page's rules without a network: the lines the network layer
// derives from the URL and the locale, and the phases of the time line.
#include "core/exchange/Timeline.h"
#include "core/wire/WireHead.h"
#include "gui/words/ExchangeText.h"

#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

using brontel::exchange::Hop;
using brontel::exchange::Phase;

// Checks the rules behind the exchange page on hand-made values, with no request sent. URLs,
// locales and request heads go straight into the wire functions; hops with chosen times and status
// codes are put into an exchange record, which is then worded as page text or divided into phases.
// The declaration here lets a hop be a column in the timeline table. One test runs the openssl
// tool to make the certificate it reads.
Q_DECLARE_METATYPE(Hop)

class TestExchangeRules : public QObject
{
    Q_OBJECT

private slots:
    void derivedLines_data()
    {
        // The rows below can give plain literals for this column, as QTest stores a const char* as
        // a QString.
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("host");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("port named") << "http://127.0.0.1:8080/a?b=1" << QByteArray("127.0.0.1:8080")
                                    << QByteArray("/a?b=1");
        // An empty path becomes "/", since a request line can't have an empty target.
        QTest::newRow("no port, no path") << "https://example.com" << QByteArray("example.com") << QByteArray("/");
        // A port the URL names is kept even when it is the scheme's default, so the rule is
        // whether it was written, not its number.
        QTest::newRow("default port named") << "http://example.com:80/" << QByteArray("example.com:80")
                                            << QByteArray("/");
        // The brackets stay, or the address's own colons would run into the port.
        QTest::newRow("IPv6") << "http://[::1]:81/x" << QByteArray("[::1]:81") << QByteArray("/x");
        // Each part has its own encoding: the host's labels become "xn--" names, while path and
        // query are percent-encoded UTF-8, so 值 is %E5%80%BC.
        QTest::newRow("a Chinese name goes in ASCII form")
            << QStringLiteral("http://例子.测试/路径?q=值") << QByteArray("xn--fsqu00a.xn--0zwm56d")
            << QByteArray("/%E8%B7%AF%E5%BE%84?q=%E5%80%BC");
        QTest::newRow("user info and fragment left out") << "http://u:p@h/a#f" << QByteArray("h") << QByteArray("/a");
    }

    void derivedLines()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, host);
        QFETCH(QByteArray, target);
        QCOMPARE(brontel::wire::hostValue(QUrl(url)), host);
        QCOMPARE(brontel::wire::requestTarget(QUrl(url)), target);
    }

    // Over HTTP/2 a typed length goes as typed and the body whole (the
    // network layer does not cut it there, the server refuses the stream);
    // the authority carries an IPv6 zone percent-encoded.
    void http2Heads()
    {
        // The typed length, 2, is deliberately shorter than the six bytes of the body, so the two
        // versions give different results from the same input.
        brontel::wire::Handed handed;
        handed.method = "POST";
        // %25 is an encoded percent sign, so the zone here is "lo".
        handed.url = QUrl(QStringLiteral("https://[::1%25lo]:8443/p"));
        handed.headers = {{"Content-Length", "2"}};
        handed.body = "abcdef";
        handed.upload = true;
        const auto sent = brontel::wire::sentRequest(handed, brontel::wire::Version::Http2);
        // The authority has to be the first line, as pseudo-header fields come before ordinary
        // ones in HTTP/2.
        QCOMPARE(sent.lines.first(), (QPair<QByteArray, QByteArray>(":authority", "[::1%25lo]:8443")));
        // Typed as "Content-Length", but HTTP/2 field names are lower case on the wire.
        QVERIFY(sent.lines.contains(QPair<QByteArray, QByteArray>("content-length", "2")));
        QCOMPARE(sent.body, QByteArray("abcdef"));
        // Over HTTP/1.1 the body is cut to the length, as it goes.
        const auto http1 = brontel::wire::sentRequest(handed, brontel::wire::Version::Http1);
        QCOMPARE(http1.body, QByteArray("ab"));
    }

    // The certificate's verdict comes from the handshake: a verified
    // exchange that failed later (a reset mid-body) still reads verified.
    void certificateVerdictComesFromTheHandshake_data()
    {
        // -1 stands for a moment that wasn't recorded, and a status of 0 for no answer.
        QTest::addColumn<qint64>("encryptedUs");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("verified");
        // The recorded handshake is enough, though no status came.
        QTest::newRow("handshake done, failed mid-body") << qint64(120) << 0 << true;
        // A connection used again has no handshake in this hop; the answer itself shows that an
        // earlier one succeeded.
        QTest::newRow("answer on a connection used again") << qint64(-1) << 200 << true;
        // Neither sign is there, so the failure is put down to the verification.
        QTest::newRow("no handshake") << qint64(-1) << 0 << false;
    }

    void certificateVerdictComesFromTheHandshake()
    {
        QFETCH(qint64, encryptedUs);
        QFETCH(int, status);
        QFETCH(bool, verified);
        brontel::exchange::Exchange exchange;
        exchange.recorded = true;
        exchange.verifyPeer = true;
        // The same in all rows, even the one with status 200, so the outcome alone can't decide
        // the verdict.
        exchange.outcome = brontel::exchange::Outcome::Failed;
        exchange.error = QStringLiteral("Connection closed");
        Hop hop;
        hop.url = QUrl(QStringLiteral("https://h/"));
        hop.hasTls = true;
        hop.tls.protocol = QStringLiteral("TLS 1.3");
        hop.encryptedUs = encryptedUs;
        hop.status = status;
        exchange.hops.append(hop);
        const QString text = brontel::words::tlsText(exchange, brontel::exchange::Checks{true, {}});
        // The two checks are opposites: a text with both verdicts, or with neither, fails. The
        // error set above in English is expected in Chinese, the language this process starts in.
        QCOMPARE(text.contains(QStringLiteral("证书：已验证")), verified);
        QCOMPARE(text.contains(QStringLiteral("证书：验证未通过（连接已关闭）")), !verified);
    }

    // HTTP/2 carries no reason phrase: each hop reads as the status row
    // does, with the standard one.
    void anHttp2HopHasTheStandardPhrase()
    {
        brontel::exchange::Exchange exchange;
        exchange.recorded = true;
        // A redirect and its final answer, so the phrase is checked for an earlier hop as well as
        // the last.
        for (const int status : {302, 200}) {
            Hop hop;
            hop.url = QUrl(QStringLiteral("https://h/%1").arg(status));
            // No reason is set on the hop, so the words can only come from the status code.
            hop.http2 = true;
            hop.status = status;
            exchange.hops.append(hop);
        }
        const QString page =
            brontel::words::pageText(brontel::words::pageSections(exchange, brontel::exchange::Checks{true, {}}));
        // The line ends on both sides make sure the code and phrase fill a line of their own.
        QVERIFY2(page.contains(QStringLiteral("\n   302 Found\n")), qPrintable(page));
        QVERIFY2(page.contains(QStringLiteral("\n   200 OK\n")), qPrintable(page));
    }

    // A certificate without alternative names (an authority's) has none.
    void aCertificateWithoutAlternativeNames()
    {
        // Holds the key and the certificate, and is removed with them when the test ends.
        QTemporaryDir dir;
        QProcess openssl;
        openssl.setWorkingDirectory(dir.path());
        // Makes a self-signed certificate with a subject but no request for alternative names.
        // "-nodes" leaves the key without a passphrase, so the tool doesn't stop to ask for one.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                       QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"),
                       QStringLiteral("-nodes"), QStringLiteral("-keyout"), QStringLiteral("key.pem"),
                       QStringLiteral("-out"), QStringLiteral("ca.pem"), QStringLiteral("-subj"),
                       QStringLiteral("/CN=Test Authority"), QStringLiteral("-days"), QStringLiteral("2")});
        // False if the tool can't be started, so openssl has to be on the path.
        QVERIFY(openssl.waitForFinished(30000));
        const QList<QSslCertificate> chain = QSslCertificate::fromPath(dir.filePath(QStringLiteral("ca.pem")));
        // Also catches a run that ended with an error: without a readable ca.pem the list is
        // empty, and first() below needs an entry.
        QCOMPARE(chain.size(), 1);
        QCOMPARE(brontel::words::alternativeNames(chain.first()), QString());
        brontel::exchange::Exchange exchange;
        exchange.recorded = true;
        Hop hop;
        hop.url = QUrl(QStringLiteral("https://h/"));
        hop.hasTls = true;
        hop.status = 200;
        hop.tls.chain = chain;
        exchange.hops.append(hop);
        const QString text = brontel::words::tlsText(exchange, brontel::exchange::Checks{true, {}});
        // The page says outright that there are none (无) instead of leaving the line empty.
        QVERIFY2(text.contains(QStringLiteral("备用名称：无\n")), qPrintable(text));
    }

    // The locale's underscore becomes a hyphen, then "en" and "*" follow as fallbacks. An English
    // locale gets no second "en": en_GB gives "en-GB,*". "C" names no language and gives "en,*".
    void acceptLanguage_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("C") << "C" << QByteArray("en,*");
        QTest::newRow("Chinese") << "zh_CN" << QByteArray("zh-CN,en,*");
        QTest::newRow("English") << "en_GB" << QByteArray("en-GB,*");
    }

    void acceptLanguage()
    {
        QFETCH(QString, locale);
        QFETCH(QByteArray, line);
        QCOMPARE(brontel::wire::acceptLanguage(locale), line);
    }

    // Each row sets the moments a hop reported and leaves the others at their defaults. Every
    // phase begins where the one before it ended, so a missing moment lengthens a neighbour
    // instead of leaving a gap.
    void timeline_data()
    {
        QTest::addColumn<Hop>("hop");
        QTest::addColumn<QList<Phase>>("phases");
        Hop fresh;
        fresh.connectingUs = 100;
        fresh.sentUs = 300;
        fresh.firstByteUs = 900;
        fresh.endUs = 1000;
        // Without an encrypted moment there is nothing to part connecting from sending, so Connect
        // runs up to 300 and there is no Send phase.
        QTest::newRow("a new connection") << fresh
                                          << QList<Phase>{{Phase::Queued, 0, 100},
                                                          {Phase::Connect, 100, 300},
                                                          {Phase::Wait, 300, 900},
                                                          {Phase::Receive, 900, 1000}};
        // The encrypted moment, 250, ends Connect and leaves 250 to 300 for Send.
        Hop tls = fresh;
        tls.encryptedUs = 250;
        QTest::newRow("with TLS") << tls
                                  << QList<Phase>{{Phase::Queued, 0, 100},
                                                  {Phase::Connect, 100, 250},
                                                  {Phase::Send, 250, 300},
                                                  {Phase::Wait, 300, 900},
                                                  {Phase::Receive, 900, 1000}};
        // With no connecting moment, the hop is queued from its start at 50 until it is sent at
        // 60, and there is no Connect phase.
        Hop reused;
        reused.startUs = 50;
        reused.sentUs = 60;
        reused.firstByteUs = 70;
        reused.endUs = 80;
        QTest::newRow("a reused connection") << reused
                                             << QList<Phase>{{Phase::Queued, 50, 60},
                                                             {Phase::Wait, 60, 70},
                                                             {Phase::Receive, 70, 80}};
        // Nothing was sent or received, so Connect takes the rest, from 10 to the end at 20.
        Hop refused;
        refused.connectingUs = 10;
        refused.endUs = 20;
        QTest::newRow("refused: connecting until the end")
            << refused << QList<Phase>{{Phase::Queued, 0, 10}, {Phase::Connect, 10, 20}};
        // Without a sent moment, Connect runs to the first byte at 40, and Wait is left out
        // because its beginning isn't known.
        Hop unsent;
        unsent.connectingUs = 10;
        unsent.firstByteUs = 40;
        unsent.endUs = 50;
        QTest::newRow("sent not reported: connecting until the answer")
            << unsent << QList<Phase>{{Phase::Queued, 0, 10}, {Phase::Connect, 10, 40}, {Phase::Receive, 40, 50}};
    }

    void timeline()
    {
        QFETCH(Hop, hop);
        QFETCH(QList<Phase>, phases);
        brontel::exchange::Exchange record;
        record.recorded = true;
        record.hops = {hop};
        // value(0) gives an empty list if the hop has no time line, so the size check fails
        // instead of an index going out of range.
        const QList<Phase> got = brontel::exchange::timeline(record).value(0);
        // Compared first, because the loop reads the expected list at the indexes of the actual
        // one.
        QCOMPARE(got.size(), phases.size());
        for (qsizetype i = 0; i < got.size(); ++i) {
            QCOMPARE(got.at(i).kind, phases.at(i).kind);
            QCOMPARE(got.at(i).fromUs, phases.at(i).fromUs);
            QCOMPARE(got.at(i).toUs, phases.at(i).toUs);
        }
    }
};

// The page texts are built as plain strings without widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestExchangeRules)
#include "tst_exchange_rules.moc"
