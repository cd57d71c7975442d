#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace testsupport {

// A picture of one colour, `width` x `height` pixels, in `format` ("PNG", "JPG", …).
inline QByteArray picture(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::cyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

inline QByteArray png(int width, int height)
{
    return picture(width, height, "PNG");
}

// A PNG whose header claims `width` x `height` pixels, with next to no
// pixel data: what a hostile server sends to make a reader allocate
// gigabytes.
inline QByteArray pngClaiming(quint32 width, quint32 height)
{
    const auto crc = [](const QByteArray& bytes) {
        quint32 c = 0xFFFFFFFF;
        for (const char byte : bytes) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320 & (0 - (c & 1)));
        }
        return ~c;
    };
    const auto be = [](quint32 value) {
        const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
        return QByteArray(bytes, 4);
    };
    // QByteArray, not auto: a string builder would hold the temporaries it
    // is made of past the return.
    const auto chunk = [&](const QByteArray& type, const QByteArray& data) -> QByteArray {
        return be(quint32(data.size())) + type + data + be(crc(type + data));
    };
    const QByteArray header = be(width) + be(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    const QByteArray pixels = qCompress(QByteArray(301, '\0')).mid(4); // a zlib stream: one short row
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk(QByteArrayLiteral("IHDR"), header) + chunk(QByteArrayLiteral("IDAT"), pixels) +
           chunk(QByteArrayLiteral("IEND"), QByteArray());
}

} // namespace testsupport
