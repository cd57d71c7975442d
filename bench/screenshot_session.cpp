// Opens the real workbench window with the real theme, plays one scripted
// session on it, prints "ready" and stays open for a screenshot.
//
//     screenshot_session <scenario> <echo-base-url> [feed-base-url]
// scenarios: start, post, unsent, redirect, type-note, events, picture, hex, raw, gbk, laying-out, history,
// english, chinese, logview, banner-text, banner-picture, exchange, exchange-english, options,
// options-english, pages-english
#include "LocalServer.h"
#include "Modal.h"
#include "OneLineJson.h"
#include "ScreenshotFiles.h"
#include "TlsServer.h"
#include "Workbench.h"
#include "app/Startup.h"
#include "core/log/CommunicationBase.h"
#include "core/services/Services.h"
#include "gui/log/LogViewWidget.h"
#include "gui/request/FormEditor.h"
#include "gui/request/OptionsEditor.h"
#include "gui/request/RequestPanel.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSslConfiguration>
#include <QStringEncoder>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

#include <cstdio>

// An https request with one redirect (to another host, both certificates
// from an authority of the session's own, trusted for it), on the
// Exchange page.
void exchangeScenario(testsupport::Workbench& wb)
{
    // The PKI and both servers are static because main() goes on running the event loop after this
    // function returns, and the window stays open with them behind it.
    static testsupport::TestPki pki;
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    trusted.addCaCertificate(pki.authority());
    // Only connections opened after this call take up the new default, so it has to come before
    // the request is sent. The configuration starts as a copy of the current default, so the usual
    // authorities stay trusted beside the session's own.
    QSslConfiguration::setDefaultConfiguration(trusted);
    static testsupport::TlsServer landing(
        pki.issue(QStringLiteral("api.landing"), QStringLiteral("IP:127.0.0.1")));
    static testsupport::TlsServer front(
        pki.issue(QStringLiteral("localhost"), QStringLiteral("DNS:localhost")),
        landing.url(QStringLiteral("/v2/orders?page=1")));
    wb.fill(QStringLiteral("GET"), front.url(QStringLiteral("/redir?page=1"), QStringLiteral("localhost")),
            QStringLiteral("Accept: application/json\nX-Trace: demo-1"));
    wb.sendAndWait();
    wb.responseTabs->setCurrentIndex(2);
    // Lets the event loop run, so the page just opened can fill and lay out before its text and
    // cursor positions are read.
    QTest::qWait(100);
    // The redirects and the timing at the top of the view.
    auto* view = wb.widget.findChild<QTextEdit*>(QStringLiteral("exchangeView"));
    QTextCursor redirects(view->document());
    // The heading is searched for in the language the window shows; index 0 is Chinese. The line
    // break at the end ties the match to a line ending in the word, so the same word in the middle
    // of a line does not count.
    const QString title =
        wb.language->currentIndex() == 0 ? QStringLiteral("重定向\n") : QStringLiteral("Redirects\n");
    // An offset in the plain text serves as a document position, since a paragraph's end counts as
    // one character in both.
    redirects.setPosition(int(view->toPlainText().indexOf(title)));
    // cursorRect() is measured from the top of the viewport, so the present scroll value is added
    // to get a place in the document. Scrolled to 100 with the heading 240 below the top edge, the
    // bar goes to 340 and the heading stands at the top. The bar itself limits values past its
    // end.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() +
                                        view->cursorRect(redirects).top());
}

// A POST with credentials redirected (302) to another origin over https,
// which redirects down to http: held, with the note and "仍然跟随", and the
// Exchange page showing the second request without the credentials.
void redirectScenario(testsupport::Workbench& wb)
{
    // Static for the same reason as in exchangeScenario: the held redirect can still be followed
    // from the open window, and that needs both servers alive.
    static testsupport::TestPki pki;
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    trusted.addCaCertificate(pki.authority());
    QSslConfiguration::setDefaultConfiguration(trusted);
    const auto pair = pki.issue(QStringLiteral("auth.example"), QStringLiteral("IP:127.0.0.1"));
    static testsupport::LocalServer plain;
    // Both servers exist before a route is set, because each one's Location header holds the
    // other's URL. The chain runs from plain /login to secure /session and back to plain
    // /dashboard.
    static testsupport::LocalServer secure(pair.cert, pair.key);
    testsupport::LocalServer::Response login;
    login.status = 302;
    login.reason = "Found";
    login.headers = {{"Location", secure.url(QStringLiteral("/session?from=login")).toUtf8()}};
    plain.route("/login", login);
    testsupport::LocalServer::Response session;
    session.status = 302;
    session.reason = "Found";
    // This second hop leads from https down to http, the step at which the chain is held. No route
    // is set for /dashboard here.
    session.headers = {{"Location", plain.url(QStringLiteral("/dashboard")).toUtf8()},
                       {"Content-Type", "text/html"}};
    session.body = "<a href=\"/dashboard\">moved</a>";
    secure.route("/session", session);
    // Authorization and Cookie are the credentials to look for in the second request; X-Trace is
    // an ordinary header to compare them with.
    wb.fill(QStringLiteral("POST"), plain.url(QStringLiteral("/login")),
            QStringLiteral("Authorization: Bearer s3cret\nCookie: sid=1\nX-Trace: demo-1"),
            QStringLiteral("user=ann"));
    wb.sendAndWait();
    wb.responseTabs->setCurrentIndex(2);
    QTest::qWait(100);
    auto* view = wb.widget.findChild<QTextEdit*>(QStringLiteral("exchangeView"));
    QTextCursor second(view->document());
    // The search text is Chinese only, so it is found only while the window is in Chinese. main()
    // does not change the language for this scenario.
    second.setPosition(int(view->toPlainText().indexOf(QStringLiteral("第 2 个请求"))));
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + view->cursorRect(second).top());
}

// A picture, a binary body, a JSON body in the Raw view, or a GBK page,
// served by the local feed server.
void showBodyScenario(testsupport::Workbench& wb, testsupport::LocalServer& server, const QString& scenario)
{
    testsupport::LocalServer::Response response;
    if (scenario == QLatin1String("picture")) {
        QImage image(480, 300, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 480, 300);
        gradient.setColorAt(0, QColor(0x25, 0x63, 0xEB));
        gradient.setColorAt(1, QColor(0x10, 0xB9, 0x81));
        // A new QImage holds undefined pixels; the gradient covers the whole rectangle, so none of
        // them are left.
        painter.fillRect(image.rect(), gradient);
        painter.setPen(Qt::white);
        painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 28, QFont::Bold));
        painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("image/png"));
        // Painting must be over before the image is saved, or the painter is still active on it.
        painter.end();
        QBuffer buffer(&response.body);
        // The buffer writes straight into response.body, so the encoded PNG becomes the body with
        // no file in between.
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        response.headers = {{"Content-Type", "image/png"}};
    } else if (scenario == QLatin1String("hex")) {
        // Makes 98,304 bytes. The product alone would repeat every 256 bytes; the shifted index
        // breaks that up. Byte 0 is 0x00, while byte 256 is 9472 ^ 32, whose low byte is 0x20.
        for (int i = 0; i < 96 * 1024; ++i)
            response.body += char((i * 37) ^ (i >> 3));
        response.headers = {{"Content-Type", "application/octet-stream"}};
    } else if (scenario == QLatin1String("raw")) {
        // The keys are out of alphabetical order and all on one line, so sorting or indenting
        // would show at once in a view meant to leave the body as it arrived.
        response.body = "{\"zeta\": 1, \"alpha\": {\"b\": [1, 2, 3], \"a\": \"raw, as it arrived\"}}";
        response.headers = {{"Content-Type", "application/json"}};
    } else if (scenario == QLatin1String("raw-long")) {
        // A megabyte of JSON on one line: broken where the view wraps.
        response.body = testsupport::oneLineJson(1024 * 1024).toUtf8();
        response.headers = {{"Content-Type", "application/json"}};
    } else {
        // Qt has no GBK encoder of its own and finds one by name only where it is built with ICU.
        // This last branch serves the gbk scenario, the one name main() passes that is not tested
        // above.
        QStringEncoder gbk("GBK");
        response.body =
            gbk.encode(QStringLiteral("<html><head><title>中文页面</title></head>\n<body><p>这是一个 GBK "
                                      "编码的网页：你好，世界。</p></body></html>"));
        // The charset named here must match the encoder above, as the page itself has no meta tag
        // that names one.
        response.headers = {{"Content-Type", "text/html; charset=GBK"}};
    }
    server.route("/body", response);
    wb.url->setText(server.url(QStringLiteral("/body")));
    wb.sendAndWait();
    // The prefix takes in both raw and raw-long. The button is clicked after the response is in,
    // so the body is switched to the Raw view rather than first shown there.
    if (scenario.startsWith(QLatin1String("raw")))
        wb.widget.findChild<QPushButton*>(QStringLiteral("rawButton"))->click();
    QTest::qWait(500);
}

// Runs one scenario and then stays in the event loop until the window is closed. Apart from
// logview, which returns early, the scenarios share the same steps: feed, workbench, the scripted
// actions, a last wait, "ready". A name that matches no branch, such as start, simply leaves the
// fresh window on screen.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString scenario = QString::fromLocal8Bit(argc > 1 ? argv[1] : "start");
    // Scenarios that use the local feed or servers of their own run without this argument; those
    // that build their URL from echo need a real one.
    const QString echo = QString::fromLocal8Bit(argc > 2 ? argv[2] : "http://127.0.0.1:1");
    QFile theme(brontel::kBuiltInTheme);
    // Done before a widget exists, so the log view and the workbench are both built under the
    // theme.
    brontel::installTheme(theme);

    // Handled before the feed and the workbench are made, as this scenario needs neither and
    // enters the event loop itself.
    if (scenario == QLatin1String("logview")) {
        // The log framework's view on its own, with a few thousand mixed lines.
        brontel::CommunicationBase comm;
        brontel::LogViewWidget view(&comm);
        view.resize(900, 560);
        view.show();
        // Set before the first line is logged: the received lines below carry GBK bytes, written
        // as escapes because this source is not in that encoding.
        comm.setEncoding(QStringLiteral("GBK"));
        for (int i = 0; i < 3000; ++i) {
            // Every seventh entry is a system line, whether odd or even; of the rest, odd ones are
            // sent and even ones received. So 0 and 7 are system lines, 1 is sent and 2 is
            // received. Entry 105 names port 8005.
            if (i % 7 == 0)
                comm.logSystem(QStringLiteral("连接已建立 127.0.0.1:%1").arg(8000 + i % 100));
            else if (i % 2)
                comm.logTx(QByteArray("AT+CMD=") + QByteArray::number(i) + "\r\n");
            else
                comm.logRx(QByteArray("\xc4\xe3\xba\xc3 OK ") + QByteArray::number(i * 37));
            // Switched while the log is filling: 2001 entries are logged before it and 999 after
            // it.
            if (i == 2000)
                comm.setHexDisplay(true);
        }
        QTest::qWait(800);
        std::printf("ready\n");
        // Output to a pipe is held in a buffer, and exec() does not return while the window is
        // open, so without the flush a waiting script would not see "ready".
        std::fflush(stdout);
        return app.exec();
    }

    // A local ad feed with a text ad and a picture ad, for the banner scenarios.
    testsupport::LocalServer feed;
    // The routes are set before the workbench is made, since its constructor is given the feed's
    // address and may ask for the ads from then on.
    if (scenario.startsWith(QLatin1String("banner"))) {
        QImage picture(420, 36, QImage::Format_ARGB32);
        // Gives every pixel a defined, opaque colour; a new image has neither.
        picture.fill(QColor(0x0E, 0x4A, 0x6F));
        QPainter painter(&picture);
        painter.setPen(QColor(0x00, 0xD4, 0xFF));
        painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 14, QFont::Bold));
        painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Halvery 串口调试助手 2.0"));
        painter.end();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        testsupport::LocalServer::Response image;
        image.body = png;
        feed.route("/banner.png", image);
        testsupport::LocalServer::Response ads;
        // The picture's address is filled in at run time because it contains the feed's port. The
        // text ad comes first and the picture ad second, and banner-picture at the end of main()
        // relies on that order.
        ads.body = QStringLiteral("{\"success\": true, \"ads\": ["
                                  "{\"status\": 1, \"target_type\": \"product\", \"ad_type\": \"text\", "
                                  "\"title\": \"Halvery 抓包分析器\", \"description\": \"新版本已发布\", "
                                  "\"link_url\": \"https://www.halvery.example/sniffer\"},"
                                  "{\"status\": 1, \"target_type\": \"line\", \"ad_type\": \"image\", "
                                  "\"title\": \"picture\", \"image_url\": \"%1\", "
                                  "\"link_url\": \"https://www.halvery.example/serial\"}]}")
                       .arg(feed.url(QStringLiteral("/banner.png")))
                       .toUtf8();
        feed.route("/api/ads", ads);
    }

    // Declared after the feed, so it is destroyed before it, and the server outlives the window
    // that talks to it.
    testsupport::Workbench wb(scenario.startsWith(QLatin1String("banner")) ? feed.url(QString()) : QString());
    if (argc > 3)
        brontel::services::setMakerBaseUrl(QString::fromLocal8Bit(argv[3]));
    wb.widget.show();
    QTest::qWait(300);

    if (scenario == QLatin1String("post")) {
        wb.fill(QStringLiteral("POST"), echo + QStringLiteral("/anything"),
                QStringLiteral("Content-Type: application/json\nX-Trace: demo-1"),
                QStringLiteral(
                    "{\n  \"name\": \"Brontel\",\n  \"tags\": [\"http\", \"debug\"],\n  \"size\": 3\n}"));
        // The page numbers of the request tabs used throughout main(): 1 is the headers, 2 the
        // body and 3 the options.
        wb.requestTabs->setCurrentIndex(2);
        wb.sendAndWait();
    } else if (scenario == QLatin1String("unsent")) {
        // Two header lines that cannot go out, named beside the status.
        wb.fill(QStringLiteral("GET"), echo + QStringLiteral("/headers"),
                QStringLiteral("X-Trace: demo-1\nBad Name: x\nno colon here"));
        wb.requestTabs->setCurrentIndex(1);
        wb.sendAndWait();
    } else if (scenario == QLatin1String("picture") || scenario == QLatin1String("hex") ||
               scenario == QLatin1String("raw") || scenario == QLatin1String("raw-long") ||
               scenario == QLatin1String("gbk")) {
        // The feed server doubles as the server for these bodies; its ad routes are set only for
        // the banner scenarios.
        showBodyScenario(wb, feed, scenario);
    } else if (scenario == QLatin1String("exchange") || scenario == QLatin1String("exchange-english")) {
        if (scenario == QLatin1String("exchange-english"))
            wb.language->setCurrentIndex(1);
        // The language is changed before this call because exchangeScenario looks at the current
        // one to choose the heading it scrolls to.
        exchangeScenario(wb);
    } else if (scenario == QLatin1String("events")) {
        // A model's answer streamed as server-sent events, listed as they came.
        testsupport::LocalServer::Response stream;
        // Writes the raw response to the socket by hand, as the events have to go out over time.
        // The head gives no Content-Length and says Connection: close, so the body ends only when
        // the socket is closed.
        stream.custom = [](QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nConnection: close\r\n\r\n"
                          ": stream opened\nretry: 3000\n\n");
            const QStringList words = {QStringLiteral("你好"), QStringLiteral("，这是"),
                                       QStringLiteral("一个"), QStringLiteral("流式"),
                                       QStringLiteral("回答"), QStringLiteral("。")};
            // A word every 120 ms, as a model answers.
            for (int i = 0; i <= words.size(); ++i) {
                // The loop sets seven timers, from 120 to 840 ms: six words, then the closing
                // event. The socket is the timers' context, so if it is destroyed early they are
                // dropped instead of writing to a dead pointer. The words are captured by value
                // because the list is gone when the timers fire.
                QTimer::singleShot(120 * (i + 1), socket, [socket, words, i] {
                    if (i == words.size()) {
                        socket->write("event: done\nid: 7\ndata: [DONE]\n\n");
                        // Closes only after the pending bytes are written, so the last event still
                        // goes out, and the close marks the end of the body.
                        socket->disconnectFromHost();
                        return;
                    }
                    // %1 stands twice and both are filled by the first arg(): the second word goes
                    // out with id 2 and index 2.
                    socket->write(
                        QStringLiteral("event: delta\nid: %1\ndata: {\"index\": %1, \"text\": \"%2\"}\n\n")
                            .arg(i + 1)
                            .arg(words.at(i))
                            .toUtf8());
                });
            }
        };
        feed.route("/v1/stream", stream);
        wb.fill(QStringLiteral("POST"), feed.url(QStringLiteral("/v1/stream")),
                QStringLiteral("Content-Type: application/json\nAccept: text/event-stream"),
                QStringLiteral("{\"stream\": true, \"prompt\": \"你好\"}"));
        wb.sendAndWait();
        QTest::qWait(200);
        // The second word's event clicked: its data indented under the list.
        if (auto* events = wb.widget.findChild<QTableView*>(QStringLiteral("eventsView"))) {
            // Rows count from 0, so the second word at row 3 leaves two rows ahead of the first
            // word for what the stream opens with. A change to that opening block can shift the
            // row to click.
            const QModelIndex second = events->model()->index(3, 3);
            QTest::mouseClick(events->viewport(), Qt::LeftButton, {}, events->visualRect(second).center());
        }
    } else if (scenario == QLatin1String("redirect")) {
        redirectScenario(wb);
    } else if (scenario == QLatin1String("type-note")) {
        // A proxy's error page served as image/png: shown as text, noted.
        testsupport::LocalServer::Response page;
        page.status = 502;
        page.reason = "Bad Gateway";
        page.headers = {{"Content-Type", "image/png"}};
        page.body =
            "<html>\n<head><title>502 Bad Gateway</title></head>\n<body>\n<center><h1>502 Bad Gateway</h1>"
            "</center>\n</body>\n</html>\n";
        feed.route("/avatar.png", page);
        wb.url->setText(feed.url(QStringLiteral("/avatar.png")));
        wb.sendAndWait();
        QTest::qWait(200);
    } else if (scenario == QLatin1String("laying-out")) {
        // End pressed while an 8 MB text is still being laid out.
        testsupport::LocalServer::Response text;
        // The size is checked before each line is added, so the text ends with a whole line, a
        // little past 8 MiB.
        for (int i = 0; text.body.size() < 8 * 1024 * 1024; ++i)
            text.body += "2026-12-15 10:00:" + QByteArray::number(i % 60) + " INFO request " +
                         QByteArray::number(i) + " served in " + QByteArray::number(i % 97) + " ms\n";
        feed.route("/log.txt", text);
        wb.url->setText(feed.url(QStringLiteral("/log.txt")));
        wb.sendAndWait();
        QTest::qWait(1500);
        QTest::keyClick(wb.responseBody->viewport(), Qt::Key_End);
    } else if (scenario == QLatin1String("large")) {
        // A 3 MB JSON body: prepared off the GUI thread and shown in one piece.
        QByteArray body = "{\"items\":[";
        // A comma goes before each record but the first, which keeps the array valid JSON however
        // many records fit.
        for (int i = 0; body.size() < 3 * 1024 * 1024; ++i)
            body += (i ? "," : "") + QByteArray("{\"id\":") + QByteArray::number(i) + ",\"name\":\"item " +
                    QByteArray::number(i) + "\",\"tags\":[\"a\",\"b\"]}";
        body += "],\"total\":1}";
        testsupport::LocalServer::Response large;
        large.body = body;
        feed.route("/large.json", large);
        wb.url->setText(feed.url(QStringLiteral("/large.json")));
        wb.sendAndWait();
        QTest::qWait(1500);
    } else if (scenario == QLatin1String("history")) {
        const QStringList paths = {QStringLiteral("/get?page=1"), QStringLiteral("/status/404"),
                                   QStringLiteral("/anything/orders"), QStringLiteral("/status/500"),
                                   QStringLiteral("/headers")};
        // Each request is waited for before the next is sent, so the history fills in a known
        // order and the row numbers used below stay the same from run to run.
        for (const QString& path : paths) {
            wb.url->setText(echo + path);
            wb.sendAndWait();
        }
        // The method is called by its name as a string, so renaming it still compiles, and the
        // call then fails at run time with only a warning.
        QMetaObject::invokeMethod(&wb.widget, "togglePin", Q_ARG(int, 2));
        // Must be set up before the rename is asked for: a modal dialog holds the caller until it
        // is closed, and this handler is what fills it in and accepts it.
        testsupport::onNextModal<QInputDialog>([](QInputDialog* dialog) {
            dialog->setTextValue(QStringLiteral("订单接口"));
            dialog->accept();
        });
        QMetaObject::invokeMethod(&wb.widget, "renameHistoryItem", Q_ARG(int, 3));
        // Emits the list's signal directly, with no mouse event, so whatever is connected to a
        // click on the second row runs.
        wb.history->itemClicked(wb.history->item(1));
    } else if (scenario == QLatin1String("english") || scenario == QLatin1String("chinese")) {
        wb.url->setText(echo + QStringLiteral("/get"));
        wb.sendAndWait();
        // Switched after the response is in, so the screenshot shows text already on screen in its
        // new language. The chinese scenario goes to English and back, which tests the return trip
        // as well.
        wb.language->setCurrentIndex(1);
        if (scenario == QLatin1String("chinese"))
            wb.language->setCurrentIndex(0);
    }
    if (scenario == QLatin1String("dropdown")) {
        // The language list open, as a mouse click opens it.
        wb.language->showPopup();
    } else if (scenario == QLatin1String("methods")) {
        // The method list open: every method reads whole.
        wb.method->showPopup();
    } else if (scenario == QLatin1String("curl-paste")) {
        // A command as a browser copies it, pasted into the URL field.
        QGuiApplication::clipboard()->setText(QStringLiteral(
            "curl 'https://api.example.com/v1/orders?page=2' \\\n  -H 'accept: application/json' \\\n"
            "  -H 'authorization: Bearer $TOKEN' \\\n  --data-raw "
            "$'{\"item\":\"\\u00e9t\\u00e9\",\"qty\":2}' \\\n"
            "  -b cookies.txt --compressed"));
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        wb.requestTabs->setCurrentIndex(1);
    } else if (scenario == QLatin1String("find")) {
        // The find bar open on a JSON body, a term typed.
        testsupport::LocalServer::Response json;
        // The first id is larger than a signed 64-bit integer can hold and the prices end in
        // zeros, so a display that went through parsed numbers would change them. The word widget
        // occurs twice, giving the search more than one match.
        json.body = "{\"orders\": [{\"id\": 12345678901234567890, \"item\": \"widget\", \"price\": 1.10},"
                    " {\"id\": 2, \"item\": \"gadget\", \"price\": 3.50},"
                    " {\"id\": 3, \"item\": \"widget pro\", \"price\": 9.90}]}";
        feed.route("/orders", json);
        wb.url->setText(feed.url(QStringLiteral("/orders")));
        wb.sendAndWait();
        wb.widget.activateWindow();
        // Keyboard focus and shortcuts depend on the window being active. Where the platform does
        // not activate it, the scenario says so on stderr and carries on.
        if (!QTest::qWaitForWindowActive(&wb.widget))
            std::fprintf(stderr, "window not active\n");
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_F, Qt::ControlModifier);
        if (auto* field = wb.widget.findChild<QLineEdit*>(QStringLiteral("findField"))) {
            QTest::keyClicks(field, QStringLiteral("widget"));
            // Gives the search time to react to the typed term before Return is pressed.
            QTest::qWait(200);
            QTest::keyClick(field, Qt::Key_Return);
        }
    } else if (scenario == QLatin1String("body-long")) {
        // A megabyte of one-line JSON pasted into the body editor.
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.requestTabs->setCurrentIndex(2);
        QApplication::clipboard()->setText(testsupport::oneLineJson(1024 * 1024));
        wb.body->setFocus();
        QTest::keyClick(wb.body, Qt::Key_V, Qt::ControlModifier);
        QTest::qWait(1500);
        // A paste leaves the cursor at the end of the text, so it is moved back to show the
        // beginning.
        wb.body->moveCursor(QTextCursor::Start);
    } else if (scenario == QLatin1String("body-file")) {
        // A file as the body: what it is, in place of its bytes.
        static QTemporaryDir folder;
        // The folder is static because QTemporaryDir deletes its contents when destroyed, and the
        // file has to be there for as long as the window may read it.
        QFile file(folder.filePath(QStringLiteral("upload.bin")));
        file.open(QIODevice::WriteOnly);
        for (int i = 0; i < 300000; ++i)
            file.putChar(char(i * 7));
        // Closing writes out what is still buffered, so the whole 300,000 bytes are on disk before
        // the panel is given the file.
        file.close();
        wb.method->setCurrentText(QStringLiteral("PUT"));
        wb.requestTabs->setCurrentIndex(2);
        wb.widget.findChild<brontel::RequestPanel*>()->setBodyFile(file.fileName());
    } else if (scenario == QLatin1String("body-form")) {
        // A multipart form of a text and two files, sent to the echo.
        static QTemporaryDir folder;
        QFile photo(folder.filePath(QStringLiteral("photo.png")));
        photo.open(QIODevice::WriteOnly);
        // Just the eight-byte PNG signature with no picture after it. This form of write() stops
        // at a zero byte, and the signature has none.
        photo.write("\x89PNG\r\n\x1a\n");
        photo.close();
        QFile notes(folder.filePath(QStringLiteral("notes.md")));
        notes.open(QIODevice::WriteOnly);
        notes.write("# Notes\n");
        notes.close();
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.url->setText(echo + QStringLiteral("/post"));
        wb.requestTabs->setCurrentIndex(2);
        auto* panel = wb.widget.findChild<brontel::RequestPanel*>();
        panel->setSendsForm(true);
        // Each part is a name, a value or file path, whether it is a file, and a content type.
        // Only the notes name a type; the photo is given without one.
        panel->formEditor()->setParts(
            {{QStringLiteral("name"), QStringLiteral("张三"), false, QString()},
             {QStringLiteral("photo"), photo.fileName(), true, QString()},
             {QStringLiteral("notes"), notes.fileName(), true, QStringLiteral("text/markdown")}});
        wb.sendAndWait();
    } else if (scenario.startsWith(QLatin1String("http-file"))) {
        // A .http file opened above the history, its second request loaded
        // and sent to the echo with the file's variables.
        static QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("api.http")));
        file.open(QIODevice::WriteOnly);
        // The echo address is joined into the @base line here, while {{base}} and {{token}} stay
        // in the file as they are, for the program to replace.
        file.write(
            (QStringLiteral("@base = ") + echo +
             QStringLiteral(
                 "\n@token = abc123\n\n"
                 "### List items\nGET {{base}}/get?page=2&size=10\nAccept: application/json\n\n"
                 "### Create an item\nPOST {{base}}/post\nContent-Type: application/json\n"
                 "Authorization: Bearer {{token}}\n\n{\"name\": \"中文\", \"tags\": [\"a\", \"b\"]}\n\n"
                 "###\nDELETE {{base}}/delete?id=7\n\n"
                 "### Upload\nPUT {{base}}/put\n\n< ./body.bin\n"))
                .toUtf8());
        file.close();
        // Opened only after close(), so that the complete text is on disk to be read.
        wb.widget.openFile(file.fileName());
        QListWidget* list = wb.find<QListWidget>("httpFileList");
        // Item 1 is "Create an item", as the list counts from 0. visualItemRect() gives viewport
        // coordinates, which is why the click is sent to the viewport and not to the list.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        if (scenario == QLatin1String("http-file-undefined")) // a placeholder no variable defines
            wb.headers->setPlainText(wb.headers->toPlainText() + QStringLiteral("\nX-Trace: {{trace}}"));
        wb.requestTabs->setCurrentIndex(2);
        wb.sendAndWait();
        if (scenario == QLatin1String("http-file-english"))
            wb.language->setCurrentIndex(1);
    } else if (scenario == QLatin1String("body-find")) {
        // Ctrl+F in the body editor: a term found in the body.
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.requestTabs->setCurrentIndex(2);
        // The term to be found occurs twice, in the name and in the first item.
        wb.body->setPlainText(
            QStringLiteral("{\n  \"name\": \"needle\",\n  \"items\": [\"a needle\", \"hay\"]\n}"));
        wb.body->setFocus();
        QTest::keyClick(wb.body, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(wb.widget.findChild<QLineEdit*>(QStringLiteral("bodyFindField")),
                         QStringLiteral("needle"));
        QTest::keyClick(wb.widget.findChild<QLineEdit*>(QStringLiteral("bodyFindField")), Qt::Key_Return);
    } else if (scenario == QLatin1String("options") || scenario == QLatin1String("options-english")) {
        // The Options page with a few options set, after a request that
        // did not follow its redirect.
        wb.url->setText(echo + QStringLiteral("/redirect/2"));
        // The page is opened before the editor is looked up, so that it exists by the time
        // findChild() searches for it.
        wb.requestTabs->setCurrentIndex(3);
        auto* page = wb.widget.findChild<brontel::OptionsEditor*>();
        brontel::RequestOptions options;
        options.followRedirects = false;
        options.connectTimeoutMs = 5000;
        options.version = brontel::RequestOptions::Version::Http1;
        options.caFile = QStringLiteral("/etc/ssl/certs/ca-certificates.crt");
        page->setOptions(options);
        wb.sendAndWait();
        wb.responseTabs->setCurrentIndex(2);
        if (scenario == QLatin1String("options-english"))
            wb.language->setCurrentIndex(1);
    } else if (scenario == QLatin1String("pages-english")) {
        // The Options and Exchange pages made after a switch to English.
        wb.language->setCurrentIndex(1);
        wb.requestTabs->setCurrentIndex(3);
        wb.responseTabs->setCurrentIndex(2);
    } else if (scenario == QLatin1String("har-export") || scenario.startsWith(QLatin1String("local-files"))) {
        showFilesScenario(wb, echo, scenario);
    } else if (scenario == QLatin1String("editors")) {
        // A method without body while the body editor holds text, and "SSL" checked.
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.body->setPlainText(QStringLiteral("{\n  \"name\": \"Brontel\"\n}"));
        // The text is set while the method is POST and the method changed afterwards, so the
        // editor is caught with a body that GET does not send.
        wb.method->setCurrentText(QStringLiteral("GET"));
        wb.ssl->setChecked(true);
        wb.requestTabs->setCurrentIndex(2);
    }
    if (scenario == QLatin1String("banner-picture")) {
        // Rotate on to the picture ad once its picture is in.
        auto* banner = wb.widget.findChild<QLabel*>(QStringLiteral("adBanner"));
        // Leaves time for the ads and then the picture to be fetched from the feed, two requests
        // one after the other.
        QTest::qWait(500);
        // One step on from the text ad, first in the feed, to the picture ad. The call goes by
        // name to the label's parent, the object that has the method.
        QMetaObject::invokeMethod(banner->parent(), "rotateAd");
    }
    // A last turn of the event loop for all these scenarios, so that pending layout and painting
    // are done before "ready" tells the caller to take the picture.
    QTest::qWait(300);
    std::printf("ready\n");
    std::fflush(stdout);
    // The feed and the workbench are locals of main(), so they live until this returns and the
    // window can still be used.
    return app.exec();
}
