// Large response bodies: shown whole and exactly, cut beyond 16 MB, and
// stopped cleanly by a new send, a replay or closing the window.
#include "LocalServer.h"
#include "Workbench.h"
#include "workbench/JsonStream.h"
#include "workbench/ResponseBodyView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;

namespace {

QByteArray records(qint64 bytes)
{
    QByteArray body = "{\"total\":3,\"items\":[";
    for (qint64 i = 0; body.size() < bytes; ++i) {
        if (i)
            body += ',';
        body += "{\"name\":\"item " + QByteArray::number(i) + "\",\"id\":" + QByteArray::number(i) +
                ",\"tags\":[\"a\",\"b\"],\"price\":" + QByteArray::number(i % 100) +
                ".25,\"owner\":{\"z\":null,\"a\":true}}";
    }
    return body + "]}";
}

QByteArray textLines(qint64 bytes)
{
    QByteArray body;
    for (qint64 i = 0; body.size() < bytes; ++i)
        body += "line " + QByteArray::number(i) + " of a long plain-text body, é\n";
    return body;
}

QString indented(const QByteArray& json)
{
    return QString::fromUtf8(QJsonDocument::fromJson(json).toJson(QJsonDocument::Indented));
}

} // namespace

class TestLargeResponse : public QObject
{
    Q_OBJECT

    std::unique_ptr<LocalServer> m_server;
    QByteArray m_json;

    static brontel::ResponseBodyView* bodyView(Workbench& wb)
    {
        return wb.widget.findChild<brontel::ResponseBodyView*>();
    }

    // Serves `body` at `path`, sends there from `wb` and waits until the body
    // is shown in full.
    bool showServed(Workbench& wb, const QByteArray& path, const QByteArray& body)
    {
        LocalServer::Response response;
        response.body = body;
        m_server->route(path, response);
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        wb.url->setText(m_server->url(QString::fromLatin1(path)));
        return wb.sendAndWait(60000) && (shown.size() == 1 || shown.wait(60000));
    }

private slots:
    void initTestCase()
    {
        m_server = std::make_unique<LocalServer>();
        m_json = records(3 * 1024 * 1024);
        LocalServer::Response json;
        json.headers = {{"Content-Type", "application/json"}};
        json.body = m_json;
        m_server->route("/large.json", json);
        LocalServer::Response small;
        small.body = "small answer";
        m_server->route("/small", small);
    }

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

    void largeJsonIsShownWholeAndExactly()
    {
        Workbench wb;
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        wb.url->setText(m_server->url(QStringLiteral("/large.json")));
        QVERIFY(wb.sendAndWait());
        // The status line, time and size are there at once; the body follows.
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        QCOMPARE(wb.size->text(), QStringLiteral("3.0 MB"));
        QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, 30000);
        const QString expected = indented(m_json);
        QCOMPARE(wb.responseBody->toPlainText().size(), expected.size());
        QVERIFY(wb.responseBody->toPlainText() == expected);
        QVERIFY(wb.responseBody->isReadOnly());
        wb.find<QPushButton>("copyResponseButton")->click();
        QVERIFY(QGuiApplication::clipboard()->text() == expected);
    }

    void largePlainTextIsShownAsItCame()
    {
        const QByteArray body = textLines(2 * 1024 * 1024);
        Workbench wb;
        QVERIFY(showServed(wb, "/large.txt", body));
        QVERIFY(wb.responseBody->toPlainText() == QString::fromUtf8(body));
    }

    void jsonQtRefusesEndsShownAsItCame()
    {
        // Well-formed to the eye, but with a byte that is not UTF-8 in a string:
        // the top may be shown indented first; in the end the body shows as it came.
        QByteArray body = records(2 * 1024 * 1024);
        body.replace("item 7\"", "item \xff\"");
        Workbench wb;
        QVERIFY(showServed(wb, "/bad.json", body));
        // One long line: the view breaks it up, copying gives it as it came.
        QVERIFY(wb.responseBody->toPlainText().remove(QLatin1Char('\n')) == QString::fromUtf8(body));
        wb.find<QPushButton>("copyResponseButton")->click();
        QVERIFY(QGuiApplication::clipboard()->text() == QString::fromUtf8(body));
    }

    void aSendDuringDisplayLeavesOnlyTheNewResponse()
    {
        Workbench wb;
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        wb.url->setText(m_server->url(QStringLiteral("/large.json")));
        QVERIFY(wb.sendAndWait());
        QVERIFY(bodyView(wb)->isShowing());
        wb.url->setText(m_server->url(QStringLiteral("/small")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("small answer"));
        // Nothing of the large body arrives late.
        QTest::qWait(2500);
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("small answer"));
        QCOMPARE(shown.size(), 1); // only the small one
        wb.find<QPushButton>("copyResponseButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("small answer"));
    }

    void aReplayDuringDisplayStopsIt()
    {
        Workbench wb;
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        wb.url->setText(m_server->url(QStringLiteral("/large.json")));
        QVERIFY(wb.sendAndWait());
        wb.history->itemClicked(wb.history->item(0));
        QVERIFY(!bodyView(wb)->isShowing());
        const QString partial = wb.responseBody->toPlainText();
        QTest::qWait(2500);
        QCOMPARE(shown.size(), 0);
        QCOMPARE(wb.responseBody->toPlainText(), partial);
    }

    void bodiesOverTheCapAreCut()
    {
        const QByteArray body = textLines(17 * 1024 * 1024);
        Workbench wb;
        QVERIFY(showServed(wb, "/huge.txt", body));
        // The size label keeps the true size.
        QCOMPARE(wb.size->text(),
                 QStringLiteral("%1 MB").arg(QString::number(body.size() / 1048576.0, 'f', 1)));

        const QString view = wb.responseBody->toPlainText();
        const QString notice = brontel::ResponseBodyView::cutNotice(body.size());
        QVERIFY(notice.contains(QString::number(body.size())));
        QVERIFY(view.endsWith(notice));
        const QString shownPart = view.chopped(notice.size());
        QCOMPARE(shownPart.toUtf8().size(), brontel::ResponseBodyView::kShownLimit);
        QVERIFY(shownPart.toUtf8() == body.left(brontel::ResponseBodyView::kShownLimit));

        wb.find<QPushButton>("copyResponseButton")->click();
        QVERIFY(QGuiApplication::clipboard()->text().toUtf8() == body);
    }

    void aSingleHugeLineIsShownWithBreaks()
    {
        // Minified JSON over the cap: raw, one line, broken up only in the view.
        const QByteArray body = records(int(brontel::ResponseBodyView::kShownLimit) + 200 * 1024);
        Workbench wb;
        QVERIFY(showServed(wb, "/huge.json", body));
        const QString notice = brontel::ResponseBodyView::cutNotice(body.size());
        QString view = wb.responseBody->toPlainText();
        QVERIFY(view.endsWith(notice));
        view.chop(notice.size());
        QVERIFY(view.count(QLatin1Char('\n')) > 1000);
        QVERIFY(view.remove(QLatin1Char('\n')).toUtf8() == body.left(brontel::ResponseBodyView::kShownLimit));
    }

    void closingTheWindowDuringDisplay()
    {
        auto wb = std::make_unique<Workbench>();
        wb->widget.show();
        wb->url->setText(m_server->url(QStringLiteral("/large.json")));
        QVERIFY(wb->sendAndWait());
        QVERIFY(bodyView(*wb)->isShowing());
        wb->widget.close();
        wb.reset();
        QTest::qWait(2000); // anything still on its way finds no window and does nothing
        Workbench next;
        next.url->setText(m_server->url(QStringLiteral("/small")));
        QVERIFY(next.sendAndWait());
        QCOMPARE(next.responseBody->toPlainText(), QStringLiteral("small answer"));
    }
};

QTEST_MAIN(TestLargeResponse)
#include "tst_large_response.moc"
