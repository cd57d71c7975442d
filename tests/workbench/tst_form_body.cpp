// A multipart form made in the Body page's form, as a user fills it: sent
// to a recording server part by part, the same form through the copied
// curl command run by real curl, read back from that command, and read by
// the echo service.
#include "FormParts.h"
#include "HttpBin.h"
#include "LocalServer.h"
#include "Modal.h"
#include "RunBash.h"
#include "TempFiles.h"
#include "Wait.h"
#include "Workbench.h"
#include "gui/response/ResponseTextEdit.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using testsupport::LocalServer;
using testsupport::ReceivedPart;
using testsupport::Workbench;
using testsupport::writeFile;

namespace {

// A field of the form, as a row of its table.
struct Field
{
    QString key;
    QString value; // a file's path
    bool file;
    QString type;
};

} // namespace

class TestFormBody : public QObject
{
    Q_OBJECT

    LocalServer m_server;
    std::unique_ptr<testsupport::HttpBin> m_httpbin;

    // The form as a request's parts arrived, or nothing when the body is not
    // a well-formed form of the boundary its Content-Type names.
    static QList<ReceivedPart> partsOf(const LocalServer::Request& request)
    {
        bool wellFormed = false;
        const QList<ReceivedPart> parts =
            testsupport::formParts(request.headers.value("content-type"), request.body, &wellFormed);
        return wellFormed ? parts : QList<ReceivedPart>{};
    }

    // Switches the Body page to the form (a key on the mode selector) and
    // fills its rows as a user does: cells typed, the type chosen with a
    // key, a file chosen in the file dialog.
    static bool fillForm(Workbench& wb, const QList<Field>& fields)
    {
        wb.requestTabs->setCurrentIndex(2); // Body
        auto* mode = wb.find<QComboBox>("bodyModeCombo");
        if (!mode || !mode->isVisible())
            return false;
        mode->setFocus();
        QTest::keyClick(mode, Qt::Key_Down);
        auto* table = wb.find<QTableWidget>("formTable");
        if (!table->isVisible() || wb.body->isVisible())
            return false;
        for (int row = 0; row < fields.size(); ++row) {
            const Field& field = fields.at(row);
            if (row > 0)
                QTest::mouseClick(wb.find<QPushButton>("addFieldButton"), Qt::LeftButton);
            if (!Workbench::typeIntoCell(table, row, 0, field.key))
                return false;
            if (!field.type.isEmpty() && !Workbench::typeIntoCell(table, row, 3, field.type))
                return false;
            if (!field.file) {
                if (!Workbench::typeIntoCell(table, row, 1, field.value))
                    return false;
                continue;
            }
            auto* type = qobject_cast<QComboBox*>(table->cellWidget(row, 2));
            type->setFocus();
            QTest::keyClick(type, Qt::Key_Down);
            auto* choose = qobject_cast<QPushButton*>(table->cellWidget(row, 1));
            if (!choose)
                return false;
            testsupport::onNextModal<QFileDialog>([&](QFileDialog* dialog) {
                // (The name field reads quotes as a list of names.)
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(field.value);
                QMetaObject::invokeMethod(dialog, "accept");
                if (dialog->isVisible())
                    dialog->reject();
            });
            QTest::mouseClick(choose, Qt::LeftButton);
            if (choose->toolTip() != field.value)
                return false;
        }
        return true;
    }

    // Runs a copied command with real curl; whether it ended well.
    static bool runCurl(const QString& command)
    {
        return testsupport::runBash(command + QStringLiteral(" --silent --noproxy '*'")).second == 0;
    }

private slots:
    void initTestCase() { m_server.route("/up", LocalServer::Response{}); }

    void init() { m_server.requests.clear(); }

    // Texts, files with awkward names and bytes, a typed and a guessed
    // type: what arrives is the form, part by part; the typed JSON type is
    // not sent; real curl running the copied command sends the same parts;
    // the command pasted back gives the same form again.
    void aFormGoesAsCurlSendsIt()
    {
        QTemporaryDir folder;
        QByteArray picture("\x89PNG\r\n\x1a\n");
        for (int i = 0; i < 100000; ++i)
            picture += char(i % 256);
        picture += "\r\n--\r\n";
        const QString photo = writeFile(folder, QStringLiteral("photo 1.png"), picture);
        const QString notes = writeFile(folder, QStringLiteral("notes v2;x,y.txt"), "line 1\r\nline 2\n");
        QVERIFY(!photo.isEmpty() && !notes.isEmpty());
        const QList<Field> fields{
            {QStringLiteral("title"), QStringLiteral("值 \"q\";x @y"), false, QString()},
            {QStringLiteral("photo"), photo, true, QString()},
            {QStringLiteral("notes"), notes, true, QStringLiteral("text/markdown")},
            {QStringLiteral("typed"), QStringLiteral("<b>"), false, QStringLiteral("text/html")},
        };
        const QList<ReceivedPart> expected{
            {"title", "", false, "", QStringLiteral("值 \"q\";x @y").toUtf8()},
            {"photo", "photo 1.png", true, "image/png", picture},
            {"notes", "notes v2;x,y.txt", true, "text/markdown", "line 1\r\nline 2\n"},
            {"typed", "", false, "text/html", "<b>"},
        };

        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.url->setText(m_server.url(QStringLiteral("/up")));
        wb.headers->setPlainText(QStringLiteral("Content-Type: application/json\nX-A: 1"));
        QVERIFY(fillForm(wb, fields));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.size(), 1);
        const LocalServer::Request& sent = m_server.requests.first();
        QVERIFY2(sent.headers.value("content-type").startsWith("multipart/form-data; boundary="),
                 sent.headers.value("content-type").constData());
        QCOMPARE(sent.headers.value("x-a"), QByteArray("1"));
        QVERIFY(!sent.head.contains("application/json"));
        QCOMPARE(sent.headers.value("content-length").toLongLong(), sent.body.size());
        QCOMPARE(partsOf(sent), expected);
        // The exchange page gives the form's type and its whole length.
        const QString page = wb.find<brontel::ResponseTextEdit>("exchangeView")->toPlainText();
        const QString length = QString::number(sent.body.size());
        QVERIFY2(page.contains(QStringLiteral("Content-Length: ") + length) &&
                     page.contains(QStringLiteral("Content-Type: ") +
                                   QString::fromLatin1(sent.headers.value("content-type"))) &&
                     page.contains(length + QStringLiteral(" 字节")),
                 qPrintable(page.left(3000)));

        // Real curl, running the copied command, sends the same form.
        QTest::mouseClick(wb.curl, Qt::LeftButton);
        const QString command = QGuiApplication::clipboard()->text();
        QVERIFY2(!command.contains(QStringLiteral("application/json")), qPrintable(command));
        QVERIFY2(runCurl(command), qPrintable(command));
        QCOMPARE(m_server.requests.size(), 2);
        QCOMPARE(m_server.requests.at(1).headers.value("x-a"), QByteArray("1"));
        QCOMPARE(partsOf(m_server.requests.at(1)), expected);

        // Read back: the same form goes again.
        wb.find<QComboBox>("bodyModeCombo")->setCurrentIndex(0);
        wb.find<QTableWidget>("formTable")->setRowCount(0);
        QGuiApplication::clipboard()->setText(command);
        wb.url->clear();
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(wb.status->text().contains(QStringLiteral("已从 curl 命令导入")),
                 qPrintable(wb.status->text()));
        QCOMPARE(wb.find<QComboBox>("bodyModeCombo")->currentIndex(), 1);
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.size(), 3);
        QCOMPARE(partsOf(m_server.requests.at(2)), expected);

        // The history keeps the form: a replay sends it again.
        wb.find<QTableWidget>("formTable")->setRowCount(0);
        QTest::mouseClick(wb.history->viewport(), Qt::LeftButton, {},
                          wb.history->visualItemRect(wb.history->item(0)).center());
        QVERIFY(wb.sendAndWait());
        QCOMPARE(m_server.requests.size(), 4);
        QCOMPARE(partsOf(m_server.requests.at(3)), expected);

        // A file gone before the send: nothing goes, and the status row
        // names it.
        QVERIFY(QFile::remove(notes));
        wb.send->click();
        QVERIFY(!wb.isBusy());
        QCOMPARE(m_server.requests.size(), 4);
        QVERIFY2(wb.status->text().contains(notes), qPrintable(wb.status->text()));
        // A command naming it says it cannot be read.
        wb.url->clear();
        QTest::keyClick(wb.url, Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(wb.status->text().contains(notes), qPrintable(wb.status->text()));
    }

    // The echo service reads the form: fields as fields, files as files.
    void theEchoServiceReadsTheForm()
    {
        if (!m_httpbin)
            m_httpbin = std::make_unique<testsupport::HttpBin>();
        QVERIFY(m_httpbin->isRunning());
        QTemporaryDir folder;
        const QString report = writeFile(folder, QStringLiteral("report.csv"), "a,b\n1,2\n");
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.url->setText(m_httpbin->url(QStringLiteral("/post")));
        QVERIFY(fillForm(wb, {{QStringLiteral("name"), QStringLiteral("张三"), false, QString()},
                              {QStringLiteral("report"), report, true, QString()}}));
        QVERIFY(wb.sendAndWait());
        const QJsonObject echoed = QJsonDocument::fromJson(wb.responseBody->toPlainText().toUtf8()).object();
        QCOMPARE(echoed.value(QStringLiteral("form")).toObject().value(QStringLiteral("name")).toString(),
                 QStringLiteral("张三"));
        QCOMPARE(echoed.value(QStringLiteral("files")).toObject().value(QStringLiteral("report")).toString(),
                 QStringLiteral("a,b\n1,2\n"));
        QVERIFY(echoed.value(QStringLiteral("headers"))
                    .toObject()
                    .value(QStringLiteral("Content-Type"))
                    .toString()
                    .startsWith(QStringLiteral("multipart/form-data; boundary=")));
    }
};

QTEST_MAIN(TestFormBody)
#include "tst_form_body.moc"
