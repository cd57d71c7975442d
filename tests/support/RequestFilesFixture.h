#pragma once

// What the window tests of .http files share: a recording server, the
// requests it saw less what each client adds of its own, and the keys and
// clicks that open, list and send a file's requests; httpyac, the reference
// client, run on a file.
#include "LocalServer.h"
#include "Modal.h"
#include "NodeTools.h"
#include "RunBash.h"
#include "Wait.h"
#include "Workbench.h"

#include <QFileDialog>
#include <QListWidget>
#include <QProcess>
#include <QTest>

#include <algorithm>

namespace testsupport {

// A request as the server saw it, less what each client adds of its own.
struct Seen
{
    QByteArray method;
    QByteArray target;
    QList<QByteArray> lines; // "name: value", names in lower case, sorted
    QByteArray body;

    bool operator==(const Seen& other) const
    {
        return method == other.method && target == other.target && lines == other.lines && body == other.body;
    }
};

inline Seen seen(const LocalServer::Request& request)
{
    static const QList<QByteArray> own = {"user-agent", "accept-encoding", "accept-language", "connection"};
    // What a client asks for when the request names nothing: every type.
    Seen s{request.method, request.target, {}, request.body};
    const QList<QByteArray> lines = request.head.split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (!own.contains(name) && !(name == "accept" && value == "*/*"))
            s.lines << name + ": " + value;
    }
    std::sort(s.lines.begin(), s.lines.end());
    return s;
}

inline char* describe(const Seen& s)
{
    const QByteArray text = s.method + ' ' + s.target + '\n' + s.lines.join('\n') + "\n\n" + s.body.left(300);
    return qstrdup(text.constData());
}

} // namespace testsupport

namespace QTest {
template <> inline char* toString(const testsupport::Seen& s)
{
    return testsupport::describe(s);
}
} // namespace QTest

namespace testsupport {

class RequestFilesFixture : public QObject
{
protected:
    LocalServer m_server;

    // The server records every request and answers "recorded".
    void recordEverything()
    {
        m_server.route("/", [](const LocalServer::Request&) {
            LocalServer::Response ok;
            ok.body = "recorded";
            return ok;
        });
    }

    static QStringList listed(QListWidget* list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }

    static QListWidget* fileList(Workbench& wb) { return wb.find<QListWidget>("httpFileList"); }

    // Ctrl+O, and the path typed into the file dialog.
    static void openWithKeys(Workbench& wb, const QString& path)
    {
        testsupport::onNextModal<QFileDialog>([path](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(path);
            QMetaObject::invokeMethod(dialog, "accept");
            if (dialog->isVisible())
                dialog->reject();
        });
        pressInWindow(wb, Qt::Key_O, Qt::ControlModifier);
    }

    // A key pressed in the URL field; after a dialog closed, the window
    // takes the keys again once it is active.
    static void pressInWindow(Workbench& wb, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        wb.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wb.widget));
        wb.url->setFocus();
        QTest::keyClick(wb.url, key, modifiers);
    }

    // Shows the window and opens `path` with Ctrl+O: true once `count`
    // requests are listed.
    static bool openedIn(Workbench& wb, const QString& path, int count)
    {
        wb.widget.show();
        if (!QTest::qWaitForWindowExposed(&wb.widget))
            return false;
        openWithKeys(wb, path);
        return testsupport::waitUntil([&] { return fileList(wb)->count() == count; }, 10000);
    }

    // Clicks the file's request at `row` and sends it; what the server got.
    bool sendListed(Workbench& wb, int row, LocalServer::Request* got = nullptr)
    {
        QListWidget* list = fileList(wb);
        if (row >= list->count())
            return false;
        const qsizetype before = m_server.requests.size();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        if (!wb.sendAndWait() || m_server.requests.size() != before + 1)
            return false;
        if (got)
            *got = m_server.requests.constLast();
        return true;
    }

    QByteArray base() const { return m_server.url(QString()).toUtf8(); }

    // httpyac sends every request of the file, from its folder; waits in the
    // event loop, where the recording server answers.
    bool runHttpyac(const QString& npm, const QString& folder, const QString& file)
    {
        QProcess httpyac;
        httpyac.setWorkingDirectory(folder);
        httpyac.setProcessEnvironment(testsupport::environmentWithoutProxies());
        httpyac.start(npm + QStringLiteral("/node_modules/.bin/httpyac"),
                      {QStringLiteral("send"), file, QStringLiteral("--all"), QStringLiteral("-o"),
                       QStringLiteral("none")});
        const bool ended =
            testsupport::waitUntil([&] { return httpyac.state() == QProcess::NotRunning; }, 60000);
        if (!ended || httpyac.exitCode() != 0)
            qWarning() << "httpyac:" << httpyac.readAllStandardOutput() << httpyac.readAllStandardError();
        return ended && httpyac.exitCode() == 0;
    }
};

} // namespace testsupport
