// The history panel of the workbench: recording, listing, replay, pin, rename, clear.
#include "gui/workbench/HttpWidget.h"

#include "gui/workbench/ParamsEditor.h"

#include <QColor>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

namespace brontel {

void HttpWidget::addToHistory(const HistoryEntry& entry)
{
    history::add(m_history, entry);
    refreshHistoryList();
}

void HttpWidget::refreshHistoryList()
{
    m_historyList->clear();
    for (const HistoryEntry& entry : std::as_const(m_history)) {
        auto* item = new QListWidgetItem(history::itemText(entry));
        item->setToolTip(history::itemToolTip(entry));
        item->setForeground(QBrush(QColor::fromString(history::itemColor(entry))));
        if (entry.pinned) {
            QFont font = item->font();
            font.setWeight(QFont::Bold);
            item->setFont(font);
        }
        m_historyList->addItem(item);
    }
}

void HttpWidget::onHistoryClicked(QListWidgetItem* item)
{
    const int i = m_historyList->row(item);
    if (i < 0 || i >= m_history.size())
        return;
    const HistoryEntry entry = m_history.at(i);

    m_methodCombo->setCurrentText(entry.method);
    m_urlEdit->setText(entry.url);
    m_headersEdit->setPlainText(entry.headers);

    m_params->setRows(entry.paramRows); // as typed: a typed "%26" stays "%26"

    m_bodyEdit->setPlainText(QString::fromUtf8(entry.body));
}

void HttpWidget::onHistoryContext(QPoint pos)
{
    const int row = m_historyList->currentRow();
    if (row < 0 || row >= m_history.size())
        return;
    // Held by serial: a reply may finish while the menu is open and shift the rows.
    const quint64 serial = m_history.at(row).serial;

    QMenu menu;
    menu.addAction(QStringLiteral("重命名"), this, [this, serial] { renameHistoryEntry(serial); });
    menu.addAction(m_history.at(row).pinned ? QStringLiteral("取消固定") : QStringLiteral("固定"), this,
                   [this, serial] { togglePinEntry(serial); });
    menu.exec(m_historyList->mapToGlobal(pos));
}

void HttpWidget::renameHistoryItem(int idx)
{
    if (idx >= 0 && idx < m_history.size())
        renameHistoryEntry(m_history.at(idx).serial);
}

void HttpWidget::togglePin(int idx)
{
    if (idx >= 0 && idx < m_history.size())
        togglePinEntry(m_history.at(idx).serial);
}

void HttpWidget::renameHistoryEntry(quint64 serial)
{
    int idx = history::indexOf(m_history, serial);
    if (idx < 0)
        return;
    bool ok = false;
    const QString answer =
        QInputDialog::getText(this, QStringLiteral("重命名"), QStringLiteral("名称:"), QLineEdit::Normal,
                              history::proposedName(m_history.at(idx)), &ok);
    if (!ok)
        return;
    // The dialog ran an event loop: find the entry again, it may have moved or gone.
    idx = history::indexOf(m_history, serial);
    if (idx < 0)
        return;
    if (history::rename(m_history, idx, answer))
        refreshHistoryList();
}

void HttpWidget::togglePinEntry(quint64 serial)
{
    const int idx = history::indexOf(m_history, serial);
    if (idx < 0)
        return;
    history::togglePin(m_history, idx);
    refreshHistoryList();
}

void HttpWidget::clearHistory()
{
    history::clearUnpinned(m_history);
    refreshHistoryList();
}

} // namespace brontel
