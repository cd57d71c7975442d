// What a body is and how it reads: its charset, whether it is text, a
// picture or bytes, the hex dump of bytes, and the status line's phrase.
#include "core/http/BodyKind.h"
#include "core/http/ResponseFormat.h"
#include "core/i18n/LanguageManager.h"
#include "core/text/HexDump.h"
#include "core/text/ShownText.h"

#include <QScopeGuard>
#include <QTest>

using brontel::response::BodyKind;

Q_DECLARE_METATYPE(BodyKind)

class TestBodyKind : public QObject
{
    Q_OBJECT

private slots:
    void charsets_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("declared") << QByteArray("text/html; charset=GBK") << QByteArray("<p>") << QByteArray("GBK");
        QTest::newRow("declared, quoted, any case")
            << QByteArray("text/plain;CHARSET=\"shift_jis\"") << QByteArray("x") << QByteArray("Shift_JIS");
        QTest::newRow("declared beats meta and BOM")
            << QByteArray("text/html; charset=Big5") << QByteArray("\xef\xbb\xbf<meta charset=\"gbk\">")
            << QByteArray("Big5");
        QTest::newRow("meta charset") << QByteArray("text/html")
                                      << QByteArray("<html><head><meta charset=\"gb2312\"></head>")
                                      << QByteArray("GB2312");
        QTest::newRow("meta http-equiv, no content type")
            << QByteArray() << QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">")
            << QByteArray("windows-1252");
        QTest::newRow("meta past the first kilobyte is not looked for")
            << QByteArray("text/html") << QByteArray(1100, ' ') + "<meta charset=\"gbk\">" << QByteArray("UTF-8");
        QTest::newRow("meta in plain text is text") << QByteArray("text/plain") << QByteArray("<meta charset=\"gbk\">")
                                                    << QByteArray("UTF-8");
        QTest::newRow("UTF-16LE mark") << QByteArray("text/plain") << QByteArray("\xff\xfeh\0", 4)
                                       << QByteArray("UTF-16LE");
        QTest::newRow("UTF-16BE mark") << QByteArray() << QByteArray("\xfe\xff\0h", 4) << QByteArray("UTF-16BE");
        QTest::newRow("JSON is UTF-8 whatever it says")
            << QByteArray("application/json; charset=GBK") << QByteArray("{}") << QByteArray("UTF-8");
        QTest::newRow("+json is UTF-8") << QByteArray("application/problem+json; charset=latin1") << QByteArray("{}")
                                        << QByteArray("UTF-8");
        QTest::newRow("a charset nobody knows") << QByteArray("text/plain; charset=x-nonsense") << QByteArray("x")
                                                << QByteArray("UTF-8");
        QTest::newRow("nothing said") << QByteArray("text/plain") << QByteArray("x") << QByteArray("UTF-8");
    }

    void charsets()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, charset);
        QCOMPARE(brontel::response::charsetOf(contentType, head), charset);
    }

    void kinds_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<BodyKind>("kind");
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        const QByteArray utf8 = QStringLiteral("中文页面，一些文字。\n").toUtf8().repeated(20);
        QTest::newRow("PNG, typed") << QByteArray("image/png") << png << QByteArray() << BodyKind::Picture;
        QTest::newRow("PNG behind a lying text type") << QByteArray("text/plain") << png << QByteArray()
                                                      << BodyKind::Picture;
        QTest::newRow("JPEG, untyped") << QByteArray() << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10)
                                       << QByteArray() << BodyKind::Picture;
        QTest::newRow("GIF") << QByteArray() << QByteArray("GIF89a\x01\0\x01\0", 10) << QByteArray()
                             << BodyKind::Picture;
        QTest::newRow("WebP") << QByteArray() << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << QByteArray()
                              << BodyKind::Picture;
        QTest::newRow("bitmap") << QByteArray() << QByteArray("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14)
                                << QByteArray() << BodyKind::Picture;
        QTest::newRow("text starting with BM") << QByteArray() << QByteArray("BMW and other cars\n") << QByteArray()
                                               << BodyKind::Text;
        QTest::newRow("any image type") << QByteArray("image/x-icon") << QByteArray("??") << QByteArray()
                                        << BodyKind::Picture;
        QTest::newRow("SVG is text") << QByteArray("image/svg+xml") << QByteArray("<svg/>") << QByteArray()
                                     << BodyKind::Text;
        QTest::newRow("octet-stream") << QByteArray("application/octet-stream") << QByteArray("abc") << QByteArray()
                                      << BodyKind::Binary;
        QTest::newRow("PDF") << QByteArray("application/pdf") << QByteArray("%PDF-1.7") << QByteArray()
                             << BodyKind::Binary;
        QTest::newRow("NUL byte, untyped") << QByteArray() << QByteArray("a\0b", 3) << QByteArray()
                                           << BodyKind::Binary;
        QTest::newRow("NUL byte behind a text type") << QByteArray("text/plain") << QByteArray("a\0b", 3)
                                                     << QByteArray() << BodyKind::Binary;
        QTest::newRow("UTF-16 has NUL bytes") << QByteArray("text/plain") << QByteArray("\xff\xfeh\0i\0", 6)
                                              << QByteArray("UTF-16LE") << BodyKind::Text;
        QTest::newRow("mostly not UTF-8") << QByteArray() << QByteArray("\xc4\xe3\xba\xc3\xb0\xa1").repeated(50)
                                          << QByteArray("UTF-8") << BodyKind::Binary;
        QTest::newRow("the same bytes declared GBK")
            << QByteArray("text/html; charset=GBK") << QByteArray("\xc4\xe3\xba\xc3\xb0\xa1").repeated(50)
            << QByteArray("GBK") << BodyKind::Text;
        QTest::newRow("UTF-8 Chinese") << QByteArray() << utf8 << QByteArray("UTF-8") << BodyKind::Text;
        QTest::newRow("a sequence cut at the end of what was looked at")
            << QByteArray() << "abc" + QStringLiteral("中").toUtf8().left(2) << QByteArray("UTF-8")
            << BodyKind::Text;
        QTest::newRow("control characters") << QByteArray() << QByteArray("\x01\x02\x03\x04 abc") << QByteArray()
                                            << BodyKind::Binary;
        QTest::newRow("tabs, line ends, escapes") << QByteArray() << QByteArray("a\tb\r\n\x1b[1mc\f")
                                                  << QByteArray() << BodyKind::Text;
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray() << BodyKind::Text;
    }

    void kinds()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, charset);
        QFETCH(BodyKind, kind);
        QCOMPARE(brontel::response::kindOf(contentType, head, charset), kind);
    }

    void hexDump()
    {
        QCOMPARE(brontel::display::hexDump(QByteArrayView("\x89PNG\r\n")),
                 QStringLiteral("00000000  89 50 4e 47 0d 0a                                 |.PNG..|\n"));
        const QByteArray bytes("0123456789abcdef\x7f\x80 ~", 20);
        QCOMPARE(brontel::display::hexDump(bytes),
                 QStringLiteral("00000000  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66  |0123456789abcdef|\n"
                                "00000010  7f 80 20 7e                                       |.. ~|\n"));
        QCOMPARE(brontel::display::hexDump(QByteArrayView()), QString());
    }

    // The lines the view writes itself, in both languages.
    void noticesInBothLanguages()
    {
        using brontel::LanguageManager;
        const auto chinese = qScopeGuard([] { LanguageManager::instance().setLanguage(0); });
        const QByteArray bytes(100, '\x01');
        QVERIFY(brontel::display::binaryText(bytes, 100).startsWith(
            QStringLiteral("[二进制内容，100 B（100 字节）：以下是十六进制；保存响应 (Ctrl+S) 可得到原始字节]\n\n")));
        LanguageManager::instance().setLanguage(1);
        QVERIFY(brontel::display::binaryText(bytes, 100).startsWith(
            QStringLiteral("[Binary body, 100 B (100 bytes), in hex below; Save Response (Ctrl+S) gets the bytes]\n\n")));
        QVERIFY(brontel::display::binaryText(bytes, 200000, QStringLiteral("[Cannot show the picture: x]"))
                    .startsWith(QStringLiteral("[Cannot show the picture: x]\n[Binary body, 195.3 KB (200000 bytes): "
                                               "the first 100 B in hex below; Save Response (Ctrl+S) gets all of it]")));
        QVERIFY(brontel::display::cutNotice(brontel::display::Cut::Indent, 1).contains(
            QStringLiteral("Raw shows and finds the whole body")));
    }

    void statusLines_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("line");
        QTest::newRow("the server's phrase") << 201 << "Created" << "201 Created";
        QTest::newRow("its own words") << 200 << "Fine Thanks" << "200 Fine Thanks";
        QTest::newRow("no phrase (HTTP/2): the standard one") << 404 << "" << "404 Not Found";
        QTest::newRow("standard 204") << 204 << "" << "204 No Content";
        QTest::newRow("standard 418") << 418 << "" << "418 I'm a teapot";
        QTest::newRow("standard 500") << 500 << " " << "500 Internal Server Error";
        QTest::newRow("a code without a phrase") << 299 << "" << "299";
        QTest::newRow("control characters") << 200 << "O\x01K" << "200 O K";
    }

    void statusLines()
    {
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(QString, line);
        QCOMPARE(brontel::response::statusLine(status, reason), line);
    }
};

QTEST_GUILESS_MAIN(TestBodyKind)
#include "tst_body_kind.moc"
