#include "gui/workbench/HttpWidget.h"

#include "gui/ads/AdBanner.h"
#include "core/log/CommunicationBase.h"
#include "core/common/Services.h"
#include "core/common/Version.h"
#include "core/i18n/LanguageManager.h"
#include "core/net/RequestRunner.h"
#include "gui/i18n/LanguageSelector.h"
#include "gui/i18n/Retranslate.h"
#include "gui/workbench/HistoryPanel.h"
#include "gui/workbench/KeyBindings.h"
#include "gui/workbench/RequestPanel.h"
#include "gui/workbench/ResponsePanel.h"
#include "gui/workbench/ResponseTextEdit.h"
#include "gui/workbench/WorkbenchStyles.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QUrl>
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

    mainLayout->addWidget(buildHeaderBar());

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
                         m_urlEdit->setFocus(Qt::ShortcutFocusReason);
                         m_urlEdit->selectAll();
                     },
                     [this] { m_response->save(); }, [this] { m_response->find(); },
                     [this] { copyResponse(); }});
    retranslateUi();
    // Removed with the window. The guard covers a window that another
    // listener closes during the same change.
    m_languageListener = LanguageManager::instance().addListener([self = QPointer<HttpWidget>(this)] {
        if (self)
            self->retranslateUi();
    });
}

QWidget* HttpWidget::buildHeaderBar()
{
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("headerBar"));
    header->setFixedHeight(48);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 0, 16, 0);

    auto* icon = new QLabel(QStringLiteral("◆"), header);
    icon->setObjectName(QStringLiteral("headerIcon"));
    headerLayout->addWidget(icon);
    auto* title = new QLabel(QStringLiteral("HTTP调试助手"));
    title->setObjectName(QStringLiteral("headerTitle"));
    headerLayout->addWidget(title);
    auto* version = new QLabel(QStringLiteral("v" BRONTEL_VERSION_SHORT));
    version->setObjectName(QStringLiteral("headerVersion"));
    headerLayout->addWidget(version);
    headerLayout->addStretch(1);
    headerLayout->addWidget(new AdBanner(QStringLiteral("brontel"), header), 2);
    headerLayout->addStretch(1);
    m_langCombo = createLanguageSelector(header);
    m_langCombo->setObjectName(QStringLiteral("langCombo"));
    headerLayout->addWidget(m_langCombo);

    auto* docButton = new QPushButton(QStringLiteral("📖 文档"), header);
    docButton->setObjectName(QStringLiteral("docButton"));
    docButton->setCursor(Qt::PointingHandCursor);
    docButton->setFixedHeight(24);
    docButton->setStyleSheet(styles::kDocButton);
    connect(docButton, &QPushButton::clicked, this, [this] { openDocumentation(); });
    headerLayout->addWidget(docButton);
    return header;
}

QWidget* HttpWidget::buildHistoryPanel()
{
    m_historyPanel = new HistoryPanel(this);
    m_historyList = m_historyPanel->list();
    connect(m_historyPanel, &HistoryPanel::replayRequested, this, &HttpWidget::replay);
    return m_historyPanel;
}

void HttpWidget::buildResponsePanel(QSplitter* splitter)
{
    m_response = new ResponsePanel(splitter);
    splitter->addWidget(m_response);
    m_statusLabel = m_response->statusLabel();
    m_timeLabel = m_response->timeLabel();
    m_sizeLabel = m_response->sizeLabel();
    m_responseTabs = m_response->tabs();
    m_responseBody = m_response->bodyView();
    m_responseHeaders = m_response->headersView();
}

void HttpWidget::openDocumentation()
{
    QDesktopServices::openUrl(
        QUrl(services::makerBaseUrl() + QStringLiteral("/docs/quorvik/brontel"), QUrl::TolerantMode));
}

void HttpWidget::retranslateUi()
{
    retranslateWidgetTree(this);
    m_request->retranslate();
    m_response->retranslate();
}

} // namespace brontel
