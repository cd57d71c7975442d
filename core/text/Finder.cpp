/*
 * Searches a text in pieces by joining the kept tail to each new piece and turning offsets in that
 * window into positions in the whole text. add() appends matches in ascending order, which the
 * binary searches rely on.
 */
#include "core/text/Finder.h"

#include <algorithm>

namespace brontel::display {

void Finder::start(const QString& term, Qt::CaseSensitivity cs)
{
    m_term = term;
    m_cs = cs;
    m_tail.clear();
    m_read = 0;
    m_searchFrom = 0;
    m_matches.clear();
}

qsizetype Finder::add(QStringView piece)
{
    const qsizetype before = m_matches.size();
    if (m_term.isEmpty()) {
        m_read += piece.size();
        return 0;
    }
    // The tail of what was read, then the piece: a match may start in the tail.
    const QString window = m_tail + piece;
    const qsizetype windowStart = m_read - m_tail.size();
    // Term "aa", pieces "xa", "aab": the second window is "aaab" starting at 1, so offset 0 is
    // recorded as 1 and the search resumes at 3.
    for (qsizetype at = window.indexOf(m_term, std::max<qsizetype>(0, m_searchFrom - windowStart), m_cs);
         at >= 0; at = window.indexOf(m_term, at + m_term.size(), m_cs)) {
        m_matches.append(windowStart + at);
        m_searchFrom = windowStart + at + m_term.size();
    }
    m_read += piece.size();
    // One character short of the term, so the tail alone can't hold a match already counted.
    const qsizetype keep = std::min(window.size(), m_term.size() - 1);
    m_tail = window.right(keep);
    return m_matches.size() - before;
}

qsizetype Finder::firstFrom(qsizetype position) const
{
    const auto it = std::lower_bound(m_matches.cbegin(), m_matches.cend(), position);
    return it == m_matches.cend() ? -1 : it - m_matches.cbegin();
}

qsizetype Finder::next(qsizetype index) const
{
    if (m_matches.isEmpty())
        return -1;
    return index + 1 < m_matches.size() ? index + 1 : 0;
}

qsizetype Finder::previous(qsizetype index) const
{
    if (m_matches.isEmpty())
        return -1;
    return index > 0 ? index - 1 : m_matches.size() - 1;
}

qsizetype Finder::firstEndingAfter(qsizetype from) const
{
    // With a term of 2 and `from` 5, the first start allowed is 4. Returns the match count, not
    // -1, when none qualifies.
    const auto it = std::lower_bound(m_matches.cbegin(), m_matches.cend(), from - m_term.size() + 1);
    return it - m_matches.cbegin();
}

} // namespace brontel::display
