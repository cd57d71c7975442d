// Hostile servers on loopback: whatever they send, the window stays up, says
// clearly what happened, and records the request. Every case is bounded in
// time: the servers stop by themselves.
#include "LocalServer.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/response/ResponseFormat.h"
#include "gui/response/ResponseBodyView.h"
#include "gui/words/StatusWords.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using testsupport::LocalServer;
using testsupport::Workbench;

namespace {

LocalServer::Response custom(std::function<void(QTcpSocket*)> answer)
{
    LocalServer::Response response;
    response.custom = std::move(answer);
    return response;
}

LocalServer::Response redirectTo(const QByteArray& location)
{
    LocalServer::Response response;
    response.status = 302;
    response.reason = "Found";
    response.headers = {{"Location", location}};
    return response;
}

// A deflate stream of `bytes` zeros: a few kilobytes that expand without end.
QByteArray deflateBomb(qsizetype bytes)
{
    return qCompress(QByteArray(bytes, '\0'), 9).mid(4); // a zlib stream without Qt's length prefix
}

} // namespace

class TestHostile : public QObject
{
    Q_OBJECT

    LocalServer m_server;

private slots:
    void initTestCase()
    {
        // One byte a second, never finishing (stops after a minute).
        m_server.route("/drip", custom([](QTcpSocket* socket) {
                           socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n");
                           auto* timer = new QTimer(socket);
                           auto left = std::make_shared<int>(60);
                           QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, left] {
                               socket->write("x");
                               if (--*left == 0)
                                   timer->stop();
                           });
                           timer->start(1000);
                           socket->write("x");
                       }));
        m_server.route("/big-header", custom([](QTcpSocket* socket) {
                           socket->write("HTTP/1.1 200 OK\r\nX-Big: " + QByteArray(1024 * 1024, 'a') +
                                         "\r\nContent-Length: 2\r\n\r\nok");
                           socket->disconnectFromHost();
                       }));
        m_server.route("/many-headers", custom([](QTcpSocket* socket) {
                           QByteArray head = "HTTP/1.1 200 OK\r\n";
                           for (int i = 0; i < 50000; ++i)
                               head += "X-H" + QByteArray::number(i) + ": v\r\n";
                           socket->write(head + "Content-Length: 2\r\n\r\nok");
                           socket->disconnectFromHost();
                       }));
        m_server.route("/bomb", custom([](QTcpSocket* socket) {
                           // 64 MB: six times what the network layer inflates
                           // before it judges the ratio.
                           const QByteArray body = deflateBomb(64 * 1024 * 1024);
                           socket->write("HTTP/1.1 200 OK\r\nContent-Encoding: deflate\r\nContent-Length: " +
                                         QByteArray::number(body.size()) + "\r\n\r\n" + body);
                       }));
        m_server.route("/loop", redirectTo("/loop"));
        LocalServer::Response ok;
        ok.body = "fine";
        m_server.route("/ok", ok);
        m_server.route("/to-file", redirectTo("file:///etc/passwd"));
        m_server.route("/to-data", redirectTo("data:text/plain,local"));
        m_server.route("/to-qrc", redirectTo("qrc:/styles/DarkTheme.qss"));
        m_server.route("/to-ftp", redirectTo("ftp://127.0.0.1:1/x"));
        LocalServer::Response nested;
        const QByteArray chain = QByteArray(1000, '[') + QByteArray(1000, ']');
        nested.body = "[" + QByteArray(chain + ",").repeated(90) + "1]";
        m_server.route("/nested", nested);
        m_server.route("/endless", custom(LocalServer::stream("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n",
                                                              QByteArray("endless\n").repeated(8192),
                                                              256 * 1024 * 1024)));
    }

    void hostileServers_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("status"); // the whole status line once finished, as a pattern
        QTest::addColumn<bool>("cancel");    // still running after the first data: cancel it
        QTest::addColumn<QString>("note");   // the amber note beside it, as a pattern; empty: none
        // The network layer's messages come in the window's language (Qt's
        // own translation): Chinese here.
        QTest::newRow("drips a byte a second")
            << QByteArray("/drip") << "^200 已取消 · 收到 \\d+ B$" << true << QString();
        // A head beyond what the network layer reads ends the request, named
        // (it showed "200 OK" over an empty Headers page).
        QTest::newRow("1 MB of headers")
            << QByteArray("/big-header") << "^200 响应头太大（上限：共 128.0 KB" << false << QString();
        QTest::newRow("50,000 headers")
            << QByteArray("/many-headers") << "^200 响应头太大（上限：共 128.0 KB" << false << QString();
        // Judged by what it inflates to, as any body (the toolkit's own check
        // ended it with English words cut after their colon).
        QTest::newRow("deflate body without end")
            << QByteArray("/bomb") << "^200 响应体超过 2.0 MB 上限，已停止接收$" << false << QString();
        // The last answer is shown, and the note says why it was not followed.
        QTest::newRow("redirect loop")
            << QByteArray("/loop") << "^302 Found$" << false << "^已跟随 20 次重定向，不再跟随：“/loop”。$";
        for (const char* scheme : {"file", "data", "qrc", "ftp"})
            QTest::addRow("redirect to %s:", scheme)
                << QByteArray("/to-") + scheme << "^302 Found$" << false
                << QStringLiteral("^Location 不是 http 或 https：“%1:.*”，没有跟随。$")
                       .arg(QLatin1String(scheme));
        QTest::newRow("nesting that indents into gigabytes")
            << QByteArray("/nested") << "^200 OK$" << false << QString();
        QTest::newRow("endless body")
            << QByteArray("/endless")
            << QStringLiteral("^200 %1$")
                   .arg(QRegularExpression::escape(brontel::words::overLimit(2 * 1024 * 1024)))
            << false << QString();
    }

    void hostileServers()
    {
        QFETCH(QByteArray, path);
        QFETCH(QString, status);
        QFETCH(bool, cancel);
        QFETCH(QString, note);
        brontel::response::setMaxBodyBytes(2 * 1024 * 1024);
        const auto restore = qScopeGuard([] { brontel::response::setMaxBodyBytes(0); });
        Workbench wb;
        wb.widget.show();
        auto* view = wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView"));
        QSignalSpy shown(view, &brontel::ResponseBodyView::shown);
        wb.url->setText(m_server.url(QString::fromLatin1(path)));
        if (cancel) {
            wb.send->click();
            QNetworkReply* reply = wb.widget.findChild<QNetworkReply*>();
            QVERIFY(reply);
            QSignalSpy arrived(reply, &QNetworkReply::readyRead);
            QVERIFY(arrived.wait(5000));
            QVERIFY(wb.isBusy());
            QTest::mouseClick(wb.send, Qt::LeftButton);
            QVERIFY(!wb.isBusy()); // at once, within the click
        } else {
            QVERIFY(wb.sendAndWait(60000));
        }
        const QString shownStatus = wb.status->text();
        QVERIFY2(QRegularExpression(status, QRegularExpression::CaseInsensitiveOption)
                     .match(shownStatus)
                     .hasMatch(),
                 qPrintable(shownStatus));
        auto* noteLabel = wb.find<QLabel>("redirectNoteLabel");
        QCOMPARE(noteLabel->isVisible(), !note.isEmpty());
        if (!note.isEmpty())
            QVERIFY2(QRegularExpression(note).match(noteLabel->text()).hasMatch(),
                     qPrintable(noteLabel->text()));
        QCOMPARE(wb.history->count(), 1);
        BRONTEL_WAIT_UNTIL(shown.size() == 1, 60000);
        // The window goes on answering: the next request is sent, shown and
        // recorded as usual.
        wb.url->setText(m_server.url(QStringLiteral("/ok")));
        QVERIFY(wb.sendAndWait(10000));
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        BRONTEL_WAIT_UNTIL(shown.size() == 2, 10000);
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("fine"));
        QCOMPARE(wb.history->count(), 2);
    }

    void closingMidRequest()
    {
        // Three bytes, 300 ms apart: left alone, the answer is complete in
        // under a second and the connection stays open for the next one.
        auto dropped = std::make_shared<bool>(false);
        LocalServer server;
        server.route("/short-drip", custom([dropped](QTcpSocket* socket) {
                         QObject::connect(socket, &QTcpSocket::disconnected, [dropped] { *dropped = true; });
                         socket->write("HTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nx");
                         auto* timer = new QTimer(socket);
                         auto left = std::make_shared<int>(2);
                         QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, left] {
                             socket->write("x");
                             if (--*left == 0)
                                 timer->stop();
                         });
                         timer->start(300);
                     }));
        auto wb = std::make_unique<Workbench>();
        wb->widget.show();
        wb->url->setText(server.url(QStringLiteral("/short-drip")));
        wb->send->click();
        QVERIFY(wb->isBusy());
        QNetworkReply* reply = wb->widget.findChild<QNetworkReply*>();
        QSignalSpy arrived(reply, &QNetworkReply::readyRead);
        QVERIFY(arrived.wait(5000));
        wb->widget.close();
        // The close stops the request (the server sees its connection
        // dropped, long before the answer would have ended), and nothing is
        // shown or recorded for it.
        BRONTEL_WAIT_UNTIL(*dropped, 5000);
        QCoreApplication::processEvents();
        QCOMPARE(wb->history->count(), 0);
        QCOMPARE(wb->status->text(), QStringLiteral("请求中.."));
        wb.reset(); // and nothing crashes
        Workbench next;
        next.url->setText(m_server.url(QStringLiteral("/loop")));
        QVERIFY(next.sendAndWait(30000));
        QCOMPARE(next.status->text(), QStringLiteral("302 Found"));
        QCOMPARE(next.history->count(), 1);
    }
};

QTEST_MAIN(TestHostile)
#include "tst_hostile.moc"
