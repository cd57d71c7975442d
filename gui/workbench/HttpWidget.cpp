#include "gui/workbench/HttpWidget.h"

#include "core/curl/CurlCommand.h"
#include "core/curl/ImportedEntry.h"
#include "core/history/Finished.h"
#include "core/httpfile/HttpFile.h"
#include "core/i18n/LanguageManager.h"
#include "core/log/CommunicationBase.h"
#include "core/net/Preflight.h"
#include "core/net/RequestRunner.h"
#include "core/net/TlsFiles.h"
#include "core/services/Services.h"
#include "gui/history/HistoryPanel.h"
#include "gui/history/HttpFilePanel.h"
#include "gui/history/RequestFiles.h"
#include "gui/i18n/Retranslate.h"
#include "gui/request/OptionsEditor.h"
#include "gui/request/RequestPanel.h"
#include "gui/request/UrlEdit.h"
#include "gui/response/ResponseBodyPage.h"
#include "gui/response/ResponsePanel.h"
#include "gui/response/TransferStatus.h"
#include "gui/widgets/Colours.h"
#include "gui/words/RequestWords.h"
#include "gui/workbench/FileConsent.h"
#include "gui/workbench/HeaderBar.h"
#include "gui/workbench/KeyBindings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QInputDialog>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brontel {

// Connecting finished before the panels exist does no harm: showResponse() needs them, but no
// request can start until setupUI() is done.
HttpWidget::HttpWidget(QWidget* parent) : QWidget(parent)
{
    m_comm = new CommunicationBase(this);
    m_runner = new net::RequestRunner(this);
    connect(m_runner, &net::RequestRunner::finished, this, &HttpWidget::showResponse);
    setupUI();
}

HttpWidget::~HttpWidget()
{
    // A reply still in flight dies with the runner; it must not reach
    // showResponse while this widget is half torn down.
    m_runner->disconnect(this);
    // The language manager is a singleton that outlives the window, so the listener has to be
    // taken out by the number addListener() gave.
    LanguageManager::instance().removeListener(m_languageListener);
}

// ---- The window's parts ------------------------------------------------------

void HttpWidget::setupUI()
{
    setWindowTitle(QStringLiteral("HTTP调试助手"));
    setWindowIcon(QIcon(QStringLiteral(":/icon/Http.ico")));
    setMinimumSize(1000, 700);
    resize(1160, 800);

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    mainLayout->setSpacing(0);

    auto* header = new HeaderBar(this);
    mainLayout->addWidget(header);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 4, 12, 8);
    body->setSpacing(10);
    body->addWidget(buildHistoryPanel());
    auto* splitter = new QSplitter(Qt::Vertical, this);
    buildRequestPanel(splitter);
    buildResponsePanel(splitter);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 4);
    // The stretch factors share only the room beyond what each panel needs;
    // the panels start at 3 : 4 of the whole height.
    splitter->setSizes({3000, 4000});
    body->addWidget(splitter, 1);
    mainLayout->addLayout(body);

    // The files' messages go to the status line.
    connect(m_files, &RequestFiles::message, m_response, &ResponsePanel::showMessage);
    m_consent = new FileConsent(m_response->localReadsNote(), this);
    bindKeys();
    setAcceptDrops(true);
    retranslateUi();
    // Said once, at the start: on a bare system every HTTPS request fails
    // to verify, and the status row says why before the first one does.
    if (!net::tls::systemStoreHasRoots())
        m_response->showMessage(colours::kWarning, [] {
            return LanguageManager::instance().translate(QStringLiteral(
                "系统没有受信任的根证书，HTTPS 服务器无法验证（Debian 上请安装 ca-certificates）"));
        });
    // Removed with the window. The guard covers a window that another
    // listener closes during the same change.
    m_languageListener = LanguageManager::instance().addListener([self = QPointer<HttpWidget>(this)] {
        if (self)
            self->retranslateUi();
    });
}

QWidget* HttpWidget::buildHistoryPanel()
{
    // The open .http file's requests above the history.
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_filePanel = new HttpFilePanel(column);
    layout->addWidget(m_filePanel, 2);
    m_historyPanel = new HistoryPanel(column);
    layout->addWidget(m_historyPanel, 3);
    m_files = new RequestFiles(m_filePanel, m_historyPanel, this);
    connect(m_historyPanel, &HistoryPanel::replayRequested, this, [this](const HistoryEntry& entry) {
        replay(entry, entry.imported ? localfiles::Origin::Archive : localfiles::Origin::Own);
    });
    connect(m_historyPanel, &HistoryPanel::openRequested, m_files, &RequestFiles::chooseToOpen);
    connect(m_historyPanel, &HistoryPanel::exportRequested, m_files, &RequestFiles::exportHar);
    connect(m_historyPanel, &HistoryPanel::importRequested, m_files, &RequestFiles::chooseHarToImport);
    // A request of a .http file: its files are those of the file's folder.
    connect(m_filePanel, &HttpFilePanel::chosen, this, [this](const HistoryEntry& entry) {
        replay(entry, localfiles::Origin::HttpFile, QFileInfo(m_filePanel->path()).absolutePath());
    });
    return column;
}

void HttpWidget::buildRequestPanel(QSplitter* splitter)
{
    m_request = new RequestPanel(splitter);
    splitter->addWidget(m_request);
    connect(m_request, &RequestPanel::sendClicked, this, &HttpWidget::sendRequest);
    connect(m_request, &RequestPanel::curlClicked, this, &HttpWidget::copyAsCurl);
    connect(m_request, &RequestPanel::bodyFileUnreadable, this, [this](const QString& path) {
        m_response->showMessage(colours::kError, [path] {
            return words::unsendable({net::Unsendable::BodyFile, path});
        });
    });
    connect(m_request->urlEdit(), &UrlEdit::commandPasted, this, &HttpWidget::importCommand);
    connect(m_request->urlEdit(), &UrlEdit::responseEdgeAsked, this,
            [this](bool end) { m_response->goToEdge(end); });
    // A plain paste after a command: the old import's words no longer apply.
    connect(m_request->urlEdit(), &UrlEdit::plainPasted, this, [this] {
        if (!m_importShown)
            return;
        m_importShown = false;
        m_response->showReady();
    });
}

void HttpWidget::buildResponsePanel(QSplitter* splitter)
{
    m_response = new ResponsePanel(splitter);
    splitter->addWidget(m_response);
    connect(m_response, &ResponsePanel::followRedirectRequested, this, &HttpWidget::followHeldRedirect);
    // The body is shown as it arrives.
    connect(m_runner, &net::RequestRunner::received, m_response->bodyPage(), &ResponseBodyPage::take);
    connect(m_runner, &net::RequestRunner::uploadProgress, m_response->transferStatus(),
            &TransferStatus::uploaded);
    connect(m_runner, &net::RequestRunner::downloadProgress, m_response->transferStatus(),
            &TransferStatus::downloaded);
}

void HttpWidget::bindKeys()
{
    m_keys = new KeyBindings(this, {[this] {
                                        if (!m_runner->isRunning())
                                            sendRequest();
                                    },
                                    [this] {
                                        if (m_runner->isRunning())
                                            cancelRequest();
                                    },
                                    [this] {
                                        m_request->urlEdit()->setFocus(Qt::ShortcutFocusReason);
                                        m_request->urlEdit()->selectAll();
                                    },
                                    [this] { m_response->save(); }, [this] { m_response->find(); },
                                    [this] { copyResponse(); }, [this] { followHeldRedirect(); },
                                    [this] { m_files->chooseToOpen(); }, [this] { saveRequest(); }});
}

void HttpWidget::retranslateUi()
{
    // The texts the window was built with, then those it set as it ran.
    retranslateWidgetTree(this);
    // The pages' names read the same in both languages.
    const LanguageManager& lm = LanguageManager::instance();
    QTabWidget* request = m_request->tabs();
    request->setTabText(0, lm.pick(QStringLiteral("Params"), QStringLiteral("Params")));
    request->setTabText(1, lm.pick(QStringLiteral("Headers"), QStringLiteral("Headers")));
    request->setTabText(2, lm.pick(QStringLiteral("Body"), QStringLiteral("Body")));
    QTabWidget* response = m_response->tabs();
    response->setTabText(0, lm.pick(QStringLiteral("Body"), QStringLiteral("Body")));
    response->setTabText(1, lm.pick(QStringLiteral("Headers"), QStringLiteral("Headers")));
}

// ---- A request, from the editors to the history ------------------------------

void HttpWidget::setSendButtonBusy(bool busy)
{
    m_keys->setRequestRunning(busy);
    m_request->setBusy(busy);
}

void HttpWidget::sendRequest()
{
    if (m_runner->isRunning()) {
        cancelRequest();
        return;
    }
    // The request as the editors hold it now; nothing reads them again, and
    // the history records this request, whatever the editors hold when its
    // reply finishes.
    const httpfile::Variables values = m_files->values();
    RequestPanel::Capture captured = m_request->capture(services::echoHost(), values);
    std::optional<net::Request>& request = captured.request;
    if (!request)
        return;
    if (const httpfile::VariableFault fault = captured.variableFault) {
        m_response->showRefused([fault] { return words::variableFault(fault); });
        return;
    }
    net::Unsendable problem = net::preflight(*request);
    if (problem.kind == net::Unsendable::NeedsPassphrase) {
        // Asked for each send, used for it, and never kept.
        const LanguageManager& lm = LanguageManager::instance();
        bool given = false;
        const QString passphrase = QInputDialog::getText(
            window(), lm.translate(QStringLiteral("客户端密钥")),
            lm.translate(QStringLiteral("客户端密钥 %1 的密码（不会保存）：")).arg(problem.about),
            QLineEdit::Password, QString(), &given);
        if (!given)
            return;
        request->keyPassphrase = passphrase.toUtf8();
        problem = net::preflight(*request);
    }
    if (problem) {
        // The time the user typed, which the options hold only as invalid.
        if (problem.kind == net::Unsendable::TimeLimit)
            problem.about = m_request->optionsEditor()->badTime();
        m_response->showRefused([problem] { return words::unsendable(problem); });
        return;
    }
    if (!m_consent->allows(*request))
        return;
    m_request->applyBodyRule();
    // With a .http file open, the history records the request as it went,
    // and the file's texts beside it.
    m_sent =
        values.isEmpty() ? captured.editors : httpfile::filled(captured.editors, values, m_filePanel->path());
    m_importShown = false;
    m_shownSerial = 0;
    m_response->showBusy();
    m_response->showUnsentHeaders(captured.unsentHeaderLines);
    m_response->showUndefinedVariables(captured.undefined);
    setSendButtonBusy(true);
    m_runner->start(*request);
}

void HttpWidget::cancelRequest()
{
    m_runner->cancel(); // the response (cancelled) is shown and recorded during this call
}

void HttpWidget::followHeldRedirect()
{
    if (m_runner->isRunning() || !m_runner->hasHeldRedirect())
        return;
    m_response->showBusy();
    setSendButtonBusy(true);
    m_runner->followHeld();
}

void HttpWidget::showResponse(const net::Response& response)
{
    m_response->show(response, m_runner->hasHeldRedirect());
    const HistoryEntry entry = history::finished(m_sent, response);
    // A held redirect followed later is the same request: its entry ends
    // where the chain now ends.
    if (response.resumed)
        m_historyPanel->settle(m_sentSerial, entry);
    else
        m_sentSerial = m_historyPanel->add(entry);
    m_shownSerial = m_sentSerial;
    setSendButtonBusy(false);
}

void HttpWidget::closeEvent(QCloseEvent* event)
{
    if (m_runner->isRunning()) {
        const QSignalBlocker quiet(m_runner);
        m_runner->cancel();
        setSendButtonBusy(false);
    }
    QWidget::closeEvent(event);
}

void HttpWidget::replay(const HistoryEntry& entry, localfiles::Origin origin, const QString& folder)
{
    // A request of the .http file that is open comes back as the file
    // wrote it; else as it was sent.
    const bool asWritten = entry.typed && entry.typed->file == m_filePanel->path();
    m_request->setEditors(asWritten ? httpfile::asWritten(entry) : entry);
    m_consent->loaded(entry, origin, folder);
    // The entry's own answer beside it, as it was kept; an entry with none
    // leaves nothing of another request's. The answer shown already stays
    // (whole, where the entry keeps its first part).
    if (entry.serial != 0 && entry.serial == m_shownSerial)
        return;
    m_shownSerial = entry.serial;
    if (const std::optional<net::Response> kept = history::keptResponse(entry))
        m_response->showKept(*kept, entry.sizeBytes);
    else
        m_response->showReady();
}

// ---- The clipboard, the curl command and files -------------------------------

void HttpWidget::copyResponse()
{
    m_response->copyBody();
}

void HttpWidget::copyAsCurl()
{
    const RequestPanel::Capture captured = m_request->capture(services::echoHost());
    QGuiApplication::clipboard()->setText(curl::build(captured.command), QClipboard::Clipboard);
}

void HttpWidget::importCommand(const QString& command)
{
    m_importShown = true;
    curl::Imported request;
    QString detail;
    const curl::ImportError error = curl::import(command, request, &detail);
    if (error != curl::ImportError::None) {
        // The editors stay as they were.
        m_response->showMessage(colours::kError,
                                [error, detail] { return words::importFailed(error, detail); });
        return;
    }
    QStringList unreadable;
    const HistoryEntry entry = curl::toEntry(request, &unreadable);
    m_request->setEditors(entry);
    // A data file (-d @file) is read into the body as the command is taken:
    // it is named with the rest, as the file it came from.
    HistoryEntry named = entry;
    if (named.bodyFile.isEmpty() && !request.bodyFile.isEmpty() && !named.sendsForm)
        named.bodyFile = QFileInfo(request.bodyFile).absoluteFilePath();
    m_consent->loaded(named, localfiles::Origin::Pasted);
    m_request->sslCheck()->setChecked(request.insecure);
    // The editors hold another request now: the last answer's figures go.
    m_response->clearFigures();
    const bool whole = request.leftOut.isEmpty() && unreadable.isEmpty();
    m_response->showMessage(
        whole ? colours::kSuccess : colours::kWarning,
        [leftOut = request.leftOut, unreadable] { return words::imported(leftOut, unreadable); });
}

void HttpWidget::saveRequest()
{
    const RequestPanel::Capture captured = m_request->capture(services::echoHost());
    m_files->save(captured.editors, captured.command.headers);
}

void HttpWidget::openFile(const QString& path)
{
    m_files->open(path);
}

void HttpWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (!RequestFiles::droppable(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void HttpWidget::dropEvent(QDropEvent* event)
{
    const QStringList paths = RequestFiles::droppable(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    for (const QString& path : paths)
        m_files->open(path);
}

} // namespace brontel
