/*
 * Reads .http text into requests and variables, writes requests back as such text, and converts
 * between them and history entries. The reader walks the lines through three states: between
 * requests, in the headers, in the body. Placeholders pass through reading and converting
 * untouched; filled() replaces them for sending and keeps the typed texts beside the result, from
 * which asWritten() restores them. The writer, the reader and readsBackInline() share one idea of
 * the format, so a change to one has to be checked against the others.
 */
#include "core/httpfile/HttpFile.h"

#include "core/dispatch/RequestRules.h"
#include "core/query/QueryText.h"

#include <QDir>
#include <QFileInfo>

#include <QRegularExpression>

namespace brontel::httpfile {

namespace {

// A "###" separator passes this test too, so the reader must look for separators first.
bool isComment(const QString& trimmed)
{
    return trimmed.startsWith(u'#') || trimmed.startsWith(QLatin1String("//"));
}

// "# @name x" or "// @name x": the name; empty otherwise.
QString nameComment(const QString& trimmed)
{
    static const QRegularExpression name(QStringLiteral("^(?:#+|//)\\s*@name\\s+(.+)$"));
    const QRegularExpressionMatch match = name.match(trimmed);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

// "@name = value": the pair; false for another line.
bool variableLine(const QString& trimmed, QPair<QString, QString>& variable)
{
    static const QRegularExpression definition(QStringLiteral("^@([A-Za-z_][\\w.-]*)\\s*=\\s*(.*)$"));
    const QRegularExpressionMatch match = definition.match(trimmed);
    if (!match.hasMatch())
        return false;
    variable = {match.captured(1), match.captured(2).trimmed()};
    return true;
}

// "METHOD URL [HTTP/x]" or "URL": false for another line.
bool requestLine(const QString& trimmed, Request& request)
{
    QStringList words = trimmed.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (words.size() >= 2 && words.constLast().startsWith(QLatin1String("HTTP/")))
        words.removeLast();
    if (words.size() == 2 && dispatch::methods().contains(words.at(0))) {
        request.method = words.at(0);
        request.url = words.at(1);
        return true;
    }
    // A lone word needs "://" or a leading "{{" to count as a URL, so a stray "hello" is reported
    // as a problem instead of being requested.
    if (words.size() == 1 &&
        (words.at(0).contains(QLatin1String("://")) || words.at(0).startsWith(QLatin1String("{{")))) {
        request.method = QStringLiteral("GET");
        request.url = words.at(0);
        return true;
    }
    return false;
}

} // namespace

Problem read(const QString& text, File& file, int* line)
{
    File out;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r?\\n")));
    enum class State { Between, Headers, Body } state = State::Between;
    Request current;
    QString title;
    QStringList body;
    // Ends the request being read, if there is one. Between requests it does nothing, so two
    // separators in a row add no empty request.
    const auto close = [&] {
        if (state == State::Between)
            return;
        while (!body.isEmpty() && body.constLast().trimmed().isEmpty())
            body.removeLast();
        // Only a body that is a single line can name a file; with a second line, "< " is ordinary
        // body text.
        if (body.size() == 1 && body.constFirst().startsWith(QLatin1String("< ")))
            current.bodyFile = body.constFirst().mid(2).trimmed();
        else
            current.body = body.join(u'\n');
        out.requests.append(current);
        current = Request();
        body.clear();
        state = State::Between;
    };
    for (int i = 0; i < lines.size(); ++i) {
        const QString& raw = lines.at(i);
        const QString trimmed = raw.trimmed();
        // Tested before the state, because a separator ends a request wherever it stands, even
        // inside a body.
        if (trimmed.startsWith(QLatin1String("###"))) {
            close();
            title = trimmed.mid(3).trimmed();
            continue;
        }
        // Body lines are kept raw: their indentation matters, and lines starting with "#" or "//"
        // are content here, not comments.
        if (state == State::Body) {
            body << raw;
            continue;
        }
        if (state == State::Headers) {
            if (trimmed.isEmpty()) {
                state = State::Body;
                continue;
            }
            if (isComment(trimmed))
                continue;
            const qsizetype colon = trimmed.indexOf(u':');
            // Also catches a colon in first place, as in ":x", where the name would be empty.
            if (colon <= 0) {
                if (line)
                    *line = i + 1;
                return Problem::HeaderWithoutColon;
            }
            // Lines are put in one form whatever their spacing: "Accept :json" becomes "Accept:
            // json".
            current.headers += (current.headers.isEmpty() ? QString() : QStringLiteral("\n")) +
                               trimmed.left(colon).trimmed() + QStringLiteral(": ") +
                               trimmed.mid(colon + 1).trimmed();
            continue;
        }
        // Between requests: empty lines, comments, variables, a request line.
        if (trimmed.isEmpty())
            continue;
        if (isComment(trimmed)) {
            // A name given in a comment replaces the title from the "###" line.
            if (const QString name = nameComment(trimmed); !name.isEmpty())
                title = name;
            continue;
        }
        QPair<QString, QString> variable;
        if (variableLine(trimmed, variable)) {
            out.variables.append(variable);
            continue;
        }
        if (!requestLine(trimmed, current)) {
            if (line)
                *line = i + 1;
            return Problem::NotARequestLine;
        }
        current.title = title;
        current.line = i + 1;
        title.clear();
        state = State::Headers;
    }
    // The last request has no separator after it, so it is closed here. `file` is assigned only
    // after that, which leaves it untouched on the early returns.
    close();
    file = out;
    return Problem::None;
}

QString write(const Request& request)
{
    QString out = QStringLiteral("### ") + request.title + u'\n';
    out += request.method + u' ' + request.url + u'\n';
    if (!request.headers.isEmpty())
        out += request.headers + u'\n';
    // The empty line before the body is what ends the headers for the reader. A body file takes
    // precedence over body text, and the closing empty line is dropped again on reading.
    if (!request.bodyFile.isEmpty())
        out += QStringLiteral("\n< ") + request.bodyFile + u'\n';
    else if (!request.body.isEmpty())
        out += u'\n' + request.body + u'\n';
    return out + u'\n';
}

HistoryEntry toEntry(const Request& request, const QString& dir)
{
    HistoryEntry entry;
    entry.method = request.method;
    entry.url = request.url;
    const qsizetype mark = request.url.indexOf(u'?');
    if (mark >= 0) {
        const qsizetype hash = request.url.indexOf(u'#', mark);
        const QString queryText = request.url.mid(mark + 1, hash < 0 ? -1 : hash - mark - 1);
        const QList<query::Pair> rows = query::split(queryText);
        // Only a query the rows give back as it was: the wire must not change.
        if (!rows.isEmpty() && query::join(rows) == queryText) {
            entry.url = request.url.left(mark) + (hash < 0 ? QString() : request.url.mid(hash));
            entry.paramRows = rows;
            entry.params = queryText;
        }
    }
    entry.headers = request.headers;
    // The path is taken from `dir`, not from the working directory: "./b.json" in /w becomes
    // /w/b.json, and an absolute path stays where it points.
    if (!request.bodyFile.isEmpty())
        entry.bodyFile = QDir::cleanPath(QDir(dir).absoluteFilePath(request.bodyFile));
    else
        entry.body = request.body.toUtf8();
    return entry;
}

Request fromEntry(const HistoryEntry& entry, const QString& headerLines, const QString& title,
                  const QString& dir)
{
    Request request;
    request.title = title;
    request.method = entry.method;
    // A request line parts its words at spaces: one in the URL goes as the
    // URL sends it anyway, %20.
    request.url = dispatch::withQuery(entry.url.trimmed(), entry.params.trimmed())
                      .replace(u' ', QLatin1String("%20"))
                      .replace(u'\t', QLatin1String("%09"));
    request.headers = headerLines;
    if (!entry.bodyFile.isEmpty()) {
        // With `dir` /w, /w/b/x.json is written "./b/x.json", while /v/x.json keeps its full path.
        // The isAbsolute() test covers a file no relative path reaches, such as one on another
        // Windows drive.
        const QString relative = QDir(dir).relativeFilePath(entry.bodyFile);
        request.bodyFile = relative.startsWith(QLatin1String("..")) || QFileInfo(relative).isAbsolute()
                               ? entry.bodyFile
                               : QStringLiteral("./") + relative;
    } else if (!dispatch::hasNoBody(entry.method)) {
        request.body = QString::fromUtf8(entry.body);
    }
    return request;
}

bool readsBackInline(const QString& body)
{
    if (body.contains(u'\r') || body.endsWith(u'\n') || body.startsWith(u'\n'))
        return false;
    // The reader strips blank lines from the end, so a body ending in one would come back shorter.
    // An empty body splits into one empty line and gives false as well.
    const QStringList lines = body.split(u'\n');
    if (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        return false;
    bool afterEmpty = true; // the body itself begins after an empty line
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        Request ignored;
        if (trimmed.startsWith(QLatin1String("###")) || trimmed.startsWith(QLatin1String("< ")) ||
            trimmed.startsWith(QLatin1String("<@")) || trimmed.startsWith(u'>') ||
            (afterEmpty && requestLine(trimmed, ignored)))
            return false;
        afterEmpty = trimmed.isEmpty();
    }
    return true;
}

// `typed` must still hold its placeholders: its texts are stored as the written ones, so passing
// an entry already filled would lose the originals.
HistoryEntry filled(const HistoryEntry& typed, const Variables& values, const QString& file)
{
    const auto fill = [&values](const QString& text) {
        // The qualifier is needed, since the lambda's own name hides the function.
        return httpfile::fill(text, values, nullptr, nullptr);
    };
    HistoryEntry out = typed;
    out.typed = HistoryEntry::Typed{file,       typed.url, typed.headers, typed.params, typed.paramRows,
                                    typed.body, typed.form};
    // The scheme is added after filling, because the value of a variable such as {{base}} may
    // bring its own.
    out.url = dispatch::withScheme(fill(typed.url));
    out.headers = fill(typed.headers);
    out.params = fill(typed.params);
    for (query::Pair& row : out.paramRows)
        row = {fill(row.first), fill(row.second)};
    out.body = fill(QString::fromUtf8(typed.body)).toUtf8();
    // A file part's value is a path, and it stays as typed.
    for (multipart::Part& part : out.form) {
        if (!part.file)
            part.value = fill(part.value);
    }
    return out;
}

// Restores just the texts that filled() replaces; status, times and the recorded exchange remain
// those of the entry. One without typed texts comes back unchanged.
HistoryEntry asWritten(const HistoryEntry& entry)
{
    if (!entry.typed)
        return entry;
    HistoryEntry out = entry;
    out.url = entry.typed->url;
    out.headers = entry.typed->headers;
    out.params = entry.typed->params;
    out.paramRows = entry.typed->paramRows;
    out.body = entry.typed->body;
    out.form = entry.typed->form;
    return out;
}

QString label(const Request& request)
{
    return request.title.isEmpty() ? request.method + u' ' + request.url : request.title;
}

} // namespace brontel::httpfile
