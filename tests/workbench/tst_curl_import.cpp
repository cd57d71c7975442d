// Reading a curl command back into a request: shell words as bash and cmd
// read them, curl's options, what is left out, and the export read back.
#include "core/curl/CurlCommand.h"
#include "core/curl/CurlImport.h"
#include "core/curl/ShellWords.h"
#include "core/multipart/Multipart.h"

#include <QProcess>
#include <QTest>

using namespace brontel::curl;

namespace {
// One word for bash: in single quotes.
QString quotedForBash(QString text)
{
    // A single-quoted word cannot hold a single quote, so each one closes the word, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}
} // namespace

// Three kinds of check share this class. Tables of commands go through import() and are compared
// field by field with what is expected; splitCommand() is compared with the words a real bash
// reports; and requests exported with build() are imported again and must come back equal. The
// bash comparisons need /bin/bash on the machine that runs the tests.
class TestCurlImport : public QObject
{
    Q_OBJECT

private slots:
    // A file as the whole body is named for the caller to read; among
    // other data it is left out.
    void dataFiles_data()
    {
        // "file" is the name handed to the caller, empty when no file may stand as the whole body.
        // "leftOut" is the list joined with a comma and a blank.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("dropsLineEnds");
        QTest::addColumn<QString>("leftOut");
        QTest::newRow("--data-binary") << "curl --data-binary @a.bin h"
                                       << "a.bin" << false << "--data-binary @a.bin";
        // Only plain -d asks the caller to drop line ends from the file; --data-binary and --json
        // in the rows around it keep the bytes. The left-out text shows the word after the shell's
        // quotes are gone, hence no quotes around my file.txt.
        QTest::newRow("-d") << "curl -d @'my file.txt' h"
                            << "my file.txt" << true << "-d @my file.txt";
        QTest::newRow("--json") << "curl --json @j.json h"
                                << "j.json" << false << "--json @j.json";
        // A body that mixes typed text and a file cannot be given as one file name, so the file is
        // only named as left out. Two files, and a file meant for the query with -G, end the same
        // way.
        QTest::newRow("among other data") << "curl -d a=1 -d @f h"
                                          << "" << false << "-d @f";
        QTest::newRow("two files") << "curl -d @f -d @g h"
                                   << "" << false << "-d @f, -d @g";
        QTest::newRow("with -G") << "curl -G -d @f h"
                                 << "" << false << "-d @f";
        // --data-raw gives @ no meaning, so "@f" is the body itself: no file and nothing left out.
        QTest::newRow("--data-raw is text") << "curl --data-raw @f h"
                                            << "" << false << "";
    }

    void dataFiles()
    {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(bool, dropsLineEnds);
        QFETCH(QString, leftOut);
        Imported request;
        QCOMPARE(import(command, request), ImportError::None);
        QCOMPARE(request.bodyFile, file);
        QCOMPARE(request.bodyFileDropsLineEnds, dropsLineEnds);
        QCOMPARE(request.leftOut.join(QStringLiteral(", ")), leftOut);
        // When a file was taken, bodyFileSpelt must hold the same text as its left-out entry, so
        // the two can be matched with each other.
        if (!file.isEmpty())
            QCOMPARE(request.bodyFileSpelt, leftOut);
    }

    void commands_data()
    {
        // The values streamed in each row must follow this order and these types. "headers" holds
        // one header to a line, and "leftOut" is the joined list.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("insecure");
        QTest::addColumn<QString>("leftOut");

        // Only the scheme is added; no slash or other part of the address is touched.
        QTest::newRow("bare URL gets curl's scheme") << "curl example.com/x"
                                                     << "GET"
                                                     << "http://example.com/x"
                                                     << ""
                                                     << "" << false << "";
        QTest::newRow("browser bash form, several lines")
            << "curl 'https://api.example/v1/items?page=2' \\\n  -H 'accept: application/json' \\\n"
               "  -H $'x-note: it\\'s\\tfine' \\\n  --data-raw $'{\"a\":\"\\u00e9\\\\n\"}' \\\n  --compressed"
            << "POST"
            << "https://api.example/v1/items?page=2"
            << "accept: application/json\nx-note: it's\tfine"
            << "{\"a\":\"é\\n\"}" << false << "";
        // cmd removes the carets first, so ^\^"a^\^" becomes \"a\", and the program's own reading
        // of quotes then gives "a". A caret at the end of a line joins it with the next one, here
        // across \r\n.
        QTest::newRow("browser cmd form")
            << "curl ^\"https://api.example/v1^\" ^\r\n  -H ^\"accept: */*^\" ^\r\n"
               "  --data-raw ^\"^{^\\^\"a^\\^\":1^}^\" ^\r\n  --compressed"
            << "POST"
            << "https://api.example/v1"
            << "accept: */*"
            << "{\"a\":1}" << false << "";
        // ann:pw in Base64 is YW5uOnB3. --json stands for the data and two headers, which follow
        // the authorisation line, and it makes the request a POST.
        QTest::newRow("basic authorisation and json")
            << "curl -u ann:pw --json '{\"a\":1}' https://h/x"
            << "POST"
            << "https://h/x"
            << "Authorization: Basic YW5uOnB3\nContent-Type: application/json\nAccept: application/json"
            << "{\"a\":1}" << false << "";
        // In q=a b&c only the part after the first equals sign is encoded, giving q=a+b%26c. In
        // =x/y the leading sign only says that there is no name, so x%2fy is left. The plain -d
        // goes in as it is, and & joins the three in their order.
        QTest::newRow("-G with urlencoded data")
            << "curl -G https://h/search --data-urlencode 'q=a b&c' --data-urlencode '=x/y' -d n=1"
            << "GET"
            << "https://h/search?q=a+b%26c&x%2fy&n=1"
            << ""
            << "" << false << "";
        // The three pieces are joined with & in the order given, whichever option brought them.
        // $'line1\nline2' holds a real line break, which stays in the body.
        QTest::newRow("several data joined, data makes POST")
            << "curl https://h -d a=1 --data-binary $'line1\\nline2' --data-raw @not-a-file"
            << "POST"
            << "https://h"
            << ""
            << "a=1&line1\nline2&@not-a-file" << false << "";
        // In -sSLkXPUT the letters are read one by one until X, which takes the rest, PUT, as its
        // argument; k on the way sets insecure. -HX-A:1 works alike, and the header comes out with
        // a blank after its colon.
        QTest::newRow("short options together, attached argument") << "curl -sSLkXPUT -HX-A:1 https://h"
                                                                   << "PUT"
                                                                   << "https://h"
                                                                   << "X-A: 1"
                                                                   << "" << true << "";
        // A semicolon at the end asks for a header with an empty value, so X-Empty: is kept. A
        // bare colon asks for the header not to be sent, so Accept: leaves no line, and it is not
        // reported either.
        QTest::newRow("empty header and removed header") << "curl -H 'X-Empty;' -H 'Accept:' https://h"
                                                         << "GET"
                                                         << "https://h"
                                                         << "X-Empty:"
                                                         << "" << false << "";
        // Lines the network layer writes of its own cannot be taken out or
        // sent empty: named as not taken (it said all was taken, and sent them).
        QTest::newRow("removing the network layer's lines")
            << "curl -H 'Host:' -H 'Accept-Language:' -H 'Host;' -H 'X-Gone:' -H 'User-Agent:' https://h"
            << "GET"
            << "https://h"
            << ""
            << "" << false << "-H Host:, -H Accept-Language:, -H Host;, -H User-Agent:";
        // Each option becomes the header line it stands for. The two -b values share one Cookie
        // line, joined with a semicolon and a blank, because they contain an equals sign; without
        // one the argument is a file name, as in the rows below.
        QTest::newRow("agent, referer, bearer, cookies")
            << "curl -A ua/1 -e https://from/ --oauth2-bearer T0K -b 'a=1' -b 'b=2' https://h"
            << "GET"
            << "https://h"
            << "User-Agent: ua/1\nReferer: https://from/\nAuthorization: Bearer T0K\nCookie: a=1; b=2"
            << "" << false << "";
        // A cookie file is named as not taken, and never read as a body
        // (its name lost its first letter and went out as a body file).
        QTest::newRow("a cookie file") << "curl -X POST -b xjar.txt https://h"
                                       << "POST"
                                       << "https://h"
                                       << ""
                                       << "" << false << "-b xjar.txt";
        // The same without -X shows that the cookie file does not change the method either: it
        // stays GET.
        QTest::newRow("a cookie file with GET") << "curl -b cookies.txt https://h"
                                                << "GET"
                                                << "https://h"
                                                << ""
                                                << "" << false << "-b cookies.txt";
        QTest::newRow("-I") << "curl -I https://h"
                            << "HEAD"
                            << "https://h"
                            << ""
                            << "" << false << "";
        // Options count wherever they stand, so -X after the address still sets the method.
        QTest::newRow("--url and options after it") << "curl --url https://h/x -X DELETE"
                                                    << "DELETE"
                                                    << "https://h/x"
                                                    << ""
                                                    << "" << false << "";
        // Double quotes do not stop bash from expanding $PATHX, $(date) or `id`. Nothing is run or
        // looked up here: the text stays as typed, and each kind of expansion is named so that the
        // user knows the request may differ from what the shell would send.
        QTest::newRow("shell expansions taken literally")
            << "curl \"https://h/$PATHX\" -H \"X-T: $(date)\" -d `id`"
            << "POST"
            << "https://h/$PATHX"
            << "X-T: $(date)"
            << "`id`" << false << "$PATHX, $(…), `…`";
        // Each option that points at a file is named, -K without its argument and the others with
        // it. The method is still POST because data was asked for, though the body stays empty.
        QTest::newRow("files are never read")
            << "curl -d @body.json -H @hdrs -K cfg -b jar.txt --data-urlencode n@f https://h"
            << "POST"
            << "https://h"
            << ""
            << "" << false << "-d @body.json, -H @hdrs, -K, -b jar.txt, --data-urlencode n@f";
        // The body stays empty because form fields travel in request.form, which forms() checks.
        QTest::newRow("a form is a POST") << "curl -F a=1 https://h/x"
                                          << "POST"
                                          << "https://h/x"
                                          << ""
                                          << "" << false << "";
        // An explicit -X wins over the POST that a form implies. The method in brackets tells
        // which one will not send the form.
        QTest::newRow("a form on a GET is said") << "curl -X GET -F a=1 https://h/x"
                                                 << "GET"
                                                 << "https://h/x"
                                                 << ""
                                                 << "" << false << "-F (GET)";
        // -T implies PUT. It is named without its file here, unlike the @ files, whose names are
        // part of the entry.
        QTest::newRow("an upload is a PUT") << "curl -T up.bin https://h/x"
                                            << "PUT"
                                            << "https://h/x"
                                            << ""
                                            << "" << false << "-T";
        // With -G the data goes into the address and no longer asks for a POST, so it agrees with
        // -I. Without -G the same pair is an error; see "HEAD and data" in
        // commandsItCannotRead_data().
        QTest::newRow("-G turns data into the query of a HEAD") << "curl -I -d a=1 -G https://h/x"
                                                                << "HEAD"
                                                                << "https://h/x?a=1"
                                                                << ""
                                                                << "" << false << "";
        // The body stays in its editor, and the method that will not send
        // it is named.
        QTest::newRow("a body on a DELETE is said") << "curl -X DELETE -d id=1 https://h/x"
                                                    << "DELETE"
                                                    << "https://h/x"
                                                    << ""
                                                    << "id=1" << false << "-d (DELETE)";
        // The option is named as it was typed, --data-raw here and -d in the row before, with the
        // method that gets in its way.
        QTest::newRow("a body on an OPTIONS is said") << "curl --data-raw x -X OPTIONS https://h/x"
                                                      << "OPTIONS"
                                                      << "https://h/x"
                                                      << ""
                                                      << "x" << false << "--data-raw (OPTIONS)";
        // Blanks and a "$ " in front of the command are skipped, so a line copied together with
        // its prompt can be read.
        QTest::newRow("documentation's prompt") << "  $ curl -X PUT https://h/x"
                                                << "PUT"
                                                << "https://h/x"
                                                << ""
                                                << "" << false << "";
        QTest::newRow("curl.exe") << "curl.exe -H \"X-A: 1\" https://h/x"
                                  << "GET"
                                  << "https://h/x"
                                  << "X-A: 1"
                                  << "" << false << "";
        // The shell sees four backslashes between a and d. Inside double quotes each pair stands
        // for one, so two reach the body, and \" becomes a plain quote.
        QTest::newRow("POSIX backslashes inside double quotes")
            << "curl -d \"{\\\"re\\\": \\\"a\\\\\\\\d\\\"}\" https://h/p"
            << "POST"
            << "https://h/p"
            << ""
            << "{\"re\": \"a\\\\d\"}" << false << "";
        // The backslash stops the expansion, so $TOKEN is ordinary text and, unlike $PATHX above,
        // is not named as left out.
        QTest::newRow("escaped dollar") << "curl -H \"Authorization: Bearer \\$TOKEN\" https://h/p"
                                        << "GET"
                                        << "https://h/p"
                                        << "Authorization: Bearer $TOKEN"
                                        << "" << false << "";
        QTest::newRow("a caret in a URL") << "curl https://h/a^b"
                                          << "GET"
                                          << "https://h/a^b"
                                          << ""
                                          << "" << false << "";
        // The emoji takes two UTF-16 units in a QString. Both have to pass through the $'…'
        // reading together, or the character is broken.
        QTest::newRow("emoji typed inside $'…'") << "curl --data-raw $'{\"face\":\"😀\"}' https://h/p"
                                                 << "POST"
                                                 << "https://h/p"
                                                 << ""
                                                 << "{\"face\":\"😀\"}" << false << "";
        // A long option with its value after an equals sign is not split: the whole word is named,
        // and X:1 does not become a header.
        QTest::newRow("unknown option and --name=value") << "curl --frobnicate --header=X:1 https://h"
                                                         << "GET"
                                                         << "https://h"
                                                         << ""
                                                         << "" << false << "--frobnicate, --header=X:1";
        // The method falls back to GET, and the one asked for is named, so the change does not go
        // unnoticed.
        QTest::newRow("a method the selector has not") << "curl -X PURGE https://h"
                                                       << "GET"
                                                       << "https://h"
                                                       << ""
                                                       << "" << false << "-X PURGE";
    }

    void commands()
    {
        QFETCH(QString, command);
        Imported request;
        QCOMPARE(import(command, request), ImportError::None);
        // QTEST fetches the column of that name and compares it, so the names here must match
        // those in commands_data().
        QTEST(request.method, "method");
        QTEST(request.url, "url");
        QTEST(request.headers, "headers");
        QTEST(request.body, "body");
        QTEST(request.insecure, "insecure");
        QTEST(request.leftOut.join(QStringLiteral(", ")), "leftOut");
        // A body file may appear only when the command has an @ or -T in it. This catches another
        // argument, such as a cookie file's name, being taken for one.
        QVERIFY2(request.bodyFile.isEmpty() || command.contains(u'@') ||
                     command.contains(QLatin1String("-T")),
                 qPrintable(request.bodyFile));
    }

    // The words of a POSIX command are the words bash hands a program
    // (bash is asked, in a UTF-8 locale, as a user's terminal has one).
    // The words bash hands a program for each command, asked of bash once
    // (in a UTF-8 locale, as a user's terminal has one).
    static QList<QStringList> bashWords(const QStringList& commands)
    {
        // "set --" makes the words of a command the script's own arguments without running it, and
        // printf then writes each one followed by a NUL, which no shell word can contain. The line
        // break after %1 matters: a command ending in a comment would otherwise swallow the
        // printf. A last item of the bytes 1, 2, 3 marks the end of each command.
        QString script;
        for (const QString& command : commands)
            script +=
                QStringLiteral("set -- %1\nprintf '%s\\0' \"$@\"; printf '\\1\\2\\3\\0'\n").arg(command);
        QProcess bash;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        bash.setProcessEnvironment(env);
        bash.start(QStringLiteral("/bin/bash"), {QStringLiteral("-c"), script});
        // The result is not looked at: if bash did not run, the list comes out too short and the
        // callers' comparisons fail.
        bash.waitForFinished(30000);
        QList<QStringList> all;
        QStringList words;
        const QStringList parts = QString::fromUtf8(bash.readAllStandardOutput()).split(QChar(0));
        // The output ends with a NUL, so the last part of the split is an empty string that is no
        // word; the loop stops before it. Empty parts earlier on are real, empty words and are
        // kept.
        for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
            // A test command must not contain a word of exactly these three characters, since it
            // would be taken for the end of the command.
            if (parts.at(i) == QStringLiteral("\1\2\3")) {
                all << words;
                words.clear();
            } else {
                words << parts.at(i);
            }
        }
        return all;
    }
    // value(0) gives an empty list when bash returned nothing, so a comparison fails instead of
    // reading past the end.
    static QStringList bashWords(const QString& command) { return bashWords(QStringList{command}).value(0); }

    void wordsAsBashReadsThem_data()
    {
        // There is no column for the expected words: bash supplies them while the test runs, so a
        // new row needs only a command.
        QTest::addColumn<QString>("command");
        QTest::newRow("emoji inside $'…'") << "curl --data-raw $'{\"face\":\"😀\"}' https://h/p";
        QTest::newRow("unknown escape keeps its backslash") << "curl -d $'\\z\\q' u";
        // Without digits there is no code to convert, and the backslash and letter stay as text:
        // $'a\x' is a\x.
        QTest::newRow("\\x and \\u without hex digits") << "curl -d $'a\\x' -d $'\\u' -d $'\\Ug' u";
        // \cA and \ca both give the byte 1, and \c[ gives the escape character, 27.
        QTest::newRow("control characters") << "curl -d $'\\cA\\ca\\c[' u";
        // Only the quoted part is cut short. What follows it still belongs to the word, so
        // $'@\0rest'x is @x.
        QTest::newRow("a NUL ends the quoted part") << "curl -d $'@\\0rest'x -d $'a\\x00b' -d $'c\\u0000d' u";
        // \303\251 and \xc3\xa9 are the two UTF-8 bytes of é, spelt one at a time. They have to be
        // gathered and decoded together: the word is é three times and then the emoji, not one
        // character for each byte.
        QTest::newRow("bytes spelt in octal and hex")
            << "curl -d $'\\303\\251\\xc3\\xa9\\u00e9\\U0001F600' u";
        QTest::newRow("quotes and question mark") << "curl -d $'\\'\\\"\\?\\\\' u";
        // Inside double quotes the backslash works before a quote, a backslash, a dollar or a
        // backquote, and all four occur here.
        QTest::newRow("backslashes inside double quotes")
            << "curl -d \"{\\\"re\\\": \\\"a\\\\\\\\d\\\"} \\$x \\`\" u";
        QTest::newRow("caret in a URL") << "curl https://h/a^b";
        // The backslash and the line break after it both vanish, leaving the four words curl, -H,
        // "a: 1" and u.
        QTest::newRow("continuations") << "curl \\\n  -H 'a: 1' \\\n  u";
        // ^" is also how cmd's form spells a quote. Within single quotes it is plain text, and the
        // command must still be read as bash reads it.
        QTest::newRow("a caret before a quote inside single quotes") << "curl -d '{\"op\":\"^\"}' https://h/";
        QTest::newRow("carets before cmd's characters inside single quotes")
            << "curl -d 'a^&b^|c^<d^>e^%f^^g' -H 'x: ^' https://h/";
        // In cmd a caret before a line break joins the lines. Here both characters belong to the
        // word and stay in it.
        QTest::newRow("a caret at a line's end inside single quotes") << "curl -d 'a^\nb' https://h/";
        QTest::newRow("carets outside, single quotes elsewhere") << "curl 'https://h/' -d a^^b -d c^%d";
        // A # at the start of a word begins a comment, so only curl and the address are left; the
        // next row has it inside words, where it is an ordinary character.
        QTest::newRow("a comment") << "curl https://h/x # fetch it";
        QTest::newRow("a hash inside a word") << "curl https://h/x#frag a#b";
        // The closing quote must not be taken as the letter that \c works on, or the command would
        // look unbalanced.
        QTest::newRow("\\c before the closing quote") << "curl -d $'\\c' u";
        // $"…" asks bash for a translated text; with none to be found it reads like plain double
        // quotes, and the dollar is dropped.
        QTest::newRow("$\"…\"") << "curl -d $\"x y\" u";
    }

    void wordsAsBashReadsThem()
    {
        QFETCH(QString, command);
        QProcess bash;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        bash.setProcessEnvironment(env);
        QStringList words;
        QStringList literal;
        // The split must succeed before the words are compared. The second list it fills is not
        // checked here.
        QVERIFY(brontel::curl::splitCommand(command, words, literal));
        QCOMPARE(words, bashWords(command));
    }

    // Random commands of the shapes that differed once (carets, quotes of
    // every kind, escapes, comments), each split as bash splits it.
    void randomCommandsAsBashReadsThem()
    {
        // Each piece has its quotes and escapes complete in itself, so pieces can be joined in any
        // order and the command stays balanced. A new piece must keep to that. A bare # is not
        // among them, which leaves comments to the tail added below.
        static const char* const pieces[] = {
            "a",          "b1",       "x=y",    "-d",         "https://h/p", ":",       ",",
            ".",          "/",        "^",      "a^b",        "%",           "'s q'",   "'^\"'",
            "'^&|<>%^^'", "'\\'",     "'#'",    "'\"x\"'",    "'a^\nb'",     "\"d q\"", "\"^\"",
            "\"\\\"\"",   "\"\\$x\"", "\"'\"",  "\"a\\\\b\"", "\"#\"",       "$'\\n'",  "$'\\t\\x41\\101'",
            "$'\\c'",     "$'\\cA'",  "$'\\''", "$'^\"'",     "$\"m n\"",    "\\^",     "\\#",
            "\\\"",       "\\'",      "\\ ",
        };
        const int count = int(std::size(pieces));
        // The seed is fixed, so each run builds the same 300 commands and a failure can be
        // repeated.
        quint32 seed = 20261216;
        auto next = [&seed](int below) {
            // The multiplication may overflow: quint32 wraps around by definition. The lowest bits
            // of such a generator repeat after a few steps, so they are shifted out before the
            // remainder, which lies between 0 and below - 1.
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % quint32(below));
        };
        QStringList commands;
        for (int n = 0; n < 300; ++n) {
            QString command = QStringLiteral("curl 'u'");
            const int words = 1 + next(6);
            for (int w = 0; w < words; ++w) {
                command += QLatin1Char(' ');
                // One to three pieces without a blank between them make one word of mixed quoting,
                // such as a^b's q'"^", which bash reads as the single word a^bs q^.
                const int parts = 1 + next(3);
                for (int p = 0; p < parts; ++p)
                    command += QString::fromUtf8(pieces[next(count)]);
            }
            // About one command in four gets a comment whose quotes and caret must have no effect
            // on the words before it.
            if (next(4) == 0)
                command += QStringLiteral(" # a comment 'with' \"quotes\" ^");
            commands << command;
        }
        // One bash process answers for the whole list, where a process for each command would mean
        // 300 starts.
        const QList<QStringList> expected = bashWords(commands);
        // This fails when bash did not run or stopped half-way, and it keeps expected.at(n) below
        // within range.
        QCOMPARE(expected.size(), commands.size());
        for (int n = 0; n < commands.size(); ++n) {
            QStringList words;
            QStringList literal;
            QVERIFY2(brontel::curl::splitCommand(commands.at(n), words, literal), qPrintable(commands.at(n)));
            // The message shows both readings with bars between the words, so a word split in the
            // wrong place can be seen.
            QVERIFY2(words == expected.at(n),
                     qPrintable(commands.at(n) + QStringLiteral("\nours: ") +
                                words.join(QStringLiteral(" | ")) + QStringLiteral("\nbash: ") +
                                expected.at(n).join(QStringLiteral(" | "))));
        }
    }

    void commandsItCannotRead_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<ImportError>("error");
        QTest::newRow("unbalanced single quote") << "curl 'https://h" << ImportError::UnbalancedQuote;
        QTest::newRow("unbalanced double quote") << "curl \"https://h" << ImportError::UnbalancedQuote;
        QTest::newRow("unbalanced $'") << "curl $'https://h" << ImportError::UnbalancedQuote;
        QTest::newRow("no URL") << "curl -H 'X: 1'" << ImportError::NoUrl;
        // An option at the end of the line has no word left to take. The two rows after it check
        // the same for -X and for a long option.
        QTest::newRow("data without its argument") << "curl https://h -d" << ImportError::MissingArgument;
        QTest::newRow("-X without its argument")
            << "curl https://h -H 'X: 1' -X" << ImportError::MissingArgument;
        QTest::newRow("long option without its argument")
            << "curl https://h --header" << ImportError::MissingArgument;
        // -I asks for HEAD while -d asks for a body to be posted. The rows below pair other
        // options that each want a way of sending of their own, and none is preferred silently.
        QTest::newRow("HEAD and data") << "curl -I -d a=1 https://h" << ImportError::TwoMethods;
        QTest::newRow("data and a form") << "curl -d a -F b=1 https://h" << ImportError::TwoMethods;
        QTest::newRow("a query and a form") << "curl -G -d a -F b=1 https://h" << ImportError::TwoMethods;
        QTest::newRow("an upload and HEAD") << "curl -T f -I https://h" << ImportError::TwoMethods;
        // The first word has to be the program's name in full: a longer word that begins with curl
        // does not do, and neither does an address with curl at its end.
        QTest::newRow("not curl") << "curly https://h" << ImportError::NotCurl;
        QTest::newRow("a URL") << "https://h/curl x" << ImportError::NotCurl;
    }

    void commandsItCannotRead()
    {
        QFETCH(QString, command);
        QFETCH(ImportError, error);
        Imported request;
        // The address is set beforehand to show that a failed import leaves the caller's request
        // as it was.
        request.url = QStringLiteral("untouched");
        QCOMPARE(import(command, request), error);
        QCOMPARE(request.url, QStringLiteral("untouched"));
    }

    void aLargeCommandIsReadWhole()
    {
        // The body is 1024 * 1024 = 1048576 characters inside one pair of quotes. Its length
        // coming back equal shows that nothing was cut off.
        const QString body = QString(QLatin1Char('x')).repeated(1024 * 1024);
        Imported request;
        QCOMPARE(import(QStringLiteral("curl https://h --data-raw '%1'").arg(body), request),
                 ImportError::None);
        QCOMPARE(request.body.size(), body.size());
    }

    // -F and --form-string as curl reads them: the value or the file, the
    // part's type, quotes; what the form cannot carry is named.
    void forms_data()
    {
        // "argument" is what curl itself would get, before any shell quoting. An empty "name"
        // means that the option must produce no part at all.
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("file");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("leftOut");
        QTest::newRow("text") << "-F"
                              << "a=1"
                              << "a"
                              << "1" << false << ""
                              << "";
        QTest::newRow("empty text") << "-F"
                                    << "a="
                                    << "a"
                                    << "" << false << ""
                                    << "";
        // An unquoted semicolon ends the value, so x is kept. What follows is no known attribute
        // and is named, with … standing for the part that was taken.
        QTest::newRow("text ends at ;") << "-F"
                                        << "a=x;y"
                                        << "a"
                                        << "x" << false << ""
                                        << "-F a=…;y";
        QTest::newRow("quoted text") << "-F"
                                     << "a=\"x;\\\"q\\\" \\\\z\";type=text/x"
                                     << "a"
                                     << "x;\"q\" \\z" << false << "text/x"
                                     << "";
        QTest::newRow("leading blanks dropped") << "-F"
                                                << "a=  v"
                                                << "a"
                                                << "v" << false << ""
                                                << "";
        QTest::newRow("file") << "-F"
                              << "f=@/tmp/a.png"
                              << "f"
                              << "/tmp/a.png" << true << ""
                              << "";
        // The type is carried over, but a part has no place for another file name, so that
        // attribute is named. The entry says -F although --form was typed.
        QTest::newRow("file with type and name") << "--form"
                                                 << "f=@a.bin;type=image/png;filename=z.png"
                                                 << "f"
                                                 << "a.bin" << true << "image/png"
                                                 << "-F f=…;filename=z.png";
        // The second semicolon does not begin a new attribute: charset=utf-8 belongs to the type
        // and stays with it, blank included.
        QTest::newRow("type with parameters") << "-F"
                                              << "f=@a.txt;type=text/plain; charset=utf-8"
                                              << "f"
                                              << "a.txt" << true << "text/plain; charset=utf-8"
                                              << "";
        // The quotes are what allow a semicolon and a comma in a path; without them the comma
        // would separate two files, as in "two files in one field".
        QTest::newRow("quoted path") << "-F"
                                     << "f=@\"/t/a;b,c \\\"d\\\".bin\""
                                     << "f"
                                     << "/t/a;b,c \"d\".bin" << true << ""
                                     << "";
        // --form-string gives neither @ nor ;type= a meaning, so the text after the first equals
        // sign is the value unchanged.
        QTest::newRow("form-string is literal") << "--form-string"
                                                << "s=@x;type=y"
                                                << "s"
                                                << "@x;type=y" << false << ""
                                                << "";
        QTest::newRow("Chinese") << "-F"
                                 << "名=值"
                                 << "名"
                                 << "值" << false << ""
                                 << "";
        // A value to be read from a file, several files in one field and an argument without a
        // name have no counterpart in the form. The whole option is named, and no half-filled part
        // is added.
        QTest::newRow("text from a file") << "-F"
                                          << "a=<body.txt"
                                          << ""
                                          << "" << false << ""
                                          << "-F a=<body.txt";
        QTest::newRow("two files in one field") << "-F"
                                                << "f=@a,b"
                                                << ""
                                                << "" << false << ""
                                                << "-F f=@a,b";
        QTest::newRow("no equals sign") << "-F"
                                        << "oops"
                                        << ""
                                        << "" << false << ""
                                        << "-F oops";
    }

    void forms()
    {
        QFETCH(QString, option);
        QFETCH(QString, argument);
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(bool, file);
        QFETCH(QString, type);
        QFETCH(QString, leftOut);
        Imported request;
        // Quoting the argument for bash makes the word splitting hand it over unchanged, so a
        // failure here points at the reading of the form.
        QCOMPARE(
            import(QStringLiteral("curl %1 %2 https://h/up").arg(option, quotedForBash(argument)), request),
            ImportError::None);
        // This holds even when the only part was left out: the request is still a form and a POST.
        QVERIFY(request.sendsForm);
        QCOMPARE(request.method, QStringLiteral("POST"));
        QCOMPARE(request.leftOut.join(QStringLiteral(", ")), leftOut);
        // The rows without a name expect no part. Returning here also keeps first() below from
        // being called on an empty list.
        if (name.isEmpty()) {
            QVERIFY(request.form.isEmpty());
            return;
        }
        QCOMPARE(request.form.size(), 1);
        QCOMPARE(request.form.first(), (brontel::multipart::Part{name, value, file, type}));
    }

    // A form exported and read back gives the same fields; a file part
    // then names the type it went with.
    void formsReadBack()
    {
        using brontel::multipart::Part;
        // The values hold the characters that could end or change a part on the way: a leading @,
        // semicolons, commas, quotes, backslashes, outer blanks, line breaks and shell expansions.
        // Each must survive both the quoting of the form and the quoting of the shell.
        const QList<Part> parts{
            {QStringLiteral("plain"), QStringLiteral("v"), false, QString()},
            {QStringLiteral("hostile"), QStringLiteral("@x;y \"q\" \\z , <w"), false,
             QStringLiteral("text/x")},
            {QStringLiteral("spaces"), QStringLiteral("  both  "), false, QString()},
            {QStringLiteral("lines"), QStringLiteral("a\nb\r\n"), false, QString()},
            {QStringLiteral("名"), QStringLiteral("值 $HOME `id` 'q'"), false, QString()},
            {QStringLiteral("empty"), QString(), false, QString()},
            {QStringLiteral("file"), QStringLiteral("/t/a;b,c \"d\" e\\f.png"), true, QString()},
            {QStringLiteral("typed"), QStringLiteral("/t/x.bin"), true,
             QStringLiteral("application/x-thing")},
        };
        Request original;
        original.method = QStringLiteral("POST");
        original.url = QStringLiteral("https://h/up");
        original.sendsForm = true;
        original.form = parts;
        Imported request;
        // The form is exported for a POSIX shell only; theExportReadsBack() covers both shells,
        // with plain bodies.
        const QString command = build(original, Shell::Posix);
        QCOMPARE(import(command, request), ImportError::None);
        QVERIFY2(request.leftOut.isEmpty(),
                 qPrintable(command + QStringLiteral(" → ") + request.leftOut.join(u',')));
        QCOMPARE(request.form.size(), parts.size());
        for (qsizetype i = 0; i < parts.size(); ++i) {
            // Work on a copy: typeOf() looks at the part as it was entered, and its answer then
            // takes the place of the type.
            Part expected = parts.at(i);
            expected.type = brontel::multipart::typeOf(expected);
            QCOMPARE(request.form.at(i), expected);
        }
    }

    // Any request of the editors, exported in either form and read back,
    // gives the same request.
    void theExportReadsBack_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("headers");
        QTest::addColumn<QString>("body");
        QTest::addColumn<bool>("insecure");
        // The {{…}} placeholders must come back as typed: neither the export nor the import may
        // fill them in or encode them.
        QTest::newRow("plain GET") << "GET"
                                   << "https://{{host}}:{{port}}/get?a=1&b=2"
                                   << "X-A: 1"
                                   << "" << false;
        QTest::newRow("POST with quotes and dollars")
            << "POST"
            << "https://h/p"
            << "X-D: $HOME"
            << "{\"price\": \"$5\", \"cmd\": \"`id`\", \"bang\": \"!\"}" << true;
        // If the export used an option that gives @ a meaning, the import would name a file and
        // the body would come back empty.
        QTest::newRow("body starting with @") << "PUT"
                                              << "https://h/u"
                                              << ""
                                              << "@/etc/passwd" << false;
        // curl itself gives brackets and braces in an address a meaning, so they have to return
        // unchanged along with the backslashes.
        QTest::newRow("backslashes and brackets") << "PATCH"
                                                  << "https://h/a[1]?x={y}"
                                                  << "X-P: C:\\dir"
                                                  << "{\"p\": \"C:\\\\tmp\\\\x\"}" << false;
        QTest::newRow("single quotes") << "POST"
                                       << "https://h"
                                       << "X-S: it's"
                                       << "it's 'quoted'" << false;
        QTest::newRow("line breaks in the body") << "POST"
                                                 << "https://h"
                                                 << ""
                                                 << "a\nb\nc" << false;
        QTest::newRow("Chinese") << "DELETE"
                                 << "https://h/路径"
                                 << "X-Name: 值"
                                 << "" << false;
    }

    void theExportReadsBack()
    {
        QFETCH(QString, method);
        QFETCH(QString, url);
        QFETCH(QString, headers);
        QFETCH(QString, body);
        QFETCH(bool, insecure);
        Request original;
        original.method = method;
        original.url = url;
        original.headers = headers;
        original.body = body;
        original.insecure = insecure;
        // import() is not told which shell a command was written for and has to find out from the
        // text, so each request goes through both forms.
        for (const Shell shell : {Shell::Posix, Shell::Windows}) {
            const QString command = build(original, shell);
            // Without a caret the Windows form cannot be told from a POSIX
            // command, and is read as bash would read it: "\\" is one backslash.
            if (shell == Shell::Windows && command.contains(QLatin1String("\\\\")))
                continue;
            // A fresh request for each shell keeps values of the first round from hiding a loss in
            // the second.
            Imported request;
            QCOMPARE(import(command, request), ImportError::None);
            // Nothing is left out but, at most, what a shell would expand.
            for (const QString& part : std::as_const(request.leftOut))
                QVERIFY2(part.startsWith(u'$') || part.startsWith(u'`'),
                         qPrintable(command + QStringLiteral(" → ") + part));
            QCOMPARE(request.method, method);
            QCOMPARE(request.url, url);
            QCOMPARE(request.headers, headers);
            // A GET is expected back without a body, since the export is not relied on to carry
            // one for it.
            QCOMPARE(request.body, method == QLatin1String("GET") ? QString() : body);
            QCOMPARE(request.insecure, insecure);
        }
    }
};

// The tests run without an application object. waitForFinished() blocks until bash ends and needs
// no event loop; a test that depends on one would need another main.
QTEST_APPLESS_MAIN(TestCurlImport)
#include "tst_curl_import.moc"
