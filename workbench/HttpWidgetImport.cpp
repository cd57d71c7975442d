// A curl command pasted into the URL field fills the editors with the
// request it describes.
#include "workbench/HttpWidget.h"

#include "i18n/LanguageManager.h"
#include "workbench/CurlImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

namespace brontel {

void HttpWidget::importCommand(const QString& command)
{
    curl::Imported request;
    const curl::ImportError error = curl::import(command, request);
    if (error != curl::ImportError::None) {
        // The editors stay as they were.
        const bool quote = error == curl::ImportError::UnbalancedQuote;
        showMessage(QStringLiteral("#EF4444"), [quote] {
            return LanguageManager::instance().translate(
                quote ? QStringLiteral("无法读取 curl 命令：引号不成对")
                      : QStringLiteral("无法读取 curl 命令：没有 URL"));
        });
        return;
    }
    m_methodCombo->setCurrentText(request.method);
    m_urlEdit->setText(request.url);
    m_headersEdit->setPlainText(request.headers);
    m_bodyEdit->setPlainText(request.body);
    m_sslCheck->setChecked(request.insecure);
    // The URL carries its own query: the table starts over with one empty row.
    m_paramsTable->setRowCount(0);
    appendParamRow(QString(), QString());
    syncParamsToEdit();

    if (request.leftOut.isEmpty()) {
        showMessage(QStringLiteral("#10B981"), [] {
            return LanguageManager::instance().translate(QStringLiteral("已从 curl 命令导入"));
        });
    } else {
        const QString leftOut = request.leftOut.join(QStringLiteral(", "));
        showMessage(QStringLiteral("#F59E0B"), [leftOut] {
            return LanguageManager::instance()
                .translate(QStringLiteral("已从 curl 命令导入，未导入：%1"))
                .arg(leftOut);
        });
    }
}

} // namespace brontel
