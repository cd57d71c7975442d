// The history's requests back in the editors, and the history panel's
// actions under the window's names.
#include "gui/workbench/HttpWidget.h"

#include "gui/workbench/HistoryPanel.h"
#include "gui/workbench/ParamsEditor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace brontel {

void HttpWidget::replay(const HistoryEntry& entry)
{
    m_methodCombo->setCurrentText(entry.method);
    m_urlEdit->setText(entry.url);
    m_headersEdit->setPlainText(entry.headers);
    m_params->setRows(entry.paramRows); // as typed: a typed "%26" stays "%26"
    m_bodyEdit->setPlainText(QString::fromUtf8(entry.body));
}

void HttpWidget::renameHistoryItem(int idx)
{
    m_historyPanel->renameAt(idx);
}

void HttpWidget::togglePin(int idx)
{
    m_historyPanel->togglePinAt(idx);
}

void HttpWidget::clearHistory()
{
    m_historyPanel->clear();
}

} // namespace brontel
