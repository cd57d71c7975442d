// The clipboard actions: the response body's text, and the request as a
// curl command.
#include "gui/workbench/HttpWidget.h"

#include "core/curl/CurlCommand.h"
#include "core/http/RequestRules.h"
#include "gui/workbench/ResponsePanel.h"
#include "gui/workbench/RequestEditors.h"
#include "gui/workbench/RequestPanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QMimeDatabase>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUrl>

namespace brontel {

void HttpWidget::copyResponse()
{
    m_response->copyBody();
}

void HttpWidget::copyAsCurl()
{
    curl::Request request;
    request.method = m_methodCombo->currentText();
    // The query the parameter rows give goes with it: the command sends the
    // request line the tool sends.
    // It is written as it goes on the wire (spaces and other characters
    // percent-encoded), which curl needs.
    const QString query = m_paramsEdit->toPlainText().trimmed();
    const QString wire = query.isEmpty() ? QString()
                                         : QUrl(QStringLiteral("http://h/?") + query, QUrl::TolerantMode)
                                               .query(QUrl::FullyEncoded);
    request.url = dispatch::withQuery(m_urlEdit->text(), wire);
    request.headers = m_headersEdit->text();
    request.body = m_bodyEdit->text();
    request.bodyFile = m_request->bodyFile();
    // The type the file goes with when the lines name none, as sent.
    if (!request.bodyFile.isEmpty() && !dispatch::hasNoBody(request.method)) {
        const auto lines = dispatch::sentHeaders(request.headers);
        if (std::none_of(lines.cbegin(), lines.cend(), [](const auto& line) {
                return line.first.compare(QLatin1String("Content-Type"), Qt::CaseInsensitive) == 0;
            }))
            request.headers += QStringLiteral("\nContent-Type: ") + QMimeDatabase().mimeTypeForFile(request.bodyFile).name();
    }
    request.insecure = m_sslCheck->isChecked();
    QGuiApplication::clipboard()->setText(curl::build(request), QClipboard::Clipboard);
}

} // namespace brontel
