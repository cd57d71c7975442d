/*
 * Draws a label that shortens itself to its width while text() keeps the whole: painting and the
 * tooltip both go through shownText(), so they agree on whether anything is cut.
 */
#include "gui/widgets/StatusLabel.h"

#include <QEvent>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

namespace brontel {

StatusLabel::StatusLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    // QLabel otherwise guesses the format, and a message resembling markup would be sized as rich
    // text although paintEvent draws it literally.
    setTextFormat(Qt::PlainText);
    // As wide as its text, and narrower (ending in "…") only when the row
    // has no more room: minimumSizeHint below.
}

QString StatusLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

QSize StatusLabel::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    // The smaller of the two, so a short text is not widened to the sample's width.
    return {std::min(hint.width(), fontMetrics().horizontalAdvance(QStringLiteral("0000 …"))), hint.height()};
}

void StatusLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}

bool StatusLabel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (shownText() != text())
            QToolTip::showText(help->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

} // namespace brontel
