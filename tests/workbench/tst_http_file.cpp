// Reading and writing .http files: requests, titles, variables, bodies and
// body files; the line a bad file is named by; any bytes read without harm.
#include "core/httpfile/HttpFile.h"

#include <QRandomGenerator>
#include <QTest>

using namespace brontel::httpfile;

// Checks the path a request takes from text to use: read() turns text into a File of requests and
// variables, variables() resolves the definitions against each other, fill() puts the values into
// a text, and write() turns a request back into text that read() must accept. The last tests take
// a request to a HistoryEntry and back through toEntry() and fromEntry(). Slots ending in _data
// supply rows to the slot of the same name, matched by column name in QFETCH, so the two must
// change together. Each test builds its own File, so the order of the slots doesn't matter.
// Problem is declared as a metatype here because it is used as a column type.
Q_DECLARE_METATYPE(brontel::httpfile::Problem)

class TestHttpFile : public QObject
{
    Q_OBJECT

private slots:
    void readsRequests()
    {
        // The line ends are mixed on purpose: the first line ends in CR LF, the others in LF, and
        // both must be taken.
        const QString text = QStringLiteral("@host = example.com\r\n"
                                            "@base = https://{{host}}/v1\n"
                                            "\n"
                                            "### Items\n"
                                            "GET {{base}}/items HTTP/1.1\n"
                                            "Accept: application/json\n"
                                            "# a comment among the headers\n"
                                            "X-Name:  值 \n"
                                            "\n"
                                            "###\n"
                                            "# @name create\n"
                                            "POST {{base}}/items\n"
                                            "Content-Type: application/json\n"
                                            "\n"
                                            "{\n"
                                            "  \"name\": \"x\"\n"
                                            "\n"
                                            "}\n"
                                            "\n"
                                            "\n"
                                            "### From a file\n"
                                            "PUT https://h/up\n"
                                            "\n"
                                            "< ./body.json\n"
                                            "###\n"
                                            "// a URL alone is a GET; in a body a comment is body text\n"
                                            "https://h/plain\n");
        File file;
        int line = 0;
        QCOMPARE(read(text, file, &line), Problem::None);
        QCOMPARE(file.requests.size(), 4);
        const Request& items = file.requests.at(0);
        QCOMPARE(items.title, QStringLiteral("Items"));
        QCOMPARE(items.method, QStringLiteral("GET"));
        QCOMPARE(items.url, QStringLiteral("{{base}}/items"));
        // The comment line between the two headers is gone, and the spaces around the value are
        // trimmed: "X-Name:  值 " comes back as "X-Name: 值".
        QCOMPARE(items.headers, QStringLiteral("Accept: application/json\nX-Name: 值"));
        QCOMPARE(items.body, QString());
        QCOMPARE(items.line, 5);
        const Request& create = file.requests.at(1);
        // Its "###" line carries no title, so the "# @name" line supplies one.
        QCOMPARE(create.title, QStringLiteral("create"));
        // The blank line inside the body is kept, while the two blank lines before the next "###"
        // are dropped.
        QCOMPARE(create.body, QStringLiteral("{\n  \"name\": \"x\"\n\n}"));
        QCOMPARE(file.requests.at(2).title, QStringLiteral("From a file"));
        QCOMPARE(file.requests.at(2).bodyFile, QStringLiteral("./body.json"));
        QCOMPARE(file.requests.at(3).method, QStringLiteral("GET"));
        QCOMPARE(file.requests.at(3).url, QStringLiteral("https://h/plain"));

        // The file's variables, filled from each other; the file's own
        // before the given ones; an undefined name left and named.
        const auto values = variables(file, {{QStringLiteral("host"), QStringLiteral("given")},
                                             {QStringLiteral("port"), QStringLiteral("8080")}});
        QStringList undefined;
        QCOMPARE(fill(items.url + QStringLiteral("?p={{port}}&t={{ token }}&u={{token}}"), values, &undefined,
                      nullptr),
                 QStringLiteral("https://example.com/v1/items?p=8080&t={{ token }}&u={{token}}"));
        // "{{ token }}" and "{{token}}" are the same name, and it is reported once although the
        // text has it twice.
        QCOMPARE(undefined, QStringList{QStringLiteral("token")});
    }

    void namesTheBadLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Problem>("problem");
        QTest::addColumn<int>("line");
        // The definition and the blank line before it are valid, so the reported line is 3 and not
        // 1.
        QTest::newRow("not a request line") << "@a = 1\n\nfetch the thing\n" << Problem::NotARequestLine << 3;
        QTest::newRow("an unknown method") << "### x\nGRAB https://h/\n" << Problem::NotARequestLine << 2;
        QTest::newRow("a header without a colon") << "GET https://h/\nAccept application/json\n"
                                                  << Problem::HeaderWithoutColon << 2;
    }

    void namesTheBadLine()
    {
        QFETCH(QString, text);
        QFETCH(Problem, problem);
        QFETCH(int, line);
        File file;
        // A request is put in beforehand so that the size check after the failed read means
        // something: an append would make it 2, a cleared list 0.
        file.requests.append(Request());
        int at = 0;
        QCOMPARE(read(text, file, &at), problem);
        QCOMPARE(at, line);
        QCOMPARE(file.requests.size(), 1); // nothing half-read
    }

    void writesWhatItReads()
    {
        // The last two fields are the body file and the line. Only one of the two body forms is
        // set in a request, and the DELETE has neither, nor a title, so empty fields must survive
        // the round trip too.
        const QList<Request> requests{
            {QStringLiteral("Create"), QStringLiteral("POST"), QStringLiteral("https://{{host}}/items"),
             QStringLiteral("Content-Type: application/json\nX-A: 1"),
             QStringLiteral("{\n  \"a\": \"中文\"\n}"), QString(), 0},
            {QString(), QStringLiteral("DELETE"), QStringLiteral("https://h/x"), QString(), QString(),
             QString(), 0},
            {QStringLiteral("Upload"), QStringLiteral("PUT"), QStringLiteral("https://h/up"), QString(),
             QString(), QStringLiteral("./photo.png"), 0},
        };
        QString text;
        // The outputs are joined with nothing between them, so what write() gives must keep one
        // request's body from running into the next request.
        for (const Request& request : requests)
            text += write(request);
        File file;
        QCOMPARE(read(text, file), Problem::None);
        QCOMPARE(file.requests.size(), requests.size());
        // The line is not compared: it is 0 in the requests built here, while read() sets it from
        // the position in the text.
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const Request& got = file.requests.at(i);
            QCOMPARE(got.title, requests.at(i).title);
            QCOMPARE(got.method, requests.at(i).method);
            QCOMPARE(got.url, requests.at(i).url);
            QCOMPARE(got.headers, requests.at(i).headers);
            QCOMPARE(got.body, requests.at(i).body);
            QCOMPARE(got.bodyFile, requests.at(i).bodyFile);
        }
    }

    // Any text, cut and spliced from a real file and from random bytes, is
    // read or refused, never more.
    void anyTextIsReadWithoutHarm()
    {
        const QString sample =
            QStringLiteral("@h = x\n### A\nGET https://{{h}}/a\nA: 1\n\nbody {{h}}\n###\nPOST "
                           "https://h\n\n< ./f\n# @name n\n");
        // The fixed seed gives the same 3000 texts on every run, so a failure can be repeated.
        QRandomGenerator random(45);
        for (int round = 0; round < 3000; ++round) {
            QString text;
            // The upper bound is exclusive: 1 to 11 pieces.
            const int pieces = random.bounded(1, 12);
            for (int p = 0; p < pieces; ++p) {
                if (random.bounded(3) == 0) {
                    // About one piece in three is noise of 0 to 19 characters from U+0001 to
                    // U+2FFF. The length is drawn once, when the loop starts.
                    for (int c = random.bounded(20); c > 0; --c)
                        text += QChar(char16_t(random.bounded(1, 0x3000)));
                } else {
                    // A slice starts anywhere in the sample and is 1 to 39 characters long; mid()
                    // cuts it short at the sample's end. Slices therefore break off inside braces,
                    // headers and separators.
                    const int from = random.bounded(int(sample.size()));
                    text += sample.mid(from, random.bounded(1, 40));
                }
            }
            File file;
            int line = 0;
            // When the text is accepted, nothing is compared: it is enough that resolving and
            // filling come to an end without a crash.
            if (read(text, file, &line) == Problem::None) {
                const Variables values = variables(file);
                for (const Request& request : std::as_const(file.requests))
                    fill(request.url + request.body, values, nullptr, nullptr);
            } else {
                // A refusal must name a line that exists. "a\nb" has one line end, so 1 and 2 are
                // allowed. Only \n is counted, so a reader that also took a lone CR as a line end
                // could go past the limit.
                QVERIFY(line >= 1 && line <= text.count(u'\n') + 1);
            }
        }
    }

    // Variables that name others are filled; a loop, a value that grows
    // past its bound or a chain too deep is a fault (nothing built for it),
    // handed on to every variable that names it, and a text that names one
    // is not filled.
    void variablesAreBoundedBeforeTheyAreBuilt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("faultIn");
        // Faults travel through the rows as int, so VariableFault needs no metatype of its own.
        const int none = VariableFault::None;
        QTest::newRow("plain") << "@a = 1\n@b = {{a}}{{a}}\n"
                               << "b"
                               << "11" << none << QString();
        QTest::newRow("named before it is defined") << "@c = {{d}}!\n@d = 1\n"
                                                    << "c"
                                                    << "1!" << none << QString();
        QTest::newRow("undefined stays") << "@a = {{nope}}\n"
                                         << "a"
                                         << "{{nope}}" << none << QString();
        QTest::newRow("itself") << "@a = {{a}}\n"
                                << "a" << QString() << int(VariableFault::Loop) << "a";
        QTest::newRow("itself, doubling") << "@a = {{a}}{{a}}\n"
                                          << "a" << QString() << int(VariableFault::Loop) << "a";
        // The row asks for b but expects a to be blamed: following a leads to b and back to a, and
        // b's fault carries the name where the loop was found.
        QTest::newRow("through another") << "@a = x{{b}}\n@b = {{a}}y\n"
                                         << "b" << QString() << int(VariableFault::Loop) << "a";
        // c is not part of the loop, it only names a variable that is. It gets the same fault,
        // still blamed on a.
        QTest::newRow("naming a loop") << "@a = {{a}}\n@c = {{a}}\n"
                                       << "c" << QString() << int(VariableFault::Loop) << "a";
        QTest::newRow("spaced braces") << "@a = {{ a }}\n"
                                       << "a" << QString() << int(VariableFault::Loop) << "a";
        // Each doubling is small; twenty-one of them are 2 MB.
        QString doubling = QStringLiteral("@v0 = x\n");
        // v0 is one character and each step doubles it, so vN has 2^N: v20 has 1,048,576
        // characters and v21 has 2,097,152.
        for (int i = 1; i <= 21; ++i)
            doubling += QStringLiteral("@v%1 = {{v%2}}{{v%2}}\n").arg(i).arg(i - 1);
        QTest::newRow("doubling past 1 MB")
            << doubling << "v21" << QString() << int(VariableFault::TooLarge) << "v21";
        // The same text as the row before: the fault in v21 must not spoil v20, whose 1,048,576
        // characters still have to be accepted.
        QTest::newRow("doubling within") << doubling << "v20" << QString(1 << 20, u'x') << none << QString();
        // Defined from its far end, each filled on the way down.
        QString chain = QStringLiteral("@c0 = end\n");
        // Prepending puts c100 first and c0 last, so resolving c100 has to go down through a
        // hundred names not yet resolved. In the other order each would find the one below it
        // done.
        for (int i = 1; i <= 100; ++i)
            chain.prepend(QStringLiteral("@c%1 = {{c%2}}\n").arg(i).arg(i - 1));
        // c20 needs only twenty steps to reach "end", and must get its value although c100 in the
        // same text fails.
        QTest::newRow("a chain within") << chain << "c20"
                                        << "end" << none << QString();
        // The last column is empty because the depth limit may be met at some name on the way
        // down; the test then skips the check of the blamed name.
        QTest::newRow("a chain too deep")
            << chain << "c100" << QString() << int(VariableFault::TooDeep) << QString();
    }

    void variablesAreBoundedBeforeTheyAreBuilt()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(int, fault);
        QFETCH(QString, faultIn);
        File file;
        // Each row's text ends with a line end, so the request added here starts on a line of its
        // own.
        QCOMPARE(read(text + QStringLiteral("GET http://h/\n"), file), Problem::None);
        const Variables values = variables(file, {{QStringLiteral("host"), QStringLiteral("echo")}});
        QCOMPARE(int(values.faults.value(name).kind), fault);
        if (fault == VariableFault::None) {
            QCOMPARE(values.values.value(name), value);
            // The value must also arrive through fill(). In the undefined row "[{{a}}]" becomes
            // "[{{nope}}]", which shows that a leftover name is no fault.
            QCOMPARE(fill(QStringLiteral("[{{%1}}]").arg(name), values, nullptr, nullptr),
                     QStringLiteral("[%1]").arg(value));
            return;
        }
        // A faulty variable has no entry at all, rather than an empty value that could be filled
        // in unnoticed.
        QVERIFY(!values.values.contains(name));
        if (!faultIn.isEmpty())
            QCOMPARE(values.faults.value(name).name, faultIn);
        // A text that names it is not filled; one that does not is.
        VariableFault found;
        const QString text2 = QStringLiteral("{{host}} {{%1}}").arg(name);
        // It is all or nothing: {{host}} has a value, yet it stays unfilled as well because the
        // other name in the text is faulty.
        QCOMPARE(fill(text2, values, nullptr, &found), text2);
        QCOMPARE(int(found.kind), fault);
        VariableFault none2;
        QCOMPARE(fill(QStringLiteral("{{host}}"), values, nullptr, &none2), QStringLiteral("echo"));
        QVERIFY(!none2);
    }

    // A text that names a large value many times is not built either.
    void aTextIsBoundedToo()
    {
        File file;
        // One million characters is below the 1,048,576 accepted for a single variable, so the
        // variable itself is good and only the text that repeats it goes too far.
        QCOMPARE(read(QStringLiteral("@big = %1\nGET http://h/\n").arg(QString(1000 * 1000, u'b')), file),
                 Problem::None);
        const Variables values = variables(file);
        VariableFault fault;
        const QString text = QStringLiteral("{{big}}").repeated(100);
        // Filled, this would be 100 million characters. The text comes back unchanged, and the
        // fault names the variable.
        QCOMPARE(fill(text, values, nullptr, &fault), text);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(fault, (VariableFault{VariableFault::TooLarge, QStringLiteral("big")}));
    }

    // A body is written inline only when it reads back as itself: each row
    // that says so is written and read again, and is the same body.
    void aBodyInlineReadsBackAsItself_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("inlined");
        QTest::newRow("json") << "{\"a\": [1, 2]}" << true;
        QTest::newRow("paragraphs") << "first\n\nsecond\n  indented" << true;
        QTest::newRow("xml") << "<root>\n<a>1</a>\n</root>" << true;
        QTest::newRow("a comment-like line") << "# not a comment\n// nor this" << true;
        // Compare with the row for a request after an empty line: the same GET line is body text
        // directly below "x" and starts a request once a blank line precedes it.
        QTest::newRow("a method word, not after an empty line") << "x\nGET http://h/evil" << true;
        QTest::newRow("a separator") << "a\n### not a separator\n# @name hijack\nGET http://h/evil" << false;
        QTest::newRow("a request after an empty line") << "a\n\nGET http://h/evil" << false;
        QTest::newRow("a request line first") << "POST http://h/evil" << false;
        QTest::newRow("a file") << "< /etc/passwd" << false;
        QTest::newRow("a file among lines") << "a\n< ./innocent.txt\nb" << false;
        QTest::newRow("a file with variables") << "<@ ./body.json" << false;
        QTest::newRow("a handler") << "{}\n> {% client.global.set(\"t\", 1) %}" << false;
        QTest::newRow("an output") << "{}\n>> out.json" << false;
        QTest::newRow("CR LF") << "--X\r\nContent-Disposition: form-data; name=\"f\"\r\n\r\nv\r\n--X--"
                               << false;
        // Reading drops blank lines at the end of a body, so "{}\n" would come back as "{}".
        QTest::newRow("a last line end") << "{}\n" << false;
        QTest::newRow("empty lines at the end") << "{}\n\n  " << false;
        QTest::newRow("an empty first line") << "\n{}" << false;
    }

    void aBodyInlineReadsBackAsItself()
    {
        QFETCH(QString, body);
        QFETCH(bool, inlined);
        QCOMPARE(readsBackInline(body), inlined);
        if (!inlined)
            return;
        Request request;
        request.method = QStringLiteral("POST");
        request.url = QStringLiteral("http://h/");
        request.body = body;
        File file;
        QCOMPARE(read(write(request), file), Problem::None);
        // A count of 1 shows that no line of the body was taken as the start of another request.
        QCOMPARE(file.requests.size(), 1);
        QCOMPARE(file.requests.constFirst().body, body);
        // The body must come back as text, not as a reference to a file.
        QVERIFY(file.requests.constFirst().bodyFile.isEmpty());
    }

    // A request as the editors take it: the query as rows only when the rows
    // give it back exactly, a body file found beside the .http file.
    void theEditorsTakeWhatGoesOutUnchanged_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("shownUrl");
        QTest::addColumn<QString>("query");
        QTest::newRow("rows") << QStringLiteral("http://h/a?x=1&y=2") << QStringLiteral("http://h/a")
                              << QStringLiteral("x=1&y=2");
        // The query is taken out from between path and fragment, so writing back has to put it in
        // before "#top", not at the end.
        QTest::newRow("a fragment stays") << QStringLiteral("{{base}}/a?x=1#top")
                                          << QStringLiteral("{{base}}/a#top") << QStringLiteral("x=1");
        // When rows can't reproduce the query, the URL keeps it whole and the rows stay empty, as
        // in the next row with its empty part between the two "&".
        QTest::newRow("a plus would change")
            << QStringLiteral("http://h/?q=a+b") << QStringLiteral("http://h/?q=a+b") << QString();
        QTest::newRow("empty parts would go")
            << QStringLiteral("http://h/?a=1&&b=2") << QStringLiteral("http://h/?a=1&&b=2") << QString();
        QTest::newRow("no query") << QStringLiteral("http://h/") << QStringLiteral("http://h/") << QString();
    }

    void theEditorsTakeWhatGoesOutUnchanged()
    {
        QFETCH(QString, url);
        QFETCH(QString, shownUrl);
        QFETCH(QString, query);
        Request request;
        request.method = QStringLiteral("GET");
        request.url = url;
        const brontel::HistoryEntry entry = toEntry(request, QStringLiteral("/srv/api"));
        QCOMPARE(entry.url, shownUrl);
        QCOMPARE(entry.params, query);
        // The entry holds the query twice, as text and as rows, and the two must agree.
        QCOMPARE(brontel::query::join(entry.paramRows), query);
        // And written back, the same URL.
        QCOMPARE(fromEntry(entry, QString(), QString(), QStringLiteral("/srv/api")).url, url);

        request.bodyFile = QStringLiteral("./data/body.json");
        // The relative path is resolved against the folder given, and its "./" disappears.
        QCOMPARE(toEntry(request, QStringLiteral("/srv/api")).bodyFile,
                 QStringLiteral("/srv/api/data/body.json"));
        brontel::HistoryEntry saved = entry;
        saved.bodyFile = QStringLiteral("/srv/api/data/body.json");
        // Going back, a body file inside the folder is written relative to it, with "./" in front.
        QCOMPARE(fromEntry(saved, QString(), QString(), QStringLiteral("/srv/api")).bodyFile,
                 QStringLiteral("./data/body.json"));
        // From a folder that doesn't contain the body file, the absolute path is kept.
        QCOMPARE(fromEntry(saved, QString(), QString(), QStringLiteral("/elsewhere")).bodyFile,
                 QStringLiteral("/srv/api/data/body.json"));
    }
};

// This main creates no application object, so a test added here can't rely on one, or on an event
// loop.
QTEST_APPLESS_MAIN(TestHttpFile)
#include "tst_http_file.moc"
