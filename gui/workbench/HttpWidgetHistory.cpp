// The history's requests back in the editors.
#include "gui/workbench/HttpWidget.h"

#include "gui/request/RequestPanel.h"
#include "gui/response/ResponsePanel.h"

namespace brontel {

void HttpWidget::replay(const HistoryEntry& entry)
{
    m_request->setEditors(entry);
    // The status, time and size beside the editors were another request's.
    m_response->showReady();
}

} // namespace brontel
