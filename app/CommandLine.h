#pragma once

#include <QString>
#include <QStringList>

namespace brontel {

// What the command line asks for, read before the window (or any display)
// exists: --help and --version answer and end the process; an option the
// program does not know ends it with a message and exit code 2. The
// toolkit's own options (-platform, -style, -display, …) pass through to it.
struct CommandLine
{
    bool run = true;    // go on to the window
    int exitCode = 0;   // when not
    QString out;        // for standard output
    QString error;      // for standard error
};

CommandLine readCommandLine(const QStringList& arguments);

} // namespace brontel
