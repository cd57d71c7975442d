#pragma once

#include "gui/workbench/HttpWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

namespace testsupport {

// A workbench window with its widgets looked up by object name, as a test
// drives it: typing into the editors, clicking, reading what is shown.
// Points the program's outside services at loopback, so no test ever
// reaches out: the ad feed goes to `feedBaseUrl`, or to a closed local port
// when it is empty; {{host}} is 127.0.0.1.
void useLoopbackServices(const QString& feedBaseUrl = QString());

class Workbench
{
    struct LoopbackServices
    {
        explicit LoopbackServices(const QString& feedBaseUrl) { useLoopbackServices(feedBaseUrl); }
    } m_loopback;

public:
    // `feedBaseUrl`: where the banner asks for its feed (see useLoopbackServices).
    explicit Workbench(const QString& feedBaseUrl = QString());

    brontel::HttpWidget widget;

    QComboBox* method;
    QLineEdit* url;
    QPushButton* send;
    QCheckBox* ssl;
    QPushButton* curl;
    QTabWidget* requestTabs;
    QTableWidget* params;
    QTextEdit* headers;
    QPlainTextEdit* body;
    QTextEdit* query; // the never-shown query text holder
    QLabel* status;
    QLabel* time;
    QLabel* size;
    QTabWidget* responseTabs;
    QTextEdit* responseBody;
    QTextEdit* responseHeaders;
    QListWidget* history;
    QComboBox* language;

    // Sets the editors for one request.
    void fill(const QString& method, const QString& url, const QString& headers = QString(),
              const QString& body = QString());
    // Clicks send and waits until the request has finished (idle again).
    bool sendAndWait(int timeoutMs = 15000);
    bool isBusy() const;
    // Types text into a table cell as a user commits an edit.
    void setCell(int row, int column, const QString& text);
    QComboBox* typeSelector(int row) const;
    // Types into a cell of `table` as a user does: click, double-click,
    // type (Chinese through an input method), Return. False when no editor
    // opened or the cell did not take the text.
    static bool typeIntoCell(QTableWidget* table, int row, int column, const QString& text);

    template <typename T> T* find(const char* name) const
    {
        return widget.findChild<T*>(QString::fromLatin1(name));
    }
};

} // namespace testsupport
