#pragma once

#include <QByteArray>
#include <QStringBuilder> // "text" + QByteArray

namespace testsupport {

// A JSON object of about `bytes` bytes: {"total": 3, "items": [records…]},
// each record with nested objects, arrays, numbers, null and booleans.
inline QByteArray records(qint64 bytes)
{
    QByteArray body = "{\"total\":3,\"items\":[";
    for (qint64 i = 0; body.size() < bytes; ++i) {
        if (i)
            body += ',';
        body += "{\"name\":\"item " + QByteArray::number(i) + "\",\"id\":" + QByteArray::number(i) +
                ",\"tags\":[\"a\",\"b\"],\"price\":" + QByteArray::number(i % 100) +
                ".25,\"owner\":{\"z\":null,\"a\":true}}";
    }
    return body + "]}";
}

} // namespace testsupport
