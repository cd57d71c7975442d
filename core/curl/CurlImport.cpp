#include "core/curl/CurlImport.h"

#include "core/curl/CommandOptions.h"
#include "core/curl/FormArgument.h"
#include "core/curl/OptionFlags.h"
#include "core/curl/ShellWords.h"
#include "core/dispatch/RequestRules.h"

#include <QByteArray>
#include <QMap>
#include <QRegularExpression>

namespace brontel::curl {

namespace {

// --data-urlencode's encoding, as curl writes it: all but letters, digits
// and -._~ as %xx in lower case, a space as "+".
QString urlEncoded(const QString& text)
{
    QString out;
    for (const char byte : text.toUtf8()) {
        const auto b = static_cast<unsigned char>(byte);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '-' ||
            b == '.' || b == '_' || b == '~')
            out += QLatin1Char(char(b));
        else if (b == ' ')
            out += QLatin1Char('+');
        else
            out += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    return out;
}

// The kinds of request curl chooses by its options; it refuses a command
// that asks for two of them.
enum class Kind : quint8 { Data, Form, Upload, Head };

class Reader
{
public:
    explicit Reader(Imported& out) : m_out(out) {}

    ImportError read(const QStringList& words, QString& detail)
    {
        m_out.options.followRedirects = false; // curl follows nothing without -L
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QString& word = words.at(i);
            if (word.startsWith(QLatin1String("--")) && word.size() > 2) {
                const Option* option = findLong(word.mid(2));
                if (!option) {
                    m_out.leftOut << word; // unknown, or --name=value, which curl has not
                    continue;
                }
                QString argument;
                if (option->takes == Takes::Argument) {
                    if (++i >= words.size())
                        return missing(word, detail);
                    argument = words.at(i);
                }
                apply(*option, word, argument);
            } else if (word.startsWith(u'-') && word.size() > 1) {
                for (qsizetype j = 1; j < word.size(); ++j) {
                    const QString spelt = QStringLiteral("-") + word.at(j);
                    const Option* option = findShort(word.at(j));
                    if (!option) {
                        m_out.leftOut << spelt;
                        continue;
                    }
                    if (option->takes == Takes::Nothing) {
                        apply(*option, spelt, QString());
                        continue;
                    }
                    QString argument = word.mid(j + 1);
                    if (argument.isEmpty()) {
                        if (++i >= words.size())
                            return missing(spelt, detail);
                        argument = words.at(i);
                    }
                    apply(*option, spelt, argument);
                    break;
                }
            } else if (m_url.isEmpty()) {
                m_url = word;
            } else {
                m_out.leftOut << word; // a further URL
            }
        }
        if (m_url.trimmed().isEmpty())
            return ImportError::NoUrl;
        if (const QString conflict = conflictingKinds(); !conflict.isEmpty()) {
            detail = conflict;
            return ImportError::TwoMethods;
        }
        finish();
        return ImportError::None;
    }

private:
    static ImportError missing(const QString& spelt, QString& detail)
    {
        detail = spelt;
        return ImportError::MissingArgument;
    }

    // Notes the kind of request an option asks for; curl refuses a second
    // kind, except that -G turns data into a query, which HEAD can carry.
    void choose(Kind kind, const QString& spelt)
    {
        if (!m_kinds.contains(kind))
            m_kinds.insert(kind, spelt);
    }

    // The options of two kinds asked for at once, or nothing.
    QString conflictingKinds() const
    {
        QList<Kind> chosen = m_kinds.keys();
        if (m_get && m_kinds.contains(Kind::Head))
            chosen.removeAll(Kind::Data); // sent as the query of the HEAD
        if (chosen.size() < 2)
            return QString();
        return m_kinds.value(chosen.at(0)) + QStringLiteral(", ") + m_kinds.value(chosen.at(1));
    }

    void fromFile(const QString& spelt, const QString& argument)
    {
        // One file as the whole body is carried over; a file among other
        // data (joined with "&") is not.
        m_files << spelt + QLatin1Char(' ') + argument;
        m_out.leftOut << m_files.constLast();
        m_file = argument.mid(1);
        m_fileDropsLineEnds = spelt != QLatin1String("--data-binary") && spelt != QLatin1String("--json");
    }

    void apply(const Option& option, const QString& spelt, const QString& argument)
    {
        switch (option.does) {
        case Does::Data:
        case Does::DataRaw:
        case Does::DataEncoded:
        case Does::Json:
            data(option.does, spelt, argument);
            break;
        case Does::User:
        case Does::Bearer:
        case Does::Agent:
        case Does::Referer:
            generated(option.does, argument);
            break;
        case Does::Method:
            m_method = argument;
            break;
        case Does::Header:
            header(spelt, argument);
            break;
        case Does::Get:
            m_get = true;
            break;
        case Does::Head:
            choose(Kind::Head, spelt);
            break;
        case Does::Cookie:
            // A name=value string is a Cookie line; anything else is a cookie
            // file, which is named as not taken (it was read as a body file).
            if (argument.contains(u'='))
                m_cookies << argument;
            else
                m_out.leftOut << spelt + QLatin1Char(' ') + argument;
            break;
        case Does::Insecure:
            m_out.insecure = true;
            break;
        case Does::Url:
            if (m_url.isEmpty())
                m_url = argument;
            else
                m_out.leftOut << argument;
            break;
        case Does::Ignored:
            break;
        case Does::Form: {
            choose(Kind::Form, spelt);
            m_out.sendsForm = true;
            multipart::Part part;
            if (readFormArgument(argument, spelt == QLatin1String("--form-string"), part, m_out.leftOut))
                m_out.form.append(part);
            break;
        }
        case Does::RequestOption:
            if (!readOptionFlag(QStringLiteral("--") + QLatin1String(option.name), argument, m_out.options))
                m_out.leftOut << (argument.isEmpty() ? spelt : spelt + QLatin1Char(' ') + argument);
            break;
        case Does::LeftOut:
        case Does::Upload:
            if (option.does != Does::LeftOut)
                choose(Kind::Upload, spelt);
            m_out.leftOut << spelt;
            break;
        }
    }

    // -d and its kin: what the request sends (a POST unless -G).
    void data(Does does, const QString& spelt, const QString& argument)
    {
        choose(Kind::Data, spelt);
        if (does == Does::DataEncoded) {
            urlencoded(spelt, argument);
        } else if (argument.startsWith(u'@') && does != Does::DataRaw) {
            fromFile(spelt, argument);
            m_isJson = m_isJson || does == Does::Json;
        } else if (does == Does::Json) {
            m_json += argument;
            m_isJson = true;
        } else {
            m_data << argument;
        }
    }

    // Header lines curl makes from an option.
    void generated(Does does, const QString& argument)
    {
        if (does == Does::User) {
            const QString pair = argument.contains(u':') ? argument : argument + QLatin1Char(':');
            m_generated << QStringLiteral("Authorization: Basic ") +
                               QString::fromLatin1(pair.toUtf8().toBase64());
        } else if (does == Does::Bearer) {
            m_generated << QStringLiteral("Authorization: Bearer ") + argument;
        } else if (does == Does::Agent) {
            m_generated << QStringLiteral("User-Agent: ") + argument;
        } else {
            QString referer = argument;
            if (referer.endsWith(QLatin1String(";auto")))
                referer.chop(5);
            if (!referer.isEmpty())
                m_generated << QStringLiteral("Referer: ") + referer;
        }
    }

    // The lines that go whatever the editors say: the network layer's own,
    // and the workbench's User-Agent (a typed one replaces it; none removes it).
    static bool addedByTheNetworkLayer(const QString& name)
    {
        for (const char* own :
             {"Host", "Accept-Language", "Accept-Encoding", "Connection", "Content-Length", "User-Agent"}) {
            if (name.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    }

    void header(const QString& spelt, const QString& line)
    {
        if (line.startsWith(u'@')) {
            m_out.leftOut << spelt + QLatin1Char(' ') + line; // headers from a file
            return;
        }
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0) {
            if (!line.mid(colon + 1).trimmed().isEmpty())
                m_headers << line.left(colon).trimmed() + QStringLiteral(": ") +
                                 line.mid(colon + 1).trimmed();
            // "Name:" alone removes a header curl would add: nothing to add,
            // unless the network layer adds it of its own, which the
            // workbench cannot take out: then it is named as not taken.
            else if (addedByTheNetworkLayer(line.left(colon).trimmed()))
                m_out.leftOut << spelt + QLatin1Char(' ') + line;
            return;
        }
        if (line.endsWith(u';') && line.size() > 1) {
            // Sent with an empty value; the network layer's own lines keep
            // theirs.
            const QString name = line.chopped(1).trimmed();
            if (addedByTheNetworkLayer(name))
                m_out.leftOut << spelt + QLatin1Char(' ') + line;
            else
                m_headers << name + QLatin1Char(':');
        }
    }

    void urlencoded(const QString& spelt, const QString& argument)
    {
        const qsizetype at = argument.indexOf(QRegularExpression(QStringLiteral("[=@]")));
        if (at >= 0 && argument.at(at) == u'@') {
            m_out.leftOut << spelt + QLatin1Char(' ') + argument; // content from a file
        } else if (at < 0) {
            m_data << urlEncoded(argument);
        } else if (at == 0) {
            m_data << urlEncoded(argument.mid(1));
        } else {
            m_data << argument.left(at) + QLatin1Char('=') + urlEncoded(argument.mid(at + 1));
        }
    }

    void finish()
    {
        QString url = m_url.trimmed();
        if (!url.contains(QLatin1String("://")))
            url.prepend(QStringLiteral("http://")); // curl's default
        QStringList generated = m_generated;
        if (!m_cookies.isEmpty())
            generated << QStringLiteral("Cookie: ") + m_cookies.join(QStringLiteral("; "));
        if (m_isJson) {
            generated << QStringLiteral("Content-Type: application/json")
                      << QStringLiteral("Accept: application/json");
        }
        const bool fileBody = m_files.size() == 1 && m_data.isEmpty() && m_json.isEmpty() && !m_get;
        if (fileBody) {
            m_out.bodyFile = m_file;
            m_out.bodyFileDropsLineEnds = m_fileDropsLineEnds;
            m_out.bodyFileSpelt = m_files.constFirst();
        }
        const QString data = m_isJson && m_data.isEmpty() ? m_json : m_data.join(u'&') + m_json;
        const bool hasData = !m_data.isEmpty() || m_isJson;
        QString method = QStringLiteral("GET");
        QString body;
        if (m_get && hasData)
            url += (url.contains(u'?') ? QLatin1Char('&') : QLatin1Char('?')) + data;
        else if (hasData)
            body = data;
        // The request is of the kind its options ask for, whether or not
        // what they send could be carried over.
        if (m_kinds.contains(Kind::Head))
            method = QStringLiteral("HEAD");
        else if (m_kinds.contains(Kind::Upload))
            method = QStringLiteral("PUT");
        else if (m_kinds.contains(Kind::Form) || (m_kinds.contains(Kind::Data) && !m_get))
            method = QStringLiteral("POST");
        if (!m_method.isEmpty()) {
            if (dispatch::methods().contains(m_method))
                method = m_method;
            else
                m_out.leftOut << QStringLiteral("-X ") + m_method;
        }
        // A method that sends no body drops what the command sends: said, not
        // passed over in silence (the body stays in its editor).
        if ((!body.isEmpty() || !m_out.bodyFile.isEmpty() || m_out.sendsForm) &&
            dispatch::hasNoBody(method)) {
            const QString spelt = m_kinds.value(Kind::Data, m_kinds.value(Kind::Form, QStringLiteral("-d")));
            m_out.leftOut << QStringLiteral("%1 (%2)").arg(spelt, method);
        }
        m_out.method = method;
        m_out.url = url;
        // curl's own headers first: a header line given with -H replaces them.
        m_out.headers = (generated + m_headers).join(u'\n');
        m_out.body = body;
    }

    Imported& m_out;
    QString m_url;
    QString m_method;
    QStringList m_headers;
    QStringList m_generated;
    QStringList m_data;
    QStringList m_files; // data options that name a file, as spelt
    QString m_file;
    bool m_fileDropsLineEnds = false;
    QStringList m_cookies;
    QString m_json;
    QMap<Kind, QString> m_kinds; // each kind asked for, by the first option that asked
    bool m_isJson = false;
    bool m_get = false;
};

} // namespace

namespace {

// The words of a pasted command without a prompt before it ("$ curl …",
// as documentation shows commands); the program's name "curl" or "curl.exe".
QStringView commandStart(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'$') && text.size() > 1 && text.at(1).isSpace())
        text = text.sliced(1).trimmed();
    return text;
}

bool isProgram(QStringView word)
{
    return word == QLatin1String("curl") || word == QLatin1String("curl.exe");
}

} // namespace

bool looksLikeCommand(const QString& text)
{
    const QStringView start = commandStart(text);
    for (const QLatin1String name : {QLatin1String("curl"), QLatin1String("curl.exe")}) {
        if (start.startsWith(name) && start.size() > name.size() && start.at(name.size()).isSpace())
            return true;
    }
    return false;
}

ImportError import(const QString& text, Imported& request, QString* detail)
{
    if (!looksLikeCommand(text))
        return ImportError::NotCurl;
    QStringList words;
    QStringList literal;
    if (!splitCommand(commandStart(text).toString(), words, literal))
        return ImportError::UnbalancedQuote;
    if (words.isEmpty() || !isProgram(words.first()))
        return ImportError::NotCurl;
    Imported read;
    QString about;
    const ImportError error = Reader(read).read(words, about);
    if (error != ImportError::None) {
        if (detail)
            *detail = about;
        return error;
    }
    literal.removeDuplicates();
    for (const QString& expansion : std::as_const(literal))
        read.leftOut << expansion;
    request = read;
    return ImportError::None;
}

} // namespace brontel::curl
