// The event-stream reader, as the HTML standard reads a text/event-stream
// body: events, comments and retry times, whatever the line ends and
// however the body is cut into pieces.
#include "core/sse/EventStream.h"

#include <QTest>

#include <cstring>

using brontel::sse::Item;

// Feeds event-stream bodies to the parser and compares the items it returns with a table. Small
// builders make the expected items, and readWhole() cuts a body into pieces of a given size, so
// each row is read at several sizes and must give the same list. The declaration here lets a list
// of items be a column of that table. A separate test checks that reset() forgets a half-read
// event.
Q_DECLARE_METATYPE(QList<Item>)

namespace {

Item anEvent(const char* type, const char* id, const QString& data)
{
    Item item;
    item.type = QString::fromUtf8(type);
    item.id = QString::fromUtf8(id);
    item.data = data;
    item.dataBytes = data.toUtf8().size();
    return item;
}

Item anEvent(const char* type, const char* id, const char* data)
{
    return anEvent(type, id, QString::fromUtf8(data));
}

Item comment(const char* text)
{
    Item item;
    item.kind = Item::Comment;
    item.data = QString::fromUtf8(text);
    item.dataBytes = qsizetype(strlen(text));
    return item;
}

Item retry(qint64 ms)
{
    Item item;
    item.kind = Item::Retry;
    item.retryMs = ms;
    item.data = QString::number(ms);
    item.dataBytes = item.data.size();
    return item;
}

// Each call has its own parser, so nothing carries over between sizes. pieceSize must be above
// zero or the loop wouldn't advance. mid() stops at the end of the body: ten bytes in sevens go as
// seven and three.
QList<Item> readWhole(const QByteArray& body, qsizetype pieceSize)
{
    brontel::sse::Parser parser;
    QList<Item> items;
    for (qsizetype at = 0; at < body.size(); at += pieceSize)
        items += parser.feed(body.mid(at, pieceSize));
    return items;
}

} // namespace

class TestEventStream : public QObject
{
    Q_OBJECT

private slots:
    void items_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QList<Item>>("items");
        QTest::newRow("one message") << QByteArray("data: hi\n\n")
                                     << QList<Item>{anEvent("message", "", "hi")};
        QTest::newRow("type, id, two data lines") << QByteArray("event: tick\ndata: 1\ndata: 2\nid: 7\n\n")
                                                  << QList<Item>{anEvent("tick", "7", "1\n2")};
        QTest::newRow("the id carries over, the type does not")
            << QByteArray("event: a\nid: 1\ndata: x\n\ndata: y\n\n")
            << QList<Item>{anEvent("a", "1", "x"), anEvent("message", "1", "y")};
        QTest::newRow("CRLF") << QByteArray("data: a\r\ndata: b\r\n\r\n")
                              << QList<Item>{anEvent("message", "", "a\nb")};
        QTest::newRow("CR alone") << QByteArray("data: a\rdata: b\r\r")
                                  << QList<Item>{anEvent("message", "", "a\nb")};
        QTest::newRow("a byte-order mark") << QByteArray("\xef\xbb\xbf"
                                                         "data: bom\n\n")
                                           << QList<Item>{anEvent("message", "", "bom")};
        QTest::newRow("comments and retry")
            << QByteArray(": keep-alive\nretry: 3000\nretry: 3s\ndata: x\n\n")
            << QList<Item>{comment(" keep-alive"), retry(3000), anEvent("message", "", "x")};
        QTest::newRow("a field without a colon")
            << QByteArray("data\ndata\n\n") << QList<Item>{anEvent("message", "", "\n")};
        QTest::newRow("only the first space is dropped")
            << QByteArray("data:  two\ndata:none\n\n") << QList<Item>{anEvent("message", "", " two\nnone")};
        QTest::newRow("a blank line without data is no event")
            << QByteArray("event: x\n\n\n: c\n") << QList<Item>{comment(" c")};
        QTest::newRow("an id with NUL is ignored")
            << QByteArray("id: 1\nid: a") + '\0' + QByteArray("b\ndata: x\n\n")
            << QList<Item>{anEvent("message", "1", "x")};
        QTest::newRow("unknown fields ignored")
            << QByteArray("foo: bar\ndata: x\n\n") << QList<Item>{anEvent("message", "", "x")};
        QTest::newRow("JSON data and Chinese")
            << QStringLiteral("data: {\"msg\": \"你好\"}\n\n").toUtf8()
            << QList<Item>{anEvent("message", "", QStringLiteral("{\"msg\": \"你好\"}"))};
        QTest::newRow("an unfinished event is not one")
            << QByteArray("data: x\n\ndata: y\n") << QList<Item>{anEvent("message", "", "x")};
    }

    // Whole, and cut into pieces of every size from one byte: the same items
    // (a CRLF or a character split between pieces included).
    void items()
    {
        QFETCH(QByteArray, body);
        QFETCH(QList<Item>, items);
        // Size 1 parts every CRLF and every multi-byte character; 2, 3 and 7 move the cuts to
        // other places.
        for (qsizetype size : {body.size(), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7)})
            QCOMPARE(readWhole(body, std::max<qsizetype>(size, 1)), items);
    }

    // What a server sends does not grow what the reader holds: a line is
    // kept to its first 16 MB as bytes until it ends, and so is an event's
    // data, whose whole size is counted (an endless line held 3.3 GB).
    void whatItHoldsIsBounded()
    {
        using brontel::sse::Parser;
        Parser parser;
        const QByteArray chunk(1024 * 1024, 'x');
        QVERIFY(parser.feed("id: 1\ndata: ").isEmpty());
        for (int i = 0; i < 40; ++i) {
            QVERIFY(parser.feed(chunk).isEmpty());
            QVERIFY(parser.heldBytes() <= Parser::kLongestData);
        }
        QList<Item> items = parser.feed("\ndata: tail\n\n");
        QCOMPARE(items.size(), 1);
        // The first 16 MB of the line, less its "data: ", then the next line.
        QCOMPARE(items.at(0).data.size(), Parser::kLongestData - 6 + 5);
        QVERIFY(items.at(0).data.endsWith(QStringLiteral("x\ntail")));
        QCOMPARE(items.at(0).dataBytes, 40 * 1024 * 1024 + 5);
        QVERIFY(items.at(0).isCut());
        QVERIFY(items.at(0).data.startsWith(QStringLiteral("xxx")));
        QCOMPARE(parser.heldBytes(), 0);
        // An event's data of many lines is bounded the same way.
        for (int i = 0; i < 20; ++i)
            parser.feed("data: " + chunk + '\n');
        QVERIFY(parser.heldBytes() <= Parser::kLongestData + 1);
        items = parser.feed("\n");
        QCOMPARE(items.at(0).dataBytes, 20 * (1024 * 1024 + 1) - 1);
        // A character of several bytes whole, across pieces.
        QCOMPARE(readWhole(QStringLiteral("data: 你好\n\n").toUtf8(), 1),
                 QList<Item>{anEvent("message", "", QStringLiteral("你好"))});
    }

    // Leaves both an id and a line without its end pending. Had either survived, the event would
    // carry id 5, or the data "halfdata: new".
    void resetDropsWhatWasPending()
    {
        brontel::sse::Parser parser;
        QVERIFY(parser.feed("id: 5\ndata: half").isEmpty());
        parser.reset();
        QCOMPARE(parser.feed("data: new\n\n"), QList<Item>{anEvent("message", "", "new")});
    }
};

// The parser needs no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestEventStream)
#include "tst_event_stream.moc"
