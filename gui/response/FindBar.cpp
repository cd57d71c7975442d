/*
 * Finds a term in a view's text and selects, counts and highlights the matches without holding up
 * the event loop. A new term, case choice or text goes through restart(), which clears the state
 * and has rescan() read from the top; scan() then feeds slices to the finder on a timer until the
 * end is reached. The finder keeps only some positions, so go() may have to read again, leaving
 * the match to select in m_wanted for scan() to pick up. Matches are held as shown positions and
 * turned into document positions just before the view gets them.
 */
#include "gui/response/FindBar.h"

#include "core/i18n/LanguageManager.h"
#include "gui/i18n/Wording.h"
#include "gui/response/PendingPlace.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/widgets/FindRow.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>

#include <limits>
#include <utility>

namespace brontel {

namespace {

// Time spent reading and searching before the event loop runs again.
constexpr qint64 kScanBudgetNs = 8 * 1000 * 1000;
// Document characters read at a time.
constexpr qsizetype kReadChars = 64 * 1024;
// Matches highlighted at most (those on screen).
constexpr int kMostHighlights = 2000;

} // namespace

FindBar::FindBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("findBar"));
    const FindRow row = makeFindRow(this, QStringLiteral("find"));
    m_field = row.field;
    m_field->installEventFilter(this);
    m_count = row.count;
    m_case = row.matchCase;
    m_case->installEventFilter(this);
    QPushButton* previous = row.previous;
    QPushButton* next = row.next;
    QPushButton* close = row.close;
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("findNote"));
    m_note->setStyleSheet(QStringLiteral("color: #94A3B8; font-size: 11px;"));
    row.layout->insertWidget(row.layout->indexOf(close), m_note);
    wording::setText(m_note, [this] {
        return m_truncated ? LanguageManager::instance().translate(QStringLiteral("响应体已截断：只搜索显示的部分"))
                           : QString();
    });
    wording::setText(m_count, [this] { return countText(); });

    connect(m_field, &QLineEdit::textChanged, this, &FindBar::restart);
    connect(m_case, &QCheckBox::toggled, this, &FindBar::restart);
    connect(previous, &QPushButton::clicked, this, &FindBar::previous);
    connect(next, &QPushButton::clicked, this, &FindBar::next);
    connect(close, &QPushButton::clicked, this, &FindBar::close);
    // The shortcuts belong to the window, so they work with the focus outside the bar. They stay
    // enabled while the bar is hidden, hence the check for visibility.
    for (const auto& [keys, action] :
         {std::pair{QKeySequence(QKeySequence::FindNext), &FindBar::next},
          std::pair{QKeySequence(QKeySequence::FindPrevious), &FindBar::previous}}) {
        auto* shortcut = new QShortcut(keys, parent ? parent->window() : this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, action = action] {
            if (isVisible())
                (this->*action)();
        });
    }
    // An interval of 0 fires once the waiting events are handled, so scanning takes turns with
    // input and painting.
    m_scanTimer.setInterval(0);
    connect(&m_scanTimer, &QTimer::timeout, this, &FindBar::scan);
    hide();
}

void FindBar::open(ResponseTextEdit* view, bool truncated)
{
    QWidget* focus = QApplication::focusWidget();
    // Opening again from the field itself keeps the widget remembered before; else close() would
    // give the focus to the hidden bar.
    if (focus && focus != m_field)
        m_focusBefore = focus;
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
    // Comes after show(), since restart() does not search while the bar is hidden.
    refresh(view, truncated);
}

void FindBar::refresh(ResponseTextEdit* view, bool truncated)
{
    if (m_view && m_view != view) {
        m_view->setHighlights({});
        m_view->removeEventFilter(this);
        disconnect(m_view->verticalScrollBar(), nullptr, this, nullptr);
    }
    // The same view is not connected again: a second connection would run highlight() twice a
    // scroll.
    if (m_view != view) {
        m_view = view;
        m_view->installEventFilter(this);
        connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this, &FindBar::highlight);
    }
    m_truncated = truncated;
    wording::reword(m_note);
    restart();
}

void FindBar::close()
{
    m_scanTimer.stop();
    if (m_view)
        m_view->setHighlights({});
    hide();
    if (m_focusBefore)
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void FindBar::restart()
{
    // -1 stands for no match selected, none waited for and the total not known yet.
    m_current = -1;
    m_wanted = -1;
    m_total = -1;
    m_finder.start(m_field->text(), m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    if (!m_view || !isVisible()) {
        m_scanTimer.stop();
        return;
    }
    // The new term is looked for from where the last one's match began;
    // nothing of the last term stays lit meanwhile.
    QTextCursor cursor = m_view->textCursor();
    // Looking from the start of the old match lets it grow in place: with "fo" selected at 120,
    // typing "foo" looks from 120 and can select the same spot, where looking from its end would
    // skip it.
    m_anchor = m_view->shownPosition(cursor.selectionStart());
    if (cursor.hasSelection()) {
        // A match still waiting for the layout is forgotten, or it would be selected later over
        // the new one.
        m_view->pendingPlace()->drop();
        cursor.setPosition(cursor.selectionStart());
        m_view->setTextCursor(cursor);
    }
    m_view->setHighlights({});
    if (m_finder.term().isEmpty()) {
        m_scanTimer.stop();
        showCount();
        return;
    }
    rescan(m_anchor);
}

void FindBar::rescan(qsizetype keepAround)
{
    // The finder forgets its matches but gets the same term back. m_total is left alone, so after
    // go() the count still reads "4/17" with an ellipsis while the text is read again.
    m_finder.start(m_finder.term(), m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive, keepAround);
    m_read = 0;
    m_end = m_view->endPosition();
    m_scanTimer.start();
    // The first slice is read at once, so a short text is finished before this returns.
    scan();
}

void FindBar::scan()
{
    QElapsedTimer clock;
    clock.start();
    // The clock is looked at between slices, so at least one slice is read a call, even when it
    // takes longer than the budget.
    while (m_read < m_end && clock.nsecsElapsed() < kScanBudgetNs) {
        const qsizetype to = std::min(m_end, m_read + kReadChars);
        const bool found = m_finder.add(m_view->shownText(m_read, to)) > 0;
        m_read = to;
        // A match asked for by go() comes first; m_wanted is emptied as it is taken, so that later
        // slices do not select it again.
        if (found && m_wanted >= 0 && m_finder.positionOf(m_wanted) >= 0) {
            select(std::exchange(m_wanted, -1));
            highlight();
        } else if (found && m_current < 0 && m_wanted < 0) {
            if (const qsizetype first = m_finder.firstFrom(m_anchor); first >= 0) {
                select(first);
                highlight();
            }
        }
    }
    // The timer is stopped before go(), which may start a new reading from the top when match 0 is
    // no longer kept.
    if (m_read >= m_end) {
        m_scanTimer.stop();
        m_total = m_finder.count();
        if (m_wanted >= m_total) {
            // The next one asked for while counting: none came, so the
            // first one.
            m_wanted = -1;
            if (m_total > 0)
                go(0);
        } else if (m_current < 0 && m_wanted < 0 && m_total > 0) {
            go(0); // wrapped: the first match before the cursor
        }
        highlight(); // the matches on screen are all known now
    }
    showCount();
}

void FindBar::select(qsizetype index)
{
    m_current = index;
    const qsizetype start = m_finder.positionOf(index);
    // The end is the last character mapped, plus one. For a match at 10 of size 3 that is 12
    // mapped, then one further; mapping 13 would take in a display-only break standing right after
    // the match.
    const qsizetype size = m_finder.term().size();
    // Document positions only: a text cursor placed in text not laid out
    // yet would have the view lay out everything above it at once.
    m_view->showSelection(m_view->documentPosition(start), m_view->documentPosition(start + size - 1) + 1);
}

void FindBar::go(qsizetype index)
{
    if (m_finder.positionOf(index) >= 0) {
        select(index);
        highlight();
        showCount();
        return;
    }
    // Not kept: read the text again keeping the positions around it. The
    // match is next to the current one, or at either end.
    qsizetype around = 0;
    // For the next match the positions past the current one matter, for the previous one those up
    // to it; the largest value stands for the end of the text, as when previous() wraps to the
    // last.
    if (index == m_current + 1 && m_current >= 0)
        around = m_finder.positionOf(m_current) + 1;
    else if (index == m_current - 1)
        around = m_finder.positionOf(m_current);
    else if (index > 0)
        around = std::numeric_limits<qsizetype>::max();
    // Set before rescan(), whose first scan() may already find the match.
    m_wanted = index;
    rescan(around);
}

void FindBar::next()
{
    // While a match is being waited for, further presses are ignored; each would start the reading
    // over.
    if (matchCount() == 0 || m_wanted >= 0)
        return;
    // While counting, one past the last match found may still turn up, so it is asked for, and
    // scan() wraps if it does not. With 17 matches all counted, the next after index 16 is 0.
    go(m_current + 1 < matchCount() || isCounting() ? m_current + 1 : 0);
}

void FindBar::previous()
{
    if (matchCount() == 0 || m_wanted >= 0)
        return;
    // From the first match, or from none, this goes to the last; while counting, to the last found
    // so far.
    go(m_current > 0 ? m_current - 1 : matchCount() - 1);
}

void FindBar::highlight()
{
    const QList<qsizetype>& matches = m_finder.kept();
    if (!m_view || !isVisible() || matches.isEmpty()) {
        if (m_view)
            m_view->setHighlights({});
        return;
    }
    // The corners of the viewport give the stretch of text on screen, in shown positions to
    // compare with the matches.
    const qsizetype top = m_view->shownPosition(m_view->cursorForPosition(QPoint(0, 0)).position());
    const qsizetype bottom = m_view->shownPosition(
        m_view->cursorForPosition(QPoint(m_view->viewport()->width(), m_view->viewport()->height()))
            .position());
    const qsizetype size = m_finder.term().size();
    QList<std::pair<qsizetype, qsizetype>> ranges;
    // Starting with the first match that ends after the top takes in one that begins above the
    // screen and reaches into it.
    for (qsizetype i = m_finder.firstKeptEndingAfter(top);
         i < matches.size() && matches.at(i) <= bottom && ranges.size() < kMostHighlights; ++i)
        ranges.append({m_view->documentPosition(matches.at(i)),
                       m_view->documentPosition(matches.at(i) + size - 1) + 1});
    m_view->setHighlights(std::move(ranges));
}

void FindBar::showCount()
{
    wording::reword(m_count);
}

QString FindBar::countText() const
{
    if (m_finder.term().isEmpty())
        return QString();
    if (matchCount() == 0)
        return isCounting() ? QStringLiteral("…") : LanguageManager::instance().translate(QStringLiteral("无匹配"));
    // Indexes count from 0 and are shown from 1, so with nothing selected yet this reads "0/5" and
    // an ellipsis.
    return QStringLiteral("%1/%2%3")
        .arg(m_current + 1)
        .arg(matchCount())
        .arg(isCounting() ? QStringLiteral("…") : QString());
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    // Esc closes from the field, the case box and the view searched.
    const bool closes = (watched == m_field || watched == m_case || watched == m_view) && isVisible();
    // A value is the answer to the event; without one the base class decides.
    if (const std::optional<bool> stops = takeFindKey(*this, event, closes, watched == m_field))
        return *stops;
    return QWidget::eventFilter(watched, event);
}

} // namespace brontel
