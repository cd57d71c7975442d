// The history's requests back in the editors, and the history panel's
// actions under the window's names.
#include "gui/workbench/HttpWidget.h"

#include "gui/workbench/HistoryPanel.h"
#include "gui/workbench/RequestPanel.h"

namespace brontel {

void HttpWidget::replay(const HistoryEntry& entry)
{
    m_request->setEditors(entry);
}

void HttpWidget::renameHistoryItem(int idx)
{
    m_historyPanel->renameAt(idx);
}

void HttpWidget::togglePin(int idx)
{
    m_historyPanel->togglePinAt(idx);
}

void HttpWidget::clearHistory()
{
    m_historyPanel->clear();
}

} // namespace brontel
