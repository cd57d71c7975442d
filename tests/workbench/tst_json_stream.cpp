// The JSON writer that indents a document piece by piece, and the reader of
// a large document's first lines: both give exactly what Qt's own
// toJson(Indented) gives.
#include "JsonRecords.h"
#include "workbench/JsonStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using testsupport::records;

class TestJsonStream : public QObject
{
    Q_OBJECT

private slots:
    void streamedJsonMatchesQt_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("pieceBytes");
        QTest::newRow("records, tiny pieces") << records(200 * 1024) << 16;
        QTest::newRow("records, large pieces") << records(600 * 1024) << 64 * 1024;
        QTest::newRow("top-level array of scalars") << [] {
            QJsonArray a;
            for (int i = 0; i < 3000; ++i)
                a.append(i % 3 ? QJsonValue(i * 0.5) : QJsonValue(QStringLiteral("s\"%1\\\n").arg(i)));
            return QJsonDocument(a).toJson(QJsonDocument::Compact);
        }() << 100;
        QTest::newRow("deep and wide") << [] {
            QJsonObject leaf{{QStringLiteral("ключ \"q\""), QJsonArray{}},
                             {QStringLiteral("e"), QJsonObject{}}};
            QJsonArray big;
            for (int i = 0; i < 1500; ++i)
                big.append(QJsonObject{{QStringLiteral("k%1").arg(i), leaf},
                                       {QStringLiteral("n"), QJsonValue::Null}});
            QJsonObject wide;
            for (int i = 0; i < 700; ++i)
                wide.insert(QStringLiteral("key %1 \t").arg(i), i);
            return QJsonDocument(
                       QJsonObject{{QStringLiteral("b"), QJsonObject{{QStringLiteral("deep"), big}}},
                                   {QStringLiteral("a"), wide},
                                   {QStringLiteral("empty"), QJsonArray{}}})
                .toJson(QJsonDocument::Compact);
        }() << 4096;
        QTest::newRow("empty object") << QByteArray("{}") << 8;
        QTest::newRow("empty array") << QByteArray("[]") << 8;
    }

    void streamedJsonMatchesQt()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, pieceBytes);
        const QJsonDocument doc = QJsonDocument::fromJson(json);
        QVERIFY(!doc.isNull());
        QByteArray streamed;
        int pieces = 0;
        QVERIFY(brontel::json::writeIndented(doc, pieceBytes, [&](QByteArray piece) {
            if (!piece.endsWith('\n'))
                return false;
            streamed += piece;
            ++pieces;
            return true;
        }));
        QCOMPARE(streamed, doc.toJson(QJsonDocument::Indented));
        if (json.size() > 100 * 1024)
            QVERIFY(pieces > 10);

        // The sink can stop the writer.
        if (pieces > 1) {
            int calls = 0;
            QCOMPARE(brontel::json::writeIndented(doc, pieceBytes, [&](QByteArray) { return ++calls < 2; }),
                     false);
            QCOMPARE(calls, 2);
        }
    }

    void firstLinesMatchQt_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("object of records") << records(400 * 1024);
        QTest::newRow("keys out of order around a big array")
            << QByteArray("{\"zeta\": 1, \"items\": ") +
                   QJsonDocument(QJsonDocument::fromJson(records(300 * 1024))
                                     .object()
                                     .value(QStringLiteral("items"))
                                     .toArray())
                       .toJson(QJsonDocument::Compact) +
                   ", \"alpha\": {\"b\": 1e3, \"a\": \"\\u00e9\\/x\"}}";
        QTest::newRow("array of arrays")
            << QJsonDocument(
                   QJsonArray{
                       QJsonDocument::fromJson(records(100 * 1024)).object().value(QStringLiteral("items")),
                       QJsonArray{1, 2.5, -0.0, 1e300}})
                   .toJson(QJsonDocument::Compact);
        QTest::newRow("small") << QByteArray(" [1, 2, {\"b\": [], \"a\": {}}] ");
        QTest::newRow("indented input")
            << QJsonDocument::fromJson(records(200 * 1024)).toJson(QJsonDocument::Indented);
    }

    void firstLinesMatchQt()
    {
        QFETCH(QByteArray, json);
        const QByteArray full = QJsonDocument::fromJson(json).toJson(QJsonDocument::Indented);
        QVERIFY(!full.isEmpty());
        const QByteArray first = brontel::json::firstLines(json, 200);
        QVERIFY(!first.isEmpty());
        QVERIFY(first.count('\n') >= std::min<qsizetype>(200, full.count('\n')));
        QVERIFY2(full.startsWith(first), first.right(300).constData());
    }

    void firstLinesRefuseWhatIsNotJson_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("scalar") << QByteArray("42");
        QTest::newRow("truncated") << records(50 * 1024).chopped(3);
        QTest::newRow("trailing text") << QByteArray("{\"a\": 1} x");
        QTest::newRow("bad escape") << QByteArray("{\"a\": \"\\q\"}");
        QTest::newRow("control character") << QByteArray("[\"a\tb\"]");
        QTest::newRow("duplicate keys") << QByteArray("{\"a\": [") +
                                               QByteArray(20000, '1').replace("1", "1,").chopped(1) +
                                               "], \"a\": 2}";
        QTest::newRow("html") << QByteArray("<html></html>");
    }

    void firstLinesRefuseWhatIsNotJson()
    {
        QFETCH(QByteArray, text);
        QCOMPARE(brontel::json::firstLines(text, 100), QByteArray());
    }
};

QTEST_APPLESS_MAIN(TestJsonStream)
#include "tst_json_stream.moc"
