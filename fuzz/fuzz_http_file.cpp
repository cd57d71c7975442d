// A .http file of any bytes: read, its variables filled (bounded, loops
// and all), and each request's texts filled from them.
#include "core/httpfile/HttpFile.h"

#include <cstddef>
#include <cstdint>

using namespace brontel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    httpfile::File file;
    if (httpfile::read(text, file) != httpfile::Problem::None)
        return 0;
    const httpfile::Variables values =
        httpfile::variables(file, {{QStringLiteral("host"), QStringLiteral("h")},
                                   {QStringLiteral("port"), QStringLiteral("80")}});
    for (const httpfile::Request& request : std::as_const(file.requests)) {
        QStringList undefined;
        httpfile::VariableFault fault;
        for (const QString& part : {request.url, request.headers, request.body})
            httpfile::fill(part, values, &undefined, &fault);
        httpfile::readsBackInline(request.body);
        // What is written reads back.
        httpfile::File again;
        httpfile::read(httpfile::write(request), again);
    }
    return 0;
}
