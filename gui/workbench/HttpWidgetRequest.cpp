// The request panel's place in the window, and what its signals do.
#include "gui/workbench/HttpWidget.h"

#include "core/i18n/LanguageManager.h"
#include "gui/request/ParamsEditor.h"
#include "gui/request/RequestEditors.h"
#include "gui/request/RequestPanel.h"
#include "gui/request/UrlEdit.h"
#include "gui/response/ResponsePanel.h"

#include <QSplitter>
#include <QTabWidget>

namespace brontel {

void HttpWidget::buildRequestPanel(QSplitter* splitter)
{
    m_request = new RequestPanel(splitter);
    splitter->addWidget(m_request);
    connect(m_request, &RequestPanel::sendClicked, this, &HttpWidget::sendRequest);
    connect(m_request, &RequestPanel::curlClicked, this, &HttpWidget::copyAsCurl);
    connect(m_request, &RequestPanel::bodyFileUnreadable, this, &HttpWidget::showUnreadableBodyFile);
    connect(m_request->urlEdit(), &UrlEdit::commandPasted, this, &HttpWidget::importCommand);
    // A plain paste after a command: the old import's words no longer apply.
    connect(m_request->urlEdit(), &UrlEdit::plainPasted, this, [this] {
        if (!m_importShown)
            return;
        m_importShown = false;
        m_response->showReady();
    });
}

} // namespace brontel
