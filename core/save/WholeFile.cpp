#include "core/save/WholeFile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace brontel::save {

namespace {

// The toolkit's words for the last failure, and the errno beneath them,
// read at once.
WriteFault lastFault(const QFileDevice& file)
{
    const int error = errno;
    return faultOf(error, file.errorString());
}

// Writes all of `bytes`: a short write is tried again for the rest, which
// then fails with the reason (a full disk takes what fits first).
bool writeAll(QFileDevice& file, const QByteArray& bytes)
{
    qsizetype at = 0;
    while (at < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + at, bytes.size() - at);
        if (written <= 0)
            return false;
        at += written;
    }
    return true;
}

} // namespace

WriteFault faultOf(int error, const QString& systemText)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return {WriteFault::NoSpace, systemText};
    case EROFS:
        return {WriteFault::ReadOnly, systemText};
    case EACCES:
    case EPERM:
        return {WriteFault::Denied, systemText};
    case ENOENT:
        return {WriteFault::NoFolder, systemText};
    case ENOTDIR:
        return {WriteFault::NotFolder, systemText};
    default:
        return {WriteFault::Other, systemText};
    }
}

WriteFault writeWhole(const QString& path, const QList<QByteArray>& pieces,
                      const std::function<bool()>& cancelled)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return lastFault(file);
    for (const QByteArray& piece : pieces) {
        if (cancelled && cancelled()) {
            file.cancelWriting();
            return {};
        }
        // Each piece reaches the disk before the next, so a full disk shows
        // at the write that meets it.
        if (!writeAll(file, piece) || !file.flush()) {
            const WriteFault fault = lastFault(file);
            file.cancelWriting();
            return fault;
        }
    }
    if (!file.commit())
        return lastFault(file);
    return {};
}

WriteFault appendWhole(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Unbuffered: what did not go stays nowhere to be written at the cut.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return lastFault(file);
    const qint64 before = file.size();
    if (writeAll(file, bytes))
        return {};
    const WriteFault fault = lastFault(file);
    file.resize(before);
    return fault;
}

} // namespace brontel::save
