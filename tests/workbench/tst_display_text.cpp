// The rules that turn a body's text into what the view is given: line ends,
// display-only breaks of long lines, paragraphs, what copying gives back,
// and the job that works out a body's shown text (run here without threads).
#include "JsonRecords.h"
#include "core/display/DisplayText.h"
#include "core/display/ShownText.h"
#include "core/response/ResponseFormat.h"

#include <QTest>

using namespace brontel::display;
using brontel::response::bodyText;

namespace {

// The slices' text with display-only breaks taken out and every separator
// read as "\n": what a copy of the whole view gives.
QString copiedBack(const QList<Slice>& slices)
{
    QString text;
    QList<qsizetype> breaks;
    for (const Slice& slice : slices) {
        text += slice.text;
        breaks += slice.breaks;
    }
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (next < breaks.size() && breaks.at(next) == i) {
            ++next;
            continue;
        }
        const QChar c = text.at(i);
        out += (c == QChar::LineSeparator || c == QLatin1Char('\n')) ? QChar(u'\n') : c;
    }
    return out;
}

// A view whose narrow characters are 1 wide, wide ones and emoji 2, with
// tab stops every 4, and room for `room` narrow characters.
LineMeasure narrowMeasure(int room)
{
    LineMeasure measure;
    measure.ascii.fill(1);
    measure.wide = measure.emoji = 2;
    measure.other = 1;
    measure.tabStop = 4;
    measure.room = room;
    return measure;
}

QString joinedSlices(const QList<Slice>& slices)
{
    QString text;
    for (const Slice& slice : slices)
        text += slice.text;
    return text;
}

qsizetype longestLine(const QList<Slice>& slices)
{
    qsizetype longest = 0, line = 0;
    for (const Slice& slice : slices) {
        for (const QChar c : slice.text) {
            line = (c == QChar::LineSeparator || c == QLatin1Char('\n')) ? 0 : line + 1;
            longest = std::max(longest, line);
        }
    }
    return longest;
}

// Whether any break or slice edge falls between the halves of a pair.
bool splitsPair(const QList<Slice>& slices)
{
    QChar previous;
    for (const Slice& slice : slices) {
        for (const QChar c : slice.text) {
            if (c.isLowSurrogate() && !previous.isHighSurrogate())
                return true;
            if (previous.isHighSurrogate() && !c.isLowSurrogate())
                return true;
            previous = c;
        }
    }
    return false;
}

// Bytes that stress a UTF-8 decoder: valid sequences of every length,
// stray and missing continuation bytes, overlong and out-of-range forms.
QByteArray awkwardUtf8(int count, quint32 seed)
{
    static const QByteArray atoms[] = {"a",
                                       "\xc3\xa9",
                                       "\xe2\x82\xac",
                                       "\xf0\x9f\x98\x80",
                                       "\x80",
                                       "\xbf\xbf",
                                       "\xdf\xb6\x80\x80\x80",
                                       "\xe2\x82",
                                       "\xf0\x9f",
                                       "\xc0\x80",
                                       "\xe0\x80\x80",
                                       "\xf5\x80\x80\x80",
                                       "\xff",
                                       "\xed\xa0\x80",
                                       "\n"};
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1103515245 + 12345;
        bytes += atoms[(seed >> 16) % std::size(atoms)];
    }
    return bytes;
}

// Collects what a ShownTextJob hands over, as the view would. Asks the job
// to stop after `stopAfter` deliveries.
struct Collected : ShownTextSink
{
    QList<Slice> slices;
    int deliveries = 0;
    int stopAfter = -1;
    bool finished = false;
    Truncation truncation = Truncation::None;
    QString copyText;

    bool deliver(QList<Slice> more) override
    {
        slices += more;
        ++deliveries;
        return !stopped();
    }
    void finish(Truncation wasTruncated, const QString& text) override
    {
        finished = true;
        truncation = wasTruncated;
        copyText = text;
    }
    bool stopped() const override { return stopAfter >= 0 && deliveries >= stopAfter; }
};

// "[[[…]]]" nested `depth` deep, `times` over in one array.
QByteArray nested(int depth, int times)
{
    const QByteArray chain = QByteArray(depth, '[') + QByteArray(depth, ']');
    return "[" + QByteArray(chain + ",").repeated(times) + "1]";
}

} // namespace

class TestDisplayText : public QObject
{
    Q_OBJECT

private slots:
    void lineEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("normalized");
        QTest::newRow("LF") << "a\nb"
                            << "a\nb";
        QTest::newRow("CRLF") << "a\r\nb\r\n"
                              << "a\nb\n";
        QTest::newRow("lone CR") << "a\rb\r\rc"
                                 << "a\nb\n\nc";
        QTest::newRow("CR CR LF") << "a\r\r\nb"
                                  << "a\n\nb";
        QTest::newRow("LF CR") << "a\n\rb"
                               << "a\n\nb";
        QTest::newRow("Unicode separators") << QStringLiteral("a\u2028b\u2029c") << "a\nb\nc";
        QTest::newRow("frame markers") << QStringLiteral("a\ufdd0b\ufdd1c") << "a\nb\nc";
        QTest::newRow("empty") << ""
                               << "";
    }

    void lineEnds()
    {
        QFETCH(QString, text);
        QFETCH(QString, normalized);
        QCOMPARE(normalizedLineEnds(text), normalized);

        // Fed to the shaper in pieces of every size, the same text comes back.
        for (qsizetype size = 1; size <= text.size() + 1; ++size) {
            Shaper shaper;
            for (qsizetype at = 0; at < text.size(); at += size)
                shaper.add(QStringView(text).sliced(at, std::min(size, text.size() - at)));
            shaper.finish();
            QCOMPARE(copiedBack(shaper.take()), normalized);
        }
        // Empty pieces anywhere (between a "\r" and its "\n" too) add nothing.
        Shaper shaper;
        for (const QChar c : std::as_const(text)) {
            shaper.add(QStringView());
            shaper.add(QStringView(&c, 1));
        }
        shaper.finish();
        QCOMPARE(copiedBack(shaper.take()), normalized);
    }

    void copyTurnsNoBreakSpacesIntoSpaces()
    {
        QCOMPARE(copiedText(QStringLiteral("a\u00a0b\r\nc")), QStringLiteral("a b\nc"));
    }

    void longLinesAreBrokenForDisplayOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pieceSize");
        const QString line = QString(QLatin1Char('x')).repeated(kLongestLine);
        QTest::newRow("exactly the longest line") << line + QLatin1Char('\n') + line << 7;
        QTest::newRow("one character over") << line + QLatin1Char('y') << 1000;
        QTest::newRow("a megabyte on one line") << QString(QLatin1Char('q')).repeated(1 << 20) << 65536;
        QTest::newRow("long and short lines")
            << QString(QString(QLatin1Char('a')).repeated(3000) + QStringLiteral("\nshort\r\n")).repeated(40)
            << 999;
        QTest::newRow("surrogate pairs") << QStringLiteral("😀b").repeated(5000) << 333;
        QTest::newRow("surrogate pair at the edge")
            << QString(QLatin1Char('x')).repeated(kLongestLine - 1) + QStringLiteral("😀😀") << 10000;
    }

    void longLinesAreBrokenForDisplayOnly()
    {
        QFETCH(QString, text);
        QFETCH(int, pieceSize);
        // By count, and where a view 80 narrow characters wide wraps.
        for (const LineMeasure& measure : {LineMeasure(), narrowMeasure(80)}) {
            Shaper shaper(measure);
            for (qsizetype at = 0; at < text.size(); at += pieceSize)
                shaper.add(QStringView(text).sliced(at, std::min<qsizetype>(pieceSize, text.size() - at)));
            shaper.finish();
            const QList<Slice> slices = shaper.take();
            QVERIFY(longestLine(slices) <= kLongestLine + 1);
            QCOMPARE(copiedBack(slices), normalizedLineEnds(text));
            QCOMPARE(shaper.textChars(), normalizedLineEnds(text).size());
            for (const Slice& slice : slices) {
                QVERIFY(slice.text.size() <= kSliceChars + kLongestLine + 1);
                // No break parts a surrogate pair.
                for (qsizetype i = 1; i < slice.text.size(); ++i)
                    QVERIFY(!(slice.text.at(i).isLowSurrogate() && !slice.text.at(i - 1).isHighSurrogate()));
            }
            if (!measure.measures())
                continue;
            // The pieces do not move a break: each falls where the whole
            // line's would, and every broken line fills the view.
            Shaper whole(measure);
            whole.add(text);
            whole.finish();
            const QList<Slice> wholeSlices = whole.take();
            QCOMPARE(joinedSlices(slices), joinedSlices(wholeSlices));
            const QString shown = joinedSlices(slices);
            QList<qsizetype> breaks;
            for (const Slice& slice : slices)
                breaks += slice.breaks;
            qsizetype lineStart = 0;
            for (qsizetype i = 0; i < shown.size(); ++i) {
                if (shown[i] != QChar::LineSeparator && shown[i] != QLatin1Char('\n'))
                    continue;
                if (breaks.contains(i)) {
                    const QStringView visual = QStringView(shown).sliced(lineStart, i - lineStart);
                    QCOMPARE(fitting(visual, measure), visual.size());
                    // The next character would not have fitted.
                    const QString longer = visual.toString() + shown.mid(i + 1, 2);
                    QVERIFY(fitting(longer, measure) <= visual.size());
                }
                lineStart = i + 1;
            }
        }
    }

    void linesFitWhereTheViewWraps_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("room"); // in narrow characters
        QTest::addColumn<int>("fits");
        QTest::newRow("all of it") << QStringLiteral("abcde") << 5 << 5;
        QTest::newRow("no break opportunity") << QStringLiteral("abcdefgh") << 5 << 5;
        QTest::newRow("after the last spaces") << QStringLiteral("ab cd efgh") << 7 << 6;
        QTest::newRow("spaces hang past the edge") << QStringLiteral("abcde   fg") << 5 << 8;
        QTest::newRow("a tab to the next stop") << QStringLiteral("a\tbc") << 4 << 2;
        QTest::newRow("wide characters take two") << QStringLiteral("中文字符号") << 5 << 2;
        QTest::newRow("between ideographs") << QStringLiteral("ab中文字") << 7 << 4;
        QTest::newRow("an emoji is kept whole") << QStringLiteral("abcd😀") << 5 << 4;
        QTest::newRow("marks take no room") << QStringLiteral("e\u0301e\u0301e\u0301xyz") << 4 << 7;
        QTest::newRow("at least one character") << QStringLiteral("中") << 1 << 1;
        QTest::newRow("the count still holds")
            << QString(QChar(0x200b)).repeated(600) << 5 << int(kLongestLine);
    }

    void linesFitWhereTheViewWraps()
    {
        QFETCH(QString, line);
        QFETCH(int, room);
        QFETCH(int, fits);
        QCOMPARE(fitting(line, narrowMeasure(room)), qsizetype(fits));
    }

    void shortLinesShareParagraphs()
    {
        Shaper shaper;
        shaper.add(QStringLiteral("line\n").repeated(10 * kLinesPerBlock));
        shaper.finish();
        qsizetype paragraphs = 1;
        for (const Slice& slice : shaper.take())
            paragraphs += slice.text.count(QLatin1Char('\n'));
        QCOMPARE(paragraphs, 11);
    }

    void shownTextJob_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("indentJson");
        QTest::addColumn<QString>("shown"); // what the view ends up showing
        QTest::addColumn<Truncation>("truncation");

        const QByteArray json = "{\"b\": [1, 2, {\"c\": \"x\"}], \"a\": \"\\u00e9\"}";
        QTest::newRow("JSON, indented") << json << true << bodyText(json) << Truncation::None;
        QTest::newRow("JSON, as it is") << json << false << QString::fromUtf8(json) << Truncation::None;
        QTest::newRow("text with CRLF")
            << QByteArray("a\r\nb\r\n") << true << QStringLiteral("a\nb\n") << Truncation::None;
        // Well-formed to the eye, but with a byte that is not UTF-8 further
        // down: shown as text.
        const QByteArray refused = "[" + QByteArray("\"x\",").repeated(1000) + "\"\xff\"]";
        QTest::newRow("JSON refused after its top")
            << refused << true << QString::fromUtf8(refused) << Truncation::None;

        const QByteArray huge = QByteArray("0123456789abcde\n").repeated(kShownLimit / 16 + 100);
        QTest::newRow("body over the limit")
            << huge << true << QString::fromLatin1(huge.left(kShownLimit)) << Truncation::Size;

        const QByteArray deep = nested(1000, 20); // 40 kB indenting into ~40 MB
        QString indentedTop = bodyText(deep).left(kShownLimit);
        // The worker hands the text to the shaper in pieces of 262,144
        // characters: a pair across that edge stays whole.
        const QString pairs = QString(QLatin1Char('x')).repeated(262143) + QStringLiteral("😀").repeated(300);
        QTest::newRow("surrogate pairs across a piece edge") << pairs.toUtf8() << false << pairs << Truncation::None;

        QTest::newRow("indents beyond the limit") << deep << true << indentedTop << Truncation::Indent;
    }

    void shownTextJob()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, indentJson);
        QFETCH(QString, shown);
        QFETCH(Truncation, truncation);

        Collected collected;
        ShownTextJob(body, indentJson).run(collected);
        QVERIFY(collected.finished);
        QCOMPARE(collected.truncation, truncation);
        QVERIFY(copiedBack(collected.slices) == normalizedLineEnds(shown));
        QVERIFY(longestLine(collected.slices) <= kLongestLine + 1);
        QVERIFY2(!splitsPair(collected.slices), "a display-only break parts a surrogate pair");
        // Copying gives the whole text, worked out the same way at once.
        const bool truncated = truncation != Truncation::None;
        QVERIFY(collected.copyText == (truncated ? QString() : copyTextOf(body, indentJson)));
        QVERIFY(truncated || collected.copyText == copiedText(shown));
    }

    void utf8CutDecodesLikeTheWhole_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("stray continuation bytes after a character") << QByteArray("ab\xdf\xb6\x80\x80\x80\x80"
                                                                                  "cd");
        QTest::newRow("every sequence length") << QByteArray("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80z");
        QTest::newRow("sequences cut short") << QByteArray("\xe2\x82"
                                                           "a\xf0\x9f\x98"
                                                           "b\xc3");
        QTest::newRow("overlong and out of range")
            << QByteArray("\xc0\x80\xe0\x80\x80\xf5\x80\x80\x80\xed\xa0\x80");
        QTest::newRow("only continuation bytes") << QByteArray("\x80\x81\x82\x83\x84\x85");
        for (quint32 seed = 1; seed <= 4; ++seed)
            QTest::addRow("mixed, seed %u", seed) << awkwardUtf8(60, seed);
    }

    void utf8CutDecodesLikeTheWhole()
    {
        QFETCH(QByteArray, bytes);
        const QString whole = QString::fromUtf8(bytes);
        for (qsizetype limit = 0; limit <= bytes.size(); ++limit) {
            const qsizetype cut = utf8Cut(bytes, limit);
            QVERIFY2(cut <= limit && cut >= limit - 3, qPrintable(QString::number(limit)));
            QVERIFY2(QString::fromUtf8(bytes.first(cut)) + QString::fromUtf8(bytes.sliced(cut)) == whole,
                     qPrintable(QStringLiteral("cut at %1").arg(limit)));
        }
    }

    void chunksAcrossPiecesDecodeLikeTheWhole_data()
    {
        QTest::addColumn<int>("pieceSize");
        QTest::addColumn<int>("chunkSize");
        QTest::newRow("pieces of 1, chunks of 7") << 1 << 7;
        QTest::newRow("pieces of 5, chunks of 4") << 5 << 4;
        QTest::newRow("pieces of 1000, chunks of 13") << 1000 << 13;
        QTest::newRow("pieces of 13, chunks of 1000") << 13 << 1000;
    }

    void chunksAcrossPiecesDecodeLikeTheWhole()
    {
        QFETCH(int, pieceSize);
        QFETCH(int, chunkSize);
        const QByteArray body = awkwardUtf8(3000, 99);
        QList<QByteArray> pieces;
        for (qsizetype at = 0; at < body.size(); at += pieceSize)
            pieces << body.mid(at, pieceSize);

        Utf8Chunks all(pieces);
        QString text;
        QByteArray chunk;
        while (all.next(chunk, chunkSize))
            text += QString::fromUtf8(chunk);
        QVERIFY(text == QString::fromUtf8(body));

        // With a limit: the bytes up to a cut a few bytes short of it at most.
        for (const qint64 limit : {qint64(1), qint64(100), qint64(1001), qint64(body.size() - 1)}) {
            Utf8Chunks first(pieces, limit);
            QByteArray taken;
            while (first.next(chunk, chunkSize))
                taken += chunk;
            QCOMPARE(taken.size(), utf8Cut(body, limit));
            QVERIFY(body.startsWith(taken));
        }
    }

    void copyTextInPiecesIsCopiedText()
    {
        const QString text = QStringLiteral("a\r\nb\rc\u00a0d\u2028e\r\r\nf\n\rg").repeated(50);
        for (qsizetype size = 1; size <= 12; ++size) {
            CopyText copy;
            for (qsizetype at = 0; at < text.size(); at += size)
                copy.add(QStringView(text).sliced(at, std::min(size, text.size() - at)));
            QCOMPARE(copy.take(), copiedText(text));
        }
    }

    void aLargeBodyIsCopiedFromItsPieces()
    {
        // Over the shown limit: what the view shows, its first kShownLimit
        // bytes (no character cut in two), decoded a chunk at a time, never
        // joined.
        const QByteArray line = awkwardUtf8(40, 5) + "\r\n";
        QList<QByteArray> pieces;
        qint64 size = 0;
        while (size <= kShownLimit) {
            pieces << line.repeated(3001);
            size += pieces.last().size();
        }
        const QByteArray whole = pieces.join();
        QVERIFY(whole.size() > kShownLimit);
        QVERIFY(copyTextOf(pieces, true) == copiedText(QString::fromUtf8(whole.left(utf8Cut(whole, kShownLimit)))));
        int asked = 0;
        QVERIFY(copyTextOf(pieces, true, [&asked] { return ++asked > 2; }).isEmpty());
    }

    // A body whose indented text is far longer than the view holds: its
    // copy is the body as it came, worked out without ever writing more of
    // the indented text than the view would show (this one indents into
    // about 2 GB).
    void aCopyStopsIndentingAtTheShownLimit()
    {
        const QByteArray body = QByteArray(1023, '[') + "[" + QByteArray("0,").repeated(500 * 1000) + "0" +
                                QByteArray(1024, ']');
        QCOMPARE(copyTextOf(body, true), QString::fromLatin1(body));
    }

    // Copies and displays that are no longer wanted stop within a piece,
    // whatever the body's size and shape: the JSON reading too.
    void outdatedCopiesStop_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("text under the shown limit") << QByteArray("line\r\n").repeated(2 * 1024 * 1024);
        QTest::newRow("JSON under the shown limit") << testsupport::records(8 * 1024 * 1024);
    }

    void outdatedCopiesStop()
    {
        QFETCH(QByteArray, body);
        int asked = 0;
        QVERIFY(copyTextOf(QList<QByteArray>{body}, true, [&asked] { return ++asked > 1; }).isEmpty());
        QVERIFY(asked <= 3);
        Collected collected;
        collected.stopAfter = 0;
        ShownTextJob(body, true).run(collected);
        QVERIFY(collected.deliveries <= 1);
        QVERIFY(!collected.finished);
    }

    // A U+FEFF inside a body is text wherever a piece or a chunk starts; only
    // one at the very start of the body is a byte-order mark.
    void aByteOrderMarkCharacterInsideABodyStays()
    {
        const QByteArray mark("\xef\xbb\xbf");
        for (const qsizetype at : {qsizetype(256 * 1024), qsizetype(1024 * 1024)}) {
            const QByteArray body = mark + QByteArray(at - 3, 'x') + mark + "9" + QByteArray(kShownLimit, 'y');
            const QString copy = copyTextOf(body, true);
            QCOMPARE(copy.size(), kShownLimit - 3 - 3 + 1); // what is shown of it
            QCOMPARE(copy.mid(at - 3, 2), QStringLiteral("\ufeff9"));
            Collected collected;
            ShownTextJob(body.first(2 * at), false).run(collected);
            QString shown;
            for (const Slice& slice : std::as_const(collected.slices))
                shown += slice.text;
            QVERIFY(shown.startsWith(u'x'));
            QVERIFY(shown.contains(QStringLiteral("\ufeff9")));
        }
    }

    void shownTextJobEndsWhenNoLongerWanted()
    {
        Collected collected;
        collected.stopAfter = 1;
        ShownTextJob(QByteArray("line\n").repeated(1024 * 1024), false).run(collected);
        QCOMPARE(collected.deliveries, 1);
        QVERIFY(!collected.finished);
    }

    void smallTextIsWorkedOutAtOnceUnlessItIndentsLarge()
    {
        QCOMPARE(smallText("{\"a\":1}", true, 16 * 1024), bodyText("{\"a\":1}"));
        QCOMPARE(smallText("{\"a\":1}", false, 16 * 1024), QStringLiteral("{\"a\":1}"));
        QCOMPARE(smallText("not json", true, 16 * 1024), QStringLiteral("not json"));
        QVERIFY(!smallText(nested(1000, 5), true, 16 * 1024)); // 10 kB indenting into megabytes
    }
};

QTEST_APPLESS_MAIN(TestDisplayText)
#include "tst_display_text.moc"
