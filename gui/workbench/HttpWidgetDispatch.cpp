// Dispatch: the request captured from the editors when the user sends, run
// by the request runner, and its response shown and recorded.
#include "gui/workbench/HttpWidget.h"

#include "core/common/Services.h"
#include "core/http/BodyName.h"
#include "core/http/RequestRules.h"
#include "core/http/ResponseFormat.h"
#include "core/net/RequestRunner.h"
#include "gui/workbench/BodySaver.h"
#include "gui/workbench/KeyBindings.h"
#include "gui/workbench/ParamsEditor.h"
#include "gui/workbench/ResponseBodyView.h"
#include "gui/workbench/WorkbenchStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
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

    showBusy();
    m_runner->start(request);
}

void HttpWidget::cancelRequest()
{
    m_runner->cancel(); // the response (cancelled) is shown and recorded during this call
}

void HttpWidget::showBusy()
{
    m_statusWords = nullptr;
    m_importShown = false;
    m_statusLabel->setText(QStringLiteral("请求中.."));
    m_statusLabel->setStyleSheet(styles::kStatusBusy);
    m_timeLabel->setText(QString());
    m_sizeLabel->setText(QString());
    setSendButtonBusy(true);
    // A large body of the previous response may still be arriving in the view.
    m_bodyView->stop();
    m_headersView->stop();
}

void HttpWidget::showResponse(const net::Response& response)
{
    m_timeLabel->setText(QStringLiteral("%1 ms").arg(response.elapsedMs));
    showStatus(response);
    m_headersView->show(response::headerText(response.headers).toUtf8());
    m_sizeLabel->setText(response::sizeText(response.size));
    m_bodyView->show(response.body);
    if (response.cancelled || response.status == 0)
        m_saver->clear(); // nothing arrived to save
    else
        m_saver->setBody(response.body,
                         save::proposedName(response.header("Content-Disposition"), response.url,
                                            response.header("Content-Type")),
                         response.cut);

    HistoryEntry entry = m_sent;
    entry.statusCode = response.status;
    entry.elapsedMs = response.elapsedMs;
    entry.sizeBytes = response.size;
    entry.bodyCut = response.cut;
    entry.timestamp = QDateTime::currentDateTime();
    addToHistory(entry);

    setSendButtonBusy(false);
}

void HttpWidget::showStatus(const net::Response& response)
{
    m_statusWords = nullptr;
    const int status = response.status;
    if (response.cut) {
        // Not a complete answer, whatever its status: never shown as a success.
        showMessage(response::cutStatusColor(status), [status] {
            return QStringLiteral("%1 %2").arg(status).arg(
                response::overLimitMessage(response::maxBodyBytes()));
        });
        return;
    }
    m_statusLabel->setStyleSheet(response::statusStyleSheet(status));
    if (response.failed)
        m_statusLabel->setText(QStringLiteral("%1 %2").arg(status).arg(response.errorText));
    else
        m_statusLabel->setText(QStringLiteral("%1 OK").arg(status));
}

void HttpWidget::showMessage(const QString& color, std::function<QString()> words)
{
    m_statusLabel->setStyleSheet(response::statusStyleSheet(color));
    m_statusLabel->setText(words());
    m_statusWords = std::move(words);
}

} // namespace brontel
