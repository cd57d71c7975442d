// An archive of any bytes: read (the editors reconciled with the requests,
// left-out credentials dropped), then written again with and without them.
#include "core/har/Har.h"

#include <cstddef>
#include <cstdint>

using namespace brontel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<HistoryEntry> entries;
    QString field;
    har::ReadNotes notes;
    if (har::read(bytes, entries, &field, &notes) != har::Problem::None)
        return 0;
    har::write(entries);
    har::write(entries, har::Credentials::Included);
    return 0;
}
