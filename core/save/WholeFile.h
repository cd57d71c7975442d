#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

namespace brontel::save {

// Why a file could not be written, as the system said it.
struct WriteFault
{
    enum Kind {
        None,
        NoSpace,   // the disk (or the user's quota) is full
        ReadOnly,  // the file system is mounted read-only
        Denied,    // no permission to write there
        NoFolder,  // the folder does not exist
        NotFolder, // a part of the path is a file, not a folder
        Other,     // anything else: `systemText` says what
    };
    Kind kind = None;
    QString systemText; // the system's own words (English, as it gives them)

    explicit operator bool() const { return kind != None; }
};

// The fault an errno value names, with the system's own words for it.
WriteFault faultOf(int error, const QString& systemText);

// Writes `pieces` to `path` whole or not at all: into a new file beside it,
// renamed over `path` only once every byte is written and flushed. On a
// failure, or when `cancelled` says so between pieces, the file that was
// there stays as it was (a short write, as on a full disk, is a failure:
// the toolkit's save file alone would commit what it had).
WriteFault writeWhole(const QString& path, const QList<QByteArray>& pieces,
                      const std::function<bool()>& cancelled = {});

// Appends `bytes` to the file at `path` (made when there is none) in place;
// when not all of them go, the file is cut back to what it held.
WriteFault appendWhole(const QString& path, const QByteArray& bytes);

} // namespace brontel::save
