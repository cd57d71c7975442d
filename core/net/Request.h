#pragma once

#include "core/multipart/Multipart.h"
#include "core/options/RequestOptions.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace brontel::net {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A request as the user sent it, captured when send was pressed: nothing
// reads the editors again. A redirect's next request is one too.
struct Request
{
    QString method;
    QUrl url;           // variables applied, the query joined
    HeaderList headers; // the header lines, in order
    QByteArray body;    // nothing for a method without a body
    QString bodyFile;   // when set, the body is this file's bytes, read as they go out
    // The body is this form (multipart/form-data), its files read as they
    // go out; the boundary is drawn when the request is first sent.
    bool sendsForm = false;
    QList<multipart::Part> form;
    QByteArray boundary;
    bool insecure = false; // the server's certificate is not verified
    RequestOptions options; // redirects, time limits, version, proxy, certificates
    QByteArray keyPassphrase; // opens the client key for this send; never kept
};

} // namespace brontel::net
