#pragma once

#include <QByteArray>
#include <QtEndian>

namespace testsupport {

// `data` as a gzip member (RFC 1952): the deflate stream of qCompress
// without its zlib frame, then the CRC-32 and the length.
inline QByteArray gzip(const QByteArray& data)
{
    quint32 crc = 0xffffffffu;
    for (const char c : data) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    // qCompress: a 4-byte length, a 2-byte zlib header, deflate, Adler-32.
    const QByteArray zlib = qCompress(data, 9);
    QByteArray out = QByteArray::fromHex("1f8b0800000000000003") + zlib.mid(6, zlib.size() - 6 - 4);
    char tail[8];
    qToLittleEndian(crc, tail);
    qToLittleEndian(quint32(data.size()), tail + 4);
    return out + QByteArray(tail, 8);
}

} // namespace testsupport
