#pragma once

#include <QList>
#include <QString>
#include <QStringView>

namespace brontel::display {

// Finds a term in a text that is read a piece at a time, front to back,
// without keeping the text: only the last few characters of what was read
// (so that a match across two pieces is found) are kept. Matches do not
// overlap; each is known by its position in the whole text.
//     term "aa", pieces "xa", "aab", "aa"  ->  matches at 1, 5
// Which match comes next and previous wraps around the ends.
class Finder
{
public:
    // Starts over with `term`; an empty term finds nothing.
    void start(const QString& term, Qt::CaseSensitivity cs);
    // Reads the next piece of the text; returns how many matches it added.
    qsizetype add(QStringView piece);

    const QString& term() const { return m_term; }
    // Match positions, ascending.
    const QList<qsizetype>& matches() const { return m_matches; }
    // Characters read so far.
    qsizetype read() const { return m_read; }

    // The first match at or after `position`, or -1 when none is (yet).
    qsizetype firstFrom(qsizetype position) const;
    // The match after and before match `index`, wrapping; -1 with none.
    qsizetype next(qsizetype index) const;
    qsizetype previous(qsizetype index) const;
    // The first match that may show between `from` and `to`: the index of
    // the first match that ends after `from`.
    qsizetype firstEndingAfter(qsizetype from) const;

private:
    QString m_term;
    Qt::CaseSensitivity m_cs = Qt::CaseInsensitive;
    QString m_tail;           // the last characters read, fewer than the term
    qsizetype m_read = 0;     // characters read
    qsizetype m_searchFrom = 0; // no match starts before this (the last one's end)
    QList<qsizetype> m_matches;
};

} // namespace brontel::display
