// Finding a term in a text read a piece at a time: the matches are those of
// the whole text, however it is cut, and going from match to match wraps;
// every match is counted, positions are kept only around one place.
#include "core/display/Finder.h"

#include <QTest>

using brontel::display::Finder;

namespace {

// The non-overlapping matches of `term` in the whole of `text`.
QList<qsizetype> matchesIn(const QString& text, const QString& term, Qt::CaseSensitivity cs)
{
    QList<qsizetype> found;
    // The search resumes behind each match, so "aa" in "aaaaa" gives 0 and 2. An empty term is
    // found everywhere, and without the check the loop would never end.
    for (qsizetype at = text.indexOf(term, 0, cs); at >= 0 && !term.isEmpty();
         at = text.indexOf(term, at + term.size(), cs))
        found.append(at);
    return found;
}

} // namespace

// Each test starts a Finder, feeds it text with add() and then asks for counts, match numbers and
// positions. Match numbers count from 0 over the whole text; positions are offsets in UTF-16
// units.
class TestFinder : public QObject
{
    Q_OBJECT

private slots:
    void matchesOfTheWholeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("term");
        QTest::addColumn<bool>("caseSensitive");
        QTest::newRow("none") << "hay and more hay" << "needle" << false;
        QTest::newRow("one character") << "abcabca" << "a" << false;
        QTest::newRow("no overlaps") << "aaaaa" << "aa" << false;
        // Without case the matches are at 0, 7 and 14; with case, in the next row, only 7 is left.
        QTest::newRow("case folded") << "Needle needle NEEDLE" << "needle" << false;
        QTest::newRow("case kept") << "Needle needle NEEDLE" << "needle" << true;
        QTest::newRow("term longer than the text") << "nee" << "needle" << false;
        QTest::newRow("empty term") << "text" << "" << false;
        // Each emoji takes two units, so the one match is at 1, and pieces of one unit cut through
        // the surrogate pairs.
        QTest::newRow("Chinese and surrogate pairs") << "值😀值😀😀" << "😀值" << false;
        // The matches are at 4 and 12. At 0, "abab" fits and the next character does not, so the
        // finder must fall back to a later start inside what it has already read, even when that
        // lies in an earlier piece.
        QTest::newRow("repeating start") << "ababababc abababc" << "ababc" << false;
    }

    void matchesOfTheWholeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, term);
        QFETCH(bool, caseSensitive);
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const QList<qsizetype> expected = matchesIn(text, term, cs);
        // Every piece length is tried, from single units to more than the whole text, so each
        // possible cut inside a match occurs. The last piece is trimmed to what is left.
        for (qsizetype size = 1; size <= text.size() + 1; ++size) {
            Finder finder;
            finder.start(term, cs);
            qsizetype added = 0;
            for (qsizetype at = 0; at < text.size(); at += size)
                added += finder.add(QStringView(text).sliced(at, std::min(size, text.size() - at)));
            QCOMPARE(finder.kept(), expected);
            QCOMPARE(finder.count(), expected.size());
            // add() returns the matches new in that piece, so the sum must equal the total, with
            // none reported twice across a cut.
            QCOMPARE(added, expected.size());
            QCOMPARE(finder.read(), text.size());
        }
    }

    void goingFromMatchToMatchWraps()
    {
        Finder finder;
        finder.start(QStringLiteral("x"), Qt::CaseSensitive);
        finder.add(u"x..x....x");
        QCOMPARE(finder.kept(), (QList<qsizetype>{0, 3, 8}));
        // firstFrom() takes a position and returns a match number: from position 1 the next match
        // is number 1, at 3. next() and previous() take and return match numbers, and wrap.
        QCOMPARE(finder.firstFrom(0), 0);
        QCOMPARE(finder.firstFrom(1), 1);
        QCOMPARE(finder.firstFrom(9), -1); // none after: the caller wraps
        QCOMPARE(finder.next(1), 2);
        QCOMPARE(finder.next(2), 0);
        QCOMPARE(finder.previous(0), 2);
        QCOMPARE(finder.previous(2), 1);
        // The matches end at 1, 4 and 9. Ending exactly at 4 is not after 4, so the answer is
        // number 2; from 3 it is number 1.
        QCOMPARE(finder.firstKeptEndingAfter(4), 2);
        QCOMPARE(finder.firstKeptEndingAfter(3), 1);

        // Starting again drops the earlier matches; with none, there is nowhere to go and both
        // directions give -1.
        finder.start(QStringLiteral("y"), Qt::CaseSensitive);
        QCOMPARE(finder.next(0), -1);
        QCOMPARE(finder.previous(0), -1);
    }

    // What the finder keeps is the term and a tail shorter than it, not the
    // text: a megabyte read in pieces leaves nothing of it behind.
    void theTextIsNotKept()
    {
        Finder finder;
        finder.start(QStringLiteral("needle"), Qt::CaseInsensitive);
        // Every piece ends one character short of the term, and the "h" that follows breaks the
        // match.
        const QString piece = QString(64 * 1024, u'h') + QStringLiteral("needl");
        for (int i = 0; i < 16; ++i)
            finder.add(piece);
        QCOMPARE(finder.read(), 16 * piece.size());
        QCOMPARE(finder.count(), 0);
        finder.add(u"e");
        // Five of the six characters came before the last piece, so the match starts 5 before its
        // beginning: 1048656 - 5 = 1048651.
        QCOMPARE(finder.kept(), (QList<qsizetype>{16 * piece.size() - 5}));
    }

    // "x" at every even position of a text of 100 characters: 50 matches,
    // 4 kept on each side of the place.
    void positionsAreKeptAroundOnePlace_data()
    {
        QTest::addColumn<qsizetype>("around");
        QTest::addColumn<qsizetype>("firstKept");
        QTest::addColumn<QList<qsizetype>>("kept");
        QTest::newRow("the top") << qsizetype(0) << qsizetype(0) << QList<qsizetype>{0, 2, 4, 6};
        // Position 50 is match 25. It counts among the four from the place onwards (50 to 56),
        // with 42 to 48 before it, so the first one kept is number 21.
        QTest::newRow("the middle, on a match")
            << qsizetype(50) << qsizetype(21) << QList<qsizetype>{42, 44, 46, 48, 50, 52, 54, 56};
        QTest::newRow("between two") << qsizetype(51) << qsizetype(22)
                                     << QList<qsizetype>{44, 46, 48, 50, 52, 54, 56, 58};
        // Only 0 and 2 lie before position 3; the missing two are not made up for on the other
        // side.
        QTest::newRow("near the top") << qsizetype(3) << qsizetype(0) << QList<qsizetype>{0, 2, 4, 6, 8, 10};
        // With nothing after the place, the last four matches remain, numbers 46 to 49.
        QTest::newRow("past the end") << qsizetype(1000) << qsizetype(46) << QList<qsizetype>{92, 94, 96, 98};
    }

    void positionsAreKeptAroundOnePlace()
    {
        QFETCH(qsizetype, around);
        QFETCH(qsizetype, firstKept);
        QFETCH(QList<qsizetype>, kept);
        QString text;
        for (int i = 0; i < 50; ++i)
            text += QStringLiteral("x.");
        for (const qsizetype size : {qsizetype(1), qsizetype(7), text.size()}) {
            Finder finder;
            finder.start(QStringLiteral("x"), Qt::CaseSensitive, around, 4);
            for (qsizetype at = 0; at < text.size(); at += size)
                finder.add(QStringView(text).sliced(at, std::min(size, text.size() - at)));
            QCOMPARE(finder.count(), 50);
            QCOMPARE(finder.kept(), kept);
            QCOMPARE(finder.firstKept(), firstKept);
            QCOMPARE(finder.positionOf(firstKept), kept.first());
            QCOMPARE(finder.positionOf(firstKept + kept.size() - 1), kept.last());
            // The numbers just outside the kept range have no position, though their matches are
            // counted.
            QCOMPARE(finder.positionOf(firstKept - 1), -1);
            QCOMPARE(finder.positionOf(firstKept + kept.size()), -1);
            // Match n is at 2n, so the first from a position is half of it, rounded up: 3 gives 2,
            // 51 gives 26. Past the text there is none.
            QCOMPARE(finder.firstFrom(around), around < 100 ? (around + 1) / 2 : -1);
            QCOMPARE(finder.next(49), 0); // the wrap counts every match
            QCOMPARE(finder.previous(0), 49);
        }
    }
};

// No application object is made: the tests use neither an event loop nor widgets.
QTEST_APPLESS_MAIN(TestFinder)
#include "tst_finder.moc"
