// The history as a HAR 1.2 archive: each hop an entry with its heads,
// bodies (text in their charset, else base64), sizes and timings; read back
// into the same history; a file that is no archive named by its field; any
// bytes read without harm.
#include "core/har/Har.h"
#include "gui/widgets/Colours.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QTest>

using namespace brontel;

// Lets a Problem travel in a QVariant, as the "problem" column and its QFETCH below need. The
// macro has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(brontel::har::Problem)

namespace {

// Builds a plain GET hop whose moments are microseconds offset from startUs: 100 to connecting,
// 2,000 more to sent, 5,000 more to the first byte, 500 more to the end. The timing checks are
// these gaps in milliseconds, so a change here changes 0.1, 2.0, 5.0, 0.5 and their sum 7.6 there.
exchange::Hop hop(const QString& url, int status, qint64 startUs)
{
    exchange::Hop h;
    h.url = QUrl(url);
    h.status = status;
    // Every status but 302 gets "OK", also the 201 of the POST.
    h.reason = status == 302 ? "Found" : "OK";
    h.startUs = startUs;
    h.connectingUs = startUs + 100;
    h.sentUs = startUs + 2'100;
    h.firstByteUs = startUs + 7'100;
    h.endUs = startUs + 7'600;
    h.request.method = "GET";
    // Only the path goes into the target; the query stays in h.url, which is where the expected
    // request.url has it from.
    h.request.target = h.url.path().toUtf8();
    h.request.version = "HTTP/1.1";
    // The second value is UTF-8 bytes outside ASCII, so the writer has to decode header bytes for
    // the JSON text to match.
    h.request.lines = {{"Host", h.url.host().toUtf8()}, {"X-Name", "名前"}};
    return h;
}

// Two exchanges: a redirect followed to its answer, and a POST whose answer
// is binary.
QList<HistoryEntry> sample()
{
    HistoryEntry redirected;
    redirected.method = QStringLiteral("GET");
    redirected.url = QStringLiteral("http://127.0.0.1:8080/start");
    // The second line has no colon and so is no header. It is there because the editor's text must
    // come back unchanged, not rebuilt from parsed headers.
    redirected.headers = QStringLiteral("X-Name: 名前\nbad line");
    redirected.paramRows = {{QStringLiteral("a"), QStringLiteral("1 2")}};
    redirected.params = QStringLiteral("a=1 2");
    redirected.name = QStringLiteral("kept");
    redirected.pinned = true;
    redirected.statusCode = 200;
    // Agrees with the hops below: the second starts at 8,000 µs and lasts 7,600, so the exchange
    // ends at 15.6 ms, rounded to 16.
    redirected.elapsedMs = 16;
    redirected.sizeBytes = 12;
    // The moment the exchange ended, as the expected start times show: .250 less the 16 ms elapsed
    // gives .234 for the first hop, and 8 ms more gives .242 for the second.
    redirected.timestamp = QDateTime(QDate(2026, 12, 18), QTime(8, 0, 0, 250), Qt::UTC);
    redirected.options.maxRedirects = 5;
    redirected.options.proxy = RequestOptions::Proxy::Given;
    redirected.options.proxyUrl = QStringLiteral("http://127.0.0.1:3128");
    // User and password in one string, split at the colon. The tests below expect "me" in the
    // archive and "secret" nowhere in it.
    redirected.options.proxyUser = QStringLiteral("me:secret");
    redirected.exchange.recorded = true;
    redirected.exchange.hops = {hop(QStringLiteral("http://127.0.0.1:8080/start?a=1%202"), 302, 0),
                                hop(QStringLiteral("http://127.0.0.1:8080/end"), 200, 8'000)};
    // Becomes the redirectURL of the first entry, as it stands and not resolved against the hop's
    // URL.
    redirected.exchange.hops[0].location = "/end";
    redirected.exchange.hops[1].answerLines = {{"Content-Type", "text/plain; charset=iso-8859-1"}};
    redirected.exchange.bodyBytes = 12;
    // Latin-1 bytes: \xe9 and \xe8 followed by ASCII are not valid UTF-8, so the text can only
    // come out right through the charset named in the answer's Content-Type.
    redirected.responseBody = "caf\xe9 cr\xe8me!";

    HistoryEntry posted;
    posted.method = QStringLiteral("POST");
    posted.url = QStringLiteral("https://example.test/up");
    posted.body = "{\"k\": \"值\"}";
    posted.statusCode = 201;
    posted.elapsedMs = 30;
    posted.sizeBytes = 4;
    posted.timestamp = QDateTime(QDate(2026, 12, 18), QTime(8, 1, 0), Qt::UTC);
    posted.exchange.recorded = true;
    exchange::Hop up = hop(posted.url, 201, 0);
    up.request.method = "POST";
    // Appended, so that Host and X-Name from hop() stay. The archive's postData.mimeType is
    // expected to be this header's value.
    up.request.lines.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    up.request.body = posted.body;
    // Only this https hop has an encrypted moment. It divides connecting from sending: 2,100 -
    // 1,100 µs gives the send time of 1.0 ms, while the plain http hops have their send counted
    // within connect.
    up.encryptedUs = 1'100;
    up.answerLines = {{"Content-Type", "image/png"}, {"Content-Length", "4"}};
    posted.exchange.hops = {up};
    posted.exchange.bodyBytes = 4;
    posted.responseBody = QByteArray("\x89PNG", 4);
    // The history is newest first.
    return {posted, redirected};
}

// The value at "a.b.0.c" in `value`.
QJsonValue get(QJsonValue value, const char* path)
{
    // A step that parses as a number indexes an array, any other is looked up as an object's key.
    // "request.headers.1.value" thus takes the second header. A step that leads nowhere gives an
    // undefined value, which the callers' toString() turns into an empty string.
    for (const QString& key : QString::fromLatin1(path).split(u'.')) {
        bool index = false;
        const int i = key.toInt(&index);
        value = index ? value.toArray().at(i) : value.toObject().value(key);
    }
    return value;
}

// Bytes that do not parse, or that lack log.entries, give an empty array, so a broken archive
// shows up as a wrong entry count.
QJsonArray entriesOf(const QByteArray& har)
{
    return QJsonDocument::fromJson(har)
        .object()
        .value(QStringLiteral("log"))
        .toObject()
        .value(QStringLiteral("entries"))
        .toArray();
}

} // namespace

Q_DECLARE_METATYPE(QList<brontel::multipart::Part>)

class TestHar : public QObject
{
    Q_OBJECT

private slots:
    void eachHopIsAnEntryWithItsHeadsBodiesAndTimings()
    {
        const QJsonArray entries = entriesOf(har::write(sample()));
        // Two history entries make three archive entries, because the redirected one has two hops.
        QCOMPARE(entries.size(), 3);
        // Oldest first: the redirect's two hops, then the POST.
        const QJsonObject first = entries.at(0).toObject();
        const QJsonObject second = entries.at(1).toObject();
        const QJsonObject post = entries.at(2).toObject();
        QCOMPARE(get(first, "request.url").toString(), QStringLiteral("http://127.0.0.1:8080/start?a=1%202"));
        QCOMPARE(get(first, "request.queryString.0.value").toString(), QStringLiteral("1 2"));
        QCOMPARE(get(first, "request.headers.1.value").toString(), QStringLiteral("名前"));
        QCOMPARE(get(first, "response.redirectURL").toString(), QStringLiteral("/end"));
        // A history entry holds one response body, and it belongs to the last hop; the redirect's
        // own entry therefore has no content.
        QCOMPARE(get(first, "response.content.size").toInt(), 0);
        QCOMPARE(get(first, "serverIPAddress").toString(), QStringLiteral("127.0.0.1"));
        QCOMPARE(get(first, "startedDateTime").toString(), QStringLiteral("2026-12-18T08:00:00.234Z"));
        QCOMPARE(get(second, "startedDateTime").toString(), QStringLiteral("2026-12-18T08:00:00.242Z"));
        // The data of our own sits on the exchange's first hop. Later hops carry _brontelHop,
        // counted from zero, so the second hop is 1.
        QVERIFY(first.contains(QStringLiteral("_brontel")));
        QCOMPARE(get(second, "_brontelHop").toInt(), 1);
        // The recorder's moments as phases: queued, connect (with the send of
        // plain http), wait, receive.
        const QJsonObject timings = get(second, "timings").toObject();
        QCOMPARE(get(timings, "blocked").toDouble(), 0.1);
        QCOMPARE(get(timings, "connect").toDouble(), 2.0);
        QCOMPARE(get(timings, "wait").toDouble(), 5.0);
        QCOMPARE(get(timings, "receive").toDouble(), 0.5);
        QCOMPARE(get(second, "time").toDouble(), 7.6);
        // The answer in its charset, as text; a binary one in base64.
        QCOMPARE(get(second, "response.content.text").toString(), QStringLiteral("café crème!"));
        QVERIFY(!get(second, "response.content").toObject().contains(QStringLiteral("encoding")));
        QCOMPARE(get(post, "response.content.encoding").toString(), QStringLiteral("base64"));
        // The four bytes 89 50 4E 47 in base64; the absence of "encoding" just above is what marks
        // the other body as plain text.
        QCOMPARE(get(post, "response.content.text").toString(), QStringLiteral("iVBORw=="));
        QCOMPARE(get(post, "response.bodySize").toInt(), 4);
        QCOMPARE(get(post, "request.postData.text").toString(), QStringLiteral("{\"k\": \"值\"}"));
        QCOMPARE(get(post, "request.postData.mimeType").toString(), QStringLiteral("application/json"));
        QCOMPARE(get(post, "timings.send").toDouble(), 1.0);
        // The address is expected only where the URL's host is itself an IP address, as in the
        // redirect; "example.test" is a name.
        QVERIFY(!post.contains(QStringLiteral("serverIPAddress")));
        // The proxy's password stays out of the file.
        QVERIFY(!har::write(sample()).contains("secret"));
    }

    void anArchiveReadBackIsTheSameHistory()
    {
        const QList<HistoryEntry> written = sample();
        QList<HistoryEntry> read;
        // The archive goes through bytes and back in one step, so this covers the agreement of
        // writer and reader, while the test above pins the format itself.
        QCOMPARE(har::read(har::write(written), read), har::Problem::None);
        // Has to come before the loop: a failed QCOMPARE leaves the test, which keeps read.at(i)
        // within the list.
        QCOMPARE(read.size(), 2);
        // Read oldest first.
        for (int i = 0; i < 2; ++i) {
            // The two lists run in opposite directions: written is newest first, so read.at(0),
            // the redirect, pairs with written.at(1).
            const HistoryEntry& a = written.at(1 - i);
            const HistoryEntry& b = read.at(i);
            QCOMPARE(history::itemText(b), history::itemText(a));
            QCOMPARE(history::itemToolTip(b), history::itemToolTip(a));
            QCOMPARE(colours::forHistoryEntry(b), colours::forHistoryEntry(a));
            QCOMPARE(b.headers, a.headers);
            QCOMPARE(b.paramRows, a.paramRows);
            QCOMPARE(b.body, a.body);
            QCOMPARE(b.timestamp, a.timestamp);
            QCOMPARE(b.responseBody, a.responseBody);
            QCOMPARE(b.exchange.hops.size(), a.exchange.hops.size());
            QCOMPARE(b.exchange.hops.constLast().request.lines, a.exchange.hops.constLast().request.lines);
        }
        QCOMPARE(read.at(0).options.maxRedirects, 5);
        QCOMPARE(read.at(0).options.proxyUser, QStringLiteral("me"));
        // And written again, the same archive but for the password.
        QList<HistoryEntry> again = read;
        // write() takes the history newest first and read() gives it oldest first; without the
        // reversal the entries would come out in the other order and the comparison would fail.
        std::reverse(again.begin(), again.end());
        QList<HistoryEntry> withoutPassword = written;
        // Index 1 is the redirected exchange, the one that has a proxy.
        withoutPassword[1].options.proxyUser = QStringLiteral("me");
        // Compared as parsed JSON, so spacing does not count, but the order of entries and every
        // field in them does.
        QCOMPARE(entriesOf(har::write(again)), entriesOf(har::write(withoutPassword)));
    }

    // Credentials stay out of an archive unless asked for: the lines stay
    // with a marker for their values, a URL keeps its user but not its
    // password; read back, the marked lines do not come into the editors.
    void credentialsAreLeftOutUnlessAsked()
    {
        HistoryEntry entry;
        entry.method = QStringLiteral("GET");
        entry.url = QStringLiteral("http://me:urlpass@127.0.0.1:8080/in");
        entry.headers =
            QStringLiteral("Cookie: sid=cookiesecret\nauthorization: Bearer tokensecret\nX-Keep: 1");
        entry.timestamp = QDateTime(QDate(2026, 12, 18), QTime(8, 0), Qt::UTC);
        entry.exchange.recorded = true;
        exchange::Hop h = hop(QStringLiteral("http://me@127.0.0.1:8080/in"), 200, 0);
        h.request.lines = {{"Authorization", "Basic bWU6dXJscGFzcw=="},
                           {"Cookie", "sid=cookiesecret"},
                           {"Proxy-Authorization", "Basic proxysecret"},
                           {"X-Keep", "1"}};
        h.answerLines = {{"Set-Cookie", "sid=setcookiesecret; HttpOnly"}, {"Content-Type", "text/plain"}};
        entry.exchange.hops = {h};

        const QByteArray left = har::write({entry});
        for (const char* secret :
             {"urlpass", "bWU6dXJscGFzcw", "cookiesecret", "tokensecret", "proxysecret", "setcookiesecret"})
            QVERIFY2(!left.contains(secret), secret);
        const QJsonObject first = entriesOf(left).at(0).toObject();
        QCOMPARE(get(first, "request.headers.0.name").toString(), QStringLiteral("Authorization"));
        QCOMPARE(get(first, "request.headers.0.value").toString(), har::kLeftOut);
        QCOMPARE(get(first, "request.headers.3.value").toString(), QStringLiteral("1"));
        QCOMPARE(get(first, "response.headers.0.value").toString(), har::kLeftOut);
        QCOMPARE(get(first, "_brontel.url").toString(), QStringLiteral("http://me@127.0.0.1:8080/in"));

        const QByteArray included = har::write({entry}, har::Credentials::Included);
        for (const char* secret :
             {"urlpass", "bWU6dXJscGFzcw", "cookiesecret", "tokensecret", "proxysecret", "setcookiesecret"})
            QVERIFY2(included.contains(secret), secret);

        QList<HistoryEntry> read;
        har::ReadNotes notes;
        QCOMPARE(har::read(left, read, nullptr, &notes), har::Problem::None);
        QCOMPARE(read.at(0).headers, QStringLiteral("X-Keep: 1"));
        QCOMPARE(notes.leftOut, (QStringList{QStringLiteral("Cookie"), QStringLiteral("authorization")}));
        QCOMPARE(notes.contradicted, 0);
        QVERIFY(read.at(0).imported);
        QCOMPARE(read.at(0).url, QStringLiteral("http://me@127.0.0.1:8080/in"));
    }

    // A request given by its params (HAR 1.2 allows them in place of the
    // text): a form-encoded body made of them, or a multipart form of them
    // under the form's own type (it went with an empty body).
    void paramsInPlaceOfTheText_data()
    {
        QTest::addColumn<QByteArray>("post");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<multipart::Part>>("form");
        QTest::newRow("form-encoded")
            << QByteArray("{\"mimeType\": \"application/x-www-form-urlencoded\", \"params\": ["
                          "{\"name\": \"foo\", \"value\": \"bar\"}, {\"name\": \"hello\", \"value\": \"world "
                          "& all\"}]}")
            << QByteArray("foo=bar&hello=world+%26+all") << QList<multipart::Part>();
        QTest::newRow("multipart") << QByteArray(
                                          "{\"mimeType\": \"multipart/form-data; boundary=X\", \"params\": ["
                                          "{\"name\": \"a\", \"value\": \"1\"}, {\"name\": \"f\", "
                                          "\"fileName\": \"notes.txt\", \"contentType\": \"text/plain\"}]}")
                                   << QByteArray()
                                   << QList<multipart::Part>{
                                          {QStringLiteral("a"), QStringLiteral("1"), false, QString()},
                                          {QStringLiteral("f"), QStringLiteral("notes.txt"), true,
                                           QStringLiteral("text/plain")}};
        QTest::newRow("text wins") << QByteArray(
                                          "{\"mimeType\": \"text/plain\", \"text\": \"as is\", \"params\": ["
                                          "{\"name\": \"x\", \"value\": \"y\"}]}")
                                   << QByteArray("as is") << QList<multipart::Part>();
    }

    void paramsInPlaceOfTheText()
    {
        QFETCH(QByteArray, post);
        QFETCH(QByteArray, body);
        QFETCH(QList<multipart::Part>, form);
        const QByteArray archive =
            "{\"log\": {\"entries\": [{\"startedDateTime\": \"2026-12-18T08:00:00Z\", "
            "\"request\": {\"method\": \"POST\", \"url\": \"http://h/f\", \"headers\": "
            "[{\"name\": \"Content-Type\", \"value\": \"multipart/form-data; boundary=X\"}, "
            "{\"name\": \"X-A\", \"value\": \"1\"}], \"postData\": " +
            post + "}, \"response\": {\"status\": 200, \"headers\": []}}]}}";
        QList<HistoryEntry> read;
        QCOMPARE(har::read(archive, read), har::Problem::None);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.at(0).sendsForm, !form.isEmpty());
        QCOMPARE(read.at(0).form, form);
        QCOMPARE(read.at(0).body, body);
        if (!form.isEmpty())
            QCOMPARE(read.at(0).headers, QStringLiteral("X-A: 1"));
    }

    // A browser's archive: no editors of ours; each entry one history entry.
    void aBrowsersArchiveIsRead()
    {
        const QByteArray browser = "{\"log\": {\"version\": \"1.2\", \"creator\": {\"name\": \"b\", "
                                   "\"version\": \"1\"}, \"entries\": ["
                                   "{\"startedDateTime\": \"2026-12-18T08:00:00.000+01:00\", \"time\": 12.6,"
                                   "\"request\": {\"method\": \"PUT\", \"url\": \"https://h.test/x?y=1\", "
                                   "\"httpVersion\": \"HTTP/2\","
                                   "\"headers\": [{\"name\": \":authority\", \"value\": \"h.test\"}, "
                                   "{\"name\": \"X-A\", \"value\": \"1\"}],"
                                   "\"postData\": {\"mimeType\": \"text/plain\", \"text\": \"hello\"}},"
                                   "\"response\": {\"status\": 204, \"statusText\": \"\", \"headers\": [],"
                                   "\"content\": {\"size\": 0, \"mimeType\": \"\"}},"
                                   "\"timings\": {\"send\": 0, \"wait\": 10, \"receive\": 2.6}}]}}";
        QList<HistoryEntry> read;
        QCOMPARE(har::read(browser, read), har::Problem::None);
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.at(0).method, QStringLiteral("PUT"));
        QCOMPARE(read.at(0).url, QStringLiteral("https://h.test/x?y=1"));
        // The pseudo-header ":authority" of HTTP/2 is left out, since it is no header a user could
        // send from the editor.
        QCOMPARE(read.at(0).headers, QStringLiteral("X-A: 1"));
        QCOMPARE(read.at(0).body, QByteArray("hello"));
        QCOMPARE(read.at(0).statusCode, 204);
        // The entry's time of 12.6 ms is rounded to the nearest whole one, not cut to 12.
        QCOMPARE(read.at(0).elapsedMs, 13);
    }

    // Qt Test calls this slot by its _data suffix and then runs whatIsNoArchiveIsNamed once for
    // each row.
    void whatIsNoArchiveIsNamed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<har::Problem>("problem");
        QTest::addColumn<QString>("field");
        // For bytes that are not JSON the field is the offset where parsing stopped. The nine
        // characters end inside the open array, hence "9".
        QTest::newRow("not JSON") << QByteArray("{\"log\": [") << har::Problem::NotJson
                                  << QStringLiteral("9");
        QTest::newRow("no log") << QByteArray("{}") << har::Problem::NotHar << QStringLiteral("log");
        QTest::newRow("an array") << QByteArray("[1]") << har::Problem::NotHar << QStringLiteral("log");
        QTest::newRow("no entries") << QByteArray("{\"log\": {}}") << har::Problem::NotHar
                                    << QStringLiteral("log.entries");
        // A template for one entry; each row fills %1 in a copy, since replace() changes the array
        // it is called on. The date "x" is no date in any of them, yet the field to be named is
        // the one the row breaks.
        const QByteArray entry =
            "{\"log\": {\"entries\": [{\"startedDateTime\": \"x\", \"request\": "
            "{\"method\": \"GET\", %1}, \"response\": {\"status\": 200, \"headers\": []}}]}}";
        QTest::newRow("no URL") << QByteArray(entry).replace("%1", "\"headers\": []") << har::Problem::NotHar
                                << QStringLiteral("log.entries[0].request.url");
        // A string is present here, unlike in the row before, but has neither scheme nor host.
        // Both cases name the same field.
        QTest::newRow("a URL that is none")
            << QByteArray(entry).replace("%1", "\"url\": \"no url\", \"headers\": []") << har::Problem::NotHar
            << QStringLiteral("log.entries[0].request.url");
        QTest::newRow("a header without its value")
            << QByteArray(entry).replace("%1", "\"url\": \"http://h/\", \"headers\": [{\"name\": \"A\"}]")
            << har::Problem::NotHar << QStringLiteral("log.entries[0].request.headers[0].value");
        QTest::newRow("an entry that is no object")
            << QByteArray("{\"log\": {\"entries\": [3]}}") << har::Problem::NotHar
            << QStringLiteral("log.entries[0]");
    }

    void whatIsNoArchiveIsNamed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(har::Problem, problem);
        QFETCH(QString, field);
        // Filled beforehand on purpose: a refused archive must leave the caller's list as it was,
        // and an empty list could not show that.
        QList<HistoryEntry> entries = sample();
        QString named;
        QCOMPARE(har::read(bytes, entries, &named), problem);
        QCOMPARE(named, field);
        QCOMPARE(entries.size(), 2); // untouched
    }

    // Archives cut, flipped and with fields of other types: read or refused,
    // never a crash.
    void anyBytesAreReadWithoutHarm()
    {
        const QByteArray good = har::write(sample());
        // A fixed seed gives the same 3,000 damaged archives on each run, so a failing round can
        // be repeated.
        QRandomGenerator random(47);
        for (int round = 0; round < 3000; ++round) {
            QByteArray bytes = good;
            switch (round % 4) {
            case 0:
                // bounded() excludes its upper end, so at least one byte is always cut, and an
                // empty archive is possible.
                bytes.truncate(random.bounded(bytes.size()));
                break;
            case 1:
                for (int i = 0; i < 8; ++i)
                    bytes[random.bounded(bytes.size())] = char(random.bounded(256));
                break;
            case 2: {
                // A value of another type where a field stood.
                static const char* const others[] = {"null", "[]", "{}", "-1", "\"\"", "1e308", "true"};
                // The search starts at a random place and may find a colon inside a string, such
                // as a URL's, or none at all. The result may thus be valid JSON with a wrong type
                // or no JSON; both are wanted.
                const qsizetype colon = bytes.indexOf(':', random.bounded(bytes.size()));
                if (colon > 0) {
                    const qsizetype end = bytes.indexOf(',', colon);
                    if (end > colon)
                        bytes.replace(colon + 1, end - colon - 1, others[random.bounded(7)]);
                }
                break;
            }
            default:
                // Hop numbers and hop counts from -5 to 49 that disagree with the entries present.
                // The patterns need the writer's single space after the colon; with other spacing
                // nothing would be replaced and these rounds would read the good archive.
                bytes.replace(
                    "\"_brontelHop\": 1",
                    QByteArray("\"_brontelHop\": ").append(QByteArray::number(random.bounded(-5, 50))));
                bytes.replace("\"hops\": 2",
                              QByteArray("\"hops\": ").append(QByteArray::number(random.bounded(-5, 50))));
                break;
            }
            QList<HistoryEntry> entries;
            // A refusal is as good as a success here. What is read must keep one rule, though: no
            // entry without a hop, since code such as hops.constLast() relies on there being one.
            if (har::read(bytes, entries) == har::Problem::None) {
                for (const HistoryEntry& entry : std::as_const(entries))
                    QVERIFY(!entry.exchange.hops.isEmpty());
            }
        }
    }
};

// Runs without an application object, so the tests here must not create widgets.
QTEST_APPLESS_MAIN(TestHar)
#include "tst_har.moc"
