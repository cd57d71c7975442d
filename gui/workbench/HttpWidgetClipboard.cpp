// The clipboard actions: the response body's text, and the request as a
// curl command.
#include "gui/workbench/HttpWidget.h"

#include "core/curl/CurlCommand.h"
#include "core/http/RequestRules.h"
#include "gui/workbench/FormEditor.h"
#include "gui/workbench/OptionsEditor.h"
#include "gui/workbench/ParamsEditor.h"
#include "gui/workbench/RequestEditors.h"
#include "gui/workbench/RequestPanel.h"
#include "gui/workbench/ResponsePanel.h"
#include "gui/workbench/UrlEdit.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>

namespace brontel {

void HttpWidget::copyResponse()
{
    m_response->copyBody();
}

void HttpWidget::copyAsCurl()
{
    curl::Request request;
    request.method = m_request->methodCombo()->currentText();
    // The query the parameter rows give goes with it: the command sends the
    // request line the tool sends.
    // It is written as it goes on the wire (spaces and other characters
    // percent-encoded), which curl needs.
    const QString query = m_request->params()->query().trimmed();
    const QString wire = query.isEmpty() ? QString()
                                         : QUrl(QStringLiteral("http://h/?") + query, QUrl::TolerantMode)
                                               .query(QUrl::FullyEncoded);
    request.url = dispatch::withQuery(m_request->urlEdit()->text(), wire);
    request.headers = m_request->headersAsSent();
    request.body = m_request->bodyEdit()->text();
    request.bodyFile = m_request->bodyFile();
    request.options = m_request->optionsEditor()->options();
    request.sendsForm = m_request->sendsForm();
    if (request.sendsForm)
        request.form = m_request->formEditor()->parts();
    request.insecure = m_request->sslCheck()->isChecked();
    QGuiApplication::clipboard()->setText(curl::build(request), QClipboard::Clipboard);
}

} // namespace brontel
