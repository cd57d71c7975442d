// Dispatch: the request built from the editors and sent, its body taken as
// it arrives, and the reply shown and recorded when it finishes.
#include "gui/workbench/HttpWidget.h"

#include "core/common/Services.h"
#include "core/http/BodyName.h"
#include "gui/workbench/BodySaver.h"
#include "gui/workbench/KeyBindings.h"
#include "core/http/RequestRules.h"
#include "gui/workbench/ResponseBodyView.h"
#include "core/http/ResponseFormat.h"
#include "gui/workbench/WorkbenchStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSslConfiguration>
#include <QTextEdit>

namespace brontel {

namespace {
constexpr qint64 kReadBufferBytes = 1024 * 1024;
} // namespace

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
    if (m_currentReply) {
        cancelRequest();
        return;
    }
    const QString url = applyVariables(m_urlEdit->text().trimmed());
    if (url.isEmpty())
        return;

    const QString method = m_methodCombo->currentText();
    const bool withoutBody = dispatch::hasNoBody(method);
    m_bodyEdit->setEnabled(!withoutBody);
    const QNetworkRequest request = buildRequest(url);
    const QByteArray body = withoutBody ? QByteArray() : applyVariables(m_bodyEdit->toPlainText()).toUtf8();

    showBusy();
    m_elapsed.start();
    m_currentReply = startReply(method, request, body);
    watchBody(m_currentReply);
}

void HttpWidget::cancelRequest()
{
    QNetworkReply* reply = m_currentReply;
    reply->abort(); // finishes the reply, and onReplyFinished records it, during this call
    reply->deleteLater();
    m_currentReply = nullptr;
    setSendButtonBusy(false);
}

QNetworkRequest HttpWidget::buildRequest(const QString& url) const
{
    QNetworkRequest request(QUrl(url, QUrl::TolerantMode));
    request.setRawHeader("User-Agent", "Corvantis-HTTP/1.0");
    const QList<QPair<QString, QString>> headers = dispatch::headerLines(m_headersEdit->toPlainText());
    for (const auto& [name, value] : headers)
        request.setRawHeader(name.toUtf8(), value.toUtf8());

    const QString queryText = m_paramsEdit->toPlainText().trimmed();
    if (!queryText.isEmpty())
        request.setUrl(QUrl(dispatch::withQuery(url, queryText), QUrl::TolerantMode));

    if (m_sslCheck->isChecked()) {
        QSslConfiguration ssl = request.sslConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyNone);
        request.setSslConfiguration(ssl);
        // The manager keeps connections open and hands them to later
        // requests for the same host and port, whatever their verification
        // mode; the name to verify is part of what it matches them by.
        // Naming it here puts unverified requests in connection pools of
        // their own, so a connection opened without verification is never
        // reused for a request that asks for it. Verified requests keep the
        // default (no name), so their redirects to other hosts are checked
        // against those hosts; an unverified request's redirect carries this
        // name along, which nothing checks.
        request.setPeerVerifyName(request.url().host());
    }
    return request;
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

QNetworkReply* HttpWidget::startReply(const QString& method, const QNetworkRequest& request,
                                      const QByteArray& body)
{
    if (method == QLatin1String("GET"))
        return m_network->get(request);
    if (method == QLatin1String("POST"))
        return m_network->post(request, body);
    if (method == QLatin1String("PUT"))
        return m_network->put(request, body);
    if (method == QLatin1String("DELETE"))
        return m_network->deleteResource(request);
    if (method == QLatin1String("HEAD"))
        return m_network->head(request);
    return m_network->sendCustomRequest(request, method.toUtf8(), body);
}

void HttpWidget::watchBody(QNetworkReply* reply)
{
    m_receivedBody.clear();
    m_receivedBytes = 0;
    m_bodyOverLimit = false;
    // Data comes from the network thread in pieces no larger than this, and
    // the network thread waits while this much is unread: without a bound a
    // fast server hands over tens of megabytes at once.
    reply->setReadBufferSize(kReadBufferBytes);
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { takeBody(reply); });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] { takeBody(reply); });
}

void HttpWidget::takeBody(QNetworkReply* reply)
{
    if (reply != m_currentReply || m_bodyOverLimit)
        return;
    // The announced length is only a claim: it is never used to allocate,
    // only to stop at once a body that would be over the limit anyway.
    // A reply that carries no body by its nature (HEAD, 204, 304, 1xx)
    // announces the length of what a GET would get: not judged by it.
    const qint64 limit = response::maxBodyBytes();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool head = reply->operation() == QNetworkAccessManager::HeadOperation;
    bool overLimit =
        response::mayCarryBody(head, status) && announced.isValid() && announced.toLongLong() > limit;
    if (!overLimit && reply->bytesAvailable() > 0) {
        QByteArray piece = reply->readAll();
        if (m_receivedBytes + piece.size() > limit) {
            piece.truncate(limit - m_receivedBytes);
            overLimit = true;
        }
        m_receivedBytes += piece.size();
        m_receivedBody.append(std::move(piece));
    }
    if (overLimit) {
        m_bodyOverLimit = true;
        // Stopped once the reply's own signal has returned: aborting inside it
        // leaves the network layer to report a second error for the reply.
        // onReplyFinished runs during the abort and keeps what arrived.
        QMetaObject::invokeMethod(
            this,
            [this, reply = QPointer<QNetworkReply>(reply)] {
                if (reply && reply == m_currentReply)
                    reply->abort();
            },
            Qt::QueuedConnection);
    }
}

void HttpWidget::onReplyFinished(QNetworkReply* reply)
{
    // A cancelled reply yields nothing; one stopped at the size limit keeps
    // what had arrived.
    const bool current = reply == m_currentReply;
    const bool overLimit = current && m_bodyOverLimit;
    const bool cancelled = reply->error() == QNetworkReply::OperationCanceledError && !overLimit;
    QList<QByteArray> body;
    if (current) {
        m_currentReply = nullptr;
        if (!cancelled)
            body = std::move(m_receivedBody);
        m_receivedBody = QList<QByteArray>();
        m_bodyOverLimit = false;
    }
    if (!cancelled && !overLimit && reply->isOpen())
        body.append(reply->readAll());
    qint64 size = 0;
    for (const QByteArray& piece : std::as_const(body))
        size += piece.size();

    const qint64 ms = m_elapsed.elapsed();
    m_timeLabel->setText(QStringLiteral("%1 ms").arg(ms));

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    showStatus(reply, status, overLimit);

    m_headersView->show(response::headerText(reply->rawHeaderPairs()).toUtf8());

    m_sizeLabel->setText(response::sizeText(size));
    m_bodyView->show(body);
    if (cancelled || status == 0)
        m_saver->clear(); // nothing arrived to save
    else
        m_saver->setBody(body,
                         save::proposedName(reply->rawHeader("Content-Disposition"), reply->url(),
                                            reply->rawHeader("Content-Type")),
                         overLimit);

    recordHistory(status, ms, size, overLimit);

    setSendButtonBusy(false);
    reply->deleteLater();
}

void HttpWidget::showStatus(QNetworkReply* reply, int status, bool overLimit)
{
    m_statusWords = nullptr;
    if (overLimit) {
        // Not a complete answer, whatever its status: never shown as a success.
        showMessage(response::cutStatusColor(status), [status] {
            return QStringLiteral("%1 %2").arg(status).arg(
                response::overLimitMessage(response::maxBodyBytes()));
        });
    } else {
        m_statusLabel->setStyleSheet(response::statusStyleSheet(status));
        if (reply->error() == QNetworkReply::NoError)
            m_statusLabel->setText(QStringLiteral("%1 OK").arg(status));
        else
            m_statusLabel->setText(QStringLiteral("%1 %2").arg(status).arg(reply->errorString()));
    }
}

void HttpWidget::showMessage(const QString& color, std::function<QString()> words)
{
    m_statusLabel->setStyleSheet(response::statusStyleSheet(color));
    m_statusLabel->setText(words());
    m_statusWords = std::move(words);
}

void HttpWidget::recordHistory(int status, qint64 elapsedMs, qint64 size, bool bodyCut)
{
    HistoryEntry entry;
    entry.method = m_methodCombo->currentText();
    entry.url = m_urlEdit->text();
    entry.body = m_bodyEdit->toPlainText().toUtf8();
    entry.headers = m_headersEdit->toPlainText();
    entry.params = m_paramsEdit->toPlainText();
    entry.statusCode = status;
    entry.elapsedMs = elapsedMs;
    entry.sizeBytes = size;
    entry.bodyCut = bodyCut;
    entry.timestamp = QDateTime::currentDateTime();
    addToHistory(entry);
}

} // namespace brontel
