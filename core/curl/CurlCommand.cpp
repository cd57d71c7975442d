#include "core/curl/CurlCommand.h"

#include "core/curl/FormArgument.h"
#include "core/curl/OptionFlags.h"
#include "core/dispatch/RequestRules.h"

#include <QStringList>

namespace brontel::curl {

namespace {

QString doubleQuoted(QString text)
{
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// A POSIX shell reads $ ` \ ! inside double quotes its own way; such a word
// goes in single quotes, where only the single quote itself needs care.
QString shellWord(const QString& text, Shell shell)
{
    if (shell == Shell::Windows)
        return QLatin1Char('"') + text + QLatin1Char('"');
    const bool needsSingle = text.contains(QLatin1Char('$')) || text.contains(QLatin1Char('`')) ||
                             text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char('!'));
    if (!needsSingle)
        return doubleQuoted(text);
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

QString build(const Request& request, Shell shell)
{
    const bool posix = shell == Shell::Posix;
    QStringList words{QStringLiteral("curl")};

    if (request.method != QLatin1String("GET"))
        words << QStringLiteral("-X") << request.method;

    // The lines as the tool sends them: those of one name joined on one line.
    const QList<QPair<QString, QString>> headers = dispatch::sentHeaders(request.headers);
    for (const auto& [name, value] : headers) {
        // curl reads "-H @x" as a file of headers to send: such a name cannot
        // be given to curl (nor is '@' allowed in a header name), so it is
        // left out rather than turned into a file read.
        if (name.startsWith(QLatin1Char('@')))
            continue;
        QString header = QStringLiteral("%1: %2").arg(name, value);
        if (posix && value.isEmpty())
            header = name + QLatin1Char(';');
        words << QStringLiteral("-H") << shellWord(header, shell);
    }

    // Exactly the body the tool sends: as typed, and only for a method
    // that sends one.
    const QString& body = request.body;
    if (request.sendsForm && !dispatch::hasNoBody(request.method)) {
        for (const multipart::Part& part : request.form)
            words << QStringLiteral("-F") << shellWord(formArgument(part), shell);
    } else if (!request.bodyFile.isEmpty() && !dispatch::hasNoBody(request.method)) {
        // The file's bytes as they are: --data-binary keeps its line ends.
        words << QStringLiteral("--data-binary") << shellWord(QLatin1Char('@') + request.bodyFile, shell);
    } else if (!body.isEmpty() && !dispatch::hasNoBody(request.method)) {
        // curl reads "-d @x" as a file to send, in either shell; --data-raw
        // sends the text as it is.
        const bool dataRaw = body.startsWith(QLatin1Char('@'));
        words << (dataRaw ? QStringLiteral("--data-raw") : QStringLiteral("-d"));
        if (posix) {
            words << shellWord(body, shell);
        } else {
            QString escaped = body;
            escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
            words << QLatin1Char('"') + escaped + QLatin1Char('"');
        }
    }

    if (request.insecure)
        words << QStringLiteral("-k");
    for (const auto& [flag, value] : optionFlags(request.options, request.url)) {
        words << flag;
        if (!value.isNull())
            words << shellWord(value, shell);
    }

    if (posix) {
        static const QString globChars = QStringLiteral("[]{}");
        if (std::any_of(globChars.cbegin(), globChars.cend(),
                        [&](QChar c) { return request.url.contains(c); }))
            words << QStringLiteral("-g");
    }
    // A URL that starts with "-" would be read as an option: name it as the URL.
    if (request.url.startsWith(QLatin1Char('-')))
        words << QStringLiteral("--url");
    words << shellWord(request.url, shell);
    return words.join(QLatin1Char(' '));
}

} // namespace brontel::curl
