#pragma once

#include "core/log/LogEntry.h"

#include <QColor>
#include <QList>
#include <QMutex>
#include <QWidget>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

namespace brontel {

class CommunicationBase;

// Shows a CommunicationBase's log as coloured lines with a bar of byte
// counters and reset, clear and export buttons. Entries are queued and moved
// into the list in batches of at most 200 by a 50 ms single-shot timer, so a
// burst of traffic costs one repaint per batch.
class LogViewWidget : public QWidget
{
    Q_OBJECT

public:
    LogViewWidget(CommunicationBase* comm, QWidget* parent = nullptr);

    void enqueueEntry(const LogEntry& entry);
    void scrollToBottom();
    void setLineSpacing(int spacing); // kept within -10..10
    void setFontSize(int points);     // kept within 7..18

public slots:
    void onNewLogEntry(brontel::LogEntry entry);
    void onCountersUpdated();
    void flushPendingItems();

private slots:
    void exportLog();
    void handleContextMenu(QPoint pos);

private:
    void buildUi();
    QFrame* createStatusBar();
    void applyListStyle();
    static QColor colorForDirection(int direction);
    void clearAll();
    void copySelected();

    CommunicationBase* m_comm;
    QListWidget* m_list = nullptr;
    QLabel* m_txLabel = nullptr;
    QLabel* m_rxLabel = nullptr;
    QPushButton* m_clearButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QPushButton* m_resetButton = nullptr;
    QTimer* m_flushTimer = nullptr;
    QList<LogEntry> m_pending;
    QMutex m_pendingMutex;
    bool m_flushScheduled = false;
    int m_lineSpacing = 0;
    int m_fontSize = 11;
};

} // namespace brontel
