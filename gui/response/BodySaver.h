#pragma once

#include "core/save/WholeFile.h"
#include "core/workers/PostBack.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace brontel {

// Saves the body of the last response to a file: the bytes that arrived
// (after the network layer's gzip/deflate decoding, before any indenting or
// text decoding), under a name the user picks from a proposal. The file is
// written on the worker pool whole or not at all (save::writeWhole): a
// failure leaves any earlier file of that name whole and is shown in a
// message box with its reason.
// The dialog opens in the folder last saved to (kept while the program
// runs), else the downloads folder.
class BodySaver : public QObject
{
    Q_OBJECT

public:
    explicit BodySaver(QWidget* window);
    ~BodySaver() override;

    // The body of the last response, as it arrived; `stoppedAtLimit` when it was
    // stopped at the size limit.
    // `incomplete` when it ended short otherwise (cancelled, closed early).
    void setBody(QList<QByteArray> body, QString proposedName, bool stoppedAtLimit, bool incomplete = false);
    // Nothing to save: before the first response, after a cancelled one.
    void clear();
    bool canSave() const { return m_ready; }

    // Asks for a file and writes the body there.
    void save();

signals:
    void saved(const QString& path);
    void failed(const brontel::save::WriteFault& fault);

private:
    using Job = PostBack<BodySaver>;
    void finish(const QString& path, const save::WriteFault& fault);

    QWidget* m_window;
    QList<QByteArray> m_body;
    QString m_name;
    QString m_lastFolder;
    bool m_stoppedAtLimit = false;
    bool m_incomplete = false;
    bool m_ready = false;
    std::shared_ptr<Job> m_job;
};

} // namespace brontel
