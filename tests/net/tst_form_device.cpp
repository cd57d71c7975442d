// A form body read as the network layer reads it: in pieces of any size,
// from the start again, and what happens when a file changes under it.
#include "FormParts.h"
#include "TempFiles.h"
#include "core/multipart/Multipart.h"
#include "core/net/FormDevice.h"
#include "core/net/Outgoing.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using brontel::multipart::Part;
using brontel::net::FormDevice;
using testsupport::writeFile;

namespace {

// Everything the device gives from where it stands, `piece` bytes a read.
QByteArray readAll(QIODevice& device, qint64 piece)
{
    QByteArray out;
    QByteArray buffer(int(piece), '\0');
    for (;;) {
        const qint64 got = device.read(buffer.data(), piece);
        if (got <= 0)
            return out;
        out.append(buffer.constData(), got);
    }
}

} // namespace

class TestFormDevice : public QObject
{
    Q_OBJECT

private slots:
    // Texts and files (an empty one, one with CR LF and delimiter-like
    // lines, one larger than any piece) come out whole and in order,
    // whatever the size of the reads, and again after a seek.
    void partsComeOutWhole()
    {
        QTemporaryDir folder;
        QByteArray large;
        for (int i = 0; i < 300000; ++i)
            large += char(i % 251);
        const QByteArray tricky("\r\n--not-the-boundary\r\n\r\n--");
        const QList<Part> parts{
            {QStringLiteral("title"), QStringLiteral("值 \"q\";\r\nnext"), false, QString()},
            {QStringLiteral("empty"), writeFile(folder, QStringLiteral("empty.bin"), QByteArray()), true,
             QString()},
            {QStringLiteral("tricky"), writeFile(folder, QStringLiteral("a \"b\".txt"), tricky), true,
             QStringLiteral("text/plain")},
            {QStringLiteral("large"), writeFile(folder, QStringLiteral("large.png"), large), true, QString()},
            {QStringLiteral("none"), QString(), false, QStringLiteral("text/x")},
        };
        const QByteArray boundary = brontel::multipart::newBoundary(parts);
        const QByteArray type = "multipart/form-data; boundary=" + boundary;
        FormDevice device(parts, boundary);
        QVERIFY(device.open(QIODevice::ReadOnly));
        const QList<testsupport::ReceivedPart> expected{
            {"title", "", false, "", QStringLiteral("值 \"q\";\r\nnext").toUtf8()},
            {"empty", "empty.bin", true, "application/octet-stream", ""},
            {"tricky", "a %22b%22.txt", true, "text/plain", tricky},
            {"large", "large.png", true, "image/png", large},
            {"none", "", false, "text/x", ""},
        };
        for (const qint64 piece : {qint64(1), qint64(7), qint64(16384), device.size() + 10}) {
            QVERIFY(device.seek(0));
            const QByteArray body = readAll(device, piece);
            QCOMPARE(body.size(), device.size());
            bool wellFormed = false;
            QCOMPARE(testsupport::formParts(type, body, &wellFormed), expected);
            QVERIFY(wellFormed);
        }
        // From the middle of the large file: the rest of the body.
        QVERIFY(device.seek(0));
        const QByteArray whole = readAll(device, 65536);
        QVERIFY(device.seek(whole.size() / 2));
        QVERIFY(readAll(device, 5000) == whole.mid(whole.size() / 2));
    }

    // A file that shrank after the body was measured ends the read with an
    // error, never a body shorter than its length; a file that cannot be
    // read fails the open, named.
    void aChangedFileIsAnError()
    {
        QTemporaryDir folder;
        const QString path = writeFile(folder, QStringLiteral("f.bin"), QByteArray(100000, 'x'));
        const QList<Part> parts{{QStringLiteral("f"), path, true, QString()}};
        FormDevice device(parts, "B");
        QVERIFY(device.open(QIODevice::ReadOnly));
        QVERIFY(QFile::resize(path, 10));
        QByteArray buffer(int(device.size()), '\0');
        qint64 total = 0;
        qint64 got = 0;
        while ((got = device.read(buffer.data() + total, 4096)) > 0)
            total += got;
        QCOMPARE(got, qint64(-1));
        QVERIFY(total < device.size());

        FormDevice gone({{QStringLiteral("f"), folder.filePath(QStringLiteral("gone")), true, QString()}},
                        "B");
        QVERIFY(!gone.open(QIODevice::ReadOnly));
        QVERIFY(gone.errorString().contains(QStringLiteral("gone")));
    }

    // The request's Content-Type is the form's, with its boundary; a typed
    // multipart type is kept, any other typed type is not sent.
    void theFormNamesItsType_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("none typed") << QByteArray() << QByteArray("multipart/form-data");
        QTest::newRow("JSON typed") << QByteArray("application/json") << QByteArray("multipart/form-data");
        QTest::newRow("mixed typed") << QByteArray("multipart/mixed; boundary=old")
                                     << QByteArray("multipart/mixed");
    }

    void theFormNamesItsType()
    {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, sent);
        brontel::net::Request request;
        request.method = QStringLiteral("POST");
        request.url = QUrl(QStringLiteral("http://h/"));
        request.headers = {{"X-A", "1"}};
        if (!typed.isEmpty())
            request.headers.append({QByteArray("content-type"), typed});
        request.headers.append({QByteArray("X-B"), QByteArray("2")});
        request.sendsForm = true;
        const brontel::net::Request out = brontel::net::outgoing(request);
        QCOMPARE(out.boundary.size(), 48);
        QCOMPARE(out.headers.size(), 3);
        QCOMPARE(out.headers.at(0).first, QByteArray("X-A"));
        QCOMPARE(out.headers.at(1).first, QByteArray("X-B"));
        QCOMPARE(out.headers.at(2).second, sent + "; boundary=" + out.boundary);
        // Sent again (a redirect's hop), the boundary stays.
        QCOMPARE(brontel::net::outgoing(out).boundary, out.boundary);
    }
};

QTEST_GUILESS_MAIN(TestFormDevice)
#include "tst_form_device.moc"
