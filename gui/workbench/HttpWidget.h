#pragma once

#include "core/history/History.h"
#include "gui/history/HttpFilePanel.h"

#include <QHash>

#include <QString>
#include <QWidget>

class QDragEnterEvent;
class QDropEvent;
class QSplitter;

namespace brontel {

namespace net {
class RequestRunner;
struct Request;
struct Response;
} // namespace net

class CommunicationBase;
class HistoryPanel;
class KeyBindings;
class RequestPanel;
class ResponsePanel;

// The program's one window: header bar, request history on the left, and the
// request editors above the response view on the right. Each part is a
// class of its own; the window puts them in place, passes the request the
// request panel captures to the runner, and its response to the response
// panel and the history. The fields are the parts, not their widgets.
class HttpWidget : public QWidget
{
    Q_OBJECT

public:
    explicit HttpWidget(QWidget* parent = nullptr);
    ~HttpWidget() override;

    // Opens a .http file (its requests listed above the history), or imports
    // a HAR (".har") into the history; says in the status line how it went.
    void openFile(const QString& path);

protected:
    // Closing the window stops a request that runs, without showing or
    // recording it.
    void closeEvent(QCloseEvent* event) override;
    // A .http or .har file dropped on the window opens.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void sendRequest();
    void copyResponse();
    void copyAsCurl();
    void retranslateUi();

private:
    void setupUI();
    QWidget* buildHistoryPanel();
    void buildRequestPanel(QSplitter* splitter);
    void buildResponsePanel(QSplitter* splitter);
    // Puts a history entry's request back into the editors.
    void replay(const HistoryEntry& entry);
    void setSendButtonBusy(bool busy);
    void cancelRequest();
    // Follows the redirect from https to http the last request stopped at.
    void followHeldRedirect();
    void showResponse(const net::Response& response);
    void importCommand(const QString& command);
    void showUnreadableBodyFile(const QString& path);
    // Whether the request's options can be used: times, the proxy URL, the
    // certificate files (a key's passphrase asked for, set on the request
    // for this send only). Says in red what cannot.
    bool optionsUsable(net::Request& request);
    void showOptionProblem(const char* words, const QString& about);
    // Ctrl+O and "打开…": asks for a file to open.
    void chooseFileToOpen();
    // Ctrl+Shift+S: the editors' request appended to the open .http file,
    // or to one the user names, under a title the user gives.
    void saveRequest();
    void exportHar(const QList<HistoryEntry>& entries);
    void chooseHarToImport();
    void importHar(const QString& path);
    void showFileOutcome(const HttpFilePanel::Outcome& outcome, bool again);
    // The values an open .http file fills the placeholders with.
    QHash<QString, QString> fileValues() const;

    CommunicationBase* m_comm = nullptr;
    // Sends the request and takes its response; owns the network access
    // manager and the reply in flight.
    net::RequestRunner* m_runner = nullptr;
    // The request that runs, as the editors held it when it was sent.
    HistoryEntry m_sent;
    // The history entry of the last request that ended.
    quint64 m_sentSerial = 0;
    int m_languageListener = 0;
    // The method, URL, buttons and request pages.
    RequestPanel* m_request = nullptr;
    // The history; the entries are its.
    HistoryPanel* m_historyPanel = nullptr;
    // The open .http file above the history.
    HttpFilePanel* m_files = nullptr;
    // The status row, the response pages, the find bar and the saver.
    ResponsePanel* m_response = nullptr;
    KeyBindings* m_keys = nullptr;
    // The status line shows what the last curl paste did.
    bool m_importShown = false;
};

} // namespace brontel
