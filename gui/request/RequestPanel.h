#pragma once

#include "core/curl/CurlCommand.h"
#include "core/history/History.h"
#include "core/httpfile/Variables.h"
#include "core/net/Request.h"

#include <QHash>
#include <QStringList>
#include <QWidget>

#include <optional>

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextEdit;

namespace brontel {

class BodyEdit;
class EditorFindBar;
class FormEditor;
class OptionsEditor;
class HeadersEdit;
class LazyPage;
class ParamsEditor;
class UrlEdit;

// The upper part of the window: the method selector, the URL field, the send
// button, the "SSL" box, the "cURL" button, and the Params, Headers and Body
// pages. It turns what the editors hold into a request value when the user
// sends, and takes a request back into the editors (replay, import).
class RequestPanel : public QWidget
{
    Q_OBJECT

public:
    explicit RequestPanel(QWidget* parent = nullptr);

    QComboBox* methodCombo() const { return m_method; }
    UrlEdit* urlEdit() const { return m_url; }
    QPushButton* sendButton() const { return m_send; }
    QCheckBox* sslCheck() const { return m_ssl; }
    QTabWidget* tabs() const { return m_tabs; }
    ParamsEditor* params() const { return m_params; }
    HeadersEdit* headersEdit() const { return m_headers; }
    // The Body page's editors and the Options page, made when first asked for.
    BodyEdit* bodyEdit() const;
    FormEditor* formEditor() const;
    OptionsEditor* optionsEditor() const;
    // The Body page's mode: the text (or a file), or the form.
    QComboBox* bodyModeCombo() const { return m_bodyMode; }
    bool sendsForm() const;
    void setSendsForm(bool form);

    // What the editors hold, read once: for a send, the history, the curl
    // command and a request saved into a file.
    struct Capture
    {
        // The request value: "{{host}}" and "{{port}}" applied to the URL
        // and the body; with an open .http file's `values`, every
        // placeholder in the URL, query, header lines, body and form texts
        // filled from them instead (those none defines are left as typed
        // and listed in `undefined`). Nothing when the URL is blank.
        std::optional<net::Request> request;
        // The editors' texts as typed, as a history entry records them.
        HistoryEntry editors;
        // The request as the curl command writes it: as typed (the URL
        // untrimmed, placeholders kept), the query the rows give as it goes
        // on the wire, the header lines as they go.
        curl::Request command;
        // The header lines that do not go out, and the placeholders no
        // variable defines (sent as typed).
        QStringList unsentHeaderLines;
        QStringList undefined;
        // A variable the request names that cannot be filled (a loop, or
        // too large): the request does not go out.
        httpfile::VariableFault variableFault;
    };
    // Commits an edit still open in a parameter or form cell first, as
    // leaving the cell would: what the cell shows is what is read.
    Capture capture(const QString& host, const httpfile::Variables& values = {});

    // Puts a request into the editors: method, URL, header lines, the
    // parameter rows and the body (the "SSL" box stays as it is).
    void setEditors(const HistoryEntry& entry);
    // The body is the bytes of the file at `path` from now on, sent as they
    // are; the editor shows what the file is, read-only. What was typed
    // comes back with clearBodyFile().
    void setBodyFile(const QString& path);
    void clearBodyFile();
    QString bodyFile() const { return m_bodyFile; }
    // Asks for a file to send as the body (a file dialog).
    void chooseBodyFile();
    // The send button while a request runs, and after.
    void setBusy(bool busy);
    // A send: the body editor follows the method, as a change of method
    // makes it.
    void applyBodyRule();

signals:
    // The send button, or Return in the URL field.
    void sendClicked();
    void curlClicked();
    // A file chosen or dropped as the body cannot be read.
    void bodyFileUnreadable(const QString& path);

private:
    std::optional<net::Request> request(const QString& host, const httpfile::Variables& values,
                                        QStringList* undefined, httpfile::VariableFault* fault);
    HistoryEntry editors() const;
    curl::Request command() const;
    // The header lines as they go: as typed, and with a file body the
    // file's type when they name none; with a form, without a Content-Type
    // line of another type (the form's own goes with its boundary).
    QString headersAsSent() const;
    QHBoxLayout* buildRequestLine();
    QTabWidget* buildTabs();
    QWidget* buildBodyPage(QWidget* page);
    QWidget* buildOptionsPage(QWidget* page);
    void methodChanged();
    void showBodyFile();
    // The Options tab's title, with the count of options set apart from the defaults.
    void showOptionCount();
    void showTypedBody(const QString& text);
    QWidget* buildBodyBar();

    QComboBox* m_method;
    UrlEdit* m_url;
    QPushButton* m_send;
    QCheckBox* m_ssl;
    QTabWidget* m_tabs;
    ParamsEditor* m_params;
    HeadersEdit* m_headers;
    LazyPage* m_bodyTab;
    LazyPage* m_optionsTab;
    // The Body page's widgets and the Options page, null until made.
    QStackedWidget* m_bodyPage = nullptr;
    QWidget* m_textPage = nullptr;
    BodyEdit* m_body = nullptr;
    EditorFindBar* m_bodyFind = nullptr;
    FormEditor* m_form = nullptr;
    OptionsEditor* m_options = nullptr;
    QWidget* m_bodyBar;
    QComboBox* m_bodyMode;
    QPushButton* m_loadFile;
    QPushButton* m_dropFile;
    QString m_bodyFile;
    QString m_typedBody; // what the editor held before a file took its place
};

} // namespace brontel
