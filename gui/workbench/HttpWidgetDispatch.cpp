// Dispatch: the request captured from the editors when the user sends, run
// by the request runner, and its response shown and recorded.
#include "gui/workbench/HttpWidget.h"

#include "core/dispatch/RequestRules.h"
#include "core/i18n/LanguageManager.h"
#include "core/net/RequestRunner.h"
#include "core/net/TlsFiles.h"
#include "core/services/Services.h"
#include "gui/history/HistoryPanel.h"
#include "gui/request/OptionsEditor.h"
#include "gui/request/RequestEditors.h"
#include "gui/request/RequestPanel.h"
#include "gui/response/ResponsePanel.h"
#include "gui/workbench/KeyBindings.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextEdit>

namespace brontel {

// The shortcuts and the request panel are switched together, so that both agree on whether a
// request runs.
void HttpWidget::setSendButtonBusy(bool busy)
{
    m_keys->setRequestRunning(busy);
    m_request->setBusy(busy);
}

// Sends, or cancels when a request already runs, so one button can serve both. The checks come
// before any state changes: a refused send leaves m_sent and the busy state as they were.
void HttpWidget::sendRequest()
{
    if (m_runner->isRunning()) {
        cancelRequest();
        return;
    }
    // The request as the editors hold it now; nothing reads them again, and
    // the history records this request, whatever the editors hold when its
    // reply finishes.
    RequestPanel::Capture captured = m_request->capture(services::echoHost(), fileValues());
    // A reference, not a copy: the passphrase that optionsUsable() sets lands in the request that
    // start() gets. The history entry comes from captured.editors and so does not hold it.
    std::optional<net::Request>& request = captured.request;
    if (!request)
        return;
    // Only http and https go out: the network layer would read a file, or
    // speak another protocol, and dress the result up as an HTTP answer.
    if (!dispatch::isHttpScheme(request->url.toString())) {
        const QString scheme = request->url.scheme();
        // The message is handed over as a function, which translates anew each time it is called.
        // It captures by value because it may run after this method has returned. For the scheme
        // "ftp" the text ends in "ftp:".
        m_response->showMessage(QStringLiteral("#EF4444"), [scheme] {
            return LanguageManager::instance()
                .translate(QStringLiteral("没有发送：只支持 http 和 https，这个 URL 是 %1:"))
                .arg(scheme);
        });
        return;
    }
    // A file body that has gone or cannot be read sends nothing.
    if (!request->bodyFile.isEmpty() && !QFileInfo(request->bodyFile).isReadable()) {
        showUnreadableBodyFile(request->bodyFile);
        return;
    }
    for (const multipart::Part& part : request->form) {
        const QFileInfo file(part.value);
        // Parts that are not files hold plain values and are passed over. A directory can count as
        // readable, so it is ruled out separately.
        if (request->sendsForm && part.file && (!file.isReadable() || file.isDir())) {
            const QString path = part.value;
            m_response->showMessage(QStringLiteral("#EF4444"), [path] {
                return LanguageManager::instance().translate(QStringLiteral("无法读取表单中的文件：%1")).arg(path);
            });
            return;
        }
    }
    // Comes last among the checks because it may ask for a passphrase, which would be pointless
    // for a request refused on other grounds.
    if (!optionsUsable(*request))
        return;
    m_request->bodyEdit()->setEnabled(!dispatch::hasNoBody(request->method));
    // Set only when nothing can refuse the send any more. showResponse() builds the history entry
    // from it, also for a held redirect followed later.
    m_sent = captured.editors;
    m_importShown = false;
    m_response->showBusy();
    m_response->showUnsentHeaders(captured.unsentHeaderLines);
    m_response->showUndefinedVariables(captured.undefined);
    // Goes on before start(): showResponse() switches it off, and a response that came during the
    // call would otherwise leave the button busy.
    setSendButtonBusy(true);
    m_runner->start(*request);
}

void HttpWidget::showUnreadableBodyFile(const QString& path)
{
    m_response->showMessage(QStringLiteral("#EF4444"), [path] {
        return LanguageManager::instance().translate(QStringLiteral("无法读取请求体文件：%1")).arg(path);
    });
}

// The lambda keeps the pointer, not the text, so words must be a string literal or live as long as
// one. It is also the catalogue key.
void HttpWidget::showOptionProblem(const char* words, const QString& about)
{
    m_response->showMessage(QStringLiteral("#EF4444"), [words, about] {
        return LanguageManager::instance().translate(QString::fromUtf8(words)).arg(about);
    });
}

// Checks the times, the proxy, the CA file and then the client certificate, and stops at the first
// problem, which it shows. Returns false without a message when the user dismisses the passphrase
// dialog.
bool HttpWidget::optionsUsable(net::Request& request)
{
    const RequestOptions& o = request.options;
    // Zero passes; a negative value stands for a time that could not be used, and badTime()
    // supplies the text to quote.
    if (o.connectTimeoutMs < 0 || o.totalTimeoutMs < 0) {
        showOptionProblem("时间限制必须是不小于 0 的秒数：%1", m_request->optionsEditor()->badTime());
        return false;
    }
    // The proxy URL is tested only when the Given mode uses it, so a bad one left in the field
    // does not stop other modes.
    if (o.proxy == RequestOptions::Proxy::Given && !options::proxyUrl(o.proxyUrl).isValid()) {
        showOptionProblem("代理 URL 无法解析（应为 http://host:port）：%1", o.proxyUrl);
        return false;
    }
    // Turns a file problem into its message; true means there was none, so the result can be
    // returned as it is.
    const auto said = [this](net::tls::FileProblem problem, const QString& path) {
        switch (problem) {
        case net::tls::FileProblem::None:
            return true;
        case net::tls::FileProblem::Unreadable:
            showOptionProblem("无法读取文件：%1", path);
            break;
        case net::tls::FileProblem::NotPem:
            showOptionProblem("不是 PEM 证书或密钥：%1", path);
            break;
        case net::tls::FileProblem::KeyMismatch:
            showOptionProblem("客户端密钥与证书不匹配：%1", path);
            break;
        // By the time this is reached the user has already been asked, so a passphrase still
        // needed reads as a wrong one.
        case net::tls::FileProblem::NeedsPassphrase:
        case net::tls::FileProblem::WrongPassphrase:
            showOptionProblem("客户端密钥的密码不对：%1", path);
            break;
        }
        return false;
    };
    if (!o.caFile.isEmpty()) {
        // Read just to find problems early; the list itself is dropped.
        QList<QSslCertificate> authorities;
        if (!said(net::tls::readCertificates(o.caFile, authorities), o.caFile))
            return false;
    }
    // Without a certificate file a key file is not looked at.
    if (o.certFile.isEmpty())
        return true;
    // An empty key path means that the key is in the certificate file, so messages name that file.
    const QString keyFile = o.keyFile.isEmpty() ? o.certFile : o.keyFile;
    QSslCertificate certificate;
    QSslKey key;
    // Tried first with an empty passphrase, so an unencrypted key never brings up the dialog.
    net::tls::FileProblem problem = net::tls::readIdentity(o.certFile, o.keyFile, QByteArray(), certificate, key);
    if (problem == net::tls::FileProblem::NeedsPassphrase) {
        // Asked for each send, used for it, and never kept.
        const LanguageManager& lm = LanguageManager::instance();
        bool given = false;
        const QString passphrase = QInputDialog::getText(
            window(), lm.translate(QStringLiteral("客户端密钥")),
            lm.translate(QStringLiteral("客户端密钥 %1 的密码（不会保存）：")).arg(keyFile), QLineEdit::Password,
            QString(), &given);
        if (!given)
            return false;
        request.keyPassphrase = passphrase.toUtf8();
        problem = net::tls::readIdentity(o.certFile, o.keyFile, request.keyPassphrase, certificate, key);
    }
    // A mismatch or a wrong passphrase is about the key, so the message names the key's file.
    return said(problem, problem == net::tls::FileProblem::KeyMismatch || problem == net::tls::FileProblem::WrongPassphrase
                             ? keyFile
                             : o.certFile);
}

void HttpWidget::cancelRequest()
{
    m_runner->cancel(); // the response (cancelled) is shown and recorded during this call
}

void HttpWidget::closeEvent(QCloseEvent* event)
{
    if (m_runner->isRunning()) {
        // With its signals blocked, the runner's finished does not reach showResponse() during
        // cancel(). That is why the busy state has to be cleared by hand here.
        const QSignalBlocker quiet(m_runner);
        m_runner->cancel();
        setSendButtonBusy(false);
    }
    QWidget::closeEvent(event);
}

void HttpWidget::followHeldRedirect()
{
    // m_sent is left alone: the response belongs to the request already recorded, and
    // showResponse() updates that entry.
    if (m_runner->isRunning() || !m_runner->hasHeldRedirect())
        return;
    m_response->showBusy();
    setSendButtonBusy(true);
    m_runner->followHeld();
}

// Runs at the end of each request, cancelled ones included, except when the window is closing. It
// shows the response, records it, and then frees the send button.
void HttpWidget::showResponse(const net::Response& response)
{
    m_response->show(response, m_runner->hasHeldRedirect());
    HistoryEntry entry = m_sent;
    entry.statusCode = response.status();
    entry.elapsedMs = response.elapsedMs();
    entry.sizeBytes = response.size;
    entry.bodyStoppedAtLimit = response.outcome() == exchange::Outcome::Stopped;
    entry.incomplete = !response.isWhole();
    entry.timestamp = QDateTime::currentDateTime();
    entry.exchange = response.exchange;
    for (const QByteArray& piece : response.body) {
        // Keeps the first kKeptBodyBytes of the body across its pieces. Were the limit 10 and the
        // pieces 6 and 6 bytes, the first would be kept whole, the second cut to 4, and the loop
        // would end.
        if (entry.responseBody.size() >= history::kKeptBodyBytes)
            break;
        entry.responseBody += piece.left(history::kKeptBodyBytes - entry.responseBody.size());
    }
    // A held redirect followed later is the same request: its entry ends
    // where the chain now ends.
    if (response.resumed)
        m_historyPanel->settle(m_sentSerial, entry);
    else
        m_sentSerial = m_historyPanel->add(entry);
    setSendButtonBusy(false);
}

} // namespace brontel
