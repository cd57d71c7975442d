#pragma once

#include <QString>
#include <QStringList>

namespace brontel {

// What the command line asks for, read before the window (or any display)
// exists: --help and --version answer and end the process; an option the
// program does not know ends it with a message and exit code 2. The
// toolkit's own options (-platform, -style, -display, …) pass through to it.
// Each argument that is no option names a file to open (a .http file, or a
// HAR to import); one that is no file ends the process with exit code 2.
struct CommandLine
{
    bool run = true;    // go on to the window
    int exitCode = 0;   // when not
    QString out;        // for standard output
    QString error;      // for standard error
    QStringList files;  // to open once the window is shown
};

CommandLine readCommandLine(const QStringList& arguments);

} // namespace brontel
