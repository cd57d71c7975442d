// The JSON reader and writer of the body view: it accepts what Qt's parser
// accepts and writes what Qt's toJson(Indented) writes, piece by piece,
// except that numbers keep their digits and members with the same key are
// all kept.
#include "JsonRecords.h"
#include "core/json/JsonStream.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using testsupport::records;

// Feeds JSON bytes to Document::parse() and writeIndented() and holds the outcome against
// QJsonDocument, which serves as the reference for both the verdict and the bytes written. Where
// Qt would lose digits or repeated keys, the expected text is spelled out instead.
// mayBeDocument(), which judges by the first bytes alone, is tied to parse(): it may not turn down
// the start of anything parse() accepts. The slots share no state and can run in any order.
class TestJsonStream : public QObject
{
    Q_OBJECT

private slots:
    // Numbers in these rows must already have the form Qt prints, because the writer keeps their
    // digits while Qt formats them anew: 1.10 would come out as 1.1 on Qt's side only.
    void streamedJsonMatchesQt_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("pieceBytes");
        QTest::newRow("records, tiny pieces") << records(200 * 1024) << 16;
        QTest::newRow("records, large pieces") << records(600 * 1024) << 64 * 1024;
        QTest::newRow("top-level array of scalars") << [] {
            QJsonArray a;
            // Gives numbers and strings in turn: 1 becomes 0.5, 2 becomes 1, and 3 a string with a
            // quote, a backslash and a line feed that all need escaping.
            for (int i = 0; i < 3000; ++i)
                a.append(i % 3 ? QJsonValue(i * 0.5) : QJsonValue(QStringLiteral("s\"%1\\\n").arg(i)));
            return QJsonDocument(a).toJson(QJsonDocument::Compact);
        }() << 100;
        // QJsonObject sorts its keys, so this input arrives in order, "a" before "b". Rows written
        // out by hand, such as "escapes", are the ones that make the writer sort.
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
        QTest::newRow("escapes")
            << QByteArray("{\"\\u00e9\\/k\": [\"\\u0001\\b\\f\\n\\r\\t\\\"\\\\\", \"\\ud83d\\ude00\", "
                          "\"\\ud800x\", \"\\u007f\\u00A0\"], \"a\": \"é😀\"}")
            << 8;
        // Qt takes an unknown escape as its byte, and a raw control character.
        QTest::newRow("strings Qt is lenient with")
            << QByteArray("[\"\\q\", \"tab\there\x01\", \"\\u0041\"]") << 8;
        // UTF-8 bytes sort like code points: B, b, U+FF5E, then U+1F600. UTF-16 would put the
        // emoji before U+FF5E, as its first unit is D83D.
        QTest::newRow("keys by code point")
            << QByteArray("{\"😀\": 1, \"\uff5e\": 2, \"b\": 3, \"B\": 4}") << 8;
        // By UTF-16 code units the escaped keys sort as D800, D83D, DC00, FFFD, with the plain "a"
        // before them.
        QTest::newRow("keys with lone surrogates")
            << QByteArray("{\"\\ud800\":1,\"\\udc00\":2,\"a\":3,\"\\ud83d\":4,\"\\ufffd\":5}") << 8;
        // Qt compares keys without escapes by their bytes, keys with escapes
        // by UTF-16 code units, and one of each by code points.
        QTest::newRow("keys with and without escapes")
            << QByteArray("{\"\xf0\x9f\x98\x80\": 1, \"\\uff5f\": 2, \"\\ud83d\\ude00\\t\": 3, "
                          "\"\\ue001\": 4, \"\xef\xbd\x9e\": 5, \"\\udc00\": 6, \"\xee\x80\x80\": 7}")
            << 8;
        // Within a string U+FEFF is a character like others; a decoder started afresh after the
        // escape could take it for a mark and drop it.
        QTest::newRow("byte-order mark character after an escape")
            << QByteArray("[\"\\u00e9\xef\xbb\xbf\", \"\\n\xef\xbb\xbfx\"]") << 8;
        QTest::newRow("byte-order mark and white space")
            << QByteArray("\xef\xbb\xbf \r\n\t{ \"a\" :\n[ true , false,null ] }\n") << 8;
        // The input already has the form of the output, so the white space read must be replaced,
        // not added to.
        QTest::newRow("indented input")
            << QJsonDocument::fromJson(records(200 * 1024)).toJson(QJsonDocument::Indented) << 4096;
    }

    void streamedJsonMatchesQt()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, pieceBytes);
        const QJsonDocument qt = QJsonDocument::fromJson(json);
        // Guards the table: a row that Qt refuses would leave nothing meaningful to compare with.
        QVERIFY(!qt.isNull());
        brontel::json::Document doc;
        QVERIFY(doc.parse(json));
        QByteArray streamed;
        int pieces = 0;
        // Pieces must end at a line end. Returning false for any other piece stops the writer,
        // which makes this check fail.
        QVERIFY(doc.writeIndented(pieceBytes, [&](QByteArray piece) {
            if (!piece.endsWith('\n'))
                return false;
            streamed += piece;
            ++pieces;
            return true;
        }));
        QCOMPARE(streamed, qt.toJson(QJsonDocument::Indented));
        QCOMPARE(brontel::json::indented(json), std::optional<QByteArray>(streamed));
        // Shows that the text really comes in parts: 600 KB at 64 KB a piece is over 9 pieces
        // before indentation is added, and indentation brings it past 10.
        if (json.size() > 100 * 1024)
            QVERIFY(pieces > 10);

        // The sink can stop the writer.
        if (pieces > 1) {
            int calls = 0;
            // The first call returns true (1 < 2) and the second false, so the writer must report
            // false and not call again. With a single piece there would be no second call, hence
            // the condition above.
            QCOMPARE(doc.writeIndented(pieceBytes, [&](QByteArray) { return ++calls < 2; }), false);
            QCOMPARE(calls, 2);
        }
    }

    void valuesAreShownAsTheyCame_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("shown");
        // The number is above 9223372036854775807, the largest signed 64-bit integer, and a double
        // cannot hold all its digits.
        QTest::newRow("64-bit identifier") << QByteArray("{\"id\":12345678901234567890}")
                                           << QByteArray("{\n    \"id\": 12345678901234567890\n}\n");
        QTest::newRow("trailing zero, exponent, minus zero")
            << QByteArray("[1.10,1e5,-0,2E-3,0.1000000000000000055511151231257827]")
            << QByteArray("[\n    1.10,\n    1e5,\n    -0,\n    2E-3,\n    "
                          "0.1000000000000000055511151231257827\n]\n");
        // Sorting must be stable: b:1, a:2, b:3, a:{...} becomes a:2, a:{...}, b:1, b:3. An empty
        // array still takes two lines.
        QTest::newRow("duplicate keys kept in order")
            << QByteArray("{\"b\":1,\"a\":2,\"b\":3,\"a\":{\"x\":[]}}")
            << QByteArray("{\n    \"a\": 2,\n    \"a\": {\n        \"x\": [\n        ]\n    },\n    \"b\": "
                          "1,\n    \"b\": 3\n}\n");
    }

    void valuesAreShownAsTheyCame()
    {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, shown);
        QCOMPARE(brontel::json::indented(json), std::optional<QByteArray>(shown));
    }

    // The table has no column for the verdict: Qt gives it at run time, so accepted and refused
    // texts stand side by side.
    void acceptsWhatQtAccepts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("scalar") << QByteArray("42");
        QTest::newRow("string") << QByteArray("\"a\"");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << records(50 * 1024).chopped(3);
        QTest::newRow("trailing text") << QByteArray("{\"a\": 1} x");
        QTest::newRow("two documents") << QByteArray("{} {}");
        // Accepted in spite of its name, like the same escape among the lenient strings above.
        QTest::newRow("bad escape") << QByteArray("{\"a\": \"\\q\"}");
        QTest::newRow("short unicode escape") << QByteArray("[\"\\u12\"]");
        QTest::newRow("control character") << QByteArray("[\"a\tb\"]");
        QTest::newRow("invalid UTF-8") << QByteArray("[\"\xff\"]");
        QTest::newRow("overlong UTF-8") << QByteArray("[\"\xc0\xaf\"]");
        QTest::newRow("UTF-8 surrogate") << QByteArray("[\"\xed\xa0\x80\"]");
        QTest::newRow("UTF-8 cut short") << QByteArray("[\"\xe2\x82\"]");
        QTest::newRow("leading zero") << QByteArray("[01]");
        QTest::newRow("bare point") << QByteArray("[1.]");
        // The backslash stands before a two-byte character: taking only the byte C3 as the escape
        // leaves A9 on its own.
        QTest::newRow("escaped non-ASCII byte") << QByteArray("[\"\\\xc3\xa9\"]");
        QTest::newRow("bare exponent") << QByteArray("[1e]");
        QTest::newRow("bare minus") << QByteArray("[-]");
        // A double ends near 1.8e308. The rows that follow lie around its limits: 30 digits exceed
        // a 64-bit integer but not a double, 1e-331 is below the smallest double, 1e-301 is within
        // range and -1e320 is not.
        QTest::newRow("too large for a double") << QByteArray("[1e400]");
        QTest::newRow("too long for an integer") << QByteArray("[123456789012345678901234567890]");
        QTest::newRow("fraction too large for a double") << "[1" + QByteArray(400, '0') + ".5]";
        QTest::newRow("fraction too small for a double") << "[0." + QByteArray(330, '0') + "1]";
        QTest::newRow("long fraction within range") << "[0." + QByteArray(300, '0') + "1]";
        QTest::newRow("long negative fraction") << "[-1" + QByteArray(320, '0') + ".25]";
        QTest::newRow("no integer part") << QByteArray("[.5]");
        QTest::newRow("plus sign") << QByteArray("[+1]");
        QTest::newRow("trailing comma") << QByteArray("[1,]");
        QTest::newRow("missing colon") << QByteArray("{\"a\" 1}");
        QTest::newRow("unquoted key") << QByteArray("{a: 1}");
        QTest::newRow("capital literal") << QByteArray("[True]");
        QTest::newRow("html") << QByteArray("<html></html>");
        QTest::newRow("duplicate keys") << QByteArray("{\"a\": 1, \"a\": 2}");
        // These two rows stand on either side of a depth limit of 1024; the third would exhaust
        // the stack of a recursive parser that had no limit.
        QTest::newRow("nested 1024 deep") << QByteArray(1024, '[') + QByteArray(1024, ']');
        QTest::newRow("nested 1025 deep") << QByteArray(1025, '[') + QByteArray(1025, ']');
        QTest::newRow("nested far too deep") << QByteArray(50000, '[') + QByteArray(50000, ']');
    }

    void acceptsWhatQtAccepts()
    {
        QFETCH(QByteArray, text);
        brontel::json::Document doc;
        const bool json = doc.parse(text);
        QCOMPARE(json, !QJsonDocument::fromJson(text).isNull());
        // No start of a JSON document is taken for anything else.
        if (json) {
            // Starts at 0 bytes and includes the whole text when it is short. A bare scalar
            // accepted by parse() would fail here, as mayBeDocument() turns "42" down.
            for (qsizetype n = 0; n <= std::min<qsizetype>(text.size(), 12); ++n)
                QVERIFY2(brontel::json::mayBeDocument(text.first(n)), text.first(n).constData());
        }
    }

    // Reading a large document looks every few hundred kilobytes whether it
    // is still wanted, and ends when it is not.
    void readingStopsWhenNoLongerWanted()
    {
        const QByteArray body = records(4 * 1024 * 1024);
        brontel::json::Document doc;
        int asked = 0;
        // Returning true means stop. The second question is answered so, and the count shows that
        // no third one follows.
        QVERIFY(!doc.parse(body, [&asked] { return ++asked >= 2; }));
        QCOMPARE(asked, 2);
        // The same Document can be used again after a reading that was broken off.
        QVERIFY(doc.parse(body, [] { return false; }));
    }

    // A start that decides nothing yet counts as true: no bytes, only white space or part of the
    // mark may still become a document.
    void whatCannotBeADocumentIsToldByItsStart_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<bool>("mayBe");
        QTest::newRow("object") << QByteArray("{\"a\"") << true;
        QTest::newRow("array after white space") << QByteArray(" \r\n\t[1") << true;
        QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf {") << true;
        QTest::newRow("part of the mark") << QByteArray("\xef\xbb") << true;
        QTest::newRow("only white space") << QByteArray("  \n") << true;
        QTest::newRow("nothing yet") << QByteArray() << true;
        QTest::newRow("log line") << QByteArray("2026-12-15 10:00:01 INFO") << false;
        QTest::newRow("scalar") << QByteArray("42") << false;
        QTest::newRow("string") << QByteArray("\"a\"") << false;
        QTest::newRow("markup") << QByteArray("<html>") << false;
        // The literal is split because "abc" are hex digits and would be read as part of the \xbf
        // escape.
        QTest::newRow("mark, then text") << QByteArray("\xef\xbb\xbf" "abc") << false;
        // EF alone could still grow into the mark, but only with BB next.
        QTest::newRow("a lone mark byte, then text") << QByteArray("\xef{") << false;
        QTest::newRow("form feed is not JSON white space") << QByteArray("\f{") << false;
    }

    void whatCannotBeADocumentIsToldByItsStart()
    {
        QFETCH(QByteArray, head);
        QFETCH(bool, mayBe);
        QCOMPARE(brontel::json::mayBeDocument(head), mayBe);
    }
};

// No application object is created, since parsing and writing need no event loop.
QTEST_APPLESS_MAIN(TestJsonStream)
#include "tst_json_stream.moc"
