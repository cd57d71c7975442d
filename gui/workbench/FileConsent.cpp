/*
 * Asks before a loaded request sends files of this machine. `loaded` notes which resolved paths
 * need agreement, and `allows` works the files out afresh from the request about to go, so edits
 * made since the load count. Agreement is kept by resolved path, not by the name written.
 */
#include "gui/workbench/FileConsent.h"

#include "core/i18n/LanguageManager.h"
#include "gui/response/LocalReadsNote.h"
#include "gui/words/FileWords.h"

#include <QMessageBox>

namespace brontel {

FileConsent::FileConsent(LocalReadsNote* note, QWidget* window)
    : QObject(window), m_note(note), m_window(window)
{}

void FileConsent::loaded(const HistoryEntry& entry, localfiles::Origin origin, const QString& folder)
{
    const QList<localfiles::Read> reads =
        localfiles::of(entry.bodyFile, entry.sendsForm, entry.form, entry.options);
    // Replaced before the early return, so the previous request's files do not linger; m_agreed is
    // left as it is.
    m_asked = localfiles::needingConsent(reads, origin, folder);
    if (origin == localfiles::Origin::Own) {
        m_note->name({}, QString());
        return;
    }
    const bool proxied = entry.options.proxy == RequestOptions::Proxy::Given;
    m_note->name(reads, proxied ? entry.options.proxyUrl : QString());
}

bool FileConsent::allows(const net::Request& request)
{
    if (m_asked.isEmpty())
        return true;
    QList<localfiles::Read> pending;
    const QList<localfiles::Read> reads =
        localfiles::of(request.bodyFile, request.sendsForm, request.form, request.options);
    for (const localfiles::Read& read : reads) {
        // A file typed in after the load is not in m_asked and passes without a question.
        if (read.sent() && m_asked.contains(read.resolved) && !m_agreed.contains(read.resolved))
            pending << read;
    }
    if (pending.isEmpty())
        return true;
    const LanguageManager& lm = LanguageManager::instance();
    QMessageBox box(QMessageBox::Warning, lm.translate(QStringLiteral("发送本地文件")),
                    words::consentQuestion(pending), QMessageBox::Yes | QMessageBox::No, m_window);
    box.setObjectName(QStringLiteral("sendLocalFilesBox"));
    box.setDefaultButton(QMessageBox::No);
    // Any answer but Yes stores nothing, so the next send asks again.
    if (box.exec() != QMessageBox::Yes)
        return false;
    for (const localfiles::Read& read : std::as_const(pending))
        m_agreed.insert(read.resolved);
    return true;
}

} // namespace brontel
