#pragma once

#include <QString>
#include <QStringList>

namespace brontel::curl {

// The words of a command line as the shell that wrote it hands them to the
// program: a POSIX shell as bash reads it (quotes, $'…' with its escapes,
// $"…", backslash escapes and continuations, a # that starts a word starts
// a comment), or Windows cmd followed by the C runtime's split of
// curl.exe's command line (^ escapes and continuations, double quotes, \"
// inside them). The Windows form is taken only where the text cannot be
// POSIX: ^" or a caret before a line end or one of cmd's special
// characters, outside single quotes, in a command with no word in single
// quotes. Nothing is expanded: $NAME, ${…}, $(…) and `…` stay
// as written and are collected in `literal`.
//     curl -H $'a: \x41\cA' "b\$x" 'c d'  ->  curl, -H, "a: A\x01", "b$x", "c d"
//     curl ^"https://h/^" -d ^"^{^\^"a^\^":1^}^"  ->  curl, https://h/, -d, {"a":1}
// False on an unbalanced quote.
bool splitCommand(const QString& text, QStringList& words, QStringList& literal);

} // namespace brontel::curl
