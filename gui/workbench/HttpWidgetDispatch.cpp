// Dispatch: the request captured from the editors when the user sends, run
// by the request runner, and its response shown and recorded.
#include "gui/workbench/HttpWidget.h"

#include "core/common/Services.h"
#include "core/http/RequestRules.h"
#include "core/net/RequestRunner.h"
#include "gui/workbench/HistoryPanel.h"
#include "gui/workbench/KeyBindings.h"
#include "gui/workbench/ParamsEditor.h"
#include "gui/workbench/ResponsePanel.h"
#include "gui/workbench/WorkbenchStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace brontel {

QString HttpWidget::applyVariables(const QString& text) const
{
    return dispatch::applyVariables(text, services::echoHost());
}

void HttpWidget::setSendButtonBusy(bool busy)
{
    m_keys->setRequestRunning(busy);
    m_sendButton->setText(QStringLiteral("发送"));
    m_sendButton->setStyleSheet(busy ? styles::kSendBusy : styles::kSendIdle);
}

void HttpWidget::sendRequest()
{
    if (m_runner->isRunning()) {
        cancelRequest();
        return;
    }
    const QString url = applyVariables(m_urlEdit->text().trimmed());
    if (url.isEmpty())
        return;
    const QString method = m_methodCombo->currentText();
    m_bodyEdit->setEnabled(!dispatch::hasNoBody(method));

    // The request as the editors hold it now; nothing reads them again, and
    // the history records this request, whatever the editors hold when its
    // reply finishes.
    net::Request request;
    request.method = method;
    const QString queryText = m_paramsEdit->toPlainText().trimmed();
    request.url = QUrl(queryText.isEmpty() ? url : dispatch::withQuery(url, queryText), QUrl::TolerantMode);
    for (const auto& [name, value] : dispatch::headerLines(m_headersEdit->toPlainText()))
        request.headers.append({name.toUtf8(), value.toUtf8()});
    if (!dispatch::hasNoBody(method))
        request.body = applyVariables(m_bodyEdit->toPlainText()).toUtf8();
    request.insecure = m_sslCheck->isChecked();

    m_sent = HistoryEntry();
    m_sent.method = method;
    m_sent.url = m_urlEdit->text();
    m_sent.body = m_bodyEdit->toPlainText().toUtf8();
    m_sent.headers = m_headersEdit->toPlainText();
    m_sent.params = m_paramsEdit->toPlainText();
    m_sent.paramRows = m_params->rows();

    m_importShown = false;
    m_response->showBusy();
    setSendButtonBusy(true);
    m_runner->start(request);
}

void HttpWidget::cancelRequest()
{
    m_runner->cancel(); // the response (cancelled) is shown and recorded during this call
}

void HttpWidget::showResponse(const net::Response& response)
{
    m_response->show(response);
    HistoryEntry entry = m_sent;
    entry.statusCode = response.status;
    entry.elapsedMs = response.elapsedMs;
    entry.sizeBytes = response.size;
    entry.bodyCut = response.cut;
    entry.timestamp = QDateTime::currentDateTime();
    m_historyPanel->add(entry);
    setSendButtonBusy(false);
}

} // namespace brontel
