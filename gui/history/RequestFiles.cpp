// Requests kept in files: a .http file opened above the history and the
// editors' request saved into one; the history exported to and imported
// from a HAR.
#include "gui/history/RequestFiles.h"

#include "core/dispatch/RequestRules.h"
#include "core/har/Har.h"
#include "core/httpfile/HttpFile.h"
#include "core/i18n/LanguageManager.h"
#include "core/save/WholeFile.h"
#include "core/services/Services.h"
#include "gui/history/HistoryPanel.h"
#include "gui/widgets/Colours.h"
#include "gui/words/FileWords.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace brontel {

namespace {

// 134,217,728 bytes, worked out in 64 bits. The test in importHar is "greater than", so a file of
// exactly this size still passes. The refusal text there names 128 MB in words, so both change
// together.
constexpr qint64 kLargestArchive = 128LL * 1024 * 1024;

// Goes by the last suffix of the name, in either case, and not by the content: "a.http.HAR" counts
// as an archive, "a.har.http" does not.
bool isHar(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("har"), Qt::CaseInsensitive) == 0;
}

// Looks the text up when it is called. The functions handed to message() therefore call it inside
// their bodies, so that running one again after a language switch gives the new language. Dialog
// texts are fixed when the dialog is made.
QString said(const char* chinese)
{
    return LanguageManager::instance().translate(QString::fromUtf8(chinese));
}

} // namespace

// The panel and the history are borrowed, not owned; the window is also this object's QObject
// parent. A reread the panel makes by itself is reported through the same showOutcome as an open
// by hand, with `again` set to choose the wording.
RequestFiles::RequestFiles(HttpFilePanel* files, HistoryPanel* history, QWidget* window)
    : QObject(window), m_files(files), m_history(history), m_window(window)
{
    connect(m_files, &HttpFilePanel::reread, this,
            [this](const HttpFilePanel::Outcome& outcome) { showOutcome(outcome, true); });
}

httpfile::Variables RequestFiles::values() const
{
    // Put together afresh at each call, so a changed echo host or a reread file shows up in the
    // next result without anything being stored here.
    return m_files->values(dispatch::builtInVariables(services::echoHost()));
}

// Gives an empty list for null data or data without URLs. Accepted paths keep the order they were
// dropped in.
QStringList RequestFiles::droppable(const QMimeData* data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl& url : data->urls()) {
        const QString suffix = QFileInfo(url.toLocalFile()).suffix().toLower();
        // The suffix is already in lower case here, so "A.HTTP" is accepted. A remote URL is
        // turned down even when its name ends in one of the three.
        if (url.isLocalFile() && (suffix == QLatin1String("http") || suffix == QLatin1String("rest") ||
                                  suffix == QLatin1String("har")))
            paths << url.toLocalFile();
    }
    return paths;
}

void RequestFiles::open(const QString& path)
{
    if (isHar(path)) {
        importHar(path);
        return;
    }
    // The panel must have taken the file before showOutcome runs, as that reads the number of
    // requests back from the panel.
    showOutcome(m_files->open(path), false);
}

void RequestFiles::showOutcome(const HttpFilePanel::Outcome& outcome, bool again)
{
    const QString name = QFileInfo(outcome.path).fileName();
    using Kind = HttpFilePanel::Outcome::Kind;
    if (outcome.kind == Kind::Read) {
        // Counted now and captured as a number: the words may be asked for again later, when the
        // panel could hold another file.
        const qsizetype count = m_files->file().requests.size();
        emit message(colours::kSuccess, [name, count, again] {
            return said(again ? "已重新读取 %1（%2 个请求）" : "已打开 %1（%2 个请求）").arg(name).arg(count);
        });
        return;
    }
    // Copied out as plain values, so that the function below does not depend on the outcome, which
    // is only a reference here.
    const int line = outcome.line;
    const bool header = outcome.problem == httpfile::Problem::HeaderWithoutColon;
    const Kind kind = outcome.kind;
    emit message(colours::kError, [name, line, header, kind] {
        switch (kind) {
        case Kind::Unreadable:
            return said("无法打开 %1：文件不能读取").arg(name);
        case Kind::TooLarge:
            return said("无法打开 %1：文件超过 16 MB").arg(name);
        case Kind::NotUtf8:
            return said("无法打开 %1：不是 UTF-8 文本").arg(name);
        // A file that was read but is malformed leaves the switch here and is worded below, with
        // the line number the other failures have no use for.
        default:
            break;
        }
        return said(header ? "无法打开 %1：第 %2 行的请求头没有冒号" : "无法打开 %1：第 %2 行不是请求行")
            .arg(name)
            .arg(line);
    });
}

void RequestFiles::chooseToOpen()
{
    const QString path =
        QFileDialog::getOpenFileName(m_window, said("打开请求文件"), QString(),
                                     said("HTTP 请求文件或 HAR (*.http *.rest *.har);;所有文件 (*)"));
    if (!path.isEmpty())
        open(path);
}

void RequestFiles::save(const HistoryEntry& editors, const QString& headerLines)
{
    // Checked before any dialog, so the user is not asked for a file and a title that would then
    // be thrown away.
    if (editors.sendsForm) {
        emit message(colours::kWarning, [] { return said("multipart 表单不能存入 .http 文件"); });
        return;
    }
    QString path = m_files->path();
    if (path.isEmpty()) {
        // No question about overwriting: an existing file is added to, not replaced.
        path = QFileDialog::getSaveFileName(m_window, said("保存请求"), QStringLiteral("requests.http"),
                                            said("HTTP 请求文件 (*.http *.rest)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
        if (path.isEmpty())
            return;
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".http");
    }
    bool given = false;
    const QString title = QInputDialog::getText(m_window, said("保存请求"), said("标题:"), QLineEdit::Normal,
                                                editors.method + u' ' + editors.url.trimmed(), &given)
                              .simplified();
    if (!given)
        return;
    const QString dir = QFileInfo(path).absolutePath();
    QStringList lines;
    // Rebuilt from the parsed pairs, so what is saved has one "Name: value" form whatever the
    // spacing in the editor.
    for (const auto& [name, value] : dispatch::sentHeaders(headerLines))
        lines << name + QStringLiteral(": ") + value;
    httpfile::Request request = httpfile::fromEntry(editors, lines.join(u'\n'), title, dir);
    // A body the file would read as more requests, a handler or a file (or
    // would change: a carriage return, a last line end) goes into a file of
    // its own beside it, byte for byte.
    QString bodyFile;
    if (!request.body.isEmpty() && !httpfile::readsBackInline(request.body)) {
        // The body file is written before the .http file is touched: if this fails, no request has
        // been appended that names a missing file. The bytes come from editors.body, not from the
        // text in request.body.
        bodyFile = freeName(path, request.headers);
        if (const save::WriteFault fault = save::writeWhole(bodyFile, {editors.body})) {
            emit message(colours::kError, [bodyFile, fault] {
                return said("无法写入 %1：%2").arg(bodyFile, words::writeFault(fault));
            });
            return;
        }
        // The body now lives in its own file, so the inline copy is dropped. The "./" name is
        // relative to the .http file, so the two can be moved together.
        request.body.clear();
        request.bodyFile = QStringLiteral("./") + QFileInfo(bodyFile).fileName();
    }
    const QString text = httpfile::write(request);

    // Appended: what the file held stays as it was, with a line end between.
    QFile file(path);
    // The last byte the file holds. It stays empty for a new or an empty file, where the max()
    // keeps the seek from going to -1, and then no line end is put in front. A file ending in "}"
    // gets one; a file ending in "\n", or in "\r\n", does not.
    QByteArray before;
    if (file.open(QIODevice::ReadOnly)) {
        file.seek(std::max<qint64>(0, file.size() - 1));
        before = file.read(1);
        file.close();
    }
    const QByteArray bytes =
        (before.isEmpty() || before == "\n" ? QByteArray() : QByteArray("\n")) + text.toUtf8();
    // When the append fails, the body file written above is removed again, so a failed save leaves
    // no stray file next to the .http file.
    if (const save::WriteFault fault = save::appendWhole(path, bytes)) {
        if (!bodyFile.isEmpty())
            QFile::remove(bodyFile); // named by nothing
        emit message(colours::kError,
                     [path, fault] { return said("无法写入 %1：%2").arg(path, words::writeFault(fault)); });
        return;
    }
    // The path is made absolute before it is compared, so a relative spelling of the open file's
    // path still matches. Either way the list is read again after the append and includes what was
    // just saved.
    if (m_files->path() != QFileInfo(path).absoluteFilePath())
        m_files->open(path);
    else
        m_files->open(m_files->path()); // read now, not when the watcher comes round
    if (!bodyFile.isEmpty()) {
        emit message(colours::kSuccess,
                     [path, bodyFile] { return said("已保存到 %1，请求体存为 %2").arg(path, bodyFile); });
        return;
    }
    emit message(colours::kSuccess, [path] { return said("已保存到 %1").arg(path); });
}

// Builds names like "api.v2-body-1.json" for "api.v2.http": completeBaseName() drops just the last
// suffix. "application/soap+xml" gives "xml", and a missing or other Content-Type gives "txt".
QString RequestFiles::freeName(const QString& httpFile, const QString& headerLines)
{
    const QFileInfo file(httpFile);
    const QString type =
        dispatch::headerValue(headerLines, QStringLiteral("Content-Type")).value_or(QString()).toLower();
    const QString suffix = type.contains(QLatin1String("json"))  ? QStringLiteral("json")
                           : type.contains(QLatin1String("xml")) ? QStringLiteral("xml")
                                                                 : QStringLiteral("txt");
    // Takes the lowest free number: with body-1 and body-3 present the result is body-2. The file
    // is not created here; the caller writes it.
    for (int n = 1;; ++n) {
        const QString candidate = file.absoluteDir().filePath(
            QStringLiteral("%1-body-%2.%3").arg(file.completeBaseName()).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

void RequestFiles::exportHar(const QList<HistoryEntry>& entries)
{
    if (entries.isEmpty()) {
        emit message(colours::kWarning, [] { return said("没有可导出的历史"); });
        return;
    }
    bool withCredentials = false;
    QString path = chooseArchive(&withCredentials);
    if (path.isEmpty())
        return;
    // A bare "history" becomes "history.har"; a name with another suffix is kept as the user typed
    // it.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".har");
    const har::Credentials credentials =
        withCredentials ? har::Credentials::Included : har::Credentials::LeftOut;
    if (const save::WriteFault fault = save::writeWhole(path, {har::write(entries, credentials)})) {
        emit message(colours::kError,
                     [path, fault] { return said("无法写入 %1：%2").arg(path, words::writeFault(fault)); });
        return;
    }
    // The number alone is captured, so the message does not keep the whole list of entries alive.
    const qsizetype count = entries.size();
    emit message(colours::kSuccess, [path, count] { return said("已导出 %1 条到 %2").arg(count).arg(path); });
}

// Writes to `withCredentials` only when the dialog is accepted, so the caller has to set it
// beforehand. An empty result means the user cancelled.
QString RequestFiles::chooseArchive(bool* withCredentials) const
{
    // The toolkit's own dialog, for the choice below its fields.
    QFileDialog dialog(m_window, said("导出 HAR"), QStringLiteral("history.har"),
                       said("HAR 文件 (*.har);;所有文件 (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A native dialog has no Qt layout to add the check box to.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    auto* credentials = new QCheckBox(said("包含凭据和 Cookie"), &dialog);
    credentials->setObjectName(QStringLiteral("includeCredentialsCheck"));
    credentials->setToolTip(said("不勾选时，凭据、Cookie 和 URL 中的密码不写入文件"));
    // Rows count from 0, so rowCount() is the first row past the existing ones: with rows 0 to 3
    // the box goes into row 4, across all columns.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()))
        grid->addWidget(credentials, grid->rowCount(), 0, 1, grid->columnCount());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    *withCredentials = credentials->isChecked();
    return dialog.selectedFiles().constFirst();
}

void RequestFiles::chooseHarToImport()
{
    const QString path = QFileDialog::getOpenFileName(m_window, said("导入 HAR"), QString(),
                                                      said("HAR 文件 (*.har);;所有文件 (*)"));
    if (!path.isEmpty())
        importHar(path);
}

// Everything that can be refused is refused before addAll is reached, so a failed import leaves
// the history as it was.
void RequestFiles::importHar(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        emit message(colours::kError, [name] { return said("无法导入 %1：文件不能读取").arg(name); });
        return;
    }
    // An archive is read whole, and its JSON takes several times its size in
    // memory: one far beyond what a hundred kept entries make is refused.
    if (file.size() > kLargestArchive) {
        emit message(colours::kError, [name] { return said("无法导入 %1：文件超过 128 MB").arg(name); });
        return;
    }
    QList<HistoryEntry> entries;
    QString field;
    har::ReadNotes notes;
    // `field` says where reading stopped: a byte position if the text is not JSON, otherwise the
    // offending place in the archive. The two messages below fill their %2 with it.
    const har::Problem problem = har::read(file.readAll(), entries, &field, &notes);
    if (problem != har::Problem::None) {
        const bool json = problem == har::Problem::NotJson;
        emit message(colours::kError, [name, field, json] {
            return said(json ? "无法导入 %1：不是 JSON（第 %2 个字节）" : "无法导入 %1：不是 HAR（%2）")
                .arg(name, field);
        });
        return;
    }
    // addAll returns how many entries it took, and the rest are noted as held: 100 read and 60
    // taken gives 40.
    const qsizetype count = m_history->addAll(entries);
    notes.held = int(entries.size() - count);
    // The lines whose values the archive left out do not go out as the
    // marker, and what its editors said against their requests was not
    // taken: both are named.
    const bool whole = notes.leftOut.isEmpty() && notes.contradicted == 0;
    // Held entries alone do not turn this into a warning; left-out values or contradicted requests
    // do.
    emit message(whole ? colours::kSuccess : colours::kWarning,
                 [name, count, notes] { return words::importedArchive(name, int(count), notes); });
}

} // namespace brontel
