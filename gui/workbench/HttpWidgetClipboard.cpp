// The clipboard actions: the response body's text, and the request as a
// curl command.
#include "gui/workbench/HttpWidget.h"

#include "core/curl/CurlCommand.h"
#include "core/dispatch/RequestRules.h"
#include "gui/request/FormEditor.h"
#include "gui/request/OptionsEditor.h"
#include "gui/request/ParamsEditor.h"
#include "gui/request/RequestEditors.h"
#include "gui/request/RequestPanel.h"
#include "gui/request/UrlEdit.h"
#include "gui/response/ResponsePanel.h"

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
