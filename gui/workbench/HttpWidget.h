#pragma once

#include "core/history/History.h"

#include <QList>
#include <QListWidgetItem>
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTextEdit;

namespace brontel {

namespace net {
class RequestRunner;
struct Response;
} // namespace net

class BodySaver;
class ParamsEditor;
class FindBar;
class KeyBindings;
class ResponseTextEdit;
class CommunicationBase;
class ResponseBodyView;

// The program's one window: header bar, request history on the left, and the
// request editors above the response view on the right.
class HttpWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HttpWidget(QWidget* parent = nullptr);
    ~HttpWidget() override;

private slots:
    void sendRequest();
    void onHistoryClicked(QListWidgetItem* item);
    void onHistoryContext(QPoint pos);
    void renameHistoryItem(int idx);
    void togglePin(int idx);
    void clearHistory();
    void copyResponse();
    void copyAsCurl();
    void retranslateUi();

private:
    void setupUI();
    QWidget* buildHeaderBar();
    QWidget* buildHistoryPanel();
    void buildRequestPanel(QSplitter* splitter);
    QHBoxLayout* buildRequestLine(QWidget* panel);
    QTabWidget* buildRequestTabs(QWidget* panel);
    void buildResponsePanel(QSplitter* splitter);
    void openDocumentation();
    void onMethodChanged();
    QString applyVariables(const QString& text) const;
    void addToHistory(const HistoryEntry& entry);
    void refreshHistoryList();
    void renameHistoryEntry(quint64 serial);
    void togglePinEntry(quint64 serial);
    void setSendButtonBusy(bool busy);
    void cancelRequest();
    void showBusy();
    void showResponse(const net::Response& response);
    void showStatus(const net::Response& response);
    // Shows a message the workbench words itself in the status line, in
    // `color`; it is worded again when the language changes.
    void showMessage(const QString& color, std::function<QString()> words);
    void importCommand(const QString& command);
    // The response page showing (Body or Headers), and whether its text is cut.
    ResponseTextEdit* shownView() const;
    bool shownViewIsCut() const;

    CommunicationBase* m_comm = nullptr;
    // Sends the request and takes its response; owns the network access
    // manager and the reply in flight.
    net::RequestRunner* m_runner = nullptr;
    // The request that runs, as the editors held it when it was sent.
    HistoryEntry m_sent;
    int m_languageListener = 0;
    QComboBox* m_methodCombo = nullptr;
    QLineEdit* m_urlEdit = nullptr;
    QPushButton* m_sendButton = nullptr;
    QTabWidget* m_requestTabs = nullptr;
    // The Params page; the table and the query text are its.
    ParamsEditor* m_params = nullptr;
    QTableWidget* m_paramsTable = nullptr;
    QTextEdit* m_headersEdit = nullptr;
    QPlainTextEdit* m_bodyEdit = nullptr;
    QTextEdit* m_paramsEdit = nullptr;
    QCheckBox* m_sslCheck = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    QLabel* m_sizeLabel = nullptr;
    QTabWidget* m_responseTabs = nullptr;
    QTextEdit* m_responseBody = nullptr;
    QTextEdit* m_responseHeaders = nullptr;
    QListWidget* m_historyList = nullptr;
    QList<HistoryEntry> m_history;
    QComboBox* m_langCombo = nullptr;
    // Fills m_responseBody; large bodies are prepared off the GUI thread.
    ResponseBodyView* m_bodyView = nullptr;
    ResponseBodyView* m_headersView = nullptr;
    // Saves the body of the last response.
    BodySaver* m_saver = nullptr;
    FindBar* m_findBar = nullptr;
    KeyBindings* m_keys = nullptr;
    // Words the status line again after a language switch, while it shows a
    // message of the workbench's own; empty otherwise.
    std::function<QString()> m_statusWords;
    // The status line shows what the last curl paste did.
    bool m_importShown = false;
};

} // namespace brontel
