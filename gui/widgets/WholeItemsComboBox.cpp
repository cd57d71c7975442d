#include "gui/widgets/WholeItemsComboBox.h"

#include <QAbstractItemView>
#include <QScrollBar>

namespace brontel {

void WholeItemsComboBox::showPopup()
{
    // The list's items are sized by the list's own style (its font and
    // padding), known once it is polished.
    QAbstractItemView* list = view();
    list->ensurePolished();
    int width = list->sizeHintForColumn(0) + 2 * list->frameWidth();
    if (list->verticalScrollBar()->isVisible())
        width += list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(width);
    QComboBox::showPopup();
}

} // namespace brontel
