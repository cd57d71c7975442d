// The curl test tables, kept out of the test class's file: moc misreads
// single quotes inside raw string literals.
#include "tst_curl_cases.h"

#include <QTest>

// Adds rows to the table of the data function that calls it, which must have declared seven
// columns beforehand in the order the header names: text, apart from the bool for insecure. Order
// and type have to match for a row to be taken as meant. The last two values are whole commands,
// so the order of options, the blanks and the kind of quotes are part of what a row fixes.
void addWordRows()
{
    // GET is curl's own default, so neither command has a -X, and the body "ignored" appears in
    // neither.
    QTest::newRow("GET leaves the body out") << "GET"
                                             << "https://h/get"
                                             << ""
                                             << "ignored" << false << R"(curl "https://h/get")"
                                             << R"(curl "https://h/get")";
    // Fixes the order of the parts: -X, then -H, -d, -k for insecure, and the URL last. The quotes
    // of the JSON are written \" in both forms, because both wrap it in double quotes.
    QTest::newRow("POST with header, JSON body, SSL")
        << "POST"
        << "https://h/post"
        << "Content-Type: application/json"
        << "{\"key\": \"value\"}" << true
        << R"(curl -X POST -H "Content-Type: application/json" -d "{\"key\": \"value\"}" -k "https://h/post")"
        << R"(curl -X POST -H "Content-Type: application/json" -d "{\"key\": \"value\"}" -k "https://h/post")";
    // A line is split at its first colon and both halves are trimmed, so "  A  :  b:c  " gives the
    // name A and the value b:c with its own colon kept. Empty lines, a line without a colon and a
    // line with nothing before the colon give no -H.
    QTest::newRow("header blanks and a second colon") << "GET"
                                                      << "u"
                                                      << "  A  :  b:c  \n\nno colon\n: nameless"
                                                      << "" << false << R"(curl -H "A: b:c" "u")"
                                                      << R"(curl -H "A: b:c" "u")";
    // The body goes as the tool sends it, blanks and all.
    QTest::newRow("blank body goes as typed") << "POST"
                                              << "u"
                                              << ""
                                              << "  \n \n"
                                              << false << "curl -X POST -d \"  \n \n\" \"u\""
                                              << "curl -X POST -d \"  \n \n\" \"u\"";
    // Neither the blanks nor the line break call for single quotes: the break stands as it is
    // inside the double quotes.
    QTest::newRow("blanks around a body kept") << "PUT"
                                               << "u"
                                               << ""
                                               << " x \n" << false << "curl -X PUT -d \" x \n\" \"u\""
                                               << "curl -X PUT -d \" x \n\" \"u\"";
    // A method without a body sends none, whatever its editor holds.
    QTest::newRow("HEAD with body") << "HEAD"
                                    << "u"
                                    << ""
                                    << " x " << false << R"(curl -X HEAD "u")"
                                    << R"(curl -X HEAD "u")";
    // -X DELETE has to stay although the body goes, since curl without it would send a GET.
    QTest::newRow("DELETE with body") << "DELETE"
                                      << "u"
                                      << ""
                                      << "id=1" << false << R"(curl -X DELETE "u")"
                                      << R"(curl -X DELETE "u")";
    QTest::newRow("OPTIONS with body") << "OPTIONS"
                                       << "u"
                                       << ""
                                       << "id=1" << false << R"(curl -X OPTIONS "u")"
                                       << R"(curl -X OPTIONS "u")";
    // Lines of one name go as the tool sends them: joined.
    QTest::newRow("two Cookie lines") << "GET"
                                      << "u"
                                      << "Cookie: sid=abc\nX-A: 1\ncookie: theme=dark"
                                      << "" << false << R"(curl -H "Cookie: sid=abc; theme=dark" -H "X-A: 1" "u")"
                                      << R"(curl -H "Cookie: sid=abc; theme=dark" -H "X-A: 1" "u")";
    // Values of a repeated name are joined with a comma, 1 and 2 giving "1, 2", while the Cookie
    // lines above are joined with a semicolon. That row also shows that names are matched without
    // regard to case and that the joined header keeps the place and spelling of its first line.
    QTest::newRow("a repeated name") << "GET"
                                     << "u"
                                     << "X-Dup: 1\nX-Dup: 2"
                                     << "" << false << R"(curl -H "X-Dup: 1, 2" "u")"
                                     << R"(curl -H "X-Dup: 1, 2" "u")";
    // The leading blank is kept inside the quotes. The POSIX form needs -g because curl otherwise
    // reads braces in a URL as a list of alternatives, and {{host}} would not reach it as typed.
    QTest::newRow("untrimmed URL, placeholders kept") << "GET"
                                                      << " http://{{host}}/get"
                                                      << ""
                                                      << "" << false << R"(curl -g " http://{{host}}/get")"
                                                      << R"(curl " http://{{host}}/get")";
    // For POSIX a double quote alone does not force single quotes: a"b is written a\"b inside
    // double quotes.
    QTest::newRow("double quote in a header") << "GET"
                                              << "u"
                                              << R"(X-Q: a"b)"
                                              << "" << false << R"(curl -H "X-Q: a\"b" "u")"
                                              << R"(curl -H "X-Q: a"b" "u")";
    // Inside double quotes bash would expand $5, so the POSIX form changes to single quotes. These
    // cannot hold a single quote, so it's becomes it'\''s: close, an escaped quote, open again. To
    // cmd a dollar means nothing, and its form stays in double quotes with \" for the inner ones.
    QTest::newRow("dollar in the body goes in single quotes")
        << "POST"
        << "u"
        << ""
        << R"({"price": "$5", "it's": 1})" << false
        << "curl -X POST -d '{\"price\": \"$5\", \"it'\\''s\": 1}' \"u\""
        << R"(curl -X POST -d "{\"price\": \"$5\", \"it's\": 1}" "u")";
    // The \n here is a backslash and an n, as the literal is raw. Both the backquote, which starts
    // a command in bash, and the backslash make the POSIX form take single quotes, where neither
    // has a meaning.
    QTest::newRow("backquote and backslash in a header") << "GET"
                                                         << "u"
                                                         << R"(X-C: `id` \n)"
                                                         << "" << false << R"(curl -H 'X-C: `id` \n' "u")"
                                                         << R"(curl -H "X-C: `id` \n" "u")";
    // In the POSIX form the semicolon is curl's way to send a header with no value; "X-Empty:"
    // would tell curl to remove the header instead.
    QTest::newRow("empty header value") << "GET"
                                        << "u"
                                        << "X-Empty:"
                                        << "" << false << R"(curl -H "X-Empty;" "u")"
                                        << R"(curl -H "X-Empty: " "u")";
    // With -d curl would take the text after @ as the name of a file and send its contents, so
    // --data-raw is used, which gives @ no meaning.
    QTest::newRow("body starting with @")
        << "POST"
        << "u"
        << ""
        << "@/etc/passwd" << false << R"(curl -X POST --data-raw "@/etc/passwd" "u")"
        << R"(curl -X POST --data-raw "@/etc/passwd" "u")";
    // The same -g as for placeholders: without it curl would read [] as a range and {x} as a list.
    QTest::newRow("brackets in the URL") << "GET"
                                         << "http://h/a?ids[]=1&m={x}"
                                         << ""
                                         << "" << false << R"(curl -g "http://h/a?ids[]=1&m={x}")"
                                         << R"(curl "http://h/a?ids[]=1&m={x}")";
    // curl takes -H "@…" as a file to read headers from, so such a line is dropped whole and the
    // next one still goes out.
    QTest::newRow("header name starting with @") << "GET"
                                                 << "u"
                                                 << "@hdr: x\nX-A: 1"
                                                 << "" << false << R"(curl -H "X-A: 1" "u")"
                                                 << R"(curl -H "X-A: 1" "u")";
    // Placed bare at the end, this URL would be taken for the option -K with the file /tmp/x. As
    // the argument of --url it cannot be read as an option.
    QTest::newRow("URL starting with -") << "GET"
                                         << "-K/tmp/x"
                                         << ""
                                         << "" << false << R"(curl --url "-K/tmp/x")"
                                         << R"(curl --url "-K/tmp/x")";
    // An interactive bash expands ! even inside double quotes, so the POSIX form takes single
    // quotes for it.
    QTest::newRow("bang in the URL") << "GET"
                                     << "http://h/a?x=!y"
                                     << ""
                                     << "" << false << R"(curl 'http://h/a?x=!y')"
                                     << R"(curl "http://h/a?x=!y")";
}

// These rows hold input and no expected command: what goes in is what has to come out at the other
// end. The caller must have declared five text columns, and the query carries its own question
// mark or is empty.
void addRoundTripRows()
{
    // The body contains )" after "echo hi", which would end a plain raw literal early, hence the
    // delimiter x. If the shell expanded the text, $5 would normally vanish and $(id) would turn
    // into the output of that command.
    QTest::newRow("dollar and command substitution") << "POST"
                                                     << ""
                                                     << "X-Price"
                                                     << "$5 $(id)"
                                                     << R"x({"price": "$5", "cmd": "$(echo hi)"})x";
    QTest::newRow("backquotes") << "PUT"
                                << ""
                                << "X-Tick"
                                << "`uname`"
                                << "`uname` and `id`";
    // The \t and \n in the path are two characters each. A step that decoded escapes would turn
    // them into a tab and a line break, and one that halved backslashes would spoil \\d in the
    // body.
    QTest::newRow("backslashes") << "PATCH"
                                 << ""
                                 << "X-Path"
                                 << R"(C:\temp\new)"
                                 << R"({"re": "\\d+\n"})";
    QTest::newRow("bang") << "POST"
                          << ""
                          << "X-Bang"
                          << "wow!"
                          << "hello!world !!";
    // Neither kind of quote can wrap these texts without some escaping, whichever one is chosen.
    QTest::newRow("both quote kinds") << "POST"
                                      << ""
                                      << "X-Quote"
                                      << R"(say "hi" it's)"
                                      << R"({"it's": "a \"q\""})";
    // The dollar asks for single quotes and the text has one of its own, so both rules of quoting
    // meet in one value.
    QTest::newRow("single quote with dollar") << "DELETE"
                                              << ""
                                              << "X-Mix"
                                              << "it's $HOME"
                                              << "";
    // curl strips line breaks from a file given to -d, not from text, so this break has to arrive.
    QTest::newRow("line break in body") << "POST"
                                        << ""
                                        << "X-Plain"
                                        << "v"
                                        << "line one\nline two";
    QTest::newRow("non-ASCII") << "POST"
                               << ""
                               << "X-Text"
                               << "naïve"
                               << "{\"名称\": \"值 ✓\"}";
    QTest::newRow("empty header value") << "GET"
                                        << ""
                                        << "X-Empty"
                                        << ""
                                        << "";
    // Here the shell and curl both have something to misread: & and $HOME in the shell, [] and {x}
    // in curl's own URL patterns.
    QTest::newRow("brackets and dollar in URL") << "GET"
                                                << "?ids[]=1&p=$HOME&b={x}"
                                                << "X-A"
                                                << "1"
                                                << "";
    // If this were taken as a file name, the contents of that file would be sent, or nothing, in
    // place of these 14 characters.
    QTest::newRow("body starting with @") << "POST"
                                          << ""
                                          << "X-A"
                                          << "1"
                                          << "@/etc/hostname";
}
