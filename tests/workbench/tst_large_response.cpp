// Large response bodies: shown whole and exactly, cut beyond 16 MB, and
// stopped cleanly by a new send, a replay or closing the window.
#include "LocalServer.h"
#include "Wait.h"
#include "Workbench.h"
#include "workbench/DisplayText.h"
#include "workbench/ResponseBodyView.h"
#include "workbench/ResponseFormat.h"
#include "workbench/ResponseTextEdit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QTimer>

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

    void bodiesOfEveryShapeAreShownAndCopiedExactly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");  // what the view shows, as select-all + copy gives it
        QTest::addColumn<QString>("copied"); // what "复制响应" gives

        const auto asShown = [](const QByteArray& body) {
            return brontel::display::copiedText(brontel::response::bodyText(body));
        };
        const auto row = [&](const char* name, const QByteArray& body) {
            const QString text = asShown(body);
            QTest::newRow(name) << body << text << text;
        };
        const QByteArray base64 =
            QByteArray("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0MTIzNDU2Nzg5").repeated(2200);
        row("one line, no spaces, 100 kB", base64);
        row("one line, no spaces, 1 MB", base64.repeated(10));
        row("one line of markup, 1 MB",
            QByteArray("<div class=\"row\"><span>x</span></div>").repeated(28000));
        row("one line, small", QByteArray("abcdefgh").repeated(1000));
        row("JSON with a 3 MB string",
            "{\"data\": \"" + QByteArray("0123456789abcdef").repeated(196608) + "\"}");
        row("CRLF lines", QByteArray("id,name,price\r\n") + QByteArray("17,widget,1.25\r\n").repeated(40000));
        row("lone CR", QByteArray("a\rb\r\rc").repeated(10000));
        row("CRLF, small", "one\r\ntwo\r\n");
        row("invalid UTF-8", QByteArray("ok \xff\xfe \xc3 \xe2\x82 end\n").repeated(5000));
        QByteArray binary(200 * 1024, '\0');
        quint32 seed = 7;
        for (char& c : binary) {
            seed = seed * 1103515245 + 12345;
            c = char(seed >> 24);
        }
        row("binary", binary);
        row("surrogate pairs on one line", QString(QStringLiteral("😀a")).repeated(60000).toUtf8());
        row("separators and no-break spaces",
            QString(QStringLiteral("a\u2028b\u2029c\u00a0d\n")).repeated(5000).toUtf8());
        row("nested deeper than JSON allows", QByteArray(50000, '[') + QByteArray(50000, ']'));
        row("empty", QByteArray());
        row("large plain text", textLines(2 * 1024 * 1024));
        // Well-formed to the eye, but with a byte that is not UTF-8 in a
        // string: the top may be shown indented first; in the end the body
        // shows as it came.
        QByteArray refused = records(2 * 1024 * 1024);
        refused.replace("item 7\"", "item \xff\"");
        row("JSON that Qt refuses once its top is shown", refused);

        // Indented, this nesting is far longer than the view holds: its top
        // is shown, the copy gives the body as it came.
        const QByteArray chain = QByteArray(1000, '[') + QByteArray(1000, ']');
        const QByteArray deep = "[" + QByteArray(chain + ",").repeated(5) + "1]";
        const QString indentedDeep = asShown(deep);
        QVERIFY(indentedDeep.size() > brontel::ResponseBodyView::kShownLimit);
        QTest::newRow("nesting that indents beyond the cap")
            << deep
            << indentedDeep.left(brontel::ResponseBodyView::kShownLimit) +
                   brontel::display::copiedText(brontel::ResponseBodyView::indentCutNotice())
            << QString::fromUtf8(deep);
    }

    void bodiesOfEveryShapeAreShownAndCopiedExactly()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QFETCH(QString, copied);
        Workbench wb;
        wb.widget.show();
        QVERIFY(showServed(wb, "/shape", body));
        QCOMPARE(wb.size->text(), brontel::response::sizeText(body.size()));
        auto* view = qobject_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        QVERIFY(view);
        const QString actual = view->shownText();
        if (actual != shown) {
            qsizetype i = 0;
            while (i < actual.size() && i < shown.size() && actual[i] == shown[i])
                ++i;
            qWarning() << "sizes" << actual.size() << shown.size() << "first difference at" << i
                       << actual.mid(i - 20, 60) << shown.mid(i - 20, 60);
        }
        QVERIFY(actual == shown);

        // No line the view lays out is long, whatever the body.
        const QString raw = view->document()->toRawText();
        qsizetype line = 0;
        for (const QChar c : raw) {
            line = (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) ? 0 : line + 1;
            QVERIFY2(line <= brontel::display::kLongestLine + 1, "a long line reached the view");
        }

        // Select all and copy in the view, as a user does.
        QGuiApplication::clipboard()->clear();
        view->setFocus();
        QTest::keyClick(view->viewport(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view->viewport(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text() == shown);

        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(wb.find<QPushButton>("copyResponseButton"), Qt::LeftButton);
        QVERIFY(QGuiApplication::clipboard()->text() == copied);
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
        QVERIFY(bodyView(wb)->isShowing());
        // Copying right away gives the whole text, not what is shown yet.
        const QString expected = indented(m_json);
        wb.find<QPushButton>("copyResponseButton")->click();
        QVERIFY(QGuiApplication::clipboard()->text() == expected);

        BRONTEL_WAIT_UNTIL(shown.size() == 1, 30000);
        QCOMPARE(wb.responseBody->toPlainText().size(), expected.size());
        QVERIFY(wb.responseBody->toPlainText() == expected);
        QVERIFY(wb.responseBody->isReadOnly());
        QGuiApplication::clipboard()->clear();
        wb.find<QPushButton>("copyResponseButton")->click();
        QVERIFY(QGuiApplication::clipboard()->text() == expected);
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
        BRONTEL_WAIT_UNTIL(brontel::ResponseBodyView::workersRunning() == 0, 30000);
        QCoreApplication::processEvents();
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("small answer"));
        QCOMPARE(shown.size(), 1); // only the small one
        wb.find<QPushButton>("copyResponseButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("small answer"));
    }

    void aReplayDuringDisplayLeavesTheResponseAlone()
    {
        Workbench wb;
        wb.widget.show();
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        wb.url->setText(m_server->url(QStringLiteral("/large.json")));
        QVERIFY(wb.sendAndWait());
        QVERIFY(bodyView(wb)->isShowing());
        wb.url->setText(QStringLiteral("edited"));
        QListWidget* list = wb.history;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(wb.url->text(), m_server->url(QStringLiteral("/large.json"))); // the replay happened
        BRONTEL_WAIT_UNTIL(shown.size() == 1, 30000);
        const QString expected = indented(m_json);
        QVERIFY(wb.responseBody->toPlainText() == expected);
        wb.find<QPushButton>("copyResponseButton")->click();
        QVERIFY(QGuiApplication::clipboard()->text() == expected);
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
        auto* view = qobject_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        QString shown = view->shownText();
        QVERIFY(shown.endsWith(notice));
        shown.chop(notice.size());
        QVERIFY(shown.toUtf8() == body.left(brontel::ResponseBodyView::kShownLimit));
        QVERIFY(view->document()->blockCount() > 100);
    }

    void aLyingLengthIsNeverTrusted()
    {
        // Announces a hundred terabytes, sends three bytes and closes.
        LocalServer::Response liar;
        liar.custom = [](QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 99999999999999\r\n\r\nabc");
            socket->disconnectFromHost();
        };
        m_server->route("/liar", liar);
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/liar")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("200 %1").arg(brontel::response::overLimitMessage(
                                        brontel::response::kMaxBodyBytes)));
        QVERIFY(wb.status->styleSheet().contains(QLatin1String("#F59E0B")));
        QCOMPARE(wb.history->count(), 1);
        QVERIFY(wb.responseHeaders->toPlainText().contains(QLatin1String("Content-Length: 99999999999999")));
        // The window goes on working.
        wb.url->setText(m_server->url(QStringLiteral("/small")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("small answer"));
    }

    void anEndlessBodyStopsAtTheLimit_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::newRow("no length, closes when done")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
        QTest::newRow("chunked") << QByteArray(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n");
    }

    void anEndlessBodyStopsAtTheLimit()
    {
        QFETCH(QByteArray, head);
        const bool chunked = head.contains("chunked");
        const QByteArray line = QByteArray("endless line of text\n").repeated(3000);
        const QByteArray chunk =
            chunked ? QByteArray::number(line.size(), 16) + "\r\n" + line + "\r\n" : line;
        LocalServer::Response endless;
        // Bounded all the same: far beyond the limit, never reached.
        endless.custom = LocalServer::stream(head, chunk, 512 * 1024 * 1024);
        m_server->route("/endless", endless);

        const qint64 limit = 3 * 1024 * 1024;
        brontel::response::setMaxBodyBytes(limit);
        const auto restore = qScopeGuard([] { brontel::response::setMaxBodyBytes(0); });
        Workbench wb;
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        wb.url->setText(m_server->url(QStringLiteral("/endless")));
        QVERIFY(wb.sendAndWait(30000));
        QCOMPARE(wb.status->text(), QStringLiteral("200 %1").arg(brontel::response::overLimitMessage(limit)));
        QCOMPARE(wb.size->text(), QStringLiteral("3.0 MB"));
        QCOMPARE(wb.history->count(), 1);
        BRONTEL_WAIT_UNTIL(shown.size() == 1, 30000);
        const QString text = wb.responseBody->toPlainText();
        QCOMPARE(text.size(), limit);
        QVERIFY(text.startsWith(QLatin1String("endless line of text\nendless")));
    }

    void cancelMidBodyShowsNothingOfIt()
    {
        // Headers and 100 of 1,000 announced bytes, then nothing more.
        LocalServer::Response slow;
        slow.custom = [](QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
            socket->flush();
            QTimer::singleShot(20, socket, [socket] { socket->write(QByteArray(100, 'x')); });
        };
        m_server->route("/slow", slow);
        Workbench wb;
        wb.url->setText(m_server->url(QStringLiteral("/slow")));
        wb.send->click();
        QVERIFY(wb.isBusy());
        auto* manager = wb.widget.findChild<QNetworkAccessManager*>();
        QNetworkReply* reply = manager->findChild<QNetworkReply*>();
        QVERIFY(reply);
        QSignalSpy arrived(reply, &QNetworkReply::readyRead);
        BRONTEL_WAIT_UNTIL(!arrived.isEmpty(), 5000);
        wb.send->click(); // cancel
        QVERIFY(!wb.isBusy());
        QVERIFY(wb.status->text().startsWith(QLatin1String("200 ")));
        QVERIFY(wb.status->text().contains(QLatin1String("cancel"), Qt::CaseInsensitive));
        QCOMPARE(wb.size->text(), QStringLiteral("0 B"));
        QCOMPARE(wb.responseBody->toPlainText(), QString());
        QCOMPARE(wb.history->count(), 1);
    }

    void fiveLargeBodiesLeaveNoDocumentsBehind()
    {
        Workbench wb;
        const qsizetype documents = wb.widget.findChildren<QTextDocument*>().size();
        for (int i = 0; i < 5; ++i) {
            QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
            wb.url->setText(m_server->url(QStringLiteral("/large.json")));
            QVERIFY(wb.sendAndWait());
            QVERIFY(shown.wait(30000));
        }
        QCOMPARE(wb.widget.findChildren<QTextDocument*>().size(), documents);
        QVERIFY(wb.responseBody->toPlainText() == indented(m_json));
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
        // Whatever the outdated worker still posts finds no window.
        BRONTEL_WAIT_UNTIL(brontel::ResponseBodyView::workersRunning() == 0, 30000);
        QCoreApplication::processEvents();
        Workbench next;
        next.url->setText(m_server->url(QStringLiteral("/small")));
        QVERIFY(next.sendAndWait());
        QCOMPARE(next.responseBody->toPlainText(), QStringLiteral("small answer"));
    }
};

QTEST_MAIN(TestLargeResponse)
#include "tst_large_response.moc"
