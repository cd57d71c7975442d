#include "gui/workbench/HttpWidget.h"

#include "gui/ads/AdBanner.h"
#include "core/log/CommunicationBase.h"
#include "core/common/Services.h"
#include "core/common/Version.h"
#include "core/i18n/LanguageManager.h"
#include "core/net/RequestRunner.h"
#include "gui/i18n/LanguageSelector.h"
#include "gui/i18n/Retranslate.h"
#include "gui/workbench/BodySaver.h"
#include "gui/workbench/FindBar.h"
#include "gui/workbench/KeyBindings.h"
#include "gui/workbench/ResponseBodyView.h"
#include "gui/workbench/ResponseTextEdit.h"
#include "gui/workbench/StatusLabel.h"
#include "gui/workbench/WorkbenchStyles.h"

#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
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
                     [this] { m_saver->save(); }, [this] { m_findBar->open(shownView(), shownViewIsCut()); },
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
    auto* panel = new QWidget(this);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("请求历史")));
    titleRow->addStretch(0);
    auto* clearButton = new QPushButton(QStringLiteral("清空"));
    clearButton->setObjectName(QStringLiteral("clearHistoryButton"));
    clearButton->setFixedSize(60, 26);
    connect(clearButton, &QPushButton::clicked, this, &HttpWidget::clearHistory);
    titleRow->addWidget(clearButton);
    layout->addLayout(titleRow);

    m_historyList = new QListWidget(panel);
    m_historyList->setObjectName(QStringLiteral("historyList"));
    m_historyList->setFixedWidth(240);
    m_historyList->setSpacing(2);
    m_historyList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_historyList, &QListWidget::itemClicked, this, &HttpWidget::onHistoryClicked);
    connect(m_historyList, &QListWidget::customContextMenuRequested, this, &HttpWidget::onHistoryContext);
    layout->addWidget(m_historyList);

    auto* hint = new QLabel(QStringLiteral("右键条目可重命名/固定"));
    hint->setStyleSheet(styles::kHistoryHint);
    layout->addWidget(hint);
    return panel;
}

void HttpWidget::buildResponsePanel(QSplitter* splitter)
{
    auto* panel = new QWidget(splitter);
    splitter->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    auto* statusRow = new QHBoxLayout;
    m_statusLabel = new StatusLabel(QStringLiteral("就绪"), panel);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    m_statusLabel->setStyleSheet(styles::kStatusReady);
    m_timeLabel = new QLabel(QString(), panel);
    m_timeLabel->setObjectName(QStringLiteral("timeLabel"));
    m_timeLabel->setStyleSheet(styles::kResponseFigure);
    m_sizeLabel = new QLabel(QString(), panel);
    m_sizeLabel->setObjectName(QStringLiteral("sizeLabel"));
    m_sizeLabel->setStyleSheet(styles::kResponseFigure);
    statusRow->addWidget(m_statusLabel);
    statusRow->addWidget(m_timeLabel);
    statusRow->addWidget(m_sizeLabel);
    statusRow->addStretch(0);
    auto* copyButton = new QPushButton(QStringLiteral("复制响应"), panel);
    copyButton->setObjectName(QStringLiteral("copyResponseButton"));
    copyButton->setFixedHeight(24);
    connect(copyButton, &QPushButton::clicked, this, &HttpWidget::copyResponse);
    statusRow->addWidget(copyButton);
    layout->addLayout(statusRow);

    m_responseTabs = new QTabWidget(panel);
    m_responseTabs->setObjectName(QStringLiteral("responseTabs"));
    auto* responseBody = new ResponseTextEdit(m_responseTabs);
    m_responseTabs->addTab(responseBody, QStringLiteral("Body"));
    m_responseBody = responseBody;
    m_responseBody->setObjectName(QStringLiteral("responseBody"));
    m_responseBody->setStyleSheet(styles::kResponseBody);
    auto* responseHeaders = new ResponseTextEdit(m_responseTabs);
    m_responseTabs->addTab(responseHeaders, QStringLiteral("Headers"));
    m_responseHeaders = responseHeaders;
    m_responseHeaders->setObjectName(QStringLiteral("responseHeaders"));
    m_responseHeaders->setStyleSheet(styles::kResponseHeaders);
    layout->addWidget(m_responseTabs, 1);
    m_findBar = new FindBar(panel);
    layout->addWidget(m_findBar);
    m_bodyView = new ResponseBodyView(responseBody, this);
    m_saver = new BodySaver(this);
    responseBody->setMenuExtension([this](QMenu* menu) {
        menu->addSeparator();
        QAction* save = menu->addAction(LanguageManager::instance().translate(QStringLiteral("保存响应…")));
        save->setObjectName(QStringLiteral("saveResponseAction"));
        save->setEnabled(m_saver->canSave());
        connect(save, &QAction::triggered, m_saver, &BodySaver::save);
    });
    // A server can send a megabyte of headers: they are shown the same way.
    m_headersView = new ResponseBodyView(responseHeaders, this, ResponseBodyView::Json::AsIs);
    // The find bar follows the page shown and what it shows.
    const auto refreshFind = [this] {
        if (m_findBar->isVisible())
            m_findBar->refresh(shownView(), shownViewIsCut());
    };
    connect(m_responseTabs, &QTabWidget::currentChanged, this, refreshFind);
    connect(m_bodyView, &ResponseBodyView::shown, this, refreshFind);
    connect(m_headersView, &ResponseBodyView::shown, this, refreshFind);
    // The text of a large body is worked out in the background; it goes to
    // the clipboard when it is ready.
    connect(m_bodyView, &ResponseBodyView::textReady, this,
            [](const QString& text) { QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard); });
}

ResponseTextEdit* HttpWidget::shownView() const
{
    return static_cast<ResponseTextEdit*>(m_responseTabs->currentIndex() == 1 ? m_responseHeaders
                                                                              : m_responseBody);
}

bool HttpWidget::shownViewIsCut() const
{
    return m_responseTabs->currentIndex() == 0 && m_bodyView->isCut();
}

void HttpWidget::openDocumentation()
{
    QDesktopServices::openUrl(
        QUrl(services::makerBaseUrl() + QStringLiteral("/docs/quorvik/brontel"), QUrl::TolerantMode));
}

void HttpWidget::retranslateUi()
{
    retranslateWidgetTree(this);
    const LanguageManager& lm = LanguageManager::instance();
    m_requestTabs->setTabText(0, lm.pick(QStringLiteral("Params"), QStringLiteral("Params")));
    m_requestTabs->setTabText(1, lm.pick(QStringLiteral("Headers"), QStringLiteral("Headers")));
    m_requestTabs->setTabText(2, lm.pick(QStringLiteral("Body"), QStringLiteral("Body")));
    m_responseTabs->setTabText(0, lm.pick(QStringLiteral("Body"), QStringLiteral("Body")));
    m_responseTabs->setTabText(1, lm.pick(QStringLiteral("Headers"), QStringLiteral("Headers")));
    // Tooltips are not in the widget tree's retranslation.
    m_sendButton->setToolTip(lm.translate(QStringLiteral("发送请求 (Ctrl+Enter)；请求中按 Esc 取消")));
    findChild<QPushButton*>(QStringLiteral("copyResponseButton"))
        ->setToolTip(lm.translate(QStringLiteral("复制响应体 (Ctrl+Shift+C)")));
    m_findBar->retranslate();
    // Texts the workbench wrote itself, with figures in them.
    m_bodyView->retranslate();
    m_headersView->retranslate();
    if (m_statusWords)
        m_statusLabel->setText(m_statusWords());
}

} // namespace brontel
