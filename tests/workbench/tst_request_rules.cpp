// The rules of a request as the editors describe it: header lines, the query
// text and the variables. (Which methods carry a body and their colours are
// tested where they show: at a server and in the window, tst_dispatch.)
#include "core/dispatch/RequestRules.h"
#include "core/httpfile/HttpFile.h"

#include <QTest>

using namespace brontel::dispatch;

using Headers = QList<QPair<QString, QString>>;

namespace {
// Builds an expected list from literals. A list and not a map, so the order of the lines and a
// name given twice both count in a comparison.
Headers headers(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    Headers list;
    for (const auto& [name, value] : pairs)
        list.append({QString::fromUtf8(name), QString::fromUtf8(value)});
    return list;
}

// The same for plain lines. The texts are read as UTF-8, since one row holds a Chinese header
// name.
QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList list;
    for (const char* text : texts)
        list.append(QString::fromUtf8(text));
    return list;
}
} // namespace

// Each slot ending in _data fills a table, and Qt Test runs the slot of the same name once for
// each of its rows. The functions under test take strings and return values, so no test leaves
// state for the next and their order does not matter.
class TestRequestRules : public QObject
{
    Q_OBJECT

private slots:
    void headerLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Headers>("expected");
        QTest::newRow("two lines") << "A: 1\nB: 2" << headers({{"A", "1"}, {"B", "2"}});
        // Blanks go at the ends of the name and of the value; the one inside "x y" belongs to the
        // value and stays.
        QTest::newRow("blanks trimmed") << "  A  :  x y  " << headers({{"A", "x y"}});
        // The line is split at its first colon, so a port survives: "h:80" is the whole value.
        QTest::newRow("second colon kept") << "Host: h:80" << headers({{"Host", "h:80"}});
        // "none" has no colon and ":x" has no name, so both are dropped. "C:" has a name, so it is
        // kept with an empty value.
        QTest::newRow("no colon, leading colon, empty lines") << "none\n:x\n\n\nC:" << headers({{"C", ""}});
        // Nothing is merged at this stage; joining lines of one name is the work of sentHeaders,
        // tested below.
        QTest::newRow("same name twice") << "X: 1\nX: 2" << headers({{"X", "1"}, {"X", "2"}});
        QTest::newRow("empty") << "" << Headers();
        // A space, Chinese letters, brackets and quotes each rule a name out, and the whole line
        // goes with it. The last line shows the less usual characters that an HTTP name may hold.
        QTest::newRow("names that are not tokens")
            << "Bad Name: 1\n名字: 2\nX(y): 3\n\"Q\": 4\nOk-Name_1.x~!: 5"
            << headers({{"Ok-Name_1.x~!", "5"}});
    }

    void headerLines()
    {
        QFETCH(QString, text);
        QFETCH(Headers, expected);
        // The full name is needed: inside the class, plain headerLines would find this slot and
        // not the function.
        QCOMPARE(brontel::dispatch::headerLines(text), expected);
    }

    void unsentHeaderLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("unsent");
        // Blank lines are not reported as unsent, as nothing was meant by them, and "B:" counts as
        // sent with an empty value.
        QTest::newRow("every line sent") << "A: 1\n\n  \nB:" << QStringList();
        // The counterpart of headerLines: what that one drops is listed here, trimmed and in the
        // order of the text, while A and B are left out.
        QTest::newRow("no colon, no name, a space in the name, trimmed")
            << "A: 1\n  no colon here  \n: nameless\nBad Name: x\nB: 2"
            << lines({"no colon here", ": nameless", "Bad Name: x"});
        QTest::newRow("a name in Chinese") << "名字: 值" << lines({"名字: 值"});
        QTest::newRow("empty") << "" << QStringList();
    }

    void unsentHeaderLines()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, unsent);
        QCOMPARE(brontel::dispatch::unsentHeaderLines(text), unsent);
    }

    void sentHeaders_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Headers>("expected");
        // From here on the lines of one name become one header, their values joined with a comma:
        // "1" and "2" give "1, 2".
        QTest::newRow("one name twice") << "X-Dup: 1\nX-Dup: 2" << headers({{"X-Dup", "1, 2"}});
        // Names are compared without regard to case. The "x: 2" at the end joins the X at the
        // front, which keeps its spelling and its place before Y.
        QTest::newRow("names in any case, on the first one's place")
            << "X: 1\nY: a\nx: 2" << headers({{"X", "1, 2"}, {"Y", "a"}});
        // Cookies need "; " between them, because a comma does not separate cookies in a Cookie
        // header.
        QTest::newRow("cookies joined as a cookie line")
            << "Cookie: a=1\ncookie: b=2" << headers({{"Cookie", "a=1; b=2"}});
        QTest::newRow("lines it cannot send left out") << "none\nA: 1" << headers({{"A", "1"}});
        QTest::newRow("each name once") << "A: 1\nB: 2" << headers({{"A", "1"}, {"B", "2"}});
        // Host is the exception to joining: "a, b" would name no host, so later ones are dropped,
        // in any case of letters.
        QTest::newRow("one host, the first")
            << "Host: a\nX: 1\nhost: b\nHost: c" << headers({{"Host", "a"}, {"X", "1"}});
    }

    // Looks one header up by name. The result is an optional, so a header that is missing can be
    // told from one with an empty value.
    void headerValue()
    {
        using brontel::dispatch::headerValue;
        const QString text = QStringLiteral("X: 1\ncontent-type: a/b\nContent-Type: c/d\nBad Name: 2");
        // Two lines match when case is ignored, and the first one wins: "a/b", not "c/d".
        QCOMPARE(headerValue(text, QStringLiteral("Content-Type")), std::optional(QStringLiteral("a/b")));
        QCOMPARE(headerValue(text, QStringLiteral("x")), std::optional(QStringLiteral("1")));
        // The line is there in the text, but its name has a space, so it is treated as absent,
        // just as headerLines drops it.
        QVERIFY(!headerValue(text, QStringLiteral("Bad Name")));
        QVERIFY(!headerValue(QString(), QStringLiteral("X")));
    }

    void sentHeaders()
    {
        QFETCH(QString, text);
        QFETCH(Headers, expected);
        QCOMPARE(brontel::dispatch::sentHeaders(text), expected);
    }

    void schemes_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sent");
        QTest::newRow("address and port") << "127.0.0.1:8080/x"
                                          << "http://127.0.0.1:8080/x";
        // The harder case, since "localhost:" has the very form of a scheme such as "data:".
        QTest::newRow("localhost and port") << "localhost:8080/x"
                                            << "http://localhost:8080/x";
        QTest::newRow("a name") << "  example.com/x"
                                << "http://example.com/x";
        QTest::newRow("http kept") << "http://h/x"
                                   << "http://h/x";
        QTest::newRow("https kept") << "https://h/x"
                                    << "https://h/x";
        QTest::newRow("blank") << "  "
                               << "  ";
        QTest::newRow("data: stays, to be refused") << "data:text/plain,hi"
                                                    << "data:text/plain,hi";
        QTest::newRow("file: stays, to be refused") << "file:/etc/hostname"
                                                    << "file:/etc/hostname";
    }

    void schemes()
    {
        QFETCH(QString, url);
        // QTEST fetches the "sent" column by itself and compares it with the result, so only the
        // URL is fetched above.
        QTEST(brontel::dispatch::withScheme(url), "sent");
    }

    void query_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("result");
        // With no query yet the text is joined with "?"; the next row has one already, so it is
        // joined with "&".
        QTest::newRow("first parameter") << "http://h/get"
                                         << "a=1&b=2"
                                         << "http://h/get?a=1&b=2";
        QTest::newRow("after an existing query") << "http://h/get?x=0"
                                                 << "a=1"
                                                 << "http://h/get?x=0&a=1";
        // The query goes before the fragment, which is never sent.
        QTest::newRow("an empty query before a fragment") << "http://h/a?#f"
                                                          << "a=1"
                                                          << "http://h/a?&a=1#f";
        QTest::newRow("before a fragment") << "http://h/a#top"
                                           << "x=1"
                                           << "http://h/a?x=1#top";
        // The search for an existing query must stop at the "#". Otherwise the "?" in "#top?y=2"
        // would count as one and x=1 would be joined with "&".
        QTest::newRow("a question mark in the fragment is the fragment's") << "http://h/a#top?y=2"
                                                                           << "x=1"
                                                                           << "http://h/a?x=1#top?y=2";
        // An empty query adds nothing, not even a lone "?".
        QTest::newRow("no query") << "http://h/get"
                                  << ""
                                  << "http://h/get";
    }

    void query()
    {
        QFETCH(QString, url);
        QFETCH(QString, query);
        QFETCH(QString, result);
        QCOMPARE(withQuery(url, query), result);
    }

    void onlyHttpGoesOut_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("sent");
        QTest::newRow("http") << "http://h/" << true;
        // The scheme is compared without regard to case.
        QTest::newRow("https in capitals") << "HTTPS://h/" << true;
        QTest::newRow("file") << "file:///etc/hostname" << false;
        QTest::newRow("ftp") << "ftp://h/x" << false;
        QTest::newRow("data") << "data:text/plain,hi" << false;
        QTest::newRow("qrc") << "qrc:/styles/DarkTheme.qss" << false;
    }

    void onlyHttpGoesOut()
    {
        QFETCH(QString, url);
        QFETCH(bool, sent);
        QCOMPARE(brontel::dispatch::isHttpScheme(url), sent);
    }

    void variables_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        // Only the host is passed in, as "echo"; the port comes out as 80 without being given.
        QTest::newRow("both") << "http://{{host}}:{{port}}/"
                              << "http://echo:80/";
        QTest::newRow("repeated") << "{{host}}{{host}}"
                                  << "echoecho";
        QTest::newRow("capitals untouched") << "{{HOST}} {{Port}}"
                                            << "{{HOST}} {{Port}}";
        // An unknown name keeps its braces, so the text goes on unchanged and is not emptied.
        QTest::newRow("other names untouched") << "{{token}}"
                                               << "{{token}}";
    }

    void variables()
    {
        QFETCH(QString, text);
        QFETCH(QString, result);
        QCOMPARE(applyVariables(text, QStringLiteral("echo")), result);
        // An open .http file fills the same two the same way, under its own.
        QCOMPARE(
            brontel::httpfile::substitute(text, brontel::dispatch::builtInVariables(QStringLiteral("echo"))),
            result);
    }
};

// No application object is made, as these functions need neither an event loop nor a window.
QTEST_APPLESS_MAIN(TestRequestRules)
#include "tst_request_rules.moc"
