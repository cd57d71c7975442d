#pragma once

#include "core/history/History.h"

#include <QElapsedTimer>
#include <QList>
#include <QListWidgetItem>
#include <QNetworkReply> // slot arguments need the complete type
#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QNetworkAccessManager;
class QNetworkRequest;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QTableWidgetItem;
class QTextEdit;

namespace brontel {

class BodySaver;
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
    void onReplyFinished(QNetworkReply* reply);
    void onHistoryClicked(QListWidgetItem* item);
    void onHistoryContext(QPoint pos);
    void renameHistoryItem(int idx);
    void togglePin(int idx);
    void clearHistory();
    void copyResponse();
    void copyAsCurl();
    void addParamRow();
    void removeParamRow();
    void onParamTypeChanged(int row, QString type);
    void syncParamsToEdit();
    void retranslateUi();

private:
    void setupUI();
    QWidget* buildHeaderBar();
    QWidget* buildHistoryPanel();
    void buildRequestPanel(QSplitter* splitter);
    QHBoxLayout* buildRequestLine(QWidget* panel);
    QTabWidget* buildRequestTabs(QWidget* panel);
    void buildParamsPage(QWidget* page);
    void buildResponsePanel(QSplitter* splitter);
    void openDocumentation();
    void onMethodChanged();
    void appendParamRow(const QString& key, const QString& value);
    void chooseParamFile(QTableWidgetItem* valueItem);
    QString applyVariables(const QString& text) const;
    void addToHistory(const HistoryEntry& entry);
    void refreshHistoryList();
    void renameHistoryEntry(quint64 serial);
    void togglePinEntry(quint64 serial);
    void setSendButtonBusy(bool busy);
    void cancelRequest();
    QNetworkRequest buildRequest(const QString& url) const;
    void showBusy();
    QNetworkReply* startReply(const QString& method, const QNetworkRequest& request, const QByteArray& body);
    void watchBody(QNetworkReply* reply);
    void takeBody(QNetworkReply* reply);
    void showStatus(QNetworkReply* reply, int status, bool overLimit);
    // Shows a message the workbench words itself in the status line, in
    // `color`; it is worded again when the language changes.
    void showMessage(const QString& color, std::function<QString()> words);
    void importCommand(const QString& command);
    // The response page showing (Body or Headers), and whether its text is cut.
    ResponseTextEdit* shownView() const;
    bool shownViewIsCut() const;
    void recordHistory(int status, qint64 elapsedMs, qint64 size, bool bodyCut);

    CommunicationBase* m_comm = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    int m_languageListener = 0;
    QComboBox* m_methodCombo = nullptr;
    QLineEdit* m_urlEdit = nullptr;
    QPushButton* m_sendButton = nullptr;
    QTabWidget* m_requestTabs = nullptr;
    QTableWidget* m_paramsTable = nullptr;
    QTextEdit* m_headersEdit = nullptr;
    QPlainTextEdit* m_bodyEdit = nullptr;
    QTextEdit* m_paramsEdit = nullptr;
    QCheckBox* m_sslCheck = nullptr;
    QNetworkReply* m_currentReply = nullptr;
    QElapsedTimer m_elapsed;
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
    // The body of the reply in flight, taken in pieces as it arrives: a
    // large body is never copied into a growing buffer, nor out of the reply
    // in one long step when it finishes.
    QList<QByteArray> m_receivedBody;
    qint64 m_receivedBytes = 0;
    // The reply was stopped because its body is over the size limit.
    bool m_bodyOverLimit = false;
    // Words the status line again after a language switch, while it shows a
    // message of the workbench's own; empty otherwise.
    std::function<QString()> m_statusWords;
    // The status line shows what the last curl paste did.
    bool m_importShown = false;
};

} // namespace brontel
