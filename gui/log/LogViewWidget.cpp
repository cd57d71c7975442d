/*
 * Turns the log entries of a CommunicationBase into coloured list rows, and user actions on the
 * bar and menu into calls back to it. The signal logEntryAdded leads to enqueueEntry, which queues
 * the entry and starts the timer once; flushPendingItems then formats a batch, appends it and
 * follows the end of the log if the view was there. The queue is guarded by a mutex, and
 * m_flushScheduled tells whether a flush is already due. Rows are drawn by a delegate that centres
 * and shortens them, while each item keeps its full text for the clipboard. Export is done by the
 * CommunicationBase, not from the rows.
 */
#include "gui/log/LogViewWidget.h"

#include "core/log/CommunicationBase.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMutexLocker>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace brontel {

namespace {

// clang-format off
// The separator between the counters.
const QString kSeparator = QStringLiteral(
    "color: #2A3444; font-size: 16px; padding: 0 4px;");
// The list's context menu.
const QString kMenu = QStringLiteral(
    "QMenu { background: #1F2937; color: #F1F5F9; border: 1px solid #1E3A5F; padding: 4px; }"
    "QMenu::item { padding: 6px 20px; border-radius: 3px; }"
    "QMenu::item:selected { background: #0E4A6F; }");
// The list's lines: %1 and %2 the padding above and below, %3 the size in points.
const QString kListItems = QStringLiteral(
    "QListWidget::item { padding: %1px 6px %2px 6px; font-size: %3pt; }");
// clang-format on

constexpr int kMaxBatch = 200;

// Of a line longer than this only this much is measured and drawn: a line
// of megabytes would take seconds at every repaint. The entry keeps its whole
// text for copying and export.
constexpr qsizetype kMostDrawnChars = 2000;

QString drawnText(const QString& text)
{
    // A text of exactly 2000 characters passes unchanged; one of 5000 becomes 2000 plus the
    // ellipsis, 2001 in all.
    if (text.size() <= kMostDrawnChars)
        return text;
    return text.left(kMostDrawnChars) + QChar(0x2026);
}

// Paints each line vertically centred in its row, whatever the padding.
class VCenterDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The option is const, and initStyleOption has to write the item's own font, palette and
        // text into it, so a copy is filled. This is how the foreground set in flushPendingItems
        // reaches the pen below.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        // Draws only the background and selection of the row. Letting the style draw the whole
        // item would also place the text by its own rules.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);

        // The view uses one painter for many rows, so the font and pen set here must not leak into
        // the next one.
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.state & QStyle::State_Selected ? opt.palette.highlightedText().color()
                                                           : opt.palette.text().color());
        const QString text = drawnText(index.data(Qt::DisplayRole).toString());
        const QRect bounds = QFontMetrics(opt.font).boundingRect(text);
        const int x = opt.rect.left() + 4;
        // drawText takes the baseline, while bounds.top() is negative, measured up from it. In a
        // row 24 high with bounds of top -12 and height 14, the baseline lies 5 + 12 = 17 below
        // the row's top, leaving 5 pixels above and below the text.
        const int y = opt.rect.top() + (opt.rect.height() - bounds.height()) / 2 - bounds.top();
        painter->drawText(QPoint(x, y), text);
        painter->restore();
    }

    // Measures the same shortened text that paint draws, so a huge line costs no more here than
    // there.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        opt.text = drawnText(opt.text);
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
    }
};

} // namespace

// `comm` is kept without taking ownership and is used unchecked, so it must not be null and must
// outlive the widget's use of it. buildUi comes first because the connections below need m_list.
LogViewWidget::LogViewWidget(CommunicationBase* comm, QWidget* parent) : QWidget(parent), m_comm(comm)
{
    buildUi();
    m_flushTimer = new QTimer(this);
    m_flushTimer->setInterval(50);
    // Single-shot: each burst starts the timer anew through enqueueEntry, and it stays idle while
    // there is no traffic.
    m_flushTimer->setSingleShot(true);
    connect(m_flushTimer, &QTimer::timeout, this, &LogViewWidget::flushPendingItems);

    connect(m_comm, &CommunicationBase::logEntryAdded, this,
            [this](const LogEntry& entry) { enqueueEntry(entry); });
    connect(m_comm, &CommunicationBase::countersUpdated, this, &LogViewWidget::onCountersUpdated);
    connect(m_comm, &CommunicationBase::logCleared, this, [this] { m_list->clear(); });

    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QListWidget::customContextMenuRequested, this, &LogViewWidget::handleContextMenu);
}

void LogViewWidget::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("logOutput"));
    m_list->setFont(QFont(QStringLiteral("Consolas"), 11));
    m_list->setAlternatingRowColors(false);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setWordWrap(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Makes the scroll bar count pixels, which the margin of 10 in flushPendingItems relies on.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    // A view does not own its delegate; the parent given here is what deletes it.
    m_list->setItemDelegate(new VCenterDelegate(m_list));
    // Every line is painted as a single line (see VCenterDelegate), so all rows
    // share one height. Saying so lets the list lay out 100,000 lines without
    // measuring each one again after every batch.
    m_list->setUniformItemSizes(true);
    layout->addWidget(m_list, 1);
    layout->addWidget(createStatusBar(), 0);
    applyListStyle();
}

QFrame* LogViewWidget::createStatusBar()
{
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("statusBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 4, 12, 4);
    layout->setSpacing(8);

    m_txLabel = new QLabel(QStringLiteral("TX: 0 bytes"), bar);
    m_txLabel->setObjectName(QStringLiteral("txLabel"));
    auto* separator = new QLabel(QStringLiteral("│"), bar);
    separator->setStyleSheet(kSeparator);
    m_rxLabel = new QLabel(QStringLiteral("RX: 0 bytes"), bar);
    m_rxLabel->setObjectName(QStringLiteral("rxLabel"));

    m_resetButton = new QPushButton(QStringLiteral("重置计数"), bar);
    m_clearButton = new QPushButton(QStringLiteral("清除日志"), bar);
    m_exportButton = new QPushButton(QStringLiteral("导出"), bar);
    for (QPushButton* button : {m_resetButton, m_clearButton, m_exportButton}) {
        button->setObjectName(QStringLiteral("smallButton"));
        button->setFixedHeight(24);
    }

    layout->addWidget(m_txLabel);
    layout->addWidget(separator);
    layout->addWidget(m_rxLabel);
    layout->addStretch();
    layout->addWidget(m_resetButton);
    layout->addWidget(m_clearButton);
    layout->addWidget(m_exportButton);

    connect(m_resetButton, &QPushButton::clicked, m_comm, &CommunicationBase::resetCounters);
    connect(m_clearButton, &QPushButton::clicked, this, &LogViewWidget::clearAll);
    connect(m_exportButton, &QPushButton::clicked, this, &LogViewWidget::exportLog);
    return bar;
}

// Applies spacing and size to the whole list. With the defaults, spacing 0 and 11 points, the
// padding is 2 pixels above and below; spacing 3 would give 5.
void LogViewWidget::applyListStyle()
{
    const int padding = m_lineSpacing + 2;
    m_list->setStyleSheet(kListItems.arg(padding).arg(padding).arg(m_fontSize));
    const QFont font(QStringLiteral("Consolas"), m_fontSize);
    m_list->setFont(font);
    // A font set on an item wins over the list's font, so rows that got one from an earlier call
    // must be given the new one too. Rows added later have none and follow the list.
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setFont(font);
}

void LogViewWidget::setLineSpacing(int spacing)
{
    m_lineSpacing = std::clamp(spacing, -10, 10);
    applyListStyle();
}

void LogViewWidget::setFontSize(int points)
{
    m_fontSize = std::clamp(points, 7, 18);
    applyListStyle();
}

// Unknown directions fall back to a light grey, so such an entry is still shown.
QColor LogViewWidget::colorForDirection(int direction)
{
    switch (direction) {
    case 0:
        return QColor(255, 215, 0);
    case 1:
        return QColor(0, 255, 200);
    case 2:
        return QColor(136, 146, 160);
    default:
        return QColor(224, 224, 224);
    }
}

void LogViewWidget::onNewLogEntry(LogEntry /*entry*/) {}

void LogViewWidget::enqueueEntry(const LogEntry& entry)
{
    {
        QMutexLocker lock(&m_pendingMutex);
        m_pending.append(entry);
    }
    // Only the first entry of a burst starts the timer. Restarting it for each one would push the
    // timeout back every time: with an entry every 10 ms, the 50 ms would never run out.
    if (!m_flushScheduled) {
        m_flushScheduled = true;
        m_flushTimer->start();
    }
}

void LogViewWidget::flushPendingItems()
{
    // Reset before the early return, or an empty queue would leave the flag set and no later entry
    // would start the timer.
    m_flushScheduled = false;
    QMutexLocker lock(&m_pendingMutex);
    if (m_pending.isEmpty())
        return;

    // Read once per batch. The line's text is fixed when its item is made, so a later change of
    // these settings leaves existing rows as they are.
    const bool showTime = m_comm->m_showTimestamp;
    const bool autoScroll = m_comm->m_autoScroll;
    const bool hex = m_comm->m_hexDisplay;
    bool atBottom = false;
    // Has to be measured before rows are added, since they raise the maximum. With a maximum of
    // 500, a value of 492 counts as the bottom and the view follows; at 480 the reader has
    // scrolled up and is left there. A maximum of 0 means that everything fits.
    if (autoScroll) {
        const QScrollBar* bar = m_list->verticalScrollBar();
        atBottom = !bar || bar->maximum() == 0 || bar->value() >= bar->maximum() - 10;
    }

    m_list->setUpdatesEnabled(false);
    const qsizetype count = std::min<qsizetype>(m_pending.size(), kMaxBatch);
    for (qsizetype i = 0; i < count; ++i) {
        // The reference points into m_pending, so the lock is held until the batch is built and
        // removed.
        const LogEntry& entry = m_pending.at(i);
        auto* item = new QListWidgetItem(entry.viewLine(showTime, hex));
        item->setForeground(QBrush(colorForDirection(entry.direction)));
        m_list->addItem(item);
    }
    m_pending.remove(0, count);
    const bool more = !m_pending.isEmpty();
    lock.unlock();
    m_list->setUpdatesEnabled(true);

    if (autoScroll && atBottom)
        scrollToBottom();
    // The rest of a burst follows at once instead of waiting for more
    // traffic; the batching timer keeps its interval for later entries.
    if (more && !m_flushScheduled) {
        // Set again so that entries arriving meanwhile do not start the timer as well. With 450
        // entries pending, three passes take 200, 200 and 50, and the event loop runs between
        // them, keeping the window responsive.
        m_flushScheduled = true;
        QTimer::singleShot(0, this, &LogViewWidget::flushPendingItems);
    }
}

void LogViewWidget::scrollToBottom()
{
    m_list->scrollToBottom();
}

void LogViewWidget::onCountersUpdated()
{
    m_txLabel->setText(QStringLiteral("TX: %1 bytes").arg(m_comm->m_txBytes.load()));
    m_rxLabel->setText(QStringLiteral("RX: %1 bytes").arg(m_comm->m_rxBytes.load()));
}

// Empties the rows and the log behind them. A logCleared signal in answer finds the list already
// empty.
void LogViewWidget::clearAll()
{
    m_list->clear();
    m_comm->clearLog();
}

void LogViewWidget::exportLog()
{
    const QString suggested =
        QStringLiteral("Communication_Log_%1")
            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")));
    const QString fileName = QFileDialog::getSaveFileName(
        this, QStringLiteral("导出日志"), suggested, QStringLiteral("文本文件 (*.txt);;CSV文件 (*.csv)"));
    if (fileName.isEmpty())
        return;
    // The name's ending decides the format, in any letter case: "a.CSV" is written as CSV, every
    // other ending as text.
    const bool csv = fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    if (m_comm->saveLog(fileName, m_comm->m_hexDisplay, csv)) {
        // Logged after the file is written, so the message about an export comes after the export
        // itself.
        m_comm->logSystem(QStringLiteral("日志已导出: %1").arg(fileName));
    } else {
        QMessageBox::warning(this, QStringLiteral("导出失败"), QStringLiteral("无法写入文件: ") + fileName,
                             QMessageBox::Ok);
    }
}

void LogViewWidget::handleContextMenu(QPoint pos)
{
    // No menu over the empty area below the last row.
    if (!m_list->itemAt(pos))
        return;
    QMenu menu(this);
    menu.setStyleSheet(kMenu);
    QAction* copy = menu.addAction(QStringLiteral("复制"));
    QAction* copyAll = menu.addAction(QStringLiteral("复制全部"));
    // exec runs its own event loop, so rows may be added while the menu is open; "copy all" takes
    // the rows present once it closes. A dismissed menu returns null, which matches neither
    // action.
    QAction* chosen = menu.exec(m_list->viewport()->mapToGlobal(pos));
    if (chosen == copy) {
        copySelected();
    } else if (chosen == copyAll) {
        QStringList lines;
        for (int i = 0; i < m_list->count(); ++i)
            lines << m_list->item(i)->text();
        QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
    }
}

void LogViewWidget::copySelected()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // Without a selection the clipboard keeps what it held.
    if (selected.isEmpty())
        return;
    QStringList lines;
    for (const QListWidgetItem* item : selected)
        lines << item->text();
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

} // namespace brontel
