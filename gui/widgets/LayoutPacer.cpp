#include "gui/widgets/LayoutPacer.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>

namespace brontel {

namespace {

// Layout time a step may take before the event loop runs again.
constexpr qint64 kStepBudgetNs = 6 * 1000 * 1000;

bool laidOut(const QTextBlock& block)
{
    return block.layout()->lineCount() > 0;
}

} // namespace

LayoutPacer::LayoutPacer(QTextEdit* view) : QObject(view), m_view(view)
{
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, &LayoutPacer::step);
    follow();
}

void LayoutPacer::follow()
{
    if (m_layout)
        m_layout->removeEventFilter(this);
    m_layout = m_view->document()->documentLayout();
    m_layout->installEventFilter(this);
    m_next = 0;
    emit progressed();
}

int LayoutPacer::percentDone() const
{
    if (isDone())
        return 100;
    const int characters = std::max(1, m_view->document()->characterCount());
    return int(qint64(m_next) * 100 / characters);
}

bool LayoutPacer::isDone() const
{
    // A view never shown has no page size, and nothing lays its text out.
    // Otherwise the layout goes from the top down.
    const QTextDocument* document = m_view->document();
    return document->pageSize().isNull() || laidOut(document->lastBlock());
}

bool LayoutPacer::eventFilter(QObject* watched, QEvent* event)
{
    // The layout's timers are its lazy steps and its notices of a new size;
    // while the text is not all laid out, the steps below do both.
    if (watched == m_layout && event->type() == QEvent::Timer && !isDone()) {
        if (!m_timer.isActive())
            m_timer.start();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void LayoutPacer::step()
{
    QTextDocument* document = m_view->document();
    QTextBlock block = document->findBlock(m_next);
    // A new width or a new text starts the layout again from the top.
    if (!block.isValid() || (block.previous().isValid() && !laidOut(block.previous())))
        block = document->firstBlock();
    QElapsedTimer clock;
    clock.start();
    qreal bottom = 0;
    while (block.isValid() && clock.nsecsElapsed() < kStepBudgetNs) {
        // Lays the text out up to the end of the block.
        bottom = m_layout->blockBoundingRect(block).bottom();
        block = block.next();
    }
    m_next = block.isValid() ? block.position() : 0;
    // The view sizes its scroll bars when the layout says its size changed;
    // at the end with the layout's whole size (margins too), so that going
    // to the end right now lands on the last line.
    emit m_layout->documentSizeChanged(block.isValid() ? QSizeF(0, bottom) : m_layout->documentSize());
    if (block.isValid()) {
        limitScrollBar(bottom);
        emit progressed();
        return;
    }
    m_timer.stop();
    emit progressed();
}

void LayoutPacer::limitScrollBar(qreal laidOutBottom)
{
    QScrollBar* bar = m_view->verticalScrollBar();
    const int most = qMax(0, int(laidOutBottom) - m_view->viewport()->height());
    if (bar->maximum() > most)
        bar->setMaximum(most);
}

} // namespace brontel
