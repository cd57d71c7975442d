// The curl export: its word rules, and commands that a real shell and the
// real curl turn back into the request the editors describe.
#include "HttpBin.h"
#include "Workbench.h"
#include "tst_curl_cases.h"
#include "workbench/CurlCommand.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace brontel;
using testsupport::Workbench;

class TestCurl : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::HttpBin> m_httpbin;

    // Runs a command line exactly as a user pasting it into a POSIX shell.
    static QByteArray runInShell(const QString& command, const QString& directory = QString())
    {
        QProcess shell;
        shell.setWorkingDirectory(directory);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* proxy :
             {"http_proxy", "https_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
            env.remove(QString::fromLatin1(proxy));
        shell.setProcessEnvironment(env);
        shell.start(QStringLiteral("bash"),
                    {QStringLiteral("-c"), command + QStringLiteral(" --silent --show-error")});
        if (!shell.waitForFinished(20000))
            return QByteArray();
        return shell.readAllStandardOutput() + shell.readAllStandardError();
    }

private slots:
    void initTestCase()
    {
        m_httpbin = std::make_unique<testsupport::HttpBin>();
        QVERIFY2(m_httpbin->isRunning(), "httpbin did not start");
    }

    void roundTripThroughShellAndCurl_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("headerName");
        QTest::addColumn<QString>("headerValue");
        QTest::addColumn<QString>("body");

        addRoundTripRows();
    }

    void roundTripThroughShellAndCurl()
    {
        QFETCH(QString, method);
        QFETCH(QString, query);
        QFETCH(QString, headerName);
        QFETCH(QString, headerValue);
        QFETCH(QString, body);

        Workbench wb;
        const QString url = m_httpbin->url(QStringLiteral("/anything")) + query;
        wb.fill(method, url, QStringLiteral("Content-Type: text/plain\n%1: %2").arg(headerName, headerValue),
                body);
        QGuiApplication::clipboard()->clear();
        wb.curl->click();
        const QString command = QGuiApplication::clipboard()->text();
        QVERIFY(command.startsWith(QLatin1String("curl ")));

        const QByteArray output = runInShell(command);
        const QJsonObject echoed = QJsonDocument::fromJson(output).object();
        QVERIFY2(!echoed.isEmpty(), output.constData());
        QCOMPARE(echoed.value(QLatin1String("method")).toString(), method);
        const QJsonObject headers = echoed.value(QLatin1String("headers")).toObject();
        QVERIFY2(headers.contains(headerName), qPrintable(command));
        // The echo service reads header bytes as Latin-1.
        QCOMPARE(QString::fromUtf8(headers.value(headerName).toString().toLatin1()), headerValue);
        QCOMPARE(echoed.value(QLatin1String("data")).toString(),
                 method == QLatin1String("GET") ? QString() : body.trimmed());
        if (!query.isEmpty()) {
            const QJsonObject args = echoed.value(QLatin1String("args")).toObject();
            QCOMPARE(args.value(QLatin1String("ids[]")).toString(), QStringLiteral("1"));
            QCOMPARE(args.value(QLatin1String("p")).toString(), QStringLiteral("$HOME"));
            QCOMPARE(args.value(QLatin1String("b")).toString(), QStringLiteral("{x}"));
        }
    }

    void copiedCommandsNeverReadFilesOrOptions()
    {
        // Files curl would read if a word were taken for "-H @file" or an option.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile headers(dir.filePath(QStringLiteral("hdr: x")));
        QVERIFY(headers.open(QIODevice::WriteOnly));
        headers.write("X-Injected: from-a-file\n");
        headers.close();
        QFile config(dir.filePath(QStringLiteral("config")));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("url = \"" + m_httpbin->url(QStringLiteral("/anything?injected=1")).toUtf8() + "\"\n");
        config.close();

        const auto copied = [](Workbench& wb) {
            QGuiApplication::clipboard()->clear();
            QTest::mouseClick(wb.curl, Qt::LeftButton);
            return QGuiApplication::clipboard()->text();
        };
        Workbench wb;
        wb.fill(QStringLiteral("GET"), m_httpbin->url(QStringLiteral("/anything")),
                QStringLiteral("@hdr: x\nX-A: 1"));
        QByteArray output = runInShell(copied(wb), dir.path());
        const QJsonObject sent =
            QJsonDocument::fromJson(output).object().value(QLatin1String("headers")).toObject();
        QVERIFY2(sent.value(QLatin1String("X-A")) == QLatin1String("1"), output.constData());
        QVERIFY(!sent.contains(QLatin1String("X-Injected")));

        wb.fill(QStringLiteral("GET"), QStringLiteral("-K") + config.fileName());
        output = runInShell(copied(wb), dir.path());
        QVERIFY2(!output.contains("injected"), output.constData());
    }

    void copyResponseCopiesTheBodyView()
    {
        Workbench wb;
        QGuiApplication::clipboard()->setText(QStringLiteral("previous"));
        wb.find<QPushButton>("copyResponseButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QString());

        wb.fill(QStringLiteral("GET"), m_httpbin->url(QStringLiteral("/get")));
        QVERIFY(wb.sendAndWait());
        wb.find<QPushButton>("copyResponseButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), wb.responseBody->toPlainText());
        QVERIFY2(QGuiApplication::clipboard()->text().contains(QLatin1String("{\n    \"args\": {\n    },\n")),
                 qPrintable(wb.status->text() + QGuiApplication::clipboard()->text().left(200)));
    }
};

QTEST_MAIN(TestCurl)
#include "tst_curl.moc"
