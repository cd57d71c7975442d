#pragma once

#include "core/history/History.h"
#include "gui/history/HttpFilePanel.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

class QMimeData;
class QWidget;

namespace brontel {

class HistoryPanel;

// Requests kept in files: a .http file opened into the list above the
// history, the editors' request appended to one, the history exported to
// and imported from a HAR. Nothing is written without the user's command.
// How each went is said through message(), for the status line.
class RequestFiles : public QObject
{
    Q_OBJECT

public:
    // `window` parents the dialogs.
    RequestFiles(HttpFilePanel* files, HistoryPanel* history, QWidget* window);

    // A .http file (its requests listed above the history), or a HAR
    // (".har") imported into the history.
    void open(const QString& path);
    // Ctrl+O and "打开…": asks for a file to open.
    void chooseToOpen();
    // Ctrl+Shift+S: `editors` (as typed; `headerLines` the header lines as
    // they go) appended to the open .http file, or to one the user names,
    // under a title the user gives.
    void save(const HistoryEntry& editors, const QString& headerLines);
    void exportHar(const QList<HistoryEntry>& entries);
    void chooseHarToImport();
    void importHar(const QString& path);
    // The values the open .http file fills the placeholders with; empty
    // while none is open.
    httpfile::Variables values() const;

    // The local .http, .rest or .har files among dropped URLs.
    static QStringList droppable(const QMimeData* data);

signals:
    // What happened, in `colour`, worded in the language shown.
    void message(const QString& colour, const std::function<QString()>& words);

private:
    void showOutcome(const HttpFilePanel::Outcome& outcome, bool again);
    // The export's file dialog, with the choice to include credentials
    // (off); the path chosen, or empty.
    QString chooseArchive(bool* withCredentials) const;
    // A name beside `httpFile` no file has yet, for a request's body.
    static QString freeName(const QString& httpFile, const QString& headerLines);

    HttpFilePanel* m_files;
    HistoryPanel* m_history;
    QWidget* m_window;
};

} // namespace brontel
