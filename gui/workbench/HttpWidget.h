#pragma once

#include "core/history/History.h"
#include "core/localfiles/LocalFiles.h"

#include <QWidget>

class QDragEnterEvent;
class QDropEvent;
class QSplitter;

namespace brontel {

namespace net {
class RequestRunner;
struct Response;
} // namespace net

class CommunicationBase;
class FileConsent;
class HistoryPanel;
class HttpFilePanel;
class KeyBindings;
class RequestFiles;
class RequestPanel;
class ResponsePanel;

// The program's one window: header bar, request history on the left, and the
// request editors above the response view on the right. Each part is a
// class of its own; the window puts them in place and wires them: the
// request the request panel captures goes to the runner, its response to
// the response panel and the history. The fields are the parts, not their
// widgets.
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
    void bindKeys();
    // Puts `entry` into the editors, from `origin` (a .http file's in
    // `folder`), and its own answer beside them.
    void replay(const HistoryEntry& entry, localfiles::Origin origin, const QString& folder = QString());
    void setSendButtonBusy(bool busy);
    void cancelRequest();
    // Follows the redirect from https to http the last request stopped at.
    void followHeldRedirect();
    void showResponse(const net::Response& response);
    // A curl command pasted into the URL field fills the editors.
    void importCommand(const QString& command);
    // Ctrl+Shift+S: the editors' request into a .http file.
    void saveRequest();

    CommunicationBase* m_comm = nullptr;
    // Sends the request and takes its response; owns the network access
    // manager and the reply in flight.
    net::RequestRunner* m_runner = nullptr;
    // The request that runs, as the editors held it when it was sent.
    HistoryEntry m_sent;
    // The history entry of the last request that ended.
    quint64 m_sentSerial = 0;
    quint64 m_shownSerial = 0; // the history entry whose answer is shown
    int m_languageListener = 0;
    // The method, URL, buttons and request pages.
    RequestPanel* m_request = nullptr;
    // The history; the entries are its.
    HistoryPanel* m_historyPanel = nullptr;
    // The open .http file above the history, and the files requests are
    // kept in.
    HttpFilePanel* m_filePanel = nullptr;
    RequestFiles* m_files = nullptr;
    FileConsent* m_consent = nullptr;
    // The status row, the response pages, the find bar and the saver.
    ResponsePanel* m_response = nullptr;
    KeyBindings* m_keys = nullptr;
    // The status line shows what the last curl paste did.
    bool m_importShown = false;
};

} // namespace brontel
