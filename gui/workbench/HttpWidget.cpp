#include "gui/workbench/HttpWidget.h"

#include "core/i18n/LanguageManager.h"
#include "core/log/CommunicationBase.h"
#include "core/net/RequestRunner.h"
#include "gui/history/HistoryPanel.h"
#include "gui/i18n/Retranslate.h"
#include "gui/request/RequestPanel.h"
#include "gui/request/UrlEdit.h"
#include "gui/response/ResponseBodyPage.h"
#include "gui/response/ResponsePanel.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/response/TransferStatus.h"
#include "gui/workbench/HeaderBar.h"
#include "gui/workbench/KeyBindings.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace brontel {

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
    LanguageManager::instance().removeListener(m_languageListener);
}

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

    m_keys = new KeyBindings(this,
                    {[this] {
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
                     [this] { chooseFileToOpen(); }, [this] { saveRequest(); }});
    setAcceptDrops(true);
    retranslateUi();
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
    m_files = new HttpFilePanel(column);
    layout->addWidget(m_files, 2);
    m_historyPanel = new HistoryPanel(column);
    layout->addWidget(m_historyPanel, 3);
    connect(m_historyPanel, &HistoryPanel::replayRequested, this, &HttpWidget::replay);
    connect(m_historyPanel, &HistoryPanel::openRequested, this, &HttpWidget::chooseFileToOpen);
    connect(m_historyPanel, &HistoryPanel::exportRequested, this, &HttpWidget::exportHar);
    connect(m_historyPanel, &HistoryPanel::importRequested, this, &HttpWidget::chooseHarToImport);
    connect(m_files, &HttpFilePanel::chosen, this, &HttpWidget::replay);
    connect(m_files, &HttpFilePanel::reread, this,
            [this](const HttpFilePanel::Outcome& outcome) { showFileOutcome(outcome, true); });
    return column;
}

void HttpWidget::buildResponsePanel(QSplitter* splitter)
{
    m_response = new ResponsePanel(splitter);
    splitter->addWidget(m_response);
    connect(m_response, &ResponsePanel::followRedirectRequested, this, &HttpWidget::followHeldRedirect);
    // The body is shown as it arrives.
    connect(m_runner, &net::RequestRunner::received, m_response->bodyPage(), &ResponseBodyPage::take);
    connect(m_runner, &net::RequestRunner::uploadProgress, m_response->transferStatus(), &TransferStatus::uploaded);
    connect(m_runner, &net::RequestRunner::downloadProgress, m_response->transferStatus(),
            &TransferStatus::downloaded);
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

} // namespace brontel
