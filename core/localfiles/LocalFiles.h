#pragma once

#include "core/multipart/Multipart.h"
#include "core/options/RequestOptions.h"

#include <QList>
#include <QSet>
#include <QString>

namespace brontel::localfiles {

// A local file a request reads when it goes out.
struct Read
{
    enum Kind { Body, FormPart, Authorities, Certificate, Key };
    Kind kind = Body;
    QString path;     // as the request names it
    QString resolved; // where it leads, links followed; empty when it is not there
    // Whether its bytes go out (the body and the form's files; a CA file
    // and a key are only read, a client certificate goes in the handshake).
    bool sent() const { return kind == Body || kind == FormPart; }
};

// Every local file a request of these parts reads, in the order it reads them:
//     bodyFile "./innocent.txt" (a link to /etc/shadow)
//         -> {Body, "./innocent.txt", "/etc/shadow"}
QList<Read> of(const QString& bodyFile, bool sendsForm, const QList<multipart::Part>& form,
               const RequestOptions& options);

// Where a request put into the editors came from.
enum class Origin {
    Own,      // typed, chosen or replayed from the user's own history
    HttpFile, // a request of an open .http file
    Archive,  // an entry of an imported archive
    Pasted,   // a curl command pasted into the URL field
};

// The files of `reads` whose bytes go out only once the user agrees: every
// one an archive chose, and those of a .http file that lead outside its
// `folder` (links followed; a file that is not there leads nowhere, and is
// refused when sent anyway).
//     Archive, {Body "/tmp/a"}                        -> {"/tmp/a"}
//     HttpFile in /srv/api, {Body "/srv/api/b.json"}  -> {}
//     HttpFile in /srv/api, {Body "../.ssh/id_rsa"}   -> {"/srv/.ssh/id_rsa"}
QSet<QString> needingConsent(const QList<Read>& reads, Origin origin, const QString& folder);

} // namespace brontel::localfiles
