/*
 * Takes a view to a place in its text only once the background layout has got there. show() and
 * showEnd() note the target and go at once if reached() allows it; otherwise progressed() tries
 * again at each step of the pacer and keeps the note current. go() ends the waiting before it
 * calls progressed() back, so the two do not call each other endlessly.
 */
#include "gui/response/PendingPlace.h"

#include "core/i18n/LanguageManager.h"
#include "gui/i18n/Wording.h"
#include "gui/widgets/LayoutPacer.h"

#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace brontel {

PendingPlace::PendingPlace(QTextEdit* view, LayoutPacer* pacer)
    : QObject(view), m_view(view), m_pacer(pacer), m_note(new QLabel(view->viewport()))
{
    m_note->setObjectName(QStringLiteral("layoutNote"));
    m_note->setStyleSheet(QStringLiteral(
        "QLabel { background: #1E293B; color: #F59E0B; border: 1px solid #334155; border-radius: 3px; "
        "padding: 2px 8px; font-size: 11px; }"));
    m_note->hide();
    connect(m_pacer, &LayoutPacer::progressed, this, &PendingPlace::progressed);
    QScrollBar* bar = m_view->verticalScrollBar();
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        if (m_keepAtEnd)
            bar->setValue(bar->maximum());
    });
    // Scroll actions send this signal but setValue() does not, so following the range above does
    // not switch itself off.
    connect(bar, &QScrollBar::actionTriggered, this, [this] { m_keepAtEnd = false; });
    // The thumb let go at the bottom of what is laid out: the user wants the end.
    connect(bar, &QScrollBar::sliderReleased, this, [this, bar] {
        if (bar->value() == bar->maximum() && !m_pacer->isDone())
            showEnd();
    });
}

void PendingPlace::show(int anchor, int position)
{
    m_keepAtEnd = false;
    m_toEnd = false;
    m_anchor = anchor;
    m_position = position;
    m_waiting = true;
    if (reached())
        go();
    else
        progressed();
}

void PendingPlace::showEnd()
{
    m_toEnd = true;
    m_waiting = true;
    if (reached())
        go();
    else
        progressed();
}

void PendingPlace::drop()
{
    m_keepAtEnd = false;
    m_waiting = false;
    // Updates the note, which no longer promises a jump.
    progressed();
}

bool PendingPlace::reached() const
{
    // The end counts as reached only when the whole layout is done, and a finished layout has
    // reached any place.
    if (m_toEnd || m_pacer->isDone())
        return m_pacer->isDone();
    // The layout goes from the top down: the place is laid out once the
    // block holding its far end is.
    const QTextBlock block = m_view->document()->findBlock(std::max(m_anchor, m_position));
    return block.isValid() && block.layout()->lineCount() > 0;
}

void PendingPlace::go()
{
    m_waiting = false;
    if (m_toEnd) {
        m_view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        // Set after triggerAction(), whose actionTriggered signal clears this flag.
        m_keepAtEnd = true;
    } else {
        QTextCursor cursor(m_view->document());
        cursor.setPosition(m_anchor);
        cursor.setPosition(m_position, QTextCursor::KeepAnchor);
        m_view->setTextCursor(cursor);
        m_view->ensureCursorVisible();
    }
    progressed();
}

void PendingPlace::progressed()
{
    if (m_waiting && reached()) {
        go();
        return;
    }
    if (m_pacer->isDone() || !m_pacer->isRunning()) {
        m_note->hide();
        return;
    }
    const int share = m_pacer->percentDone();
    const bool waiting = m_waiting;
    // Both values are captured by copy, as the words may be asked for again after this call.
    const auto words = [share, waiting] {
        const LanguageManager& lm = LanguageManager::instance();
        return waiting ? lm.translate(QStringLiteral("正在排版… %1%，排到后就跳过去")).arg(share)
                       : lm.translate(QStringLiteral("正在排版… %1%")).arg(share);
    };
    // A hidden note is shown again even when its words are the same.
    if (words() == m_note->text() && m_note->isVisible())
        return; // most steps change nothing the note says
    wording::setText(m_note, words);
    // The size depends on the words, so the note is placed after they are set.
    placeNote();
    m_note->show();
}

void PendingPlace::placeNote()
{
    m_note->adjustSize();
    const QWidget* viewport = m_view->viewport();
    // In a viewport of 800 by 600 a note of 200 by 24 goes to 592, 570.
    m_note->move(viewport->width() - m_note->width() - 8, viewport->height() - m_note->height() - 6);
}

} // namespace brontel
