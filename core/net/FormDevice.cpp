/*
 * Presents a list of form parts as one readable, seekable stream of bytes. The constructor lays
 * the body out through add() as consecutive pieces, so the total size is fixed before any read.
 * After open() has tried the files, readData() finds the piece under the current position and
 * copies from memory or through readFile(), which keeps one file open between calls.
 */
#include "core/net/FormDevice.h"

#include <QFileInfo>

#include <cstring>

namespace brontel::net {

FormDevice::FormDevice(const QList<multipart::Part>& parts, const QByteArray& boundary, QObject* parent)
    : QIODevice(parent)
{
    for (const multipart::Part& part : parts) {
        add({multipart::head(part, boundary), QString(), 0, 0});
        if (part.file)
            add({QByteArray(), part.value, 0, QFileInfo(part.value).size()});
        else
            add({part.value.toUtf8(), QString(), 0, 0});
        add({multipart::partEnd(), QString(), 0, 0});
    }
    add({multipart::close(boundary), QString(), 0, 0});
}

void FormDevice::add(Piece piece)
{
    if (piece.path.isEmpty())
        piece.length = piece.bytes.size();
    // Pieces lie end to end: lengths 100, 50 and 2 give starts 0, 100 and 150, and m_size ends at
    // 152.
    piece.start = m_size;
    m_size += piece.length;
    // A file's piece stays even when empty: its file must still be there.
    if (piece.length > 0 || !piece.path.isEmpty())
        m_pieces.append(std::move(piece));
}

bool FormDevice::open(OpenMode mode)
{
    if ((mode & WriteOnly) != 0) {
        setErrorString(QStringLiteral("read only"));
        return false;
    }
    for (const Piece& piece : std::as_const(m_pieces)) {
        if (piece.path.isEmpty())
            continue;
        // Opened only as a test and closed again when it leaves scope; readFile() opens it anew
        // for its bytes.
        QFile file(piece.path);
        if (!file.open(QIODevice::ReadOnly)) {
            setErrorString(piece.path + QStringLiteral(": ") + file.errorString());
            return false;
        }
    }
    m_pos = 0;
    m_piece = 0;
    // Unbuffered: every read and seek comes here, so the place is ours alone.
    return QIODevice::open(mode | Unbuffered);
}

void FormDevice::close()
{
    m_file.close();
    // Without this the next readFile() for the same piece would take the closed file for an open
    // one.
    m_fileIndex = -1;
    QIODevice::close();
}

bool FormDevice::seek(qint64 pos)
{
    if (pos < 0 || pos > m_size || !QIODevice::seek(pos))
        return false;
    m_pos = pos;
    // readData() only walks forward through the pieces, so a move backwards needs the search to
    // start over.
    m_piece = 0;
    return true;
}

qint64 FormDevice::readData(char* data, qint64 maxSize)
{
    qint64 done = 0;
    while (done < maxSize && m_pos < m_size) {
        // Passes finished pieces and empty files; m_pos < m_size means a later piece still holds
        // bytes, so the index stays in range.
        while (m_pieces[m_piece].start + m_pieces[m_piece].length <= m_pos)
            ++m_piece;
        const Piece& piece = m_pieces[m_piece];
        const qint64 offset = m_pos - piece.start;
        const qint64 wanted = std::min(maxSize - done, piece.length - offset);
        qint64 got = wanted;
        if (piece.path.isEmpty()) {
            std::memcpy(data + done, piece.bytes.constData() + offset, size_t(wanted));
        } else {
            got = readFile(m_piece, offset, data + done, wanted);
            // Bytes already copied are reported first; the next call tries the file again at the
            // same place.
            if (got <= 0)
                return done > 0 ? done
                                : -1; // the file shrank or went: the body cannot be what its length said
        }
        done += got;
        m_pos += got;
    }
    return done;
}

qint64 FormDevice::readFile(int index, qint64 offset, char* data, qint64 maxSize)
{
    if (m_fileIndex != index) {
        m_file.close();
        m_file.setFileName(m_pieces[index].path);
        m_fileIndex = m_file.open(QIODevice::ReadOnly) ? index : -1;
        if (m_fileIndex < 0) {
            setErrorString(m_file.fileName() + QStringLiteral(": ") + m_file.errorString());
            return -1;
        }
    }
    if (m_file.pos() != offset && !m_file.seek(offset))
        return -1;
    const qint64 got = m_file.read(data, maxSize);
    if (got <= 0)
        setErrorString(m_file.fileName() + QStringLiteral(": ") + QStringLiteral("ended early"));
    return got;
}

qint64 FormDevice::writeData(const char*, qint64)
{
    return -1;
}

} // namespace brontel::net
