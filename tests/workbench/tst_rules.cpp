// The workbench's widget-free rules: query text, response formatting, history order,
// and the colours the window gives statuses and history entries.
#include "core/history/Finished.h"
#include "core/history/History.h"
#include "core/query/QueryText.h"
#include "core/response/ResponseFormat.h"
#include "gui/widgets/Colours.h"

#include <QTest>

using namespace brontel;

namespace {
// Builds a GET entry from just the fields the tests vary. Every other field keeps its HistoryEntry
// default, so a test that needs a name, headers or another method sets it on the returned value.
HistoryEntry entry(const QString& url, int status = 200, bool pinned = false)
{
    HistoryEntry e;
    e.method = QStringLiteral("GET");
    e.url = url;
    e.statusCode = status;
    e.pinned = pinned;
    return e;
}

// Flattens a list to its URLs in order, with "*" after each pinned one, so a single QCOMPARE
// checks both position and pin state, and a failure names the first index that differs.
QStringList urls(const QList<HistoryEntry>& list)
{
    QStringList out;
    for (const HistoryEntry& e : list)
        out << e.url + (e.pinned ? QStringLiteral("*") : QString());
    return out;
}
} // namespace

// Qt Test runs each private slot as a test. A slot named with the _data suffix runs first and
// fills the table, and its test then runs once per row, reading the columns with QFETCH. Column
// names and types must therefore match between the two slots of a pair. The slots share no
// members: each history test builds its own list, so they can run singly or in any order.
class TestRules : public QObject
{
    Q_OBJECT

private slots:
    void queryJoin_data()
    {
        QTest::addColumn<QList<query::Pair>>("rows");
        QTest::addColumn<QString>("expected");
        using P = query::Pair;
        QTest::newRow("empty table") << QList<P>{} << QString();
        // An empty table row must add no part at all, not a lone "=".
        QTest::newRow("one empty row") << QList<P>{{QString(), QString()}} << QString();
        QTest::newRow("outer blanks trimmed")
            << QList<P>{{QStringLiteral(" a "), QStringLiteral(" 1 ")}} << QStringLiteral("a=1");
        // The key is blank once trimmed, so its value goes with it, and no stray "&" is left in
        // front of b=2.
        QTest::newRow("blank key skipped") << QList<P>{{QStringLiteral("  "), QStringLiteral("v")},
                                                       {QStringLiteral("b"), QStringLiteral("2")}}
                                           << QStringLiteral("b=2");
        // The "=" is written even when the value is empty.
        QTest::newRow("empty value") << QList<P>{{QStringLiteral("k"), QString()}} << QStringLiteral("k=");
        QTest::newRow("row order") << QList<P>{{QStringLiteral("b"), QStringLiteral("2")},
                                               {QStringLiteral("a"), QStringLiteral("1")}}
                                   << QStringLiteral("b=2&a=1");
        // Within a value, "&", "#" and "+" become %26, %23 and %2B. The "=" and the space stay,
        // since split cuts a pair at its first "=" only.
        QTest::newRow("what would split or end the pair encoded")
            << QList<P>{{QStringLiteral("q"), QStringLiteral("x&y=z w#+")}}
            << QStringLiteral("q=x%26y=z w%23%2B");
        // Left raw, a=b=c=d would be read back as key "a" with value "b=c=d". Encoding the key's
        // "=" leaves the real separator as the first one.
        QTest::newRow("= in a key encoded")
            << QList<P>{{QStringLiteral("a=b"), QStringLiteral("c=d")}} << QStringLiteral("a%3Db=c=d");
        // "%" is not encoded either, so a typed %20 does not turn into %2520.
        QTest::newRow("the rest as typed") << QList<P>{{QStringLiteral("q"), QStringLiteral("北京 %20?/")}}
                                           << QStringLiteral("q=北京 %20?/");
        // Repeated keys are legal in a query, so the rows must not pass through a map that would
        // merge or reorder them.
        QTest::newRow("duplicates in order") << QList<P>{{QStringLiteral("a"), QStringLiteral("1")},
                                                         {QStringLiteral("a"), QStringLiteral("2")}}
                                             << QStringLiteral("a=1&a=2");
    }

    void queryJoin()
    {
        QFETCH(QList<query::Pair>, rows);
        QFETCH(QString, expected);
        QCOMPARE(query::join(rows), expected);
    }

    void querySplit_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<query::Pair>>("rows");
        using P = query::Pair;
        QTest::newRow("empty") << QString() << QList<P>{};
        // Nothing between the two "&" gives no row, and b=x=y is cut at its first "=", giving "b"
        // and "x=y".
        QTest::newRow("empty parts dropped, later = kept")
            << QStringLiteral("a=1&&b=x=y")
            << QList<P>{{QStringLiteral("a"), QStringLiteral("1")},
                        {QStringLiteral("b"), QStringLiteral("x=y")}};
        // A part without "=" gives an empty value, the same row that "flag=" gives, so joining it
        // again writes "flag=".
        QTest::newRow("no =") << QStringLiteral("flag") << QList<P>{{QStringLiteral("flag"), QString()}};
        // Split keeps a row with an empty key, although join would leave that row out.
        QTest::newRow("leading =") << QStringLiteral("=v") << QList<P>{{QString(), QStringLiteral("v")}};
        // Trimming is join's work alone; split hands the blanks on as they were typed.
        QTest::newRow("blanks kept") << QStringLiteral(" a = 1 ")
                                     << QList<P>{{QStringLiteral(" a "), QStringLiteral(" 1 ")}};
        // The pair has to be cut before it is decoded: decoding first would give a=b=c..., and the
        // key would end at "a". %20 stays because join never writes it.
        QTest::newRow("the join's encodings turned back")
            << QStringLiteral("a%3Db=c%23d%2Be%26f%20g")
            << QList<P>{{QStringLiteral("a=b"), QStringLiteral("c#d+e&f%20g")}};
    }

    void querySplit()
    {
        QFETCH(QString, text);
        QFETCH(QList<query::Pair>, rows);
        QCOMPARE(query::split(text), rows);
    }

    void queryRowsSurviveTheRoundTrip()
    {
        using P = query::Pair;
        // The round trip holds only for rows that join neither trims nor skips, so no text here
        // has outer blanks and no key is blank. The rows cover an encoded character in a key, a
        // literal %20 and an empty value.
        const QList<P> rows = {{QStringLiteral("q"), QStringLiteral("北京 a&b=c+d")},
                               {QStringLiteral("tag"), QStringLiteral("b#c")},
                               {QStringLiteral("k=1"), QStringLiteral("%20")},
                               {QStringLiteral("e"), QString()}};
        QCOMPARE(query::split(query::join(rows)), rows);
    }

    // The query as the curl command writes it, so that curl sends the
    // request line the tool sends.
    void queryOnTheWire_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("wire");
        // Non-ASCII text is encoded byte by byte from its UTF-8 form, so 名 becomes %E5%90%8D. The
        // "&" and "=" that structure the query stay bare.
        QTest::newRow("a space and non-ASCII are encoded") << QStringLiteral("q=a b&名=值")
                                                           << QStringLiteral("q=a%20b&%E5%90%8D=%E5%80%BC");
        // Encoding "%" again would turn %26 into %2526, and the server would decode that to the
        // text %26 instead of "&".
        QTest::newRow("what join encoded stays") << QStringLiteral("q=a%26b%23c%2B1")
                                                 << QStringLiteral("q=a%26b%23c%2B1");
        QTest::newRow("a typed %20 stays") << QStringLiteral("k=%20") << QStringLiteral("k=%20");
        // curl reads bare braces in a URL as a pattern to expand, so they must reach it encoded.
        QTest::newRow("quotes and braces") << QStringLiteral("b={x}&s=\"y\"")
                                           << QStringLiteral("b=%7Bx%7D&s=%22y%22");
        QTest::newRow("nothing") << QString() << QString();
    }

    void queryOnTheWire()
    {
        QFETCH(QString, text);
        QFETCH(QString, wire);
        QCOMPARE(query::onTheWire(text), wire);
    }

    void sizeText_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Each value is cast to qint64 because a row's data must have exactly the type its column
        // was declared with.
        QTest::newRow("0") << qint64(0) << QStringLiteral("0 B");
        QTest::newRow("1023") << qint64(1023) << QStringLiteral("1023 B");
        QTest::newRow("1024") << qint64(1024) << QStringLiteral("1.0 KB");
        QTest::newRow("1536") << qint64(1536) << QStringLiteral("1.5 KB");
        // The unit is picked from the byte count before rounding: 1048575 is still below 1048576,
        // so it stays in KB, and 1023.999 rounds to 1024.0.
        QTest::newRow("1048575") << qint64(1048575) << QStringLiteral("1024.0 KB");
        QTest::newRow("1048576") << qint64(1048576) << QStringLiteral("1.0 MB");
        QTest::newRow("300 MB") << qint64(300) * 1048576 << QStringLiteral("300.0 MB");
    }

    void sizeText()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(response::sizeText(bytes), text);
    }

    void statusColor_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("color");
        // The rows sit on both sides of each change of colour: 199 and 200, 299 and 300, 399 and
        // 400. Status 0 shares its colour with the 1xx and 3xx ranges. addRow formats the status
        // into the row's name, so a failure shows which one broke.
        for (const auto& [status, color] :
             std::initializer_list<std::pair<int, const char*>>{{0, "#F59E0B"},
                                                                {101, "#F59E0B"},
                                                                {199, "#F59E0B"},
                                                                {200, "#10B981"},
                                                                {204, "#10B981"},
                                                                {299, "#10B981"},
                                                                {300, "#F59E0B"},
                                                                {399, "#F59E0B"},
                                                                {400, "#EF4444"},
                                                                {404, "#EF4444"},
                                                                {500, "#EF4444"}})
            QTest::addRow("%d", status) << status << QString::fromLatin1(color);
    }

    void statusColor()
    {
        QFETCH(int, status);
        QFETCH(QString, color);
        QCOMPARE(colours::forStatus(status), color);
        QCOMPARE(colours::statusStyleSheet(status),
                 QStringLiteral("font-size: 15px; color: %1; font-weight: 700;").arg(color));
        QCOMPARE(colours::forHistoryEntry(entry(QStringLiteral("u"), status)), color);
        // Pinning overrides the status colour: a pinned 404 is #F59E0B, not #EF4444. Only the 2xx,
        // 4xx and 5xx rows can tell the two apart, since the others have that colour anyway.
        QCOMPARE(colours::forHistoryEntry(entry(QStringLiteral("u"), status, true)), QStringLiteral("#F59E0B"));
    }

    void bodyText_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        // The input has b before a, so the output shows that keys are sorted and not kept in the
        // order received. Formatted JSON ends in a newline; text shown as is gains none.
        QTest::newRow("object sorted and indented")
            << QByteArray(R"({"b":1,"a":{"x":[1,2]}})")
            << QStringLiteral(
                   "{\n    \"a\": {\n        \"x\": [\n            1,\n            2\n        ]\n    },\n"
                   "    \"b\": 1\n}\n");
        QTest::newRow("array") << QByteArray("[1]") << QStringLiteral("[\n    1\n]\n");
        QTest::newRow("lone scalar as is") << QByteArray("42") << QStringLiteral("42");
        QTest::newRow("invalid as is") << QByteArray("{oops") << QStringLiteral("{oops");
        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("html as is") << QByteArray("<p>hi</p>") << QStringLiteral("<p>hi</p>");
        // The literal is in two pieces because a hex escape takes every hex digit that follows:
        // written together, "\xffb" would be one escape too large for a char. The invalid byte
        // becomes U+FFFD and its neighbours survive.
        QTest::newRow("bad utf-8 replaced") << QByteArray("a\xff"
                                                          "b")
                                            << QStringLiteral("a\uFFFDb");
    }

    void bodyText()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QCOMPARE(response::bodyText(body), shown);
    }

    void headerText()
    {
        // Header values are decoded as UTF-8, so the bytes c3 a9 show as é. Every header ends its
        // own line, the last included.
        QCOMPARE(response::headerText({{"Content-Type", "text/plain"}, {"X-Name", "\xc3\xa9"}}),
                 QStringLiteral("Content-Type: text/plain\nX-Name: é\n"));
        QCOMPARE(response::headerText({}), QString());
    }

    void historyAddOrdersAndLimits()
    {
        QList<HistoryEntry> list;
        history::add(list, entry(QStringLiteral("u1")));
        history::add(list, entry(QStringLiteral("p1"), 200, true));
        history::add(list, entry(QStringLiteral("u2")));
        // A new unpinned entry goes below the pinned group but above older unpinned ones, so u2
        // lands between p1 and u1.
        QCOMPARE(urls(list),
                 (QStringList{QStringLiteral("p1*"), QStringLiteral("u2"), QStringLiteral("u1")}));

        // Adds 99 entries to the two unpinned ones already there. That makes 101, one over the
        // limit, so exactly one is dropped.
        for (int i = 3; i <= 101; ++i)
            history::add(list, entry(QStringLiteral("u%1").arg(i)));
        QCOMPARE(list.size(), 101); // 1 pinned + 100 unpinned
        QCOMPARE(list.first().url, QStringLiteral("p1"));
        QCOMPARE(list.at(1).url, QStringLiteral("u101"));
        QCOMPARE(list.last().url, QStringLiteral("u2")); // u1, the oldest, was dropped

        // Pinned entries never count against the limit.
        for (int i = 0; i < 150; ++i)
            history::add(list, entry(QStringLiteral("pin%1").arg(i), 200, true));
        QCOMPARE(list.size(), 251);
        // The 151 pinned entries fill indexes 0 to 150, so the new one lands at 151. The unpinned
        // group was full, so its oldest entry leaves and the size stays at 251.
        history::add(list, entry(QStringLiteral("new")));
        QCOMPARE(list.size(), 251);
        QCOMPARE(list.at(151).url, QStringLiteral("new"));
    }

    // A finished request's entry: the editors as sent, the last hop's
    // answer, how it ended, and no more of a large body than it keeps.
    void historyEntryOfAFinishedRequest_data()
    {
        QTest::addColumn<int>("outcome");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<bool>("incomplete");
        QTest::newRow("completed") << int(exchange::Outcome::Completed) << false << false;
        // An HTTP error still delivered its whole answer, so neither flag is set.
        QTest::newRow("an error status is whole") << int(exchange::Outcome::HttpError) << false << false;
        QTest::newRow("stopped at the limit") << int(exchange::Outcome::Stopped) << true << true;
        // Both early ends leave the entry incomplete, but only the limit sets bodyStoppedAtLimit.
        QTest::newRow("cancelled") << int(exchange::Outcome::Cancelled) << false << true;
    }

    void historyEntryOfAFinishedRequest()
    {
        QFETCH(int, outcome);
        QFETCH(bool, stopped);
        QFETCH(bool, incomplete);
        // The sent entry starts with status 0, so the 201 checked below can only have come from
        // the response.
        HistoryEntry sent = entry(QStringLiteral("http://h/a"), 0);
        sent.headers = QStringLiteral("X-A: 1");
        net::Response response;
        response.exchange.recorded = true;
        response.exchange.outcome = exchange::Outcome(outcome);
        exchange::Hop first;
        first.status = 302;
        exchange::Hop last;
        last.status = 201;
        // 41600 microseconds must come out as 42 ms; plain integer division would give 41.
        last.endUs = 41600;
        response.exchange.hops = {first, last};
        // Three pieces of 716800 bytes make 2150400. The entry records that full size but keeps
        // only the first kKeptBodyBytes of data, so raising that constant above 2150400 means
        // enlarging this body too.
        const QByteArray piece(700 * 1024, 'x');
        response.body = {piece, piece, piece};
        response.size = 3 * piece.size();

        const HistoryEntry done = history::finished(sent, response);
        QCOMPARE(done.url, sent.url);
        QCOMPARE(done.headers, sent.headers);
        QCOMPARE(done.statusCode, 201);
        QCOMPARE(done.elapsedMs, qint64(42));
        QCOMPARE(done.sizeBytes, response.size);
        QCOMPARE(done.bodyStoppedAtLimit, stopped);
        QCOMPARE(done.incomplete, incomplete);
        QCOMPARE(done.exchange.hops.size(), 2);
        QCOMPARE(done.responseBody.size(), history::kKeptBodyBytes);
        QVERIFY(done.timestamp.isValid());
    }

    void historyToggle_data()
    {
        QTest::addColumn<QStringList>("before"); // "*" marks pinned, "=name" a name
        QTest::addColumn<int>("idx");
        QTest::addColumn<QStringList>("after");
        // A newly pinned entry joins the end of the pinned group: u2 moves from index 2 to 1,
        // behind p1 and ahead of u1.
        QTest::newRow("pin middle of unpinned") << QStringList{QStringLiteral("p1*"), QStringLiteral("u1"),
                                                               QStringLiteral("u2"), QStringLiteral("u3")}
                                                << 2
                                                << QStringList{QStringLiteral("p1*"), QStringLiteral("u2*"),
                                                               QStringLiteral("u1"), QStringLiteral("u3")};
        // Unpinning p1 moves it past p2, which is still pinned, to the first unpinned place, index
        // 1.
        QTest::newRow("unpin goes to top of unpinned")
            << QStringList{QStringLiteral("p1*"), QStringLiteral("p2*"), QStringLiteral("u1")} << 0
            << QStringList{QStringLiteral("p2*"), QStringLiteral("p1"), QStringLiteral("u1")};
        QTest::newRow("only entry") << QStringList{QStringLiteral("u1")} << 0
                                    << QStringList{QStringLiteral("u1*")};
    }

    void historyToggle()
    {
        QFETCH(QStringList, before);
        QFETCH(int, idx);
        QFETCH(QStringList, after);
        QList<HistoryEntry> list;
        for (const QString& row : before) {
            // The "*" is stripped from a copy, as remove() changes the string it is called on and
            // row is const.
            HistoryEntry e =
                entry(QString(row).remove(QLatin1Char('*')), 200, row.endsWith(QLatin1Char('*')));
            list.append(e);
        }
        history::togglePin(list, idx);
        QCOMPARE(urls(list), after);
    }

    void historyRenamePinsInPlaceAndUnpinClearsName()
    {
        QList<HistoryEntry> list{entry(QStringLiteral("p1"), 200, true), entry(QStringLiteral("u1")),
                                 entry(QStringLiteral("u2"), 404)};
        // Without a name, the URL is proposed.
        QCOMPARE(history::proposedName(list.at(2)), QStringLiteral("u2"));
        // A name that is blank after trimming is refused, and the refusal must not pin the entry
        // as a side effect.
        QVERIFY(!history::rename(list, 2, QStringLiteral("   ")));
        QVERIFY(!list.at(2).pinned);
        // A successful rename trims the name and pins the entry but leaves it at index 2, so for
        // now a pinned entry sits below an unpinned one. Code that reads the list cannot assume
        // the pinned ones come first until the next add.
        QVERIFY(history::rename(list, 2, QStringLiteral("  login  ")));
        QCOMPARE(urls(list),
                 (QStringList{QStringLiteral("p1*"), QStringLiteral("u1"), QStringLiteral("u2*")}));
        QCOMPARE(history::itemText(list.at(2)), QStringLiteral("❍ [404] login"));
        QCOMPARE(history::proposedName(list.at(2)), QStringLiteral("login"));

        // The next recorded request moves it into the pinned group.
        history::add(list, entry(QStringLiteral("u3")));
        QCOMPARE(urls(list), (QStringList{QStringLiteral("p1*"), QStringLiteral("u2*"), QStringLiteral("u3"),
                                          QStringLiteral("u1")}));

        // u2 is at index 1 since the add. Unpinning clears its name, so its text goes back to
        // method and URL, and it stays at index 1 as the top unpinned entry.
        history::togglePin(list, 1);
        QCOMPARE(list.at(1).name, QString());
        QCOMPARE(history::itemText(list.at(1)), QStringLiteral("[404] GET u2"));
        QCOMPARE(urls(list), (QStringList{QStringLiteral("p1*"), QStringLiteral("u2"), QStringLiteral("u3"),
                                          QStringLiteral("u1")}));
    }

    void historyClearKeepsPinnedInOrder()
    {
        QList<HistoryEntry> list{entry(QStringLiteral("p1"), 200, true),
                                 entry(QStringLiteral("p2"), 200, true), entry(QStringLiteral("u1")),
                                 entry(QStringLiteral("u2"))};
        history::clearUnpinned(list);
        QCOMPARE(urls(list), (QStringList{QStringLiteral("p1*"), QStringLiteral("p2*")}));
        list = {entry(QStringLiteral("u1"))};
        history::clearUnpinned(list);
        QVERIFY(list.isEmpty());
    }

    void historySerialsFollowEntries()
    {
        QList<HistoryEntry> list;
        const quint64 first = history::add(list, entry(QStringLiteral("a")));
        history::add(list, entry(QStringLiteral("b")));
        // Adding b pushed a from index 0 to 1. The serial returned by add still finds it, where a
        // remembered index would now point at b.
        QCOMPARE(history::indexOf(list, first), 1);
        history::clearUnpinned(list);
        // A serial whose entry has been removed gives -1, so callers must check before using the
        // result as an index.
        QCOMPARE(history::indexOf(list, first), -1);
    }

    void historyItemText()
    {
        // The "%1" in the URL and in the name catches text built with chained arg() calls, where a
        // later call would replace a marker that came in with the data. The outer blanks must
        // survive too, hence the two spaces after POST.
        HistoryEntry e = entry(QStringLiteral(" https://h/get?x=%1 "), 0);
        e.method = QStringLiteral("POST");
        QCOMPARE(history::itemText(e), QStringLiteral("[0] POST  https://h/get?x=%1 "));
        QCOMPARE(history::itemToolTip(e), QStringLiteral("[0] POST  https://h/get?x=%1 "));
        e.name = QStringLiteral("%1 name");
        QCOMPARE(history::itemText(e), QStringLiteral("❍ [0] %1 name"));
        // The tooltip keeps what the named form leaves out.
        QCOMPARE(history::itemToolTip(e), QStringLiteral("%1 name\n[0] POST  https://h/get?x=%1 "));
    }
};

// This main creates no application object, which suffices while the rules need neither widgets nor
// an event loop. The moc file has to be included below because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_APPLESS_MAIN(TestRules)
#include "tst_rules.moc"
