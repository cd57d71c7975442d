#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace testsupport {

// Mounts made by a test are the test process's own: it takes a mount
// namespace of its own before main, while it has one thread (a namespace
// is a thread's, and the worker threads must see the mounts too). Only
// root can; elsewhere SmallDisk is not mounted and its tests skip.
inline bool enterOwnMounts()
{
    return geteuid() == 0 && unshare(CLONE_NEWNS) == 0 &&
           mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}
inline const bool kOwnMounts = enterOwnMounts();

// A file system of `bytes` (a tmpfs) in a temporary folder, to run out of
// room on, or to make read-only.
class SmallDisk
{
public:
    explicit SmallDisk(qint64 bytes)
    {
        const QByteArray options = "size=" + QByteArray::number(bytes);
        m_mounted =
            kOwnMounts && m_dir.isValid() &&
            mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (m_mounted)
            umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool isMounted() const { return m_mounted; }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    QStringList names() const { return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // Writes `bytes` to `name`; false when they do not all fit.
    bool write(const QString& name, const QByteArray& bytes) const
    {
        QFile file(filePath(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    }
    // Fills what room is left with a file of its own.
    void fill() const
    {
        QFile file(filePath(QStringLiteral("filler")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(4096, 'f');
        while (file.write(block) == block.size()) {
        }
    }
    bool makeReadOnly() const
    {
        return m_mounted && mount(nullptr, QFile::encodeName(m_dir.path()).constData(), nullptr,
                                  MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace testsupport
