/*
 * Keeps the request history in m_entries and mirrors it in m_list, with row i of the list standing
 * for m_entries[i]. Changes are made to m_entries first, mostly through the history functions, and
 * refresh() then rebuilds the whole list from it, so a change without a refresh leaves the rows
 * out of step. A click turns a row into an entry directly, while whatever may finish later holds
 * an entry's serial and looks its index up again when needed. Replaying, opening, importing and
 * exporting are left to whoever is connected to the signals.
 */
#include "gui/history/HistoryPanel.h"

#include "core/i18n/LanguageManager.h"
#include "gui/i18n/Wording.h"
#include "gui/widgets/Colours.h"
#include "gui/widgets/WorkbenchStyles.h"

#include <QAction>
#include <QColor>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace brontel {

HistoryPanel::HistoryPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // The row and its widgets have no parent yet; addLayout() below hands them to this panel,
    // which then deletes them with itself.
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new QLabel(QStringLiteral("请求历史")));
    titleRow->addStretch(0);
    auto* openButton = new QPushButton(QStringLiteral("打开…"));
    openButton->setObjectName(QStringLiteral("openFileButton"));
    openButton->setFixedHeight(26);
    connect(openButton, &QPushButton::clicked, this, &HistoryPanel::openRequested);
    wording::setToolTip(openButton, "打开 .http 文件或 HAR (Ctrl+O)");
    titleRow->addWidget(openButton);
    auto* clearButton = new QPushButton(QStringLiteral("清空"));
    clearButton->setObjectName(QStringLiteral("clearHistoryButton"));
    clearButton->setFixedSize(60, 26);
    connect(clearButton, &QPushButton::clicked, this, &HistoryPanel::clear);
    titleRow->addWidget(clearButton);
    layout->addLayout(titleRow);

    m_list = makeList(this, QStringLiteral("historyList"));
    // Without this policy the list would not emit customContextMenuRequested, and openMenu() would
    // not run.
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::itemClicked, this, &HistoryPanel::clicked);
    connect(m_list, &QListWidget::customContextMenuRequested, this, &HistoryPanel::openMenu);
    layout->addWidget(m_list);

    auto* hint = new QLabel(QStringLiteral("右键条目可重命名/固定"));
    hint->setStyleSheet(styles::kHistoryHint);
    layout->addWidget(hint);
}

// Static because HttpFilePanel builds its own list with it too: a change here alters both columns.
QListWidget* HistoryPanel::makeList(QWidget* parent, const QString& name)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setFixedWidth(240);
    list->setSpacing(2);
    // An entry as wide as the list, elided in the middle: the method and the
    // host at its start, the end of the path at its end.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setTextElideMode(Qt::ElideMiddle);
    list->setWordWrap(false);
    return list;
}

// The caller can keep the serial and pass it to settle() later, when the entry may already sit at
// another index.
quint64 HistoryPanel::add(const HistoryEntry& entry)
{
    const quint64 serial = history::add(m_entries, entry);
    refresh();
    return serial;
}

// Copies the response side field by field instead of replacing the entry, so its serial, pin and
// place in the list stay as they are. A serial no longer held, for instance after clear() dropped
// the entry, is ignored. A new response field in HistoryEntry has to be added here as well, or it
// keeps its old value.
void HistoryPanel::settle(quint64 serial, const HistoryEntry& outcome)
{
    const int idx = history::indexOf(m_entries, serial);
    if (idx < 0)
        return;
    HistoryEntry& entry = m_entries[idx];
    entry.statusCode = outcome.statusCode;
    entry.elapsedMs = outcome.elapsedMs;
    entry.sizeBytes = outcome.sizeBytes;
    entry.bodyStoppedAtLimit = outcome.bodyStoppedAtLimit;
    entry.incomplete = outcome.incomplete;
    entry.timestamp = outcome.timestamp;
    entry.exchange = outcome.exchange;
    entry.responseBody = outcome.responseBody;
    refresh();
}

void HistoryPanel::refresh()
{
    // This deletes the items, so item pointers and the current row do not outlive a refresh. Code
    // that refreshes has to hold a serial instead.
    m_list->clear();
    for (const HistoryEntry& entry : std::as_const(m_entries)) {
        auto* item = new QListWidgetItem(history::itemText(entry));
        item->setToolTip(history::itemToolTip(entry));
        item->setForeground(QBrush(QColor::fromString(colours::forHistoryEntry(entry))));
        if (entry.pinned) {
            QFont font = item->font();
            font.setWeight(QFont::Bold);
            item->setFont(font);
        }
        m_list->addItem(item);
    }
}

void HistoryPanel::clicked(QListWidgetItem* item)
{
    // row() gives -1 for an item that is not in the list, hence the lower bound as well as the
    // upper one.
    const int i = m_list->row(item);
    if (i >= 0 && i < m_entries.size())
        emit replayRequested(m_entries.at(i));
}

void HistoryPanel::openMenu(QPoint pos)
{
    const LanguageManager& lm = LanguageManager::instance();
    QMenu menu;
    // No item lies under the pointer when the press lands on empty space. The row is then -1, and
    // the menu offers just the two entries that need no row: export everything and import.
    QListWidgetItem* item = m_list->itemAt(pos);
    const int row = item ? m_list->row(item) : -1;
    if (row >= 0 && row < m_entries.size()) {
        m_list->setCurrentRow(row);
        // Held by serial: a reply may finish while the menu is open and shift the rows.
        const quint64 serial = m_entries.at(row).serial;
        menu.addAction(lm.translate(QStringLiteral("重命名")), this, [this, serial] { rename(serial); });
        menu.addAction(
            lm.translate(m_entries.at(row).pinned ? QStringLiteral("取消固定") : QStringLiteral("固定")),
            this, [this, serial] { togglePin(serial); });
        menu.addSeparator();
        menu.addAction(lm.translate(QStringLiteral("导出为 HAR…")), this, [this, serial] {
            // Looked up when the action runs, not when the menu is built; if the entry has gone by
            // then, nothing is exported.
            const int at = history::indexOf(m_entries, serial);
            if (at >= 0)
                emit exportRequested({m_entries.at(at)});
        });
    }
    QAction* all = menu.addAction(lm.translate(QStringLiteral("全部导出为 HAR…")), this,
                                  [this] { emit exportRequested(m_entries); });
    all->setEnabled(!m_entries.isEmpty());
    menu.addAction(lm.translate(QStringLiteral("导入 HAR…")), this, &HistoryPanel::importRequested);
    // The position comes in the viewport's coordinates, as scroll areas report it, so it is mapped
    // from the viewport and not from the list. exec() runs an event loop until the menu closes,
    // which keeps the local menu alive while its actions run.
    menu.exec(m_list->viewport()->mapToGlobal(pos));
}

qsizetype HistoryPanel::addAll(const QList<HistoryEntry>& entries)
{
    qsizetype added = 0;
    for (const HistoryEntry& entry : entries) {
        // The search runs over m_entries as it grows, so repeats inside the given list are caught
        // too. With A held and A, B, B given, A is skipped, the first B is added, the second B
        // matches it, and the result is 1.
        const bool held = std::any_of(m_entries.cbegin(), m_entries.cend(), [&entry](const HistoryEntry& e) {
            return history::sameExchange(e, entry);
        });
        if (!held) {
            history::add(m_entries, entry);
            ++added;
        }
    }
    // One refresh after the loop, so a long archive does not rebuild the list once per entry.
    refresh();
    return added;
}

void HistoryPanel::renameAt(int row)
{
    // A row outside the list is ignored. A valid one is turned into a serial at once, since the
    // row may stand for another entry by the time the dialog closes.
    if (row >= 0 && row < m_entries.size())
        rename(m_entries.at(row).serial);
}

void HistoryPanel::togglePinAt(int row)
{
    if (row >= 0 && row < m_entries.size())
        togglePin(m_entries.at(row).serial);
}

void HistoryPanel::rename(quint64 serial)
{
    int idx = history::indexOf(m_entries, serial);
    if (idx < 0)
        return;
    bool ok = false;
    const QString answer =
        QInputDialog::getText(window(), LanguageManager::instance().translate(QStringLiteral("重命名")),
                              LanguageManager::instance().translate(QStringLiteral("名称:")),
                              QLineEdit::Normal, history::proposedName(m_entries.at(idx)), &ok);
    if (!ok)
        return;
    // The dialog ran an event loop: find the entry again, it may have moved or gone.
    idx = history::indexOf(m_entries, serial);
    if (idx < 0)
        return;
    // An answer that history::rename() does not take returns false, and the list is left as it is,
    // current row included.
    if (history::rename(m_entries, idx, answer))
        refresh();
}

void HistoryPanel::togglePin(quint64 serial)
{
    const int idx = history::indexOf(m_entries, serial);
    if (idx < 0)
        return;
    // The index is not used after this call, as pinning may move the entry; the refresh shows it
    // in its new place.
    history::togglePin(m_entries, idx);
    refresh();
}

void HistoryPanel::clear()
{
    history::clearUnpinned(m_entries);
    refresh();
}

} // namespace brontel
