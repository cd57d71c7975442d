// What a body is and how it reads: its charset, whether it is text, a
// picture or bytes, the hex dump of bytes, and the status line's phrase.
#include "core/display/HexDump.h"
#include "core/display/ShownText.h"
#include "core/encoding/Encoding.h"
#include "core/i18n/LanguageManager.h"
#include "core/response/BodyKind.h"
#include "core/response/ResponseFormat.h"
#include "gui/words/ViewWords.h"

#include <QScopeGuard>
#include <QTest>

using brontel::response::BodyKind;

// Feeds content types, raw bytes and status codes to the functions that decide how a response body
// is read and shown, and compares the answers exactly. Most tests are a pair: a slot ending in
// _data lays out named rows, and the slot of the same name without that ending runs once per row
// and fetches the columns. Charset choice, label lookup, decoding and body kind are tested apart,
// with the charset handed to the kind test as a plain column. The rows share no state; the
// interface language, which one test switches and puts back, is the only thing that outlives a
// slot. The macro lets BodyKind travel through those columns as a QVariant.
Q_DECLARE_METATYPE(BodyKind)

class TestBodyKind : public QObject
{
    Q_OBJECT

private slots:
    // Rows for charsets(), which stands further down: a Content-Type value, the first bytes of the
    // body, and the encoding name that must come out. An empty Content-Type stands for a response
    // that sent none.
    void charsets_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("charset");
        QTest::newRow("declared") << QByteArray("text/html; charset=GBK") << QByteArray("<p>") << QByteArray("GBK");
        // The label is matched without regard to case and without its quotes, and the answer comes
        // back in the table's own spelling, Shift_JIS, not in the header's.
        QTest::newRow("declared, quoted, any case")
            << QByteArray("text/plain;CHARSET=\"shift_jis\"") << QByteArray("x") << QByteArray("Shift_JIS");
        QTest::newRow("declared beats meta")
            << QByteArray("text/html; charset=Big5") << QByteArray("<meta charset=\"gbk\">") << QByteArray("Big5");
        // The result is the encoding's name, not the label found: a page that says gb2312 is read
        // as GBK, which covers it and more.
        QTest::newRow("meta charset, a label for GBK")
            << QByteArray("text/html") << QByteArray("<html><head><meta charset=\"gb2312\"></head>")
            << QByteArray("GBK");
        QTest::newRow("meta http-equiv, no content type")
            << QByteArray() << QByteArray("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">")
            << QByteArray("windows-1252");
        // The 1100 spaces push the tag wholly past byte 1024, so the search ends before it and the
        // UTF-8 default stands.
        QTest::newRow("meta past the first kilobyte is not looked for")
            << QByteArray("text/html") << QByteArray(1100, ' ') + "<meta charset=\"gbk\">" << QByteArray("UTF-8");
        // The same tag that decides an HTML page is mere content under text/plain, so it must not
        // be obeyed there.
        QTest::newRow("meta in plain text is text") << QByteArray("text/plain") << QByteArray("<meta charset=\"gbk\">")
                                                    << QByteArray("UTF-8");
        // The length is given because the bytes hold a NUL, at which a plain literal would be cut
        // short. The four bytes are ff fe 68 00: the mark, then an h in little-endian order.
        QTest::newRow("UTF-16LE mark") << QByteArray("text/plain") << QByteArray("\xff\xfeh\0", 4)
                                       << QByteArray("UTF-16LE");
        QTest::newRow("UTF-16BE mark") << QByteArray() << QByteArray("\xfe\xff\0h", 4) << QByteArray("UTF-16BE");
        // JSON is exchanged as UTF-8, so even a charset that is known and well written, GBK here,
        // is passed over for this type.
        QTest::newRow("JSON is UTF-8 whatever it says")
            << QByteArray("application/json; charset=GBK") << QByteArray("{}") << QByteArray("UTF-8");
        QTest::newRow("+json is UTF-8") << QByteArray("application/problem+json; charset=latin1") << QByteArray("{}")
                                        << QByteArray("UTF-8");
        // An unknown label counts as no label: the choice goes on as if nothing had been declared
        // and ends at UTF-8 for plain ASCII bytes.
        QTest::newRow("a charset nobody knows") << QByteArray("text/plain; charset=x-nonsense") << QByteArray("x")
                                                << QByteArray("UTF-8");
        QTest::newRow("nothing said") << QByteArray("text/plain") << QByteArray("x") << QByteArray("UTF-8");

        // A byte-order mark wins over what the header and the page say.
        const struct
        {
            const char* name;
            const char* type;
            // A QByteArray and not a char pointer, so that a row can carry a NUL with an explicit
            // length; the UTF-16LE mark row needs it.
            QByteArray head;
            const char* charset;
        } rows[] = {
            {"UTF-8 mark over a Latin-1 header", "text/plain; charset=iso-8859-1", "\xef\xbb\xbf" "caf\xc3\xa9", "UTF-8"},
            {"UTF-16LE mark over a UTF-16BE header", "text/plain; charset=utf-16be", QByteArray("\xff\xfe\x61\0", 4),
             "UTF-16LE"},
            {"UTF-8 mark over a meta", "text/html", "\xef\xbb\xbf<meta charset=gbk>", "UTF-8"},
            // The HTML prescan.
            {"a meta naming UTF-16 means UTF-8", "text/html", "<meta charset=utf-16><p>", "UTF-8"},
            {"a label crossing byte 1024 is not found", "text/html",
             QByteArray(999, 'x') + "<meta charset=\"iso-8859-15\">", "UTF-8"},
            {"meta in a comment", "text/html", "<!-- <meta charset=gbk> --><p>", "UTF-8"},
            {"meta in another tag's attribute value", "text/html", "<div title=\"<meta charset=gbk>\">", "UTF-8"},
            {"content= without http-equiv", "text/html", "<meta content=\"text/html; charset=gbk\">", "UTF-8"},
            {"data-charset", "text/html", "<meta data-charset=\"gbk\">", "UTF-8"},
            {"meta/charset", "text/html", "<meta/charset=gbk>", "GBK"},
            {"a second meta after an unknown first", "text/html", "<meta charset=nonsense><meta charset=big5>",
             "Big5"},
            {"http-equiv after content", "", "<meta content='text/html;charset=koi8-r' http-equiv=Content-Type>",
             "KOI8-R"},
            {"an empty comment", "text/html", "<!--><meta charset=euc-jp>", "EUC-JP"},
            // The header's parameters, as RFC 9110 writes them.
            {"charset inside another parameter's quotes", "text/plain; x=\"a;charset=sjis\"", "x", "UTF-8"},
            {"spaces around =", "text/plain; charset = big5", "x", "UTF-8"},
            {"single quotes are part of a token", "text/plain; charset='euc-kr'", "x", "UTF-8"},
            {"two charsets with a comma", "text/plain; charset=gbk,utf-8", "x", "UTF-8"},
            {"after a quoted parameter with an escaped quote", "text/plain; x=\"a\\\";b\"; charset=gbk", "x", "GBK"},
            // The web's label table.
            {"iso-8859-1 is windows-1252", "text/plain; charset=iso-8859-1", "x", "windows-1252"},
            {"latin1", "text/plain; charset=latin1", "x", "windows-1252"},
            {"us-ascii", "text/plain; charset=us-ascii", "x", "windows-1252"},
            {"euc-kr", "text/plain; charset=euc-kr", "x", "EUC-KR"},
            {"utf-7 is not a label", "text/plain; charset=utf-7", "x", "UTF-8"},
            {"utf-32 is not a label", "text/plain; charset=utf-32", "x", "UTF-8"},
            {"hz-gb-2312 is not safe to read", "text/plain; charset=hz-gb-2312", "x", "replacement"},
            {"iso-2022-kr neither", "text/html", "<meta charset=iso-2022-kr>", "replacement"},
            // Nothing said: UTF-8 when the bytes are mostly UTF-8.
            {"Latin-1 text", "text/plain", "caf\xe9 cr\xe8me", "windows-1252"},
            {"bytes that are not UTF-8 and none that are", "text/plain", "ok \xff\xfe bad utf8", "windows-1252"},
            {"more UTF-8 than not", "text/plain", "\xe4\xb8\xad\xe6\x96\x87 \xff ok", "UTF-8"},
            {"GBK text", "text/plain", "\xc4\xe3\xba\xc3", "windows-1252"},
        };
        // One row here depends on exact counting. After 999 bytes of x and the 15 bytes up to the
        // opening quote, the label iso-8859-15 fills bytes 1015 to 1025. A reader that took what
        // fits in 1024 bytes would see iso-8859-1, itself a valid label for windows-1252; the
        // expected UTF-8 shows that a label cut by the limit is dropped whole.
        for (const auto& row : rows)
            QTest::newRow(row.name) << QByteArray(row.type) << row.head << QByteArray(row.charset);
    }

    // Each encoding decodes as the web's table does, in one go and a byte
    // at a time alike; what the bytes leave unfinished is one U+FFFD.
    void decoding_data()
    {
        // Three columns: raw bytes, an encoding name, and the text both ways of decoding must
        // give. The encoding is a name here, not a label to look up, and the last row shows that
        // an unknown name is decoded as UTF-8.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QString>("text");
        const struct
        {
            const char* name;
            // Rows with NUL bytes build this with an explicit length. The UTF-16 rows need it,
            // since ASCII letters there have a zero half: 61 00 is one little-endian a.
            QByteArray bytes;
            const char* encoding;
            // UTF-16 code units, so the expected text does not depend on how the source file's own
            // bytes are read, and characters outside the basic plane, such as U+1F600, come out as
            // a surrogate pair.
            const char16_t* text;
        } rows[] = {
            {"windows-1252 quotes", "\x93hi\x94", "windows-1252", u"\u201chi\u201d"},
            {"GBK beyond GB2312", "\x88\x40", "GBK", u"\u5712"},
            {"the euro in GBK", "\x80", "GBK", u"\u20ac"},
            {"windows-949 beyond EUC-KR", "\xa2\xe6\xa2\xe7", "EUC-KR", u"\u20ac\u00ae"},
            {"Shift_JIS as windows-31j", "\x87\x40\x82\xa0", "Shift_JIS", u"\u2460\u3042"},
            {"Big5 with HKSCS", "\x87\x40\xa4\x40", "Big5", u"\u43f0\u4e00"},
            {"ISO-8859-16", "\xa4\xaa\xde", "ISO-8859-16", u"\u20ac\u0218\u021a"},
            {"x-user-defined", "a\x80\xff", "x-user-defined", u"a\uf780\uf7ff"},
            {"replacement", "anything", "replacement", u"\ufffd"},
            {"replacement of nothing", "", "replacement", u""},
            {"UTF-8 ending inside a character", "abc\xe4\xb8", "UTF-8", u"abc\ufffd"},
            {"GBK ending inside a character", "abc\xd6", "GBK", u"abc\ufffd"},
            {"EUC-JP ending inside a character", "abc\xa4", "EUC-JP", u"abc\ufffd"},
            {"Shift_JIS ending inside a character", "ab\x82", "Shift_JIS", u"ab\ufffd"},
            {"ISO-2022-JP ending inside a character", "\x1b$B\x30\x21\x1b(Babc\x1b$B\x30", "ISO-2022-JP",
             u"\u4e9cabc\ufffd"},
            {"ISO-2022-JP ending in its second set", "\x1b$B\x30\x21", "ISO-2022-JP", u"\u4e9c"},
            {"UTF-16LE with a lone high surrogate", QByteArray("\x00\xd8\x61\x00", 4), "UTF-16LE", u"\ufffda"},
            {"UTF-16LE with a lone low surrogate", QByteArray("\x61\x00\x00\xdc", 4), "UTF-16LE", u"a\ufffd"},
            {"UTF-16BE pair", QByteArray("\xd8\x3d\xde\x00", 4), "UTF-16BE", u"\U0001f600"},
            {"UTF-16BE ending on an odd byte", QByteArray("\x00\x61\x00", 3), "UTF-16BE", u"a\ufffd"},
            {"UTF-16LE ending on a high surrogate", QByteArray("\x61\x00\x3d\xd8", 4), "UTF-16LE", u"a\ufffd"},
            {"UTF-16LE mark dropped", QByteArray("\xff\xfe\x61\x00", 4), "UTF-16LE", u"a"},
            {"UTF-8 mark dropped", "\xef\xbb\xbf" "caf\xc3\xa9", "UTF-8", u"caf\u00e9"},
            {"an encoding nobody knows is UTF-8", "\xc3\xa9", "x-nonsense", u"\u00e9"},
        };
        // fromUtf16 without a length reads up to the terminating zero, so an expected text cannot
        // itself contain U+0000.
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.bytes << QByteArray(row.encoding) << QString::fromUtf16(row.text);
    }

    // Decodes the same bytes twice, whole and in pieces, against one expected text. A difference
    // between the two would show as text that changes with how the network happens to split a
    // body.
    void decoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, encoding);
        QFETCH(QString, text);
        QCOMPARE(brontel::encoding::decoded(bytes, encoding), text);
        // A decoder of its own for the row, because it carries unfinished sequences and the
        // byte-order mark's state from call to call.
        brontel::encoding::Decoder bytewise(encoding);
        QString pieces;
        // One byte per call splits a multi-byte character at each place it can be split. The view
        // points at the loop's own copy, which is gone after the step, so the decoder has to keep
        // what it still needs itself.
        for (const char byte : bytes)
            pieces += bytewise.decode(QByteArrayView(&byte, 1));
        // finish() has to come after the last byte: only then is it known that a sequence stays
        // incomplete. For abc followed by e4 b8, two bytes of a three-byte character, the total
        // must be abc and a single U+FFFD, not one for each stray byte.
        QCOMPARE(pieces + bytewise.finish(), text);
    }

    // Rows for the label lookup alone. An empty expected name means that the label is not in the
    // table.
    void labels_data()
    {
        QTest::addColumn<QByteArray>("label");
        QTest::addColumn<QByteArray>("encoding");
        // Blanks, tabs and line ends around the label are ignored along with its case.
        QTest::newRow("trimmed, any case") << QByteArray(" \tLatin1\n") << QByteArray("windows-1252");
        // A label without a byte order means little-endian; big-endian has to be named or marked.
        QTest::newRow("utf-16") << QByteArray("UTF-16") << QByteArray("UTF-16LE");
        QTest::newRow("x-sjis") << QByteArray("x-sjis") << QByteArray("Shift_JIS");
        QTest::newRow("iso-ir-58") << QByteArray("iso-ir-58") << QByteArray("GBK");
        // Some labels are known but must not be decoded. They give the name replacement, which the
        // decoding rows turn into one U+FFFD for a non-empty body, and that differs from an
        // unknown label, which gives nothing.
        QTest::newRow("csiso2022kr") << QByteArray("csiso2022kr") << QByteArray("replacement");
        QTest::newRow("not a label") << QByteArray("utf-32le") << QByteArray();
        // Trimming leaves nothing to look up, and that has to end like an unknown label.
        QTest::newRow("empty") << QByteArray("  ") << QByteArray();
    }

    void labels()
    {
        QFETCH(QByteArray, label);
        QFETCH(QByteArray, encoding);
        // QByteArray compares null and empty as equal, so this does not tell which of the two an
        // unknown label yields.
        QCOMPARE(brontel::encoding::forLabel(label), encoding);
    }

    void charsets()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, charset);
        // The comparison is case-sensitive, so the rows also fix the spelling of the name
        // returned, for instance windows-1252 in lower case but EUC-JP in upper.
        QCOMPARE(brontel::response::charsetOf(contentType, head), charset);
    }

    // Rows for kindOf(), which weighs three things: a known picture signature in the bytes, the
    // declared type, and whether the bytes look like text in the given charset.
    void kinds_data()
    {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("charset");
        QTest::addColumn<BodyKind>("kind");
        // Sixteen bytes: the eight of the PNG signature, a four-byte chunk length and the chunk
        // name IHDR. The length argument keeps the NULs in between.
        const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        const QByteArray utf8 = QStringLiteral("中文页面，一些文字。\n").toUtf8().repeated(20);
        QTest::newRow("PNG, typed") << QByteArray("image/png") << png << QByteArray() << BodyKind::Picture;
        // The bytes outrank the header: a signature makes it a picture even where the server says
        // text.
        QTest::newRow("PNG behind a lying text type") << QByteArray("text/plain") << png << QByteArray()
                                                      << BodyKind::Picture;
        QTest::newRow("JPEG, untyped") << QByteArray() << QByteArray("\xff\xd8\xff\xe0\0\x10JFIF", 10)
                                       << QByteArray() << BodyKind::Picture;
        QTest::newRow("GIF") << QByteArray() << QByteArray("GIF89a\x01\0\x01\0", 10) << QByteArray()
                             << BodyKind::Picture;
        // RIFF opens other formats as well, so the WEBP tag that follows the four size bytes is
        // what tells a picture.
        QTest::newRow("WebP") << QByteArray() << QByteArray("RIFF\x10\0\0\0WEBPVP8 ", 16) << QByteArray()
                              << BodyKind::Picture;
        QTest::newRow("bitmap") << QByteArray() << QByteArray("BM\x36\0\0\0\0\0\0\0\x36\0\0\0", 14)
                                << QByteArray() << BodyKind::Picture;
        // Two letters are a weak signature. BM also begins ordinary words, so the rest of the
        // bitmap header has to fit before the body is taken for a picture.
        QTest::newRow("text starting with BM") << QByteArray() << QByteArray("BMW and other cars\n") << QByteArray()
                                               << BodyKind::Text;
        QTest::newRow("an image type with a picture's bytes")
            << QByteArray("image/x-icon") << QByteArray("\0\0\2\0\1\0\x10\x10", 8) << QByteArray()
            << BodyKind::Picture;
        // Here the image type decides, because control bytes and broken UTF-8 rule out text.
        // Compare the next row, where the same kind of type is overruled.
        QTest::newRow("an image type on bytes no text has")
            << QByteArray("image/avif") << QByteArray("\x01\x02\x03\x04\x05\x9a\x9b\x9c abc") << QByteArray("UTF-8")
            << BodyKind::Picture;
        // Proxies and servers may send an error page under the type of the file that was asked
        // for. Bytes that read as text win over the image type, so the message can be read.
        QTest::newRow("an HTML error page labelled image/png")
            << QByteArray("image/png") << QByteArray("<html><body>502 Bad Gateway</body></html>")
            << QByteArray("UTF-8") << BodyKind::Text;
        QTest::newRow("Latin-1 served as text/plain")
            << QByteArray("text/plain") << QByteArray("caf\xe9 cr\xe8me") << QByteArray("windows-1252")
            << BodyKind::Text;
        // A text type keeps the body readable even when the charset is only the fallback. The next
        // row drops the type from the same 300 bytes, and they become binary.
        QTest::newRow("GBK served as text/plain")
            << QByteArray("text/plain") << QByteArray("\xc4\xe3\xba\xc3\xb0\xa1").repeated(50)
            << QByteArray("windows-1252") << BodyKind::Text;
        QTest::newRow("the same bytes without a type")
            << QByteArray() << QByteArray("\xc4\xe3\xba\xc3\xb0\xa1").repeated(50) << QByteArray("windows-1252")
            << BodyKind::Binary;
        // SVG has an image type but is markup, so it is shown as source.
        QTest::newRow("SVG is text") << QByteArray("image/svg+xml") << QByteArray("<svg/>") << QByteArray()
                                     << BodyKind::Text;
        // The three bytes are plain letters, yet a type that says bytes is believed; looking like
        // text does not overrule it.
        QTest::newRow("octet-stream") << QByteArray("application/octet-stream") << QByteArray("abc") << QByteArray()
                                      << BodyKind::Binary;
        QTest::newRow("PDF") << QByteArray("application/pdf") << QByteArray("%PDF-1.7") << QByteArray()
                             << BodyKind::Binary;
        QTest::newRow("NUL byte, untyped") << QByteArray() << QByteArray("a\0b", 3) << QByteArray()
                                           << BodyKind::Binary;
        // A NUL outweighs the text type when the charset is one in which text does not contain
        // NULs.
        QTest::newRow("NUL byte behind a text type") << QByteArray("text/plain") << QByteArray("a\0b", 3)
                                                     << QByteArray() << BodyKind::Binary;
        // The exception to the row before: in UTF-16 the zero is half of a letter, so the charset
        // has to be considered before NUL bytes are counted against the body.
        QTest::newRow("UTF-16 has NUL bytes") << QByteArray("text/plain") << QByteArray("\xff\xfeh\0i\0", 6)
                                              << QByteArray("UTF-16LE") << BodyKind::Text;
        QTest::newRow("mostly not UTF-8") << QByteArray() << QByteArray("\xc4\xe3\xba\xc3\xb0\xa1").repeated(50)
                                          << QByteArray("UTF-8") << BodyKind::Binary;
        // Same bytes as the row before, told apart by the charset alone: they are broken as UTF-8
        // but well formed as GBK.
        QTest::newRow("the same bytes declared GBK")
            << QByteArray("text/html; charset=GBK") << QByteArray("\xc4\xe3\xba\xc3\xb0\xa1").repeated(50)
            << QByteArray("GBK") << BodyKind::Text;
        QTest::newRow("UTF-8 Chinese") << QByteArray() << utf8 << QByteArray("UTF-8") << BodyKind::Text;
        // Only the first bytes of a body are looked at, so the last character may be cut. Two of
        // its three bytes remain here, and they must not count as an error.
        QTest::newRow("a sequence cut at the end of what was looked at")
            << QByteArray() << "abc" + QStringLiteral("中").toUtf8().left(2) << QByteArray("UTF-8")
            << BodyKind::Text;
        // Four of the eight bytes are control characters, which is too many for text.
        QTest::newRow("control characters") << QByteArray() << QByteArray("\x01\x02\x03\x04 abc") << QByteArray()
                                            << BodyKind::Binary;
        // Tab, line ends, form feed and the escape that starts terminal colours are ordinary in
        // text and logs, so they do not count as control characters here.
        QTest::newRow("tabs, line ends, escapes") << QByteArray() << QByteArray("a\tb\r\n\x1b[1mc\f")
                                                  << QByteArray() << BodyKind::Text;
        // Nothing to look at counts as text, so an empty body gives an empty text view and not an
        // empty dump.
        QTest::newRow("empty") << QByteArray() << QByteArray() << QByteArray() << BodyKind::Text;
    }

    void kinds()
    {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, charset);
        QFETCH(BodyKind, kind);
        // The charset is passed in and not worked out here, so a row can pair bytes with a charset
        // that charsetOf() would not choose for them.
        QCOMPARE(brontel::response::kindOf(contentType, head, charset), kind);
    }

    void hexDump()
    {
        // Six bytes leave most of the row blank, and the padding still brings the bar to the
        // column it has on a full line. Line ends appear as dots in the right-hand column, so they
        // cannot break the layout.
        QCOMPARE(brontel::display::hexDump(QByteArrayView("\x89PNG\r\n")),
                 QStringLiteral("00000000  89 50 4e 47 0d 0a                                 |.PNG..|\n"));
        // Twenty bytes make one full line of sixteen and one of four, whose offset is 10 in
        // hexadecimal. The last four test the printable range: 7f and 80 become dots, while the
        // space (20) and the tilde (7e) are shown as they are.
        const QByteArray bytes("0123456789abcdef\x7f\x80 ~", 20);
        QCOMPARE(brontel::display::hexDump(bytes),
                 QStringLiteral("00000000  30 31 32 33 34 35 36 37  38 39 61 62 63 64 65 66  |0123456789abcdef|\n"
                                "00000010  7f 80 20 7e                                       |.. ~|\n"));
        // No bytes give no line at all, not even an offset.
        QCOMPARE(brontel::display::hexDump(QByteArrayView()), QString());
    }

    // The lines the view writes itself, in both languages.
    void noticesInBothLanguages()
    {
        using brontel::LanguageManager;
        // The language belongs to the whole process, and a failed check returns from the slot at
        // once. The guard puts back language 0 on every way out. The first check below runs before
        // any language is set, so it counts on 0 being current on entry.
        const auto chinese = qScopeGuard([] { LanguageManager::instance().setLanguage(0); });
        const QByteArray bytes(100, '\x01');
        // Only the beginning is compared, since the hex dump follows the notice.
        QVERIFY(brontel::words::binaryText(bytes, 100).startsWith(
            QStringLiteral("[二进制内容，100 B（100 字节）：以下是十六进制；保存响应 (Ctrl+S) 可得到原始字节]\n\n")));
        LanguageManager::instance().setLanguage(1);
        QVERIFY(brontel::words::binaryText(bytes, 100).startsWith(
            QStringLiteral("[Binary body, 100 B (100 bytes), in hex below; Save Response (Ctrl+S) gets the bytes]\n\n")));
        // Here the 100 bytes at hand are just the start of a body of 200000, so the notice has to
        // say that the dump is partial. The size is 200000 / 1024 = 195.3 KB. The extra message
        // comes first, on a line of its own.
        QVERIFY(brontel::words::binaryText(bytes, 200000, QStringLiteral("[Cannot show the picture: x]"))
                    .startsWith(QStringLiteral("[Cannot show the picture: x]\n[Binary body, 195.3 KB (200000 bytes): "
                                               "the first 100 B in hex below; Save Response (Ctrl+S) gets all of it]")));
        QVERIFY(brontel::words::truncationNotice(brontel::display::Truncation::Indent, 1).contains(
            QStringLiteral("Raw shows and finds the whole body")));
    }

    void statusLines_data()
    {
        QTest::addColumn<int>("status");
        // A plain literal in a row becomes a QString for this column, while rows with characters
        // outside ASCII use QStringLiteral.
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("line");
        QTest::newRow("the server's phrase") << 201 << "Created" << "201 Created";
        QTest::newRow("its own words") << 200 << "Fine Thanks" << "200 Fine Thanks";
        // HTTP/2 carries no reason phrase, so the standard one is filled in from the code.
        QTest::newRow("no phrase (HTTP/2): the standard one") << 404 << "" << "404 Not Found";
        QTest::newRow("standard 204") << 204 << "" << "204 No Content";
        QTest::newRow("standard 418") << 418 << "" << "418 I'm a teapot";
        // A phrase of blanks counts as missing and gets the standard one too.
        QTest::newRow("standard 500") << 500 << " " << "500 Internal Server Error";
        // With no phrase from the server and no standard one, the number stands alone, without a
        // trailing space.
        QTest::newRow("a code without a phrase") << 299 << "" << "299";
        // A control character becomes a space, so the words on both sides of it stay apart.
        QTest::newRow("control characters") << 200 << "O\x01K" << "200 O K";
        // Invisible characters are dropped without a space: the soft hyphen goes and OK closes up.
        // The right-to-left override goes as well; left in, it could reverse how the rest of the
        // line is displayed.
        QTest::newRow("format and bidirectional controls")
            << 200 << QStringLiteral("O\u00adK \u202eevil\u200b\ufeff") << QStringLiteral("200 OK evil");
        QTest::newRow("a line separator") << 200 << QStringLiteral("a\u2028b") << QStringLiteral("200 a b");
        // The phrase comes from the server and has no limit of its own. 200 characters are kept
        // and an ellipsis shows that more was cut, so the status line stays short.
        QTest::newRow("a phrase of 70,000 characters")
            << 200 << QString(70000, QLatin1Char('x')) << QStringLiteral("200 ") + QString(200, QLatin1Char('x')) + QChar(0x2026);
    }

    void statusLines()
    {
        QFETCH(int, status);
        QFETCH(QString, reason);
        QFETCH(QString, line);
        QCOMPARE(brontel::response::statusLine(status, reason), line);
    }
};

// A core application object is enough here, as no window is opened, so the test also runs without
// a display.
QTEST_GUILESS_MAIN(TestBodyKind)
#include "tst_body_kind.moc"
