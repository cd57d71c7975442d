/*
 * Turns the argument list into a CommandLine value without printing or exiting itself; the caller
 * acts on run, out, error and exitCode. The checks go in a fixed order: unknown options first,
 * then help, then version, then the files. The first one that applies decides the result, so
 * "--help" together with a missing file still shows the help.
 */
#include "app/CommandLine.h"

#include "core/common/Version.h"

#include <QCommandLineParser>
#include <QFileInfo>

namespace brontel {

namespace {

// The options QGuiApplication and QApplication take themselves, with a
// value or without, as their documentation lists them.
const char* const kToolkitValueOptions[] = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                            "qwindowgeometry", "qwindowicon", "qwindowtitle", "session",
                                            "display", "geometry", "style", "stylesheet", "name", "title",
                                            "visual", "qmljsdebugger"};
// Options that take no value; an argument after one of these is read on its own, for instance as a
// file.
const char* const kToolkitFlags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("The HTTP debugging assistant: compose, send and inspect HTTP and HTTPS requests."));
    // Makes "-platform" one option name. In the parser's default mode it would be read as the
    // bundled letters p, l, a and so on, and be rejected as unknown.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Shows the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument(QStringLiteral("file"),
                                 QStringLiteral("A .http file to open, or a HAR (.har) to import into the history."),
                                 QStringLiteral("[file...]"));
    // Declared so that parse() accepts them; their values are not used here. The value name
    // matters: without it, "offscreen" in "-platform offscreen" would count as a positional
    // argument and fail the file check below.
    for (const char* name : kToolkitValueOptions) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char* name : kToolkitFlags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    CommandLine line;
    const QString program = QStringLiteral("brontel");
    // parse() reports a bad option by returning false, while process() would print and end the
    // process itself. The first element of the list is taken as the program name and skipped.
    if (!parser.parse(arguments)) {
        line.run = false;
        line.exitCode = 2;
        line.error = QStringLiteral("%1: %2\nTry '%1 --help'.\n").arg(program, parser.errorText());
        return line;
    }
    if (parser.isSet(help)) {
        line.run = false;
        // Without an application object the toolkit cannot name the program.
        line.out = parser.helpText().replace(QStringLiteral("<executable_name>"), program);
        return line;
    }
    if (parser.isSet(version)) {
        line.run = false;
        line.out = QStringLiteral("Brontel %1\n").arg(QStringLiteral(BRONTEL_VERSION));
        return line;
    }
    for (const QString& file : parser.positionalArguments()) {
        // Also refuses directories. Relative paths are resolved against the current working
        // directory, and the first bad name ends the loop.
        if (!QFileInfo(file).isFile()) {
            line.run = false;
            line.exitCode = 2;
            line.error = QStringLiteral("%1: cannot open '%2': no such file\nTry '%1 --help'.\n").arg(program, file);
            return line;
        }
        line.files << file;
    }
    return line;
}

} // namespace brontel
