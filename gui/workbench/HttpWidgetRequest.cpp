// The request panel: method selector, URL, send button, SSL box, curl button
// and the request tabs.
#include "gui/workbench/HttpWidget.h"

#include "core/common/Services.h"
#include "core/i18n/LanguageManager.h"
#include "core/http/RequestRules.h"
#include "gui/workbench/ParamsEditor.h"
#include "gui/workbench/ResponsePanel.h"
#include "gui/workbench/UrlEdit.h"
#include "gui/workbench/WholeItemsComboBox.h"
#include "gui/workbench/WorkbenchStyles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace brontel {

namespace {
const QString kBodyPlaceholder = QStringLiteral("{\"key\": \"value\"}");
} // namespace

void HttpWidget::buildRequestPanel(QSplitter* splitter)
{
    // Each container goes to its place before it is filled: moving a filled
    // widget under a style sheet styles everything in it once more.
    auto* panel = new QWidget(splitter);
    splitter->addWidget(panel);
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addLayout(buildRequestLine(panel));
    layout->addWidget(buildRequestTabs(panel), 1);
}

QHBoxLayout* HttpWidget::buildRequestLine(QWidget* panel)
{
    auto* row = new QHBoxLayout;
    m_methodCombo = new WholeItemsComboBox(panel);
    m_methodCombo->setObjectName(QStringLiteral("methodCombo"));
    m_methodCombo->addItems(dispatch::methods());
    m_methodCombo->setFixedSize(90, 34);
    m_methodCombo->setStyleSheet(styles::kMethodFirst);
    connect(m_methodCombo, &QComboBox::currentIndexChanged, this, [this] { onMethodChanged(); });
    row->addWidget(m_methodCombo);

    auto* urlEdit = new UrlEdit(QStringLiteral("https://%1/get").arg(services::echoHost()), panel);
    connect(urlEdit, &UrlEdit::commandPasted, this,
            [this](const QString& command) { importCommand(command); });
    // A plain paste after a command: the old import's words no longer apply.
    connect(urlEdit, &UrlEdit::plainPasted, this, [this] {
        if (!m_importShown)
            return;
        m_importShown = false;
        m_response->showMessage(QStringLiteral("#10B981"),
                    [] { return LanguageManager::instance().translate(QStringLiteral("就绪")); });
    });
    m_urlEdit = urlEdit;
    m_urlEdit->setObjectName(QStringLiteral("urlEdit"));
    m_urlEdit->setFixedHeight(34);
    m_urlEdit->setPlaceholderText(QStringLiteral("输入 URL..."));
    m_urlEdit->setStyleSheet(styles::kUrlEdit);
    row->addWidget(m_urlEdit, 1);

    m_sendButton = new QPushButton(QStringLiteral("发送"), panel);
    m_sendButton->setObjectName(QStringLiteral("accentButton"));
    m_sendButton->setFixedSize(72, 34);
    m_sendButton->setStyleSheet(styles::kSendIdle);
    connect(m_sendButton, &QPushButton::clicked, this, &HttpWidget::sendRequest);
    connect(m_urlEdit, &QLineEdit::returnPressed, this, &HttpWidget::sendRequest);
    row->addWidget(m_sendButton);

    m_sslCheck = new QCheckBox(QStringLiteral("SSL"), panel);
    m_sslCheck->setObjectName(QStringLiteral("sslCheck"));
    m_sslCheck->setChecked(false);
    row->addWidget(m_sslCheck);

    auto* curlButton = new QPushButton(QStringLiteral("cURL"), panel);
    curlButton->setObjectName(QStringLiteral("curlButton"));
    curlButton->setFixedHeight(34);
    curlButton->setFixedWidth(64);
    curlButton->setToolTip(QStringLiteral("复制等效 curl 命令"));
    curlButton->setStyleSheet(styles::kCurlButton);
    connect(curlButton, &QPushButton::clicked, this, &HttpWidget::copyAsCurl);
    row->addWidget(curlButton);
    return row;
}

QTabWidget* HttpWidget::buildRequestTabs(QWidget* panel)
{
    m_requestTabs = new QTabWidget(panel);
    m_requestTabs->setObjectName(QStringLiteral("requestTabs"));
    m_params = new ParamsEditor(m_requestTabs);
    m_requestTabs->addTab(m_params, QStringLiteral("Params"));
    m_paramsTable = m_params->table();
    m_paramsEdit = m_params->queryEdit();

    m_headersEdit = new QTextEdit(m_requestTabs);
    m_requestTabs->addTab(m_headersEdit, QStringLiteral("Headers"));
    m_headersEdit->setObjectName(QStringLiteral("headersEdit"));
    m_headersEdit->setPlaceholderText(
        QStringLiteral("Content-Type: application/json\nAuthorization: Bearer {{token}}"));
    m_headersEdit->setStyleSheet(styles::kHeadersEdit);
    m_headersEdit->setPlainText(QStringLiteral("Content-Type: application/json"));

    m_bodyEdit = new QPlainTextEdit(m_requestTabs);
    m_requestTabs->addTab(m_bodyEdit, QStringLiteral("Body"));
    m_bodyEdit->setObjectName(QStringLiteral("bodyEdit"));
    m_bodyEdit->setPlaceholderText(kBodyPlaceholder);
    m_bodyEdit->setStyleSheet(styles::kBodyEdit);
    return m_requestTabs;
}

void HttpWidget::onMethodChanged()
{
    const QString method = m_methodCombo->currentText();
    const QString color = dispatch::methodColor(method);
    m_methodCombo->setStyleSheet(styles::kMethodByColour.arg(color));

    const bool withoutBody = dispatch::hasNoBody(method);
    m_bodyEdit->setEnabled(!withoutBody);
    m_bodyEdit->setPlaceholderText(withoutBody ? QStringLiteral("此方法不支持 Body") : kBodyPlaceholder);
}

} // namespace brontel
