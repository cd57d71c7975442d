/*
 * Opens one .http file, lists its requests and follows the file on disk. Both open() and
 * changedOnDisk() parse through read() into a local File and replace m_file only when that
 * succeeds, so the panel keeps showing the last good reading. Changes reported by the watcher go
 * through the m_settle timer to changedOnDisk(), which updates the list and emits reread. The rows
 * match m_file.requests by index, which clicked() relies on.
 */
#include "gui/history/HttpFilePanel.h"

#include "gui/history/HistoryPanel.h"
#include "gui/widgets/WorkbenchStyles.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>
#include <QVBoxLayout>

namespace brontel {

namespace {
// A .http file is text a person keeps; anything larger is not one.
constexpr qint64 kLargestFile = 16 * 1024 * 1024;
} // namespace

HttpFilePanel::HttpFilePanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);

    auto* titleRow = new QHBoxLayout;
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("httpFileName"));
    m_name->setStyleSheet(styles::kHttpFileName);
    titleRow->addWidget(m_name, 1);
    auto* closeButton = new QPushButton(QStringLiteral("关闭文件"));
    closeButton->setObjectName(QStringLiteral("closeHttpFileButton"));
    closeButton->setFixedHeight(26);
    connect(closeButton, &QPushButton::clicked, this, &HttpFilePanel::close);
    titleRow->addWidget(closeButton);
    layout->addLayout(titleRow);

    m_list = HistoryPanel::makeList(this, QStringLiteral("httpFileList"));
    connect(m_list, &QListWidget::itemClicked, this, &HttpFilePanel::clicked);
    layout->addWidget(m_list);

    m_watcher = new QFileSystemWatcher(this);
    // An editor saves by writing a new file in the old one's place, often in
    // several steps: read once it has settled.
    m_settle = new QTimer(this);
    // Each further change starts the 150 ms again: with changes at 0, 100 and 200 ms, the file is
    // read once, at about 350 ms.
    m_settle->setSingleShot(true);
    m_settle->setInterval(150);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_settle, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_settle, qOverload<>(&QTimer::start));
    connect(m_settle, &QTimer::timeout, this, &HttpFilePanel::changedOnDisk);
    // Hidden explicitly, so showing the parent does not bring up an empty panel; open() makes it
    // visible.
    hide();
}

// Leaves the panel untouched and reports through the Outcome. After a failure the contents of
// `file` are not to be used, and both callers drop them.
HttpFilePanel::Outcome HttpFilePanel::read(const QString& path, httpfile::File& file) const
{
    Outcome outcome;
    outcome.path = path;
    QFile in(path);
    if (!QFileInfo(path).isFile() || !in.open(QIODevice::ReadOnly)) {
        outcome.kind = Outcome::Kind::Unreadable;
        return outcome;
    }
    // Checked before readAll(), so an oversized file is not loaded into memory. Exactly 16777216
    // bytes still pass; one more is TooLarge.
    if (in.size() > kLargestFile) {
        outcome.kind = Outcome::Kind::TooLarge;
        return outcome;
    }
    const QByteArray bytes = in.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    // decode() converts only when its result is turned into a QString. Declared as auto, `text`
    // would still be unconverted at the hasError() check below, which would then miss bad bytes.
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        outcome.kind = Outcome::Kind::NotUtf8;
        return outcome;
    }
    outcome.problem = httpfile::read(text, file, &outcome.line);
    if (outcome.problem != httpfile::Problem::None)
        outcome.kind = Outcome::Kind::Bad;
    return outcome;
}

HttpFilePanel::Outcome HttpFilePanel::open(const QString& given)
{
    // Made absolute so that a later change of working directory does not matter, and so that
    // changedOnDisk() finds the same string among the watched files.
    const QString path = QFileInfo(given).absoluteFilePath();
    httpfile::File file;
    const Outcome outcome = read(path, file);
    if (outcome.kind != Outcome::Kind::Read)
        return outcome;
    // removePaths() complains about an empty list, hence the check here and on the directories.
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_path = path;
    m_file = file;
    m_watcher->addPath(m_path);
    // The directory is watched as well because the watcher drops a file that is removed or
    // replaced; the directory's signal then tells of the new file put in its place.
    m_watcher->addPath(QFileInfo(m_path).absolutePath());
    show();
    return outcome;
}

void HttpFilePanel::close()
{
    // Stopped first, so a change already reported does not lead to a reading after the file is
    // closed.
    m_settle->stop();
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_path.clear();
    m_file = httpfile::File();
    m_list->clear();
    hide();
}

httpfile::Variables HttpFilePanel::values(const QHash<QString, QString>& builtIns) const
{
    // With no file open the result is empty: even the given builtIns do not come back.
    if (!isOpen())
        return {};
    return httpfile::variables(m_file, builtIns);
}

// Hides QWidget::show() by name, so open() and changedOnDisk() get this one. It refills the list
// from m_file and ends with setVisible(true), as calling show() there would recurse.
void HttpFilePanel::show()
{
    m_name->setText(QFileInfo(m_path).fileName());
    m_name->setToolTip(m_path);
    m_list->clear();
    for (const httpfile::Request& request : std::as_const(m_file.requests)) {
        auto* item = new QListWidgetItem(httpfile::label(request));
        const QString line = request.method + u' ' + request.url;
        item->setToolTip(request.title.isEmpty() ? line : request.title + u'\n' + line);
        m_list->addItem(item);
    }
    setVisible(true);
}

void HttpFilePanel::clicked(QListWidgetItem* item)
{
    const int row = m_list->row(item);
    if (row >= 0 && row < m_file.requests.size())
        emit chosen(httpfile::toEntry(m_file.requests.at(row), QFileInfo(m_path).absolutePath()));
}

void HttpFilePanel::changedOnDisk()
{
    if (!isOpen())
        return;
    // A file written anew is a new file to the watcher: watch it again.
    if (QFileInfo::exists(m_path) && !m_watcher->files().contains(m_path))
        m_watcher->addPath(m_path);
    httpfile::File file;
    const Outcome outcome = read(m_path, file);
    if (outcome.kind == Outcome::Kind::Read) {
        // The directory's signal also comes for neighbouring files, and a save may change nothing
        // that was parsed. Stopping here keeps the list and emits no reread.
        if (file.requests == m_file.requests && file.variables == m_file.variables)
            return;
        // Taken before show(), which clears the list.
        const int row = m_list->currentRow();
        m_file = file;
        show();
        // Keeps the row where it can: row 4 of five requests becomes min(4, 2) = 2 when three are
        // left. With no current row, or an empty list, it is -1, which selects nothing. Setting
        // the row is not a click, so chosen is not emitted.
        m_list->setCurrentRow(std::min(row, int(m_list->count()) - 1));
    } else if (outcome.kind == Outcome::Kind::Unreadable && !QFileInfo::exists(m_path)) {
        return; // between an editor's steps, or gone: the list stays as last read
    }
    // Reached after an update and after the other failures, such as a file too large or one that
    // does not parse; in those cases m_file and the list are still the last good ones.
    emit reread(outcome);
}

} // namespace brontel
