#pragma once

#include "core/net/Request.h"

#include <QString>

namespace brontel::net {

// Why a request cannot go out as it is, found before anything is sent.
struct Unsendable
{
    enum Kind {
        None,
        Scheme,          // not http or https (about: the scheme)
        BadUrl,          // an http or https URL that does not parse (a placeholder left in its host)
        BodyFile,        // the body's file cannot be read (about: its path)
        FormFile,        // a form's file cannot be read, or is a folder (about: its path)
        TimeLimit,       // a time limit is not a number of seconds from 0
        ProxyUrl,        // the proxy's URL cannot be read (about: the URL)
        Unreadable,      // a certificate or key file cannot be read (about: its path)
        NotPem,          // a certificate or key file holds no PEM (about: its path)
        KeyMismatch,     // the client key is not the certificate's (about: the key's path)
        NeedsPassphrase, // the client key is encrypted and no passphrase was given (about: the key's path)
        WrongPassphrase, // the passphrase given does not open the key (about: the key's path)
        PublicKey,       // the client certificate's own public key does not decode (about: its path)
    };
    Kind kind = None;
    QString about;

    explicit operator bool() const { return kind != None; }
};

// The first thing that keeps `request` from going out, in the order a send
// meets them: the scheme (the network layer would read a file, or speak
// another protocol, and dress the result up as an HTTP answer), the body's
// and the form's files, the time limits, the proxy, the CA file, then the
// client certificate and key, opened with the request's passphrase (for an
// https URL only: no other request uses them).
//     GET file:///etc/passwd                 ->  {Scheme, "file"}
//     POST with bodyFile "/gone"             ->  {BodyFile, "/gone"}
//     an encrypted key, no passphrase        ->  {NeedsPassphrase, key path}
Unsendable preflight(const Request& request);

} // namespace brontel::net
