#pragma once

#include "core/history/History.h"
#include "core/localfiles/LocalFiles.h"
#include "core/net/Request.h"

#include <QObject>
#include <QSet>

class QWidget;

namespace brontel {

class LocalReadsNote;

// What a request put into the editors from somewhere else may read of this
// machine. When one is loaded it names its local files and proxy beside
// the status; at a send, a file it would send that an archive chose, or
// that a .http file names outside its own folder, goes only once the user
// agreed to it (once for that file while the program runs). Files the user
// chose, typed or pasted need no question.
class FileConsent : public QObject
{
    Q_OBJECT

public:
    FileConsent(LocalReadsNote* note, QWidget* window);

    // `entry` is in the editors now, from `origin` (a .http file's in `folder`).
    void loaded(const HistoryEntry& entry, localfiles::Origin origin, const QString& folder = QString());
    // Whether `request` may go: true when it sends no file that needs
    // agreeing to, or the user agreed now.
    bool allows(const net::Request& request);

private:
    LocalReadsNote* m_note;
    QWidget* m_window;
    QSet<QString> m_asked;  // files of the loaded request that need agreeing to
    QSet<QString> m_agreed; // files the user agreed to send
};

} // namespace brontel
