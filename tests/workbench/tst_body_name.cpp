// The name proposed when a response body is saved.
#include "core/save/BodyName.h"

#include <QTest>

using brontel::save::plainName;
using brontel::save::proposedName;

// Checks how a file name is made for a saved body and how a doubtful name is made usable.
// proposedName() tries the Content-Disposition header, then the last segment of the URL's path,
// then the word response, and adds an extension from the content type when the name has none.
// plainName() is tested on its own as the cleaning step: it drops folders, control and invisible
// characters, and limits the length. The expected names are compared exactly, except for long
// ones, where limits and properties are checked. No file is written.
class TestBodyName : public QObject
{
    Q_OBJECT

private slots:
    void proposedNames_data()
    {
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("filename") << QByteArray("attachment; filename=\"report 2024.pdf\"") << "https://h/dl"
                                  << QByteArray("application/pdf") << "report 2024.pdf";
        // Only the last component counts, and its leading dot goes too, so a server cannot propose
        // a hidden file.
        QTest::newRow("folders and dots stripped") << QByteArray("attachment; filename=\"../../etc/.passwd\"")
                                                   << "https://h/x" << QByteArray() << "passwd";
        // Two layers of escaping: the literal puts two backslashes into the header, and the quoted
        // string there turns each pair into one. What is left is a Windows path, cut at its last
        // backslash.
        QTest::newRow("Windows folders") << QByteArray("attachment; filename=\"C:\\\\Windows\\\\evil.exe\"")
                                         << "https://h/x" << QByteArray() << "evil.exe";
        QTest::newRow("control characters and reserved ones")
            << QByteArray("attachment; filename=\"a\rb\x01<c>|d?.txt\"") << "https://h/x" << QByteArray()
            << "abcd.txt";
        // filename* wins even though it comes second. It names its own charset, and %E2%82%AC is
        // the euro sign in UTF-8.
        QTest::newRow("RFC 5987 filename* first")
            << QByteArray("attachment; filename=\"plain.txt\"; filename*=UTF-8''%E2%82%AC%20rates.txt")
            << "https://h/x" << QByteArray() << "€ rates.txt";
        // The lone byte e9 is not valid UTF-8, so it is read as Latin-1. The next row spells the
        // same letter as c3 a9, which is valid and read as UTF-8.
        QTest::newRow("a raw Latin-1 filename") << QByteArray("attachment; filename=\"caf\xe9.txt\"") << "https://h/dl"
                                                << QByteArray() << QStringLiteral("café.txt");
        QTest::newRow("a raw UTF-8 filename") << QByteArray("attachment; filename=\"caf\xc3\xa9.txt\"") << "https://h/dl"
                                              << QByteArray() << QStringLiteral("café.txt");
        QTest::newRow("filename* in Latin-1") << QByteArray("attachment; filename*=iso-8859-1'en'caf%E9.txt")
                                              << "https://h/x" << QByteArray() << "café.txt";
        // Percent escapes have to be decoded before folders are cut off. The other way round, %2F
        // would turn into a slash after the check.
        QTest::newRow("filename* with a folder") << QByteArray("attachment; filename*=UTF-8''..%2F..%2Fx.sh")
                                                 << "https://h/x" << QByteArray() << "x.sh";
        // A header name that cleaning leaves empty counts as no name, and the URL is asked next.
        QTest::newRow("only dots falls back to the URL")
            << QByteArray("attachment; filename=\"...\"") << "https://h/files/data.csv" << QByteArray()
            << "data.csv";
        QTest::newRow("URL path, percent-encoded")
            << QByteArray() << "https://h/img/logo%20big.png" << QByteArray("image/png") << "logo big.png";
        // The last segment is decoded to ../../secret and then cut again, so escaped slashes in a
        // URL do no more than those in a header.
        QTest::newRow("URL path with .. is one segment")
            << QByteArray() << "https://h/a/../..%2F..%2Fsecret" << QByteArray() << "secret";
        // The query is not part of the name, and the charset parameter does not get in the way of
        // finding .json from the type.
        QTest::newRow("no extension: from the type")
            << QByteArray() << "https://h/api/items?page=2" << QByteArray("application/json; charset=utf-8")
            << "items.json";
        QTest::newRow("nothing: response")
            << QByteArray() << "https://h/" << QByteArray("text/html") << "response.html";
        QTest::newRow("unknown type, no extension")
            << QByteArray() << "https://h/" << QByteArray("x/y") << "response";
        // A disposition without a file name leaves the choice to the URL, and the +json ending is
        // enough to give .json for a vendor's type.
        QTest::newRow("vendor JSON type")
            << QByteArray("inline") << "https://h/v" << QByteArray("application/vnd.api+json") << "v.json";
    }

    void proposedNames()
    {
        QFETCH(QByteArray, disposition);
        QFETCH(QString, url);
        QFETCH(QByteArray, type);
        // QTEST fetches the expected value from the named column itself, so that column needs no
        // QFETCH.
        QTEST(proposedName(disposition, QUrl(url), type), "name");
    }

    void plainNames()
    {
        // Both kinds of slash separate folders, whatever system the test runs on: the last part is
        // ..c, and its dots are stripped.
        QCOMPARE(plainName(QStringLiteral("..\\a/b\\..c")), QStringLiteral("c"));
        QCOMPARE(plainName(QStringLiteral(" . ")), QString());
        QCOMPARE(plainName(QString(300, u'x')).size(), 200);
    }

    void namesAFileSystemTakes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        // Dots and spaces have to be stripped together. Removing one kind and then the other, once
        // each, would leave something of such a mixture.
        QTest::newRow("dot space dot") << ". ." << "";
        QTest::newRow("dot space dot dot") << ". .." << "";
        // Windows drops dots and spaces at the end of a name, so they are removed beforehand.
        QTest::newRow("trailing dot and space") << "report.pdf. " << "report.pdf";
        QTest::newRow("C1 controls") << "a\u009fb\u0085c" << "abc";
        // The override makes the rest display backwards, so that an .exe could look like a text
        // file.
        QTest::newRow("bidirectional override") << "evil\u202etxt.exe" << "eviltxt.exe";
        QTest::newRow("other bidirectional controls") << "a\u200e\u200f\u2066\u2069\u061cb" << "ab";
        QTest::newRow("CON") << "CON" << "_CON";
        // Windows reserves device names in any case and with an extension added, so the part
        // before the first dot is compared, and an underscore takes the name out of the reserved
        // set.
        QTest::newRow("nul.txt") << "nul.txt" << "_nul.txt";
        QTest::newRow("COM1") << "COM1" << "_COM1";
        QTest::newRow("LPT1.tar.gz") << "LPT1.tar.gz" << "_LPT1.tar.gz";
        QTest::newRow("not a device") << "CONSOLE.txt" << "CONSOLE.txt";
        QTest::newRow("COM without a digit") << "COMX" << "COMX";
        QTest::newRow("invisible and separator characters")
            << QStringLiteral("a\u200bb\u2028c\ufeffd\u00ade\u2029.txt") << "abcde.txt";
        QTest::newRow("only a zero-width space") << QStringLiteral("\u200b") << "";
        // The prefix counts: 255 bytes with it.
        const QString longDevice = QStringLiteral("CON.") + QString(83, QChar(0x4e2d)) + QStringLiteral("xx");
        // The name alone is exactly 255 bytes: 4 for CON and its dot, 83 × 3 = 249 for the Chinese
        // characters, 2 for xx. The underscore makes it 256, so one x has to go: 88 characters
        // with 254 bytes remain behind the prefix.
        QTest::newRow("a long name after a device name") << longDevice << QStringLiteral("_") + longDevice.left(88);
    }

    void namesAFileSystemTakes()
    {
        QFETCH(QString, name);
        QTEST(plainName(name), "plain");
    }

    // Names from the server that would reach the folder itself or its
    // parent fall back to "response".
    void namesThatAreNoFileFallBack_data()
    {
        QTest::addColumn<QByteArray>("disposition");
        QTest::addColumn<QString>("url");
        QTest::newRow("filename \". .\"") << QByteArray("attachment; filename=\". .\"") << "https://h/";
        QTest::newRow("filename \". ..\"") << QByteArray("attachment; filename=\". ..\"") << "https://h/";
        // The segment decodes to dot, space, dot, which cleans to nothing, just like the header
        // rows above.
        QTest::newRow("URL .%20.") << QByteArray() << "https://h/a/.%20.";
        QTest::newRow("only a zero-width space") << QByteArray("attachment; filename=\"\xe2\x80\x8b\"") << "https://h/";
    }

    void namesThatAreNoFileFallBack()
    {
        QFETCH(QByteArray, disposition);
        QFETCH(QString, url);
        // The content type is empty, so no extension is added and the bare word is expected.
        QCOMPARE(proposedName(disposition, QUrl(url), QByteArray()), QStringLiteral("response"));
    }

    // At most 255 bytes of UTF-8 (the common file-name limit), cut between
    // whole characters, the extension kept.
    void longNamesAreCutBetweenCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("extension");
        QTest::newRow("200 Chinese characters") << QString(200, QChar(0x6587)) << "";
        // The leading a shifts the surrogate pairs by one unit, so a cut at 200 units would fall
        // inside a pair. In bytes, 1 + 63 × 4 = 253 fits the limit, while one more emoji would
        // make 257.
        QTest::newRow("a and 150 emoji") << QStringLiteral("a") + QStringLiteral("😀").repeated(150) << "";
        // The extension's 5 bytes come out of the limit first: 250 are left, enough for 83
        // characters of 3 bytes, 254 bytes in all.
        QTest::newRow("Chinese with an extension") << QString(120, QChar(0x6587)) + QStringLiteral(".json")
                                                   << ".json";
    }

    void longNamesAreCutBetweenCharacters()
    {
        QFETCH(QString, name);
        QFETCH(QString, extension);
        // The same name goes in directly and percent-encoded through a header, and both results
        // must keep the same rules.
        for (const QString& result :
             {plainName(name), proposedName("attachment; filename*=UTF-8''" + QUrl::toPercentEncoding(name),
                                            QUrl(QStringLiteral("https://h/")), QByteArray())}) {
            QVERIFY(result.toUtf8().size() <= 255);
            // The lower bound catches a cut that is correct but throws away far more than it has
            // to.
            QVERIFY(result.toUtf8().size() > 240);
            QCOMPARE(QString::fromUtf8(result.toUtf8()), result); // no half of a surrogate pair
            // What stands before the extension has to be an unchanged beginning of the original
            // name.
            QVERIFY(name.startsWith(result.left(result.size() - extension.size())));
            QVERIFY(result.endsWith(extension));
        }
    }
};

// The functions under test need no application object and no event loop.
QTEST_APPLESS_MAIN(TestBodyName)
#include "tst_body_name.moc"
