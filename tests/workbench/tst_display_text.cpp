// The rules that turn a body's text into what the view is given: line ends,
// display-only breaks of long lines, paragraphs, and what copying gives back.
#include "workbench/DisplayText.h"

#include <QTest>

using namespace brontel::display;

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
        Shaper shaper;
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
};

QTEST_APPLESS_MAIN(TestDisplayText)
#include "tst_display_text.moc"
