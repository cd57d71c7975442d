/*
 * Holds the last response's body and writes a copy of it to a file the user picks, away from the
 * GUI thread. setBody and clear decide whether save has anything to offer; save asks for the path
 * and starts a job, which posts its outcome back to finish. m_job stands for the write under way,
 * and a newer save or the destructor cancels it.
 */
#include "gui/response/BodySaver.h"

#include "core/i18n/LanguageManager.h"
#include "core/workers/Workers.h"
#include "gui/words/FileWords.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QStandardPaths>

namespace brontel {

BodySaver::BodySaver(QWidget* window) : QObject(window), m_window(window) {}

BodySaver::~BodySaver()
{
    if (m_job)
        m_job->cancel();
}

void BodySaver::setBody(QList<QByteArray> body, QString proposedName, bool stoppedAtLimit, bool incomplete)
{
    m_body = std::move(body);
    m_name = std::move(proposedName);
    m_stoppedAtLimit = stoppedAtLimit;
    m_incomplete = incomplete;
    m_ready = true;
}

// The name and the two flags may stay stale: save does nothing until setBody has replaced them
// all.
void BodySaver::clear()
{
    m_body.clear();
    m_ready = false;
}

void BodySaver::save()
{
    if (!m_ready)
        return;
    // What the user chose to save is the response shown when the dialog
    // opens: one that finishes while the dialog is open does not replace it.
    const QList<QByteArray> body = m_body;
    const QString name = m_name;
    const LanguageManager& lm = LanguageManager::instance();
    // When both flags are set, the size limit is the reason named.
    const QString title =
        m_stoppedAtLimit ? lm.translate(QStringLiteral("保存响应（响应体在上限处被截断，只保存收到的部分）"))
        : m_incomplete ? lm.translate(QStringLiteral("保存响应（响应不完整，只保存收到的部分）"))
                       : lm.translate(QStringLiteral("保存响应"));
    QString folder = m_lastFolder;
    // The remembered folder may have been deleted since the last save, so it is tested again each
    // time; downloads and then home stand in.
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    const QString path = QFileDialog::getSaveFileName(m_window, title, QDir(folder).filePath(name));
    // Leaving the dialog without a choice returns here, before the cancel below, so an earlier
    // write goes on.
    if (path.isEmpty())
        return;
    if (m_job)
        m_job->cancel();
    m_job = Job::create(this);
    // A large body is written without holding up the window.
    workers::start([job = m_job, body, path] {
        // The worker owns copies of the job, body and path, so setBody or clear during the write
        // does not change what is written.
        const save::WriteFault fault = save::writeWhole(path, body, [&job] { return job->cancelled(); });
        job->post([path, fault](BodySaver* saver) { saver->finish(path, fault); });
    });
}

void BodySaver::finish(const QString& path, const save::WriteFault& fault)
{
    // Reset before the signals and the message box: the box runs an event loop of its own, and a
    // save started from there sets a new m_job that a later reset would drop.
    m_job.reset();
    if (!fault) {
        m_lastFolder = QFileInfo(path).absolutePath();
        emit saved(path);
        return;
    }
    emit failed(fault);
    const LanguageManager& lm = LanguageManager::instance();
    QMessageBox::warning(m_window, lm.translate(QStringLiteral("保存响应")),
                         lm.translate(QStringLiteral("无法保存响应：%1")).arg(words::writeFault(fault)));
}

} // namespace brontel
