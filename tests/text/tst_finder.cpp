// Finding a term in a text read a piece at a time: the matches are those of
// the whole text, however it is cut, and going from match to match wraps.
#include "core/text/Finder.h"

#include <QTest>

using brontel::display::Finder;

namespace {

// The non-overlapping matches of `term` in the whole of `text`.
QList<qsizetype> matchesIn(const QString& text, const QString& term, Qt::CaseSensitivity cs)
{
    QList<qsizetype> found;
    for (qsizetype at = text.indexOf(term, 0, cs); at >= 0 && !term.isEmpty();
         at = text.indexOf(term, at + term.size(), cs))
        found.append(at);
    return found;
}

} // namespace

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
        QTest::newRow("case folded") << "Needle needle NEEDLE" << "needle" << false;
        QTest::newRow("case kept") << "Needle needle NEEDLE" << "needle" << true;
        QTest::newRow("term longer than the text") << "nee" << "needle" << false;
        QTest::newRow("empty term") << "text" << "" << false;
        QTest::newRow("Chinese and surrogate pairs") << "值😀值😀😀" << "😀值" << false;
        QTest::newRow("repeating start") << "ababababc abababc" << "ababc" << false;
    }

    void matchesOfTheWholeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, term);
        QFETCH(bool, caseSensitive);
        const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
        const QList<qsizetype> expected = matchesIn(text, term, cs);
        for (qsizetype size = 1; size <= text.size() + 1; ++size) {
            Finder finder;
            finder.start(term, cs);
            qsizetype added = 0;
            for (qsizetype at = 0; at < text.size(); at += size)
                added += finder.add(QStringView(text).sliced(at, std::min(size, text.size() - at)));
            QCOMPARE(finder.matches(), expected);
            QCOMPARE(added, expected.size());
            QCOMPARE(finder.read(), text.size());
        }
    }

    void goingFromMatchToMatchWraps()
    {
        Finder finder;
        finder.start(QStringLiteral("x"), Qt::CaseSensitive);
        finder.add(u"x..x....x");
        QCOMPARE(finder.matches(), (QList<qsizetype>{0, 3, 8}));
        QCOMPARE(finder.firstFrom(0), 0);
        QCOMPARE(finder.firstFrom(1), 1);
        QCOMPARE(finder.firstFrom(9), -1); // none after: the caller wraps
        QCOMPARE(finder.next(1), 2);
        QCOMPARE(finder.next(2), 0);
        QCOMPARE(finder.previous(0), 2);
        QCOMPARE(finder.previous(2), 1);
        QCOMPARE(finder.firstEndingAfter(4), 2);
        QCOMPARE(finder.firstEndingAfter(3), 1);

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
        const QString piece = QString(64 * 1024, u'h') + QStringLiteral("needl");
        for (int i = 0; i < 16; ++i)
            finder.add(piece);
        QCOMPARE(finder.read(), 16 * piece.size());
        QCOMPARE(finder.matches().size(), 0);
        finder.add(u"e");
        QCOMPARE(finder.matches(), (QList<qsizetype>{16 * piece.size() - 5}));
    }
};

QTEST_APPLESS_MAIN(TestFinder)
#include "tst_finder.moc"
