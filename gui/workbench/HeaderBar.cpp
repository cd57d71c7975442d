/*
 * Builds the window's top bar once, in its constructor, as a single row laid out from left to
 * right. The language selector is kept in a field so that other code can reach it; the rest is
 * owned by the bar through Qt's parent links.
 */
#include "gui/workbench/HeaderBar.h"

#include "core/common/Version.h"
#include "core/services/Services.h"
#include "gui/ads/AdBanner.h"
#include "gui/i18n/LanguageSelector.h"
#include "gui/widgets/WorkbenchStyles.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

namespace brontel {

HeaderBar::HeaderBar(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("headerBar"));
    setFixedHeight(48);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 0, 16, 0);

    auto* icon = new QLabel(QStringLiteral("◆"), this);
    icon->setObjectName(QStringLiteral("headerIcon"));
    layout->addWidget(icon);
    // Made without a parent: addWidget() gives it to the bar, on which the layout is installed.
    auto* title = new QLabel(QStringLiteral("HTTP调试助手"));
    title->setObjectName(QStringLiteral("headerTitle"));
    layout->addWidget(title);
    auto* version = new QLabel(QStringLiteral("v" BRONTEL_VERSION_SHORT));
    version->setObjectName(QStringLiteral("headerVersion"));
    layout->addWidget(version);
    layout->addStretch(1);
    // The stretches 1, 2, 1 centre the banner in the spare width and give it about half.
    layout->addWidget(new AdBanner(QStringLiteral("brontel"), this), 2);
    layout->addStretch(1);
    m_language = createLanguageSelector(this);
    m_language->setObjectName(QStringLiteral("langCombo"));
    layout->addWidget(m_language);

    auto* docButton = new QPushButton(QStringLiteral("📖 文档"), this);
    docButton->setObjectName(QStringLiteral("docButton"));
    docButton->setCursor(Qt::PointingHandCursor);
    docButton->setFixedHeight(24);
    docButton->setStyleSheet(styles::kDocButton);
    // The address is put together at the click, not when the bar is built.
    connect(docButton, &QPushButton::clicked, this, [] {
        QDesktopServices::openUrl(
            QUrl(services::makerBaseUrl() + QStringLiteral("/docs/quorvik/brontel"), QUrl::TolerantMode));
    });
    layout->addWidget(docButton);
}

} // namespace brontel
