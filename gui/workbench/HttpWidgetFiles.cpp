// Requests kept in files: a .http file opened above the history and the
// editors' request saved into one; the history exported to and imported
// from a HAR. Nothing is written without the user's command.
#include "gui/workbench/HttpWidget.h"

#include "core/dispatch/RequestRules.h"
#include "core/har/Har.h"
#include "core/httpfile/HttpFile.h"
#include "core/i18n/LanguageManager.h"
#include "core/services/Services.h"
#include "gui/history/HistoryPanel.h"
#include "gui/request/RequestPanel.h"
#include "gui/response/ResponsePanel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QSaveFile>

namespace brontel {

namespace {

// 134,217,728 bytes; the LL suffix makes the product 64-bit from the start.
constexpr qint64 kLargestArchive = 128LL * 1024 * 1024;

// Looks at the last suffix only, in any case: "log.HAR" is one, "log.har.txt" is not.
bool isHar(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("har"), Qt::CaseInsensitive) == 0;
}

// The local .http, .rest or .har files among dropped URLs.
QStringList requestFiles(const QMimeData* data)
{
    QStringList paths;
    // Gives an empty list for null data or data without URLs, which both drag handlers take as
    // nothing to open.
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        if (url.isLocalFile() && (suffix == QLatin1String("http") || suffix == QLatin1String("rest") ||
                                  suffix == QLatin1String("har")))
            paths << url.toLocalFile();
    }
    return paths;
}

// The Chinese text is the catalogue key, so it must match the catalogue's entry exactly. The
// lookup happens at the call, which lets message functions that use it follow the language.
QString said(const char* chinese)
{
    return LanguageManager::instance().translate(QString::fromUtf8(chinese));
}

} // namespace

// The built-in variables are passed in so that the file's own values can be worked out with them.
QHash<QString, QString> HttpWidget::fileValues() const
{
    return m_files->values(dispatch::builtInVariables(services::echoHost()));
}

// The suffix alone decides: ".har" goes to the history, and any other name is opened as a request
// file.
void HttpWidget::openFile(const QString& path)
{
    if (isHar(path)) {
        importHar(path);
        return;
    }
    showFileOutcome(m_files->open(path), false);
}

// Picks what it needs out of outcome first, since the message functions capture by value and may
// run after outcome is gone.
void HttpWidget::showFileOutcome(const HttpFilePanel::Outcome& outcome, bool again)
{
    const QString name = QFileInfo(outcome.path).fileName();
    using Kind = HttpFilePanel::Outcome::Kind;
    if (outcome.kind == Kind::Read) {
        // Counted now: the panel may hold another file by the time the message is translated
        // again.
        const qsizetype count = m_files->file().requests.size();
        m_response->showMessage(QStringLiteral("#10B981"), [name, count, again] {
            return said(again ? "已重新读取 %1（%2 个请求）" : "已打开 %1（%2 个请求）").arg(name).arg(count);
        });
        return;
    }
    const int line = outcome.line;
    const bool header = outcome.problem == httpfile::Problem::HeaderWithoutColon;
    const Kind kind = outcome.kind;
    m_response->showMessage(QStringLiteral("#EF4444"), [name, line, header, kind] {
        switch (kind) {
        case Kind::Unreadable:
            return said("无法打开 %1：文件不能读取").arg(name);
        case Kind::TooLarge:
            return said("无法打开 %1：文件超过 16 MB").arg(name);
        case Kind::NotUtf8:
            return said("无法打开 %1：不是 UTF-8 文本").arg(name);
        // The remaining kinds are faults at a line of the file; they leave the switch for the text
        // below, which gives the line number.
        default:
            break;
        }
        return said(header ? "无法打开 %1：第 %2 行的请求头没有冒号" : "无法打开 %1：第 %2 行不是请求行")
            .arg(name)
            .arg(line);
    });
}

void HttpWidget::chooseFileToOpen()
{
    const QString path =
        QFileDialog::getOpenFileName(window(), said("打开请求文件"), QString(),
                                     said("HTTP 请求文件或 HAR (*.http *.rest *.har);;所有文件 (*)"));
    if (!path.isEmpty())
        openFile(path);
}

void HttpWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Accepting the drag is what lets the drop happen; one usable file among the URLs is enough,
    // and dropEvent() filters out the others.
    if (!requestFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void HttpWidget::dropEvent(QDropEvent* event)
{
    const QStringList paths = requestFiles(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Opened in turn: HAR files add to the history one after another, while each request file is
    // opened in the same panel.
    for (const QString& path : paths)
        openFile(path);
}

// Appends to the open file, or to one the user names when none is open. Either dialog can be
// dismissed, and nothing has been written by then.
void HttpWidget::saveRequest()
{
    if (m_request->sendsForm()) {
        m_response->showMessage(QStringLiteral("#F59E0B"),
                                [] { return said("multipart 表单不能存入 .http 文件"); });
        return;
    }
    QString path = m_files->path();
    if (path.isEmpty()) {
        // No overwrite question, because an existing file is added to and not replaced.
        path = QFileDialog::getSaveFileName(window(), said("保存请求"), QStringLiteral("requests.http"),
                                            said("HTTP 请求文件 (*.http *.rest)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".http");
    }
    // One copy of the editors serves both the suggested title and the entry written.
    const HistoryEntry editors = m_request->editors();
    bool given = false;
    const QString title = QInputDialog::getText(window(), said("保存请求"), said("标题:"), QLineEdit::Normal,
                                                editors.method + u' ' + editors.url.trimmed(), &given)
                              .simplified();
    if (!given)
        return;
    const QString dir = QFileInfo(path).absolutePath();
    QStringList headerLines;
    // The lines come from the headers as sent, passed through sentHeaders(), and not straight from
    // the editor's text.
    for (const auto& [name, value] : dispatch::sentHeaders(m_request->headersAsSent()))
        headerLines << name + QStringLiteral(": ") + value;
    const QString text = httpfile::write(httpfile::fromEntry(editors, headerLines.join(u'\n'), title, dir));

    // Appended: what the file held stays as it was, with a line end between.
    QFile file(path);
    QByteArray before;
    if (file.open(QIODevice::ReadOnly)) {
        // Reads the last byte only: a file of 100 bytes is read at offset 99. For an empty file
        // max() keeps the offset at 0 and the read gives nothing, as for a file that does not
        // exist yet.
        file.seek(std::max<qint64>(0, file.size() - 1));
        before = file.read(1);
        file.close();
    }
    // A file ending in "a" gets a line end first; one that is empty or already ends in a line end
    // gets none.
    const QByteArray bytes =
        (before.isEmpty() || before == "\n" ? QByteArray() : QByteArray("\n")) + text.toUtf8();
    // Append mode creates a missing file. flush() forces buffered bytes out here, so that a full
    // disk, say, shows up as a failure and not after the success message.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append) || file.write(bytes) != bytes.size() ||
        !file.flush()) {
        const QString reason = file.errorString();
        m_response->showMessage(QStringLiteral("#EF4444"),
                                [path, reason] { return said("无法写入 %1：%2").arg(path, reason); });
        return;
    }
    file.close();
    // Compared as absolute paths, since the path from the dialog may be written differently. A
    // file that was not open before becomes the open one.
    if (m_files->path() != QFileInfo(path).absoluteFilePath())
        m_files->open(path);
    else
        m_files->open(m_files->path()); // read now, not when the watcher comes round
    m_response->showMessage(QStringLiteral("#10B981"), [path] { return said("已保存到 %1").arg(path); });
}

void HttpWidget::exportHar(const QList<HistoryEntry>& entries)
{
    if (entries.isEmpty()) {
        m_response->showMessage(QStringLiteral("#F59E0B"), [] { return said("没有可导出的历史"); });
        return;
    }
    QString path = QFileDialog::getSaveFileName(window(), said("导出 HAR"), QStringLiteral("history.har"),
                                                said("HAR 文件 (*.har);;所有文件 (*)"));
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".har");
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failure at any
    // step leaves an existing file as it was.
    QSaveFile file(path);
    const QByteArray bytes = har::write(entries);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        const QString reason = file.errorString();
        m_response->showMessage(QStringLiteral("#EF4444"),
                                [path, reason] { return said("无法写入 %1：%2").arg(path, reason); });
        return;
    }
    const qsizetype count = entries.size();
    // The path goes in last, so a "%1" within it is not taken for a placeholder.
    m_response->showMessage(QStringLiteral("#10B981"),
                            [path, count] { return said("已导出 %1 条到 %2").arg(count).arg(path); });
}

void HttpWidget::chooseHarToImport()
{
    const QString path = QFileDialog::getOpenFileName(window(), said("导入 HAR"), QString(),
                                                      said("HAR 文件 (*.har);;所有文件 (*)"));
    if (!path.isEmpty())
        importHar(path);
}

void HttpWidget::importHar(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // isFile() rules out directories and missing paths before the open is tried.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        m_response->showMessage(QStringLiteral("#EF4444"),
                                [name] { return said("无法导入 %1：文件不能读取").arg(name); });
        return;
    }
    // An archive is read whole, and its JSON takes several times its size in
    // memory: one far beyond what a hundred kept entries make is refused.
    if (file.size() > kLargestArchive) {
        m_response->showMessage(QStringLiteral("#EF4444"),
                                [name] { return said("无法导入 %1：文件超过 128 MB").arg(name); });
        return;
    }
    QList<HistoryEntry> entries;
    QString field;
    // field receives where reading failed: the byte position when the text is not JSON, otherwise
    // the part that is not as a HAR needs it.
    const har::Problem problem = har::read(file.readAll(), entries, &field);
    if (problem != har::Problem::None) {
        const bool json = problem == har::Problem::NotJson;
        m_response->showMessage(QStringLiteral("#EF4444"), [name, field, json] {
            // Both values go in with one arg() call, so a file name such as "a%2.har" is not
            // filled in by the second.
            return said(json ? "无法导入 %1：不是 JSON（第 %2 个字节）" : "无法导入 %1：不是 HAR（%2）")
                .arg(name, field);
        });
        return;
    }
    // Reached only when the whole archive was read without a problem, so a faulty one adds nothing
    // to the history.
    m_historyPanel->addAll(entries);
    const qsizetype count = entries.size();
    m_response->showMessage(QStringLiteral("#10B981"),
                            [name, count] { return said("已从 %1 导入 %2 条").arg(name).arg(count); });
}

} // namespace brontel
