#include "core/curl/FormArgument.h"

namespace brontel::curl {

namespace {

QString quoted(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

bool needsQuotes(const QString& text, const QString& specials)
{
    if (text.isEmpty())
        return false;
    return text.front().isSpace() || text.back().isSpace() || text.startsWith(QLatin1Char('@')) ||
           text.startsWith(QLatin1Char('<')) || text.startsWith(QLatin1Char('"')) ||
           std::any_of(specials.cbegin(), specials.cend(), [&text](QChar c) { return text.contains(c); });
}

// The attributes curl reads after a value.
const QStringList kAttributes{QStringLiteral("type="), QStringLiteral("filename="),
                              QStringLiteral("headers="), QStringLiteral("encoder=")};

bool startsAttribute(QStringView rest)
{
    return std::any_of(kAttributes.cbegin(), kAttributes.cend(),
                       [rest](const QString& name) { return rest.startsWith(name, Qt::CaseInsensitive); });
}

// A word as curl reads one: in double quotes (\" and \\ taken as the
// character), else up to the first of `ends`; `at` is left on what ends it.
QString word(const QString& text, qsizetype& at, const QString& ends)
{
    while (at < text.size() && (text.at(at) == u' ' || text.at(at) == u'\t'))
        ++at;
    QString out;
    if (at < text.size() && text.at(at) == u'"') {
        const qsizetype start = at;
        for (++at; at < text.size() && text.at(at) != u'"'; ++at) {
            if (text.at(at) == u'\\' && at + 1 < text.size() &&
                (text.at(at + 1) == u'"' || text.at(at + 1) == u'\\'))
                ++at;
            out += text.at(at);
        }
        if (at < text.size()) {
            ++at; // the closing quote
            while (at < text.size() && !ends.contains(text.at(at)))
                ++at; // what follows it up to the next separator is dropped, as curl drops it
            return out;
        }
        at = start; // no closing quote: the quote is a character like any other
        out.clear();
    }
    while (at < text.size() && !ends.contains(text.at(at)))
        out += text.at(at++);
    while (!out.isEmpty() && (out.back() == u' ' || out.back() == u'\t'))
        out.chop(1);
    return out;
}

} // namespace

QString formArgument(const multipart::Part& part)
{
    QString out = part.name + QLatin1Char('=');
    if (part.file)
        out += QLatin1Char('@') +
               (needsQuotes(part.value, QStringLiteral(";,\"")) ? quoted(part.value) : part.value);
    else
        out += needsQuotes(part.value, QStringLiteral(";\"")) ? quoted(part.value) : part.value;
    const QString type = multipart::typeOf(part);
    if (!type.isEmpty())
        out += QStringLiteral(";type=") + type;
    return out;
}

bool readFormArgument(const QString& argument, bool literal, multipart::Part& part, QStringList& leftOut)
{
    const qsizetype equals = argument.indexOf(u'=');
    if (equals < 0) {
        leftOut << QStringLiteral("-F ") + argument;
        return false;
    }
    part = multipart::Part();
    part.name = argument.left(equals);
    if (literal) {
        part.value = argument.mid(equals + 1);
        return true;
    }
    qsizetype at = equals + 1;
    if (argument.mid(at).startsWith(u'<')) {
        leftOut << QStringLiteral("-F ") + argument; // a text read from a file
        return false;
    }
    part.file = argument.mid(at).startsWith(u'@');
    if (part.file)
        ++at;
    part.value = word(argument, at, part.file ? QStringLiteral(";,") : QStringLiteral(";"));
    if (part.file && at < argument.size() && argument.at(at) == u',') {
        leftOut << QStringLiteral("-F ") + argument; // several files in one field
        return false;
    }
    while (at < argument.size()) {
        ++at; // the ';'
        const QStringView rest = QStringView(argument).mid(at).trimmed();
        if (rest.startsWith(QLatin1String("type="), Qt::CaseInsensitive)) {
            // A type runs to the next attribute: its own parameters may hold ';'.
            at = argument.indexOf(QLatin1String("type="), at, Qt::CaseInsensitive) + 5;
            qsizetype end = at;
            while (end < argument.size() && !(argument.at(end) == u';' &&
                                              startsAttribute(QStringView(argument).mid(end + 1).trimmed())))
                ++end;
            part.type = argument.mid(at, end - at).trimmed();
            at = end;
        } else {
            // filename=, headers=, encoder= or what curl warns of and skips
            const qsizetype end = argument.indexOf(u';', at);
            const QString attribute = argument.mid(at, end < 0 ? -1 : end - at).trimmed();
            if (!attribute.isEmpty())
                leftOut << QStringLiteral("-F %1=…;%2").arg(part.name, attribute);
            at = end < 0 ? argument.size() : end;
        }
    }
    return true;
}

} // namespace brontel::curl
