#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace brontel::display {

// Finds a term in a text that is read a piece at a time, front to back,
// without keeping the text: only the last few characters of what was read
// (so that a match across two pieces is found) are kept. Matches do not
// overlap; each is known by its index among all matches and by its position
// in the whole text.
//     term "aa", pieces "xa", "aab", "aa"  ->  matches at 1, 5
// Every match is counted, but positions are kept only around one place in
// the text, at most `keep` before it and `keep` from it on: a one-letter
// term in 16 MB would otherwise hold 128 MB of positions. Which match comes
// next and previous wraps around the ends.
class Finder
{
public:
    static constexpr qsizetype kKeptEachSide = 10000;

    // Starts over with `term`, keeping positions around `keepAround`; an
    // empty term finds nothing.
    void start(const QString& term, Qt::CaseSensitivity cs, qsizetype keepAround = 0,
               qsizetype keep = kKeptEachSide);
    // Reads the next piece of the text; returns how many matches it added.
    qsizetype add(QStringView piece);

    const QString& term() const { return m_term; }
    // Matches counted so far.
    qsizetype count() const { return m_count; }
    // The positions kept, ascending, and the index of the first of them.
    const QList<qsizetype>& kept() const { return m_kept; }
    qsizetype firstKept() const { return m_firstKept; }
    // The position of match `index`, or -1 when it is not kept.
    qsizetype positionOf(qsizetype index) const;
    // Characters read so far.
    qsizetype read() const { return m_read; }

    // The index of the first kept match at or after `position`, or -1 when
    // none is (yet).
    qsizetype firstFrom(qsizetype position) const;
    // The match after and before match `index`, wrapping; -1 with none.
    qsizetype next(qsizetype index) const;
    qsizetype previous(qsizetype index) const;
    // The first kept match that may show between `from` and anything
    // after: its place in kept(), the first that ends after `from`.
    qsizetype firstKeptEndingAfter(qsizetype from) const;

private:
    QString m_term;
    Qt::CaseSensitivity m_cs = Qt::CaseInsensitive;
    QString m_tail;             // the last characters read, fewer than the term
    qsizetype m_read = 0;       // characters read
    qsizetype m_searchFrom = 0; // no match starts before this (the last one's end)
    qsizetype m_keepAround = 0;
    qsizetype m_keep = kKeptEachSide;
    qsizetype m_count = 0;
    qsizetype m_firstKept = 0;
    qsizetype m_keptAfter = 0; // kept at or after m_keepAround
    QList<qsizetype> m_kept;
};

} // namespace brontel::display
