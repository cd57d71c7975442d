#pragma once

#include "core/multipart/Multipart.h"
#include "core/options/RequestOptions.h"

#include <QList>
#include <QString>

namespace brontel::curl {

// What the curl export reads from the editors.
struct Request
{
    QString method;
    QString url;     // as typed, untrimmed, placeholders kept
    QString headers; // the header editor's lines
    QString body;
    bool insecure = false;
    QString bodyFile; // the body is this file's bytes (body is then not sent)
    bool sendsForm = false; // the body is this form, one -F a field (body and bodyFile are then not sent)
    QList<multipart::Part> form;
    RequestOptions options; // as curl flags, before the URL
};

enum class Shell {
    Posix,   // words a POSIX shell reads back exactly
    Windows, // plain double quotes, as cmd.exe users paste them
};

#ifdef Q_OS_WIN
constexpr Shell kNativeShell = Shell::Windows;
#else
constexpr Shell kNativeShell = Shell::Posix;
#endif

// The request as one curl command: curl [-X M] [-H "N: v"]... [-d "body"] [-k] [options] "url";
// the header lines as the tool sends them (one line a name), the body as
// typed and only for a method that sends one.
//     GET, "http://h/get"                     ->  curl -L "http://h/get"
//     POST, "A: 1", {"k": "v"}, insecure      ->  curl -X POST -H "A: 1" -d "{\"k\": \"v\"}" -k -L "http://h/p"
// The options as their flags (OptionFlags.h): -L while redirects are followed.
// On POSIX shells a word holding $, `, \ or ! goes in single quotes instead
// ('it'\''s $5'); a URL holding brackets or braces is preceded by -g; a body
// starting with "@" goes with --data-raw; a header with an empty value is
// written "Name;" so curl sends it empty instead of dropping it.
QString build(const Request& request, Shell shell = kNativeShell);

} // namespace brontel::curl
