#pragma once

#include "core/options/RequestOptions.h"

#include <QList>
#include <QPair>
#include <QString>

namespace brontel::curl {

// The curl flags that make curl go as the options do, each with its value
// (a null string for a flag that takes none), for a request to `url`:
//     follow on                        ->  -L
//     follow on, 5 hops                ->  -L --max-redirs 5
//     follow on, https URL             ->  -L --proto-redir =https   (the downgrade is held)
//     follow on, https -> http allowed ->  -L --proto-redir =http,https
//     connect 5 s, whole 10 s          ->  --connect-timeout 5 -m 10
//     HTTP/1.1 only; HTTP/2 only       ->  --http1.1; --http2 (https) or --http2-prior-knowledge (http)
//     no proxy; a proxy                ->  --noproxy *; -x http://p:8080 [-U user:password]
//     a CA file; a client certificate  ->  --cacert F; --cert F [--key K]
QList<QPair<QString, QString>> optionFlags(const RequestOptions& options, const QString& url);

// What one of those flags, by its long name ("--proxy"), sets in
// `options`; false when it is not one of them. `argument` is the flag's
// value for those that take one.
bool readOptionFlag(const QString& flag, const QString& argument, RequestOptions& options);

} // namespace brontel::curl
