/*
 * Searches a text that arrives in pieces and counts the matches. add() joins the tail of the
 * earlier text to the new piece, searches that window and turns hits into positions in the whole
 * text. m_kept holds a run of consecutive matches, so a match's index is m_firstKept plus its
 * place in the list; the lookups rely on this. start() must reset everything before another text
 * is read.
 */
#include "core/display/Finder.h"

#include <algorithm>

namespace brontel::display {

void Finder::start(const QString& term, Qt::CaseSensitivity cs, qsizetype keepAround, qsizetype keep)
{
    m_term = term;
    m_cs = cs;
    m_tail.clear();
    m_read = 0;
    m_searchFrom = 0;
    m_keepAround = keepAround;
    m_keep = std::max<qsizetype>(1, keep);
    m_count = 0;
    m_firstKept = 0;
    m_keptAfter = 0;
    m_kept.clear();
}

qsizetype Finder::add(QStringView piece)
{
    const qsizetype before = m_count;
    // An empty term would match without moving the search on, and the loop below would not end.
    if (m_term.isEmpty()) {
        m_read += piece.size();
        return 0;
    }
    // The tail of what was read, then the piece: a match may start in the tail.
    const QString window = m_tail + piece;
    const qsizetype windowStart = m_read - m_tail.size();
    // Starting at m_searchFrom prevents overlaps across pieces: for "aa" in "aa" then "a", the
    // tail "a" already belongs to the match at 0, so no match at 1 is counted.
    for (qsizetype at = window.indexOf(m_term, std::max<qsizetype>(0, m_searchFrom - windowStart), m_cs);
         at >= 0; at = window.indexOf(m_term, at + m_term.size(), m_cs)) {
        const qsizetype position = windowStart + at;
        ++m_count;
        m_searchFrom = position + m_term.size();
        if (position < m_keepAround) {
            // The last `keep` before the place: the oldest goes.
            m_kept.append(position);
            if (m_kept.size() > m_keep) {
                m_kept.removeFirst();
                ++m_firstKept;
            }
        } else if (m_keptAfter < m_keep) {
            m_kept.append(position);
            ++m_keptAfter;
        }
    }
    m_read += piece.size();
    // One character short of the term, the tail cannot hold a whole match that would be counted
    // twice.
    const qsizetype keep = std::min(window.size(), m_term.size() - 1);
    m_tail = window.right(keep);
    return m_count - before;
}

qsizetype Finder::positionOf(qsizetype index) const
{
    const qsizetype at = index - m_firstKept;
    return index >= 0 && at >= 0 && at < m_kept.size() ? m_kept.at(at) : -1;
}

qsizetype Finder::firstFrom(qsizetype position) const
{
    const auto it = std::lower_bound(m_kept.cbegin(), m_kept.cend(), position);
    return it == m_kept.cend() ? -1 : m_firstKept + (it - m_kept.cbegin());
}

qsizetype Finder::next(qsizetype index) const
{
    if (m_count == 0)
        return -1;
    return index + 1 < m_count ? index + 1 : 0;
}

qsizetype Finder::previous(qsizetype index) const
{
    if (m_count == 0)
        return -1;
    return index > 0 ? index - 1 : m_count - 1;
}

qsizetype Finder::firstKeptEndingAfter(qsizetype from) const
{
    // A match at p ends after `from` when p + length > from: with 3 characters and from = 10, p is
    // at least 8.
    const auto it = std::lower_bound(m_kept.cbegin(), m_kept.cend(), from - m_term.size() + 1);
    return it - m_kept.cbegin();
}

} // namespace brontel::display
