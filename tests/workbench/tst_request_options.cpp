// A request's options: what the page counts, times and proxies as typed,
// and each option through the curl command and back.
#include "core/curl/CurlCommand.h"
#include "core/curl/CurlImport.h"
#include "core/curl/OptionFlags.h"
#include "core/options/RequestOptions.h"

#include <QTest>

using brontel::RequestOptions;
namespace options = brontel::options;

// The table of throughTheCurlCommand has a RequestOptions column, and Qt Test stores and fetches
// cells through the meta-type system. The declaration has to stand before the first addColumn or
// QFETCH that names the type.
Q_DECLARE_METATYPE(RequestOptions)

class TestRequestOptions : public QObject
{
    Q_OBJECT

private slots:
    // Expected results fall in three groups: 0 when nothing is typed, the time in milliseconds for
    // a usable number, and -1 for text that is refused. Blanks around a number do not matter, so "
    // 2.5 " gives 2500.
    void seconds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("none") << "" << qint64(0);
        QTest::newRow("blank") << "  " << qint64(0);
        QTest::newRow("whole") << "5" << qint64(5000);
        QTest::newRow("fraction") << " 2.5 " << qint64(2500);
        QTest::newRow("negative") << "-1" << qint64(-1);
        QTest::newRow("words") << "ten" << qint64(-1);
        // Qt's text-to-double conversion accepts "inf", so a successful conversion is not enough
        // to make a time; this row holds the extra check in place.
        QTest::newRow("not finite") << "inf" << qint64(-1);
    }

    void seconds()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, ms);
        QCOMPARE(options::parseSeconds(typed), ms);
        // Text and number must round-trip for accepted values, 0 included. -1 marks a refusal and
        // is no time, so it is not turned back into text.
        if (ms >= 0)
            QCOMPARE(options::parseSeconds(options::secondsText(ms)), ms);
    }

    // An empty expected URL stands both for nothing typed and for a proxy that is refused: another
    // scheme, a path, or a missing host.
    void proxies_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("url");
        QTest::newRow("host and port") << "127.0.0.1:8080"
                                       << "http://127.0.0.1:8080";
        // A typed scheme without a port gets 1080, not the 80 that http would suggest, so that the
        // page and the curl command mean the same proxy.
        QTest::newRow("curl's default port") << "http://proxy"
                                             << "http://proxy:1080";
        QTest::newRow("with a user") << "http://ann:pw@p:3128"
                                     << "http://ann:pw@p:3128";
        QTest::newRow("not http") << "socks5://p:1080"
                                  << "";
        QTest::newRow("a path") << "http://p:1/x"
                                << "";
        QTest::newRow("no host") << "http://:80"
                                 << "";
        QTest::newRow("blank") << ""
                               << "";
    }

    void proxies()
    {
        QFETCH(QString, typed);
        QFETCH(QString, url);
        QCOMPARE(options::proxyUrl(typed).toString(), url);
    }

    // Each option goes out as its curl flag and comes back from it; the
    // count on the tab is the number of options set apart from the defaults.
    void throughTheCurlCommand_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<RequestOptions>("set");
        QTest::addColumn<QString>("flags");
        QTest::addColumn<int>("changed");
        // One object serves all rows: streaming it into a row copies it, so later changes leave
        // earlier rows alone. Assigning RequestOptions() goes back to the defaults before the next
        // group.
        RequestOptions o;
        QTest::newRow("defaults, http") << "http://h/" << o << "-L" << 0;
        QTest::newRow("defaults, https: the downgrade held")
            << "https://h/" << o << "-L --proto-redir =https" << 0;
        // With following off, the redirect limits have nothing to act on: both -L and
        // --proto-redir disappear, even for an https URL.
        o.followRedirects = false;
        QTest::newRow("not following") << "https://h/" << o << "" << 1;
        o = RequestOptions();
        // The count is 2, for the hops and the downgrade. -L is written too but comes from a
        // default, so flags and count are not the same number.
        o.maxRedirects = 3;
        o.httpsToHttp = true;
        QTest::newRow("hops and the downgrade")
            << "https://h/" << o << "-L --max-redirs 3 --proto-redir =http,https" << 2;
        o = RequestOptions();
        o.connectTimeoutMs = 5000;
        o.totalTimeoutMs = 2500;
        o.version = RequestOptions::Version::Http1;
        QTest::newRow("times and HTTP/1.1")
            << "http://h/" << o << "-L --connect-timeout 5 -m 2.5 --http1.1" << 3;
        o = RequestOptions();
        // One set of options gives different flags by URL scheme: over https the version can be
        // negotiated with --http2, over plain http it is spoken from the first byte. Both must
        // import as Http2.
        o.version = RequestOptions::Version::Http2;
        QTest::newRow("HTTP/2 over TLS") << "https://h/" << o << "-L --proto-redir =https --http2" << 1;
        QTest::newRow("HTTP/2 spoken at once") << "http://h/" << o << "-L --http2-prior-knowledge" << 1;
        o = RequestOptions();
        o.proxy = RequestOptions::Proxy::None;
        QTest::newRow("no proxy") << "http://h/" << o << "-L --noproxy *" << 1;
        // No reset is needed here, since this assignment replaces None. The mode, the URL and the
        // user together count as one changed option.
        o.proxy = RequestOptions::Proxy::Given;
        o.proxyUrl = QStringLiteral("http://127.0.0.1:3128");
        o.proxyUser = QStringLiteral("ann:p w");
        QTest::newRow("a proxy with a user")
            << "http://h/" << o << "-L -x http://127.0.0.1:3128 -U ann:p w" << 1;
        o = RequestOptions();
        // The certificate and its key count as one option and the CA file as another, hence 2 for
        // three flags.
        o.caFile = QStringLiteral("/t/ca.pem");
        o.certFile = QStringLiteral("/t/c.pem");
        o.keyFile = QStringLiteral("/t/k.pem");
        QTest::newRow("CA and client certificate")
            << "http://h/" << o << "-L --cacert /t/ca.pem --cert /t/c.pem --key /t/k.pem" << 2;
    }

    void throughTheCurlCommand()
    {
        QFETCH(QString, url);
        QFETCH(RequestOptions, set);
        QFETCH(QString, flags);
        QFETCH(int, changed);
        QStringList written;
        // A null value marks a switch without an argument, such as -L; testing for null rather
        // than empty keeps an empty argument visible. The words are joined unquoted, so "ann:p w"
        // appears bare here.
        for (const auto& [flag, value] : brontel::curl::optionFlags(set, url)) {
            written << flag;
            if (!value.isNull())
                written << value;
        }
        QCOMPARE(written.join(u' '), flags);
        QCOMPARE(options::changed(set), changed);

        brontel::curl::Request request;
        request.method = QStringLiteral("GET");
        request.url = url;
        request.options = set;
        // Second half of the trip: build quotes the words for a POSIX shell and import has to undo
        // that, which matters for the space in "ann:p w" and the star after --noproxy.
        const QString command = brontel::curl::build(request, brontel::curl::Shell::Posix);
        brontel::curl::Imported imported;
        QCOMPARE(brontel::curl::import(command, imported), brontel::curl::ImportError::None);
        QVERIFY2(imported.leftOut.isEmpty(),
                 qPrintable(command + QStringLiteral(" → ") + imported.leftOut.join(u',')));
        QVERIFY2(imported.options == set, qPrintable(command));
    }

    // A command without -L does not follow, as curl does not; what cannot
    // be carried is named.
    void commandsSetTheOptions()
    {
        brontel::curl::Imported imported;
        QCOMPARE(brontel::curl::import(QStringLiteral("curl https://h/"), imported),
                 brontel::curl::ImportError::None);
        QVERIFY(!imported.options.followRedirects);
        // The long spellings must be understood as well as the short ones that optionFlags writes.
        // The time of 7 seconds arrives as 7000 ms, while the proxy stays as typed, with no scheme
        // added.
        QCOMPARE(brontel::curl::import(
                     QStringLiteral("curl --location --max-time 7 --proxy p:8 --http2 https://h/"), imported),
                 brontel::curl::ImportError::None);
        QVERIFY(imported.options.followRedirects);
        QCOMPARE(imported.options.totalTimeoutMs, qint64(7000));
        QCOMPARE(imported.options.proxyUrl, QStringLiteral("p:8"));
        QCOMPARE(imported.options.version, RequestOptions::Version::Http2);
        // Excluding a single host has no counterpart in the options, unlike the star that means no
        // proxy at all. The import still succeeds, and the flag is listed together with its
        // argument.
        QCOMPARE(brontel::curl::import(QStringLiteral("curl --noproxy example.com https://h/"), imported),
                 brontel::curl::ImportError::None);
        QCOMPARE(imported.leftOut, QStringList{QStringLiteral("--noproxy example.com")});
    }
};

QTEST_APPLESS_MAIN(TestRequestOptions)
#include "tst_request_options.moc"
