// Streams in the window, from a loopback server of the test's own: a body
// that drips is seen while it arrives and ends as the complete view shows
// it; a server-sent event stream is listed an event a row as it comes;
// Esc keeps what arrived.
#include "LocalServer.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/i18n/LanguageManager.h"
#include "gui/response/EventsModel.h"
#include "gui/response/LiveBodyView.h"
#include "gui/widgets/SoftLineEdit.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QTimer>

using testsupport::LocalServer;
using testsupport::Workbench;

namespace {

// Writes `head`, then each of `pieces` 100 ms apart, then closes.
std::function<void(QTcpSocket*)> drip(const QByteArray& head, const QList<QByteArray>& pieces)
{
    // The pieces are captured by value because the returned handler is stored in a route and runs
    // long after drip() has returned, once for each connection it is given.
    return [head, pieces](QTcpSocket* socket) {
        socket->write(head);
        // As a child of the socket the timer is deleted along with it, so a client that hangs up
        // early leaves no timer writing to a dead socket.
        auto* timer = new QTimer(socket);
        // The position sits behind a shared pointer because the lambda below is not mutable and
        // could not advance a plain captured copy. It is made anew on each call, so a second
        // connection starts again from piece 0.
        auto next = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, pieces, next] {
            // The close takes a tick of its own after the last piece: twelve pieces go out at
            // about 100 to 1200 ms and the connection ends at about 1300 ms.
            if (*next == pieces.size()) {
                timer->stop();
                socket->disconnectFromHost();
                return;
            }
            socket->write(pieces.at((*next)++));
        });
        timer->start(100);
    };
}

// Reads the name, id and data columns as shown. Column 0, the time, is left out because it differs
// from run to run.
QStringList rowOf(const QAbstractItemModel* model, int row)
{
    return {model->index(row, 1).data().toString(), model->index(row, 2).data().toString(),
            model->index(row, 3).data().toString()};
}

} // namespace

class TestStreams : public QObject
{
    Q_OBJECT

    LocalServer m_server;

private slots:
    void initTestCase()
    {
        QList<QByteArray> lines;
        for (int i = 0; i < 12; ++i)
            lines.append("line " + QByteArray::number(i) + "\n");
        LocalServer::Response text;
        text.custom = drip(
            "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\nConnection: close\r\n\r\n", lines);
        m_server.route("/drip", text);
        // The same lines as chunks of a body with no length.
        QList<QByteArray> chunks;
        for (const QByteArray& line : std::as_const(lines))
            chunks.append(QByteArray::number(line.size(), 16) + "\r\n" + line + "\r\n");
        chunks.append("0\r\n\r\n");
        LocalServer::Response chunked;
        chunked.custom =
            drip("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n", chunks);
        m_server.route("/chunked", chunked);
        LocalServer::Response events;
        // A byte-order mark, CRLF and LF, ids, a multi-line data, JSON data,
        // a comment and a retry, a character split between two pieces.
        events.custom =
            drip("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n",
                 {"\xef\xbb\xbf"
                  "event: hello\r\nid: 1\r\ndata: first\r\n\r\n",
                  ": keep-alive\nretry: 1500\n", "id: 2\ndata: line one\ndata: line two\n\n",
                  "data: {\"n\": 3, \"text\": \"\xe4\xbd", "\xa0\xe5\xa5\xbd\"}\n\n",
                  "event: bye\ndata: done\n\n"});
        m_server.route("/events", events);
        LocalServer::Response endless;
        QList<QByteArray> many;
        for (int i = 0; i < 600; ++i)
            many.append("data: " + QByteArray::number(i) + "\n\n");
        endless.custom = drip("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n\r\n", many);
        m_server.route("/endless-events", endless);
        // Hostile: one event of 40 MB; 150,000 events of 8 bytes.
        LocalServer::Response large;
        large.custom = drip("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n",
                            {"data: " + QByteArray(40 * 1024 * 1024, 'x') + "\n\n"});
        m_server.route("/one-large-event", large);
        LocalServer::Response tiny;
        tiny.custom =
            drip("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n",
                 {QByteArray("data:x\n\n").repeated(75000), QByteArray("data:y\n\n").repeated(75000)});
        m_server.route("/tiny-events", tiny);
    }

    // One event of 40 MB: listed by its start and its size, its data in the
    // detail to the reader's bound, which the note names.
    void aLargeEventIsBounded()
    {
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(m_server.url(QStringLiteral("/one-large-event")));
        QVERIFY(wb.sendAndWait(60000));
        auto* events = wb.find<QTableView>("eventsView");
        QAbstractItemModel* model = events->model();
        QCOMPARE(model->rowCount(), 1);
        const QString shown = model->index(0, 3).data().toString();
        QVERIFY2(shown.startsWith(QStringLiteral("xxxx")) && shown.endsWith(QStringLiteral("… (40.0 MB)")),
                 qPrintable(shown.right(40)));
        QCOMPARE(shown.size(), brontel::EventsModel::kLongestShown + 11);
        QTest::mouseClick(events->viewport(), Qt::LeftButton, {},
                          events->visualRect(model->index(0, 3)).center());
        auto* detail =
            static_cast<brontel::SoftLineEdit<QPlainTextEdit>*>(wb.find<QPlainTextEdit>("eventDetail"));
        QVERIFY(detail->isVisible());
        QVERIFY(testsupport::waitUntil([&] { return !detail->isAdding(); }, 60000));
        // The reader's bound is on the line: "data: " took 6 bytes of it.
        QCOMPARE(detail->text().size(), brontel::sse::kLongestData - 6);
        auto* note = wb.find<QLabel>("eventsNoteLabel");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("这个事件的数据共 40.0 MB，下面只显示前 16.0 MB"));
        QCOMPARE(wb.size->text(), QStringLiteral("40.0 MB"));
    }

    // Events as fast as the client reads: the list stops at its bound with
    // a note; the body goes on to its end.
    void manyEventsAreBounded()
    {
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(m_server.url(QStringLiteral("/tiny-events")));
        QVERIFY(wb.sendAndWait(60000));
        QAbstractItemModel* model = wb.find<QTableView>("eventsView")->model();
        QCOMPARE(model->rowCount(), brontel::EventsModel::kMostRows);
        auto* note = wb.find<QLabel>("eventsNoteLabel");
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(),
                 QStringLiteral("只列出前 100000 个事件，另有 50000 个未列出（响应体照常接收）"));
        QCOMPARE(wb.size->text(), QStringLiteral("1.1 MB"));
        QVERIFY(wb.status->text().startsWith(QStringLiteral("200")));
    }

    // Runs before each test. The events test ends in English, and the Chinese texts expected
    // elsewhere need language 0 again.
    void init() { brontel::LanguageManager::instance().setLanguage(0); }

    void aDripIsSeenAsItArrives_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("until the connection closes") << "/drip";
        QTest::newRow("chunked, no length") << "/chunked";
    }

    void aDripIsSeenAsItArrives()
    {
        QFETCH(QString, path);
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(m_server.url(path));
        wb.send->click();
        auto* live = wb.find<QPlainTextEdit>("liveBodyText");
        // Seen while the rest has yet to come.
        QVERIFY(testsupport::waitUntil(
            [&] { return live->toPlainText().contains(QStringLiteral("line 3\n")); }, 5000));
        QVERIFY(wb.isBusy());
        QVERIFY(live->isVisible());
        QVERIFY(!live->toPlainText().contains(QStringLiteral("line 11")));
        QVERIFY(testsupport::waitUntil([&] { return !wb.isBusy(); }, 10000));
        // Complete: the complete view, as the non-live path shows it.
        QString expected;
        for (int i = 0; i < 12; ++i)
            expected += QStringLiteral("line %1\n").arg(i);
        QTRY_COMPARE(wb.responseBody->toPlainText(), expected);
        QVERIFY(wb.responseBody->isVisible());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
    }

    void eventsAreListedAsTheyCome()
    {
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(m_server.url(QStringLiteral("/events")));
        wb.send->click();
        auto* events = wb.find<QTableView>("eventsView");
        QAbstractItemModel* model = events->model();
        QVERIFY(testsupport::waitUntil([&] { return model->rowCount() >= 1; }, 5000));
        QVERIFY(wb.isBusy());
        QVERIFY(events->isVisible());
        QCOMPARE(rowOf(model, 0),
                 (QStringList{QStringLiteral("hello"), QStringLiteral("1"), QStringLiteral("first")}));
        QVERIFY(testsupport::waitUntil([&] { return !wb.isBusy(); }, 10000));
        QCOMPARE(model->rowCount(), 6);
        const QList<QStringList> rows = {
            {QStringLiteral("hello"), QStringLiteral("1"), QStringLiteral("first")},
            {QStringLiteral("注释"), QString(), QStringLiteral(" keep-alive")},
            {QStringLiteral("retry"), QString(), QStringLiteral("1500")},
            {QStringLiteral("message"), QStringLiteral("2"), QStringLiteral("line one\nline two")},
            {QStringLiteral("message"), QStringLiteral("2"), QStringLiteral("{\"n\":3,\"text\":\"你好\"}")},
            {QStringLiteral("bye"), QStringLiteral("2"), QStringLiteral("done")}};
        for (int i = 0; i < rows.size(); ++i)
            QCOMPARE(rowOf(model, i), rows.at(i));
        // Times since the send, in order; comments and retry dimmed; JSON
        // indented one click away.
        QVERIFY(model->index(0, 0).data().toString().endsWith(QStringLiteral(" s")));
        QCOMPARE(model->index(1, 3).data(Qt::ForegroundRole).value<QColor>(),
                 QColor(QStringLiteral("#64748B")));
        auto* detail = wb.find<QPlainTextEdit>("eventDetail");
        QVERIFY(!detail->isVisible());
        QTest::mouseClick(events->viewport(), Qt::LeftButton, {},
                          events->visualRect(model->index(4, 3)).center());
        QVERIFY(detail->isVisible());
        QCOMPARE(detail->toPlainText(), QStringLiteral("{\n    \"n\": 3,\n    \"text\": \"你好\"\n}"));
        // A multi-line data whole, too.
        QTest::mouseClick(events->viewport(), Qt::LeftButton, {},
                          events->visualRect(model->index(3, 3)).center());
        QCOMPARE(detail->toPlainText(), QStringLiteral("line one\nline two"));
        // Complete, the list stays shown, with the switch to the text.
        auto* button = wb.find<QPushButton>("eventsButton");
        QVERIFY(button->isVisible() && button->isChecked());
        QVERIFY(events->isVisible());
        // Pretty and Raw are not lit while the events are shown.
        QVERIFY(!wb.find<QPushButton>("prettyButton")->isChecked());
        QVERIFY(!wb.find<QPushButton>("rawButton")->isChecked());
        QTest::mouseClick(wb.find<QPushButton>("rawButton"), Qt::LeftButton);
        QVERIFY(!events->isVisible());
        QVERIFY(!button->isChecked());
        QVERIFY(wb.find<QPushButton>("rawButton")->isChecked());
        QVERIFY(wb.responseBody->isVisible());
        QVERIFY(wb.responseBody->toPlainText().contains(QStringLiteral("event: bye\ndata: done")));
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(events->isVisible());
        QVERIFY(!wb.find<QPushButton>("rawButton")->isChecked());
        QTest::mouseClick(wb.find<QPushButton>("prettyButton"), Qt::LeftButton);
        QVERIFY(wb.find<QPushButton>("prettyButton")->isChecked());
        // In English.
        wb.language->setCurrentIndex(1);
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("At"));
        QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("comment"));
        QCOMPARE(button->text(), QStringLiteral("Events"));
    }

    // Esc in the middle of a stream: the events listed stay, the body that
    // arrived is kept and counted.
    void escapeKeepsTheEvents()
    {
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(m_server.url(QStringLiteral("/endless-events")));
        wb.send->click();
        auto* events = wb.find<QTableView>("eventsView");
        QAbstractItemModel* model = events->model();
        QVERIFY(testsupport::waitUntil([&] { return model->rowCount() >= 3; }, 5000));
        QTest::keyClick(wb.url, Qt::Key_Escape);
        QVERIFY(!wb.isBusy());
        const int listed = model->rowCount();
        QVERIFY(listed >= 3);
        QVERIFY(events->isVisible());
        QVERIFY2(wb.status->text().startsWith(QStringLiteral("200 已取消 · 收到 ")),
                 qPrintable(wb.status->text()));
        QCOMPARE(model->index(listed - 1, 3).data().toString(), QString::number(listed - 1));
        QVERIFY(wb.history->item(0)->foreground().color() == QColor(QStringLiteral("#F59E0B")));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here for the Q_OBJECT
// code to be built.
QTEST_MAIN(TestStreams)
#include "tst_streams.moc"
