#pragma once

#include "core/history/History.h"
#include "core/httpfile/HttpFile.h"

#include <QHash>
#include <QWidget>

class QFileSystemWatcher;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QTimer;

namespace brontel {

// The .http file that is open, above the history: its name with a close
// button, and its requests (their titles, else method and URL). A click
// loads one into the editors. The file is read again when it changes on
// disk; hidden while no file is open. It writes nothing.
class HttpFilePanel : public QWidget
{
    Q_OBJECT

public:
    // Why a file could not be taken; the panel stays as it was.
    struct Outcome
    {
        enum class Kind { Read, Unreadable, TooLarge, NotUtf8, Bad } kind = Kind::Read;
        httpfile::Problem problem = httpfile::Problem::None;
        int line = 0;
        QString path;
    };

    explicit HttpFilePanel(QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QLabel* nameLabel() const { return m_name; }
    bool isOpen() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    const httpfile::File& file() const { return m_file; }

    // Reads the file at `path` and lists its requests.
    Outcome open(const QString& path);
    void close();
    // What fills the placeholders at send: the file's variables over
    // `builtIns` (each value's own placeholders filled); empty while no file
    // is open.
    httpfile::Variables values(const QHash<QString, QString>& builtIns) const;

signals:
    void chosen(const brontel::HistoryEntry& entry);
    // The file changed on disk and was read again (or could not be).
    void reread(const brontel::HttpFilePanel::Outcome& outcome);

private:
    Outcome read(const QString& path, httpfile::File& file) const;
    void show();
    void clicked(QListWidgetItem* item);
    void changedOnDisk();

    QLabel* m_name;
    QListWidget* m_list;
    QFileSystemWatcher* m_watcher;
    QTimer* m_settle;
    QString m_path;
    httpfile::File m_file;
};

} // namespace brontel
