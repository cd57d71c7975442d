// A curl command pasted into the URL field fills the editors with the
// request it describes.
#include "gui/workbench/HttpWidget.h"

#include "core/curl/CurlImport.h"
#include "core/i18n/LanguageManager.h"
#include "gui/request/RequestPanel.h"
#include "gui/response/ResponsePanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

namespace brontel {

void HttpWidget::importCommand(const QString& command)
{
    m_importShown = true;
    curl::Imported request;
    QString detail;
    const curl::ImportError error = curl::import(command, request, &detail);
    if (error != curl::ImportError::None) {
        // The editors stay as they were.
        m_response->showMessage(QStringLiteral("#EF4444"), [error, detail] {
            const LanguageManager& lm = LanguageManager::instance();
            switch (error) {
            case curl::ImportError::UnbalancedQuote:
                return lm.translate(QStringLiteral("无法读取 curl 命令：引号不成对"));
            case curl::ImportError::MissingArgument:
                return lm.translate(QStringLiteral("无法读取 curl 命令：%1 缺少参数")).arg(detail);
            case curl::ImportError::TwoMethods:
                return lm.translate(QStringLiteral("无法读取 curl 命令：只能选择一种请求方法（%1）")).arg(detail);
            default:
                return lm.translate(QStringLiteral("无法读取 curl 命令：没有 URL"));
            }
        });
        return;
    }
    HistoryEntry editors;
    editors.method = request.method;
    editors.url = request.url;
    editors.headers = request.headers;
    editors.body = request.body.toUtf8();
    if (!request.bodyFile.isEmpty()) {
        // The file the command sends, where curl would look for it: sent as
        // it is (--data-binary), or read now with its line ends dropped (-d,
        // as curl reads it). A file that cannot be read is named.
        QFile file(request.bodyFile);
        if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly)) {
            request.leftOut.removeOne(request.bodyFileSpelt);
            if (!request.bodyFileDropsLineEnds) {
                editors.bodyFile = QFileInfo(file).absoluteFilePath();
            } else {
                QByteArray bytes = file.readAll();
                bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
                editors.body = bytes;
            }
        }
    }
    // A form's files, where curl would look for them; one that cannot be
    // read stays in its row, named.
    QStringList unreadable;
    editors.options = request.options;
    editors.sendsForm = request.sendsForm;
    editors.form = request.form;
    for (multipart::Part& part : editors.form) {
        const QFileInfo file(part.value);
        if (!part.file)
            continue;
        if (file.isFile() && file.isReadable())
            part.value = file.absoluteFilePath();
        else
            unreadable << part.value;
    }
    // The URL carries its own query: the table starts over with one empty row.
    m_request->setEditors(editors);
    m_request->sslCheck()->setChecked(request.insecure);
    // The editors hold another request now: the last answer's figures go.
    m_response->clearFigures();

    if (request.leftOut.isEmpty() && unreadable.isEmpty()) {
        m_response->showMessage(QStringLiteral("#10B981"), [] {
            return LanguageManager::instance().translate(QStringLiteral("已从 curl 命令导入"));
        });
    } else {
        const QString leftOut = request.leftOut.join(QStringLiteral(", "));
        const QString files = unreadable.join(QStringLiteral(", "));
        m_response->showMessage(QStringLiteral("#F59E0B"), [leftOut, files] {
            const LanguageManager& lm = LanguageManager::instance();
            QStringList said;
            if (!leftOut.isEmpty())
                said << lm.translate(QStringLiteral("已从 curl 命令导入，未导入：%1")).arg(leftOut);
            else
                said << lm.translate(QStringLiteral("已从 curl 命令导入"));
            if (!files.isEmpty())
                said << lm.translate(QStringLiteral("无法读取表单中的文件：%1")).arg(files);
            return said.join(lm.isEnglish() ? QStringLiteral("; ") : QStringLiteral("；"));
        });
    }
}

} // namespace brontel
