// The clipboard actions: the response body's text, and the request as a
// curl command.
#include "gui/workbench/HttpWidget.h"

#include "core/curl/CurlCommand.h"
#include "gui/workbench/ResponsePanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace brontel {

void HttpWidget::copyResponse()
{
    m_response->copyBody();
}

void HttpWidget::copyAsCurl()
{
    curl::Request request;
    request.method = m_methodCombo->currentText();
    request.url = m_urlEdit->text();
    request.headers = m_headersEdit->toPlainText();
    request.body = m_bodyEdit->toPlainText();
    request.insecure = m_sslCheck->isChecked();
    QGuiApplication::clipboard()->setText(curl::build(request), QClipboard::Clipboard);
}

} // namespace brontel
