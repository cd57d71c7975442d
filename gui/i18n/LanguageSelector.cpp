/*
 * Builds a small combo box that starts at the current language and passes each later choice to
 * LanguageManager.
 */
#include "gui/i18n/LanguageSelector.h"

#include "core/i18n/LanguageManager.h"

#include <QComboBox>

namespace brontel {

namespace {

// clang-format off
// The language selector.
const QString kSelector = QStringLiteral(
    "QComboBox { background: transparent; color: #94A3B8; border: 1px solid #2A3A4A; border-radius: 3px; padding: 2px 6px; font-size: 11px; }"
    "QComboBox:hover { border-color: #60A5FA; }"
    "QComboBox QAbstractItemView { background: #0D1622; color: #F1F5F9; selection-background-color: #1E3A5F; }");
// clang-format on

} // namespace

QComboBox* createLanguageSelector(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->addItem(QStringLiteral("中文"), 0);
    combo->addItem(QStringLiteral("English"), 1);
    // The language number serves as the row, so the items must keep this order. Set before the
    // connection is made, so the starting value does not call setLanguage().
    combo->setCurrentIndex(LanguageManager::instance().language());
    combo->setFixedWidth(80);
    combo->setStyleSheet(kSelector);
    // The combo is also the context object, so the connection ends with it.
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo,
                     [](int index) { LanguageManager::instance().setLanguage(index); });
    return combo;
}

} // namespace brontel
