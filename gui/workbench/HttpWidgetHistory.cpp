// The history's requests back in the editors, and the history panel's
// actions under the window's names.
#include "gui/workbench/HttpWidget.h"

#include "gui/workbench/HistoryPanel.h"
#include "gui/workbench/RequestPanel.h"
#include "gui/workbench/ResponsePanel.h"

namespace brontel {

void HttpWidget::replay(const HistoryEntry& entry)
{
    m_request->setEditors(entry);
    // The status, time and size beside the editors were another request's.
    m_response->showReady();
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
