// The curl command's words for both shells, row by row: what "cURL" copies.
#include "tst_curl_cases.h"
#include "core/curl/CurlCommand.h"

#include <QTest>

using namespace brontel;

// Compares what curl::build returns for one request with two expected strings, one per shell. The
// rows come from addWordRows, and words() runs once for each, so a new case is a new row.
class TestCurlWords : public QObject
{
    Q_OBJECT

private slots:
    // The columns come before the rows, and their names and types must match the QFETCH lines in
    // words().
    void words_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("insecure");
        QTest::addColumn<QString>("posix");
        QTest::addColumn<QString>("windows");

        addWordRows();
    }

    void words()
    {
        QFETCH(QString, method);
        QFETCH(QString, url);
        QFETCH(QString, headers);
        QFETCH(QString, body);
        QFETCH(bool, insecure);
        QFETCH(QString, posix);
        QFETCH(QString, windows);
        // Words alone: no option flag (not even -L) among them.
        brontel::RequestOptions noFlags;
        noFlags.followRedirects = false;
        const curl::Request request{method, url, headers, body, insecure, QString(), false, {}, noFlags};
        QCOMPARE(curl::build(request, curl::Shell::Posix), posix);
        // Reached only if the Posix text matched, because a failing QCOMPARE returns.
        QCOMPARE(curl::build(request, curl::Shell::Windows), windows);
    }
};

QTEST_APPLESS_MAIN(TestCurlWords)
#include "tst_curl_words.moc"
