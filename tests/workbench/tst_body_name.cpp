// The name proposed when a response body is saved.
#include "workbench/BodyName.h"

#include <QTest>

using brontel::save::plainName;
using brontel::save::proposedName;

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
        QTest::newRow("folders and dots stripped") << QByteArray("attachment; filename=\"../../etc/.passwd\"")
                                                   << "https://h/x" << QByteArray() << "passwd";
        QTest::newRow("Windows folders") << QByteArray("attachment; filename=\"C:\\\\Windows\\\\evil.exe\"")
                                         << "https://h/x" << QByteArray() << "evil.exe";
        QTest::newRow("control characters and reserved ones")
            << QByteArray("attachment; filename=\"a\rb\x01<c>|d?.txt\"") << "https://h/x" << QByteArray()
            << "abcd.txt";
        QTest::newRow("RFC 5987 filename* first")
            << QByteArray("attachment; filename=\"plain.txt\"; filename*=UTF-8''%E2%82%AC%20rates.txt")
            << "https://h/x" << QByteArray() << "€ rates.txt";
        QTest::newRow("filename* in Latin-1") << QByteArray("attachment; filename*=iso-8859-1'en'caf%E9.txt")
                                              << "https://h/x" << QByteArray() << "café.txt";
        QTest::newRow("filename* with a folder") << QByteArray("attachment; filename*=UTF-8''..%2F..%2Fx.sh")
                                                 << "https://h/x" << QByteArray() << "x.sh";
        QTest::newRow("only dots falls back to the URL")
            << QByteArray("attachment; filename=\"...\"") << "https://h/files/data.csv" << QByteArray()
            << "data.csv";
        QTest::newRow("URL path, percent-encoded")
            << QByteArray() << "https://h/img/logo%20big.png" << QByteArray("image/png") << "logo big.png";
        QTest::newRow("URL path with .. is one segment")
            << QByteArray() << "https://h/a/../..%2F..%2Fsecret" << QByteArray() << "secret";
        QTest::newRow("no extension: from the type")
            << QByteArray() << "https://h/api/items?page=2" << QByteArray("application/json; charset=utf-8")
            << "items.json";
        QTest::newRow("nothing: response")
            << QByteArray() << "https://h/" << QByteArray("text/html") << "response.html";
        QTest::newRow("unknown type, no extension")
            << QByteArray() << "https://h/" << QByteArray("x/y") << "response";
        QTest::newRow("vendor JSON type")
            << QByteArray("inline") << "https://h/v" << QByteArray("application/vnd.api+json") << "v.json";
    }

    void proposedNames()
    {
        QFETCH(QByteArray, disposition);
        QFETCH(QString, url);
        QFETCH(QByteArray, type);
        QTEST(proposedName(disposition, QUrl(url), type), "name");
    }

    void plainNames()
    {
        QCOMPARE(plainName(QStringLiteral("..\\a/b\\..c")), QStringLiteral("c"));
        QCOMPARE(plainName(QStringLiteral(" . ")), QString());
        QCOMPARE(plainName(QString(300, u'x')).size(), 200);
    }
};

QTEST_APPLESS_MAIN(TestBodyName)
#include "tst_body_name.moc"
