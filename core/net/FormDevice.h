#pragma once

#include "core/multipart/Multipart.h"

#include <QFile>
#include <QIODevice>
#include <QList>

namespace brontel::net {

// A multipart/form-data body read as it goes out: the parts' heads from
// memory, the files' bytes from the files, a piece at a time, so a file of
// any size is never whole in memory. Its size is known before the first
// byte (the files' sizes when it was made) and it can be read again from
// the start, as a re-sent request needs.
class FormDevice : public QIODevice
{
    Q_OBJECT

public:
    FormDevice(const QList<multipart::Part>& parts, const QByteArray& boundary, QObject* parent = nullptr);

    // Opens for reading; false, with errorString() naming it, when a file
    // part cannot be read.
    bool open(OpenMode mode) override;
    void close() override;
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 maxSize) override;

private:
    // A run of the body: bytes held here, or a file's bytes.
    struct Piece
    {
        QByteArray bytes;
        QString path;
        qint64 start = 0;
        qint64 length = 0;
    };
    void add(Piece piece);
    qint64 readFile(int index, qint64 offset, char* data, qint64 maxSize);

    QList<Piece> m_pieces;
    qint64 m_size = 0;
    qint64 m_pos = 0;
    int m_piece = 0; // where the last read ended
    QFile m_file;    // the file of the last file piece read
    int m_fileIndex = -1;
};

} // namespace brontel::net
