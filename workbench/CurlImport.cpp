/*
 * Turns the text of a curl command into a request, with a list of the parts that could not be
 * carried over. The text must first look like a curl command; it is then split into words by
 * Windows or POSIX rules, and a reader walks the words and collects the option values. The request
 * is put together only after the last word, because options may come in any order. The caller's
 * object is written only when the whole import succeeds.
 */
#include "workbench/CurlImport.h"

#include <QByteArray>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cctype>

namespace brontel::curl {

namespace {

// A line break is a blank like the others, so an unescaped one parts words and does not end the
// command.
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// Digits and signs are not accepted, so $5 or $? is not reported as an expansion.
bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'{' || c == u'(';
}

// Notes what a POSIX shell would have expanded at `at` ($NAME, ${…}, $(…),
// `…`); the text stays as it is.
void noteExpansion(const QString& text, qsizetype at, QStringList& literal)
{
    const QChar c = text.at(at);
    // Both the opening and the closing backquote get here and add the same entry; import() removes
    // the duplicates.
    if (c == u'`') {
        literal << QStringLiteral("`…`");
        return;
    }
    if (c != u'$' || at + 1 >= text.size() || !isNameStart(text.at(at + 1)))
        return;
    if (text.at(at + 1) == u'(') {
        literal << QStringLiteral("$(…)");
        return;
    }
    // Braces are taken as part of the run: "${HOST}/x" notes "${HOST}" and "$HOST/x" notes
    // "$HOST".
    qsizetype end = at + 1;
    while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == u'_' ||
                                 text.at(end) == u'{' || text.at(end) == u'}'))
        ++end;
    literal << text.mid(at, end - at);
}

// $'…' from just after the opening quote; false when it does not end.
bool ansiQuoted(const QString& text, qsizetype& i, QString& word)
{
    QByteArray bytes; // \xHH gives bytes: UTF-8 sequences may be spelt out
    // Decoding waits for the closing quote, so that \xc3\xa9 comes out as one é; decoded byte by
    // byte it would be two invalid sequences.
    const auto flush = [&] {
        word += QString::fromUtf8(bytes);
        bytes.clear();
    };
    // Reads up to `most` hex digits and leaves i on the last one used, since the outer loop steps
    // on by itself. A character outside Latin-1 becomes 0 in toLatin1() and so ends the number.
    const auto hex = [&](int most) {
        uint value = 0;
        int n = 0;
        while (n < most && i + 1 < text.size() &&
               std::isxdigit(static_cast<unsigned char>(text.at(i + 1).toLatin1()))) {
            value = value * 16 + uint(QString(text.at(++i)).toUInt(nullptr, 16));
            ++n;
        }
        return value;
    };
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // i stays on the closing quote; the loop in splitPosix steps past it.
        if (c == u'\'') {
            flush();
            return true;
        }
        if (c != u'\\' || i + 1 >= text.size()) {
            bytes += QString(c).toUtf8();
            continue;
        }
        const QChar e = text.at(++i);
        switch (e.unicode()) {
        case 'n':
            bytes += '\n';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'r':
            bytes += '\r';
            break;
        case 'a':
            bytes += '\a';
            break;
        case 'b':
            bytes += '\b';
            break;
        case 'e':
        case 'E':
            bytes += '\x1b';
            break;
        case 'f':
            bytes += '\f';
            break;
        case 'v':
            bytes += '\v';
            break;
        case 'x':
            bytes += char(hex(2));
            break;
        case 'u':
        case 'U': {
            const uint code = hex(e == u'u' ? 4 : 8);
            bytes += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1).toUtf8();
            break;
        }
        default:
            // Up to three octal digits, the first already read: \101 goes 1, 8, 65 and gives "A".
            if (e >= u'0' && e <= u'7') {
                uint value = uint(e.unicode() - '0');
                for (int n = 1;
                     n < 3 && i + 1 < text.size() && text.at(i + 1) >= u'0' && text.at(i + 1) <= u'7'; ++n)
                    value = value * 8 + uint(text.at(++i).unicode() - '0');
                bytes += char(value);
            } else {
                bytes += QString(e).toUtf8(); // \\ \' \" \? and anything else
            }
        }
    }
    return false;
}

// Splits in one pass. Each branch uses up a whole quoted or escaped piece and appends it to the
// current word, so adjacent pieces join: a'b c'"d" is the single word "ab cd". On a quote that
// does not close it returns false, and words holds only what came before.
bool splitPosix(const QString& text, QStringList& words, QStringList& literal)
{
    QString word;
    // Kept apart from word.isEmpty(), so that '' still yields an empty argument, as in -d ''.
    bool inWord = false;
    const auto end = [&] {
        if (inWord)
            words << word;
        word.clear();
        inWord = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isBlank(c)) {
            end();
        } else if (c == u'\\') {
            // A continuation vanishes without ending the word: "ab", backslash, line break, "cd"
            // reads as "abcd". The next branch does the same for CRLF line ends.
            if (i + 1 < text.size() && text.at(i + 1) == u'\n') {
                ++i; // continuation
            } else if (i + 2 < text.size() && text.at(i + 1) == u'\r' && text.at(i + 2) == u'\n') {
                i += 2;
            } else {
                inWord = true;
                if (i + 1 < text.size())
                    word += text.at(++i);
            }
        } else if (c == u'\'') {
            // Nothing is escaped inside single quotes, so the next one closes the piece, and
            // nothing in it is noted as an expansion.
            const qsizetype close = text.indexOf(u'\'', i + 1);
            if (close < 0)
                return false;
            word += text.mid(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == u'$' && i + 1 < text.size() && text.at(i + 1) == u'\'') {
            // Steps over both the dollar sign and the quote, to where ansiQuoted expects to start.
            i += 2;
            if (!ansiQuoted(text, i, word))
                return false;
            inWord = true;
        } else if (c == u'"') {
            inWord = true;
            for (++i;; ++i) {
                if (i >= text.size())
                    return false;
                const QChar d = text.at(i);
                if (d == u'"')
                    break;
                // Inside double quotes a backslash escapes only these four characters and a line
                // break; before anything else it stays, so "\n" remains two characters. An escaped
                // \$ is consumed here and so does not reach noteExpansion.
                if (d == u'\\' && i + 1 < text.size()) {
                    const QChar e = text.at(i + 1);
                    if (e == u'\n') {
                        ++i;
                        continue;
                    }
                    if (e == u'$' || e == u'`' || e == u'"' || e == u'\\') {
                        word += e;
                        ++i;
                        continue;
                    }
                }
                noteExpansion(text, i, literal);
                word += d;
            }
        } else {
            noteExpansion(text, i, literal);
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to end it.
    end();
    return true;
}

// What cmd hands curl.exe: ^ escapes the next character outside double
// quotes, ^ at a line's end continues it (and a caret line followed by an
// empty line is a line break in the text); other line breaks part words.
QString cmdLine(const QString& text)
{
    QString line;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Quotes are kept for splitWindows to interpret; here they only tell whether a caret is
        // literal. An escaped ^" goes through the caret branch and does not change the state.
        if (c == u'"') {
            quoted = !quoted;
            line += c;
        } else if (c == u'^' && !quoted && i + 1 < text.size()) {
            qsizetype next = i + 1;
            // Moves to the line feed of a CRLF, so that both kinds of line end are handled alike
            // below.
            if (text.at(next) == u'\r' && next + 1 < text.size() && text.at(next + 1) == u'\n')
                ++next;
            if (text.at(next) == u'\n') {
                // A continuation; a line break right after it is kept as one.
                if (next + 1 < text.size() && (text.at(next + 1) == u'\n' || text.at(next + 1) == u'\r')) {
                    // "a^", an empty line, then "b" gives "a", one line break, "b": two breaks are
                    // consumed and one is written.
                    line += QLatin1Char('\n');
                    next += text.at(next + 1) == u'\r' && next + 2 < text.size() ? 2 : 1;
                }
                i = next;
            } else {
                line += text.at(next);
                i = next;
            }
        } else if (c == u'\n' || c == u'\r') {
            // A CRLF gives two spaces, which part words just as one does, because splitWindows
            // skips runs of blanks.
            line += QLatin1Char(' ');
        } else {
            line += c;
        }
    }
    return line;
}

// curl.exe's own split of its command line (the C runtime's rules).
bool splitWindows(const QString& text, QStringList& words)
{
    const QString line = cmdLine(text);
    qsizetype i = 0;
    while (i < line.size()) {
        // Only spaces and tabs part words here; a line break that cmdLine kept stays inside its
        // word.
        while (i < line.size() && (line.at(i) == u' ' || line.at(i) == u'\t'))
            ++i;
        if (i >= line.size())
            break;
        QString word;
        bool quoted = false;
        while (i < line.size()) {
            const QChar c = line.at(i);
            if (!quoted && (c == u' ' || c == u'\t'))
                break;
            if (c == u'\\') {
                qsizetype n = 0;
                while (i < line.size() && line.at(i) == u'\\') {
                    ++n;
                    ++i;
                }
                // Backslashes are special only right before a double quote. Each pair gives one
                // backslash, and an odd one left over makes the quote literal: three and a quote
                // give \" in the word. After an even number the quote is left for the next round,
                // where it opens or closes. Elsewhere the run is kept whole, so C:\dir is
                // unchanged.
                if (i < line.size() && line.at(i) == u'"') {
                    word += QString(n / 2, u'\\');
                    if (n % 2) {
                        word += u'"';
                        ++i;
                    }
                } else {
                    word += QString(n, u'\\');
                }
                continue;
            }
            if (c == u'"') {
                // A doubled quote inside quotes is one literal quote, and the quoted part goes on:
                // "a""b" reads as a"b.
                if (quoted && i + 1 < line.size() && line.at(i + 1) == u'"') {
                    word += u'"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            word += c;
            ++i;
        }
        if (quoted)
            return false;
        // The word may be empty: "" stands for an empty argument.
        words << word;
    }
    return true;
}

// Whether the text was written for Windows cmd: carets, or (this program's
// own Windows form) a backslash inside double quotes that a POSIX shell
// would not have needed — with no single quotes or $'…' anywhere.
bool isWindowsForm(const QString& text)
{
    // Checked before the caret, so a caret inside a single-quoted POSIX argument does not switch
    // to the Windows rules.
    if (text.contains(u'\'') || text.contains(QLatin1String("\\\n")))
        return false;
    if (text.contains(u'^'))
        return true;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u'\\' && i + 1 < text.size()) {
            // "C:\dir" decides for Windows; \" does not, since both splitters read it as a literal
            // quote.
            if (quoted && text.at(i + 1) != u'"')
                return true;
            // Skips the escaped character, so that \" does not flip the quoted state.
            ++i;
        }
    }
    return false;
}

// --data-urlencode's encoding, as curl writes it: all but letters, digits
// and -._~ as %xx in lower case, a space as "+".
QString urlEncoded(const QString& text)
{
    QString out;
    // Works on UTF-8 bytes, so é becomes %c3%a9. The cast to unsigned char keeps bytes above 0x7f
    // from turning negative.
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

// The long names of the short options, and what each option does.
enum class Takes { Nothing, Argument };
// One curl option as the reader knows it. `takes` must be right for ignored options too: it
// decides whether the following word is an argument, and a wrong value would turn that argument
// into the URL or swallow the next option.
struct Option
{
    // Without the leading dashes; apply() and leftOutOptions() go by this name.
    const char* name;
    // 0 when there is no short form.
    char letter;
    Takes takes;
};

// Options that do something here, options accepted and ignored (they change
// nothing in the request), and options that cannot be carried over.
constexpr Option kOptions[] = {
    {"request", 'X', Takes::Argument},
    {"header", 'H', Takes::Argument},
    {"data", 'd', Takes::Argument},
    {"data-ascii", 0, Takes::Argument},
    {"data-binary", 0, Takes::Argument},
    {"data-raw", 0, Takes::Argument},
    {"data-urlencode", 0, Takes::Argument},
    {"json", 0, Takes::Argument},
    {"get", 'G', Takes::Nothing},
    {"head", 'I', Takes::Nothing},
    {"user", 'u', Takes::Argument},
    {"oauth2-bearer", 0, Takes::Argument},
    {"user-agent", 'A', Takes::Argument},
    {"referer", 'e', Takes::Argument},
    {"cookie", 'b', Takes::Argument},
    {"insecure", 'k', Takes::Nothing},
    {"url", 0, Takes::Argument},
    // Ignored: how curl runs, not what it sends.
    {"compressed", 0, Takes::Nothing},
    {"location", 'L', Takes::Nothing},
    {"silent", 's', Takes::Nothing},
    {"show-error", 'S', Takes::Nothing},
    {"verbose", 'v', Takes::Nothing},
    {"include", 'i', Takes::Nothing},
    {"fail", 'f', Takes::Nothing},
    {"fail-with-body", 0, Takes::Nothing},
    {"progress-bar", '#', Takes::Nothing},
    {"globoff", 'g', Takes::Nothing},
    {"no-buffer", 'N', Takes::Nothing},
    {"http1.0", '0', Takes::Nothing},
    {"http1.1", 0, Takes::Nothing},
    {"http2", 0, Takes::Nothing},
    {"http2-prior-knowledge", 0, Takes::Nothing},
    {"ipv4", '4', Takes::Nothing},
    {"ipv6", '6', Takes::Nothing},
    {"path-as-is", 0, Takes::Nothing},
    {"no-progress-meter", 0, Takes::Nothing},
    {"location-trusted", 0, Takes::Nothing},
    {"remote-name", 'O', Takes::Nothing},
    {"remote-header-name", 'J', Takes::Nothing},
    {"no-keepalive", 0, Takes::Nothing},
    {"tcp-nodelay", 0, Takes::Nothing},
    {"raw", 0, Takes::Nothing},
    {"output", 'o', Takes::Argument},
    {"max-time", 'm', Takes::Argument},
    {"connect-timeout", 0, Takes::Argument},
    {"write-out", 'w', Takes::Argument},
    {"retry", 0, Takes::Argument},
    {"retry-delay", 0, Takes::Argument},
    {"max-redirs", 0, Takes::Argument},
    {"cookie-jar", 'c', Takes::Argument},
    {"dump-header", 'D', Takes::Argument},
    {"stderr", 0, Takes::Argument},
    {"trace", 0, Takes::Argument},
    {"trace-ascii", 0, Takes::Argument},
    {"limit-rate", 0, Takes::Argument},
    {"cacert", 0, Takes::Argument},
    {"capath", 0, Takes::Argument},
    // Left out: files, and what the workbench cannot send.
    {"upload-file", 'T', Takes::Argument},
    {"form", 'F', Takes::Argument},
    {"form-string", 0, Takes::Argument},
    {"config", 'K', Takes::Argument},
    {"proxy", 'x', Takes::Argument},
    {"proxy-user", 'U', Takes::Argument},
    {"cert", 'E', Takes::Argument},
    {"key", 0, Takes::Argument},
    {"range", 'r', Takes::Argument},
    {"time-cond", 'z', Takes::Argument},
    {"unix-socket", 0, Takes::Argument},
    {"resolve", 0, Takes::Argument},
    {"connect-to", 0, Takes::Argument},
};

// Must agree with the last group of kOptions. An option in the table that is neither named here
// nor handled in apply() is accepted without any report.
const QSet<QString>& leftOutOptions()
{
    static const QSet<QString> names = {
        QStringLiteral("upload-file"), QStringLiteral("form"),        QStringLiteral("form-string"),
        QStringLiteral("config"),      QStringLiteral("proxy"),       QStringLiteral("proxy-user"),
        QStringLiteral("cert"),        QStringLiteral("key"),         QStringLiteral("range"),
        QStringLiteral("time-cond"),   QStringLiteral("unix-socket"), QStringLiteral("resolve"),
        QStringLiteral("connect-to")};
    return names;
}

// Matches the full name only; shortened option names are not found, and the reader then lists the
// word as left out.
const Option* findLong(const QString& name)
{
    for (const Option& option : kOptions) {
        if (name == QLatin1String(option.name))
            return &option;
    }
    return nullptr;
}

const Option* findShort(QChar letter)
{
    for (const Option& option : kOptions) {
        // The test for 0 keeps entries without a short form from matching a null character in the
        // text.
        if (option.letter && letter == QLatin1Char(option.letter))
            return &option;
    }
    return nullptr;
}

// Reads the words of one command. Options only fill the members, and finish() builds the request
// from them. The members are not reset, so each command needs its own reader, and the object
// behind m_out must outlive it.
class Reader
{
public:
    explicit Reader(Imported& out) : m_out(out) {}

    ImportError read(const QStringList& words)
    {
        // Word 0 is the command name, which import() has checked.
        for (qsizetype i = 1; i < words.size(); ++i) {
            const QString& word = words.at(i);
            // A bare "--" fails the size test, goes on to the short options and is listed there as
            // left out.
            if (word.startsWith(QLatin1String("--")) && word.size() > 2) {
                const Option* option = findLong(word.mid(2));
                if (!option) {
                    m_out.leftOut << word; // unknown, or --name=value, which curl has not
                    continue;
                }
                QString argument;
                if (option->takes == Takes::Argument) {
                    // An option whose argument is missing at the end of the command ends the walk
                    // and is not applied.
                    if (++i >= words.size())
                        break;
                    argument = words.at(i);
                }
                apply(*option, word, argument);
            } else if (word.startsWith(u'-') && word.size() > 1) {
                // Short options may share a word: in -sXPOST, "s" takes nothing and "X" takes the
                // rest, "POST". With "-X POST" the rest is empty and the next word is used.
                for (qsizetype j = 1; j < word.size(); ++j) {
                    const Option* option = findShort(word.at(j));
                    if (!option) {
                        m_out.leftOut << QStringLiteral("-") + word.at(j);
                        continue;
                    }
                    if (option->takes == Takes::Nothing) {
                        apply(*option, QStringLiteral("-") + word.at(j), QString());
                        continue;
                    }
                    QString argument = word.mid(j + 1);
                    if (argument.isEmpty()) {
                        // This leaves only the inner loop, but i is now past the end, so the outer
                        // one stops too.
                        if (++i >= words.size())
                            break;
                        argument = words.at(i);
                    }
                    apply(*option, QStringLiteral("-") + word.at(j), argument);
                    break;
                }
            } else if (m_url.isEmpty()) {
                // --url fills the same member, so whichever comes first is the URL.
                m_url = word;
            } else {
                m_out.leftOut << word; // a further URL
            }
        }
        // Tested before finish(), which would otherwise put a scheme in front of nothing.
        if (m_url.trimmed().isEmpty())
            return ImportError::NoUrl;
        finish();
        return ImportError::None;
    }

private:
    void apply(const Option& option, const QString& spelt, const QString& argument)
    {
        const QString name = QLatin1String(option.name);
        // The caller has already consumed the argument, so it is not mistaken for a URL. Only the
        // option's spelling is listed: "-F a=b" appears as "-F".
        if (leftOutOptions().contains(name)) {
            m_out.leftOut << spelt;
            return;
        }
        if (name == QLatin1String("request")) {
            // The last -X wins; finish() checks whether the method is one it accepts.
            m_method = argument;
        } else if (name == QLatin1String("header")) {
            header(spelt, argument);
        } else if (name == QLatin1String("data") || name == QLatin1String("data-ascii") ||
                   name == QLatin1String("data-binary")) {
            // A leading @ names a file, which is not read here, so the option is listed with its
            // argument.
            if (argument.startsWith(u'@'))
                m_out.leftOut << spelt + QLatin1Char(' ') + argument;
            else
                m_data << argument;
        } else if (name == QLatin1String("data-raw")) {
            // Here a leading @ is ordinary text.
            m_data << argument;
        } else if (name == QLatin1String("data-urlencode")) {
            urlencoded(spelt, argument);
        } else if (name == QLatin1String("json")) {
            if (argument.startsWith(u'@')) {
                m_out.leftOut << spelt + QLatin1Char(' ') + argument;
            } else {
                // Repeated --json pieces are joined with nothing between them, so one document may
                // be spread over several. The flag is needed because an empty argument still makes
                // this a JSON request.
                m_json += argument;
                m_isJson = true;
            }
        } else if (name == QLatin1String("get")) {
            m_get = true;
        } else if (name == QLatin1String("head")) {
            m_head = true;
        } else if (name == QLatin1String("user")) {
            // Basic credentials have the form user:password, so a name alone gets an empty
            // password: "me" becomes "me:" and is sent as bWU6.
            const QString pair = argument.contains(u':') ? argument : argument + QLatin1Char(':');
            m_generated << QStringLiteral("Authorization: Basic ") +
                               QString::fromLatin1(pair.toUtf8().toBase64());
        } else if (name == QLatin1String("oauth2-bearer")) {
            m_generated << QStringLiteral("Authorization: Bearer ") + argument;
        } else if (name == QLatin1String("user-agent")) {
            m_generated << QStringLiteral("User-Agent: ") + argument;
        } else if (name == QLatin1String("referer")) {
            QString referer = argument;
            // The suffix is an instruction to curl and not part of the address; when nothing else
            // was given, no header results.
            if (referer.endsWith(QLatin1String(";auto")))
                referer.chop(5);
            if (!referer.isEmpty())
                m_generated << QStringLiteral("Referer: ") + referer;
        } else if (name == QLatin1String("cookie")) {
            // With "=" the argument is cookie data, without it a file name.
            if (argument.contains(u'='))
                m_cookies << argument;
            else
                m_out.leftOut << spelt + QLatin1Char(' ') + argument; // a cookie file
        } else if (name == QLatin1String("insecure")) {
            m_out.insecure = true;
        } else if (name == QLatin1String("url")) {
            if (m_url.isEmpty())
                m_url = argument;
            else
                m_out.leftOut << argument;
        }
        // Anything else changes nothing in the request.
    }

    // Brings a header line into the form "Name: value", so "Accept:text/html" becomes "Accept:
    // text/html".
    void header(const QString& spelt, const QString& line)
    {
        if (line.startsWith(u'@')) {
            m_out.leftOut << spelt + QLatin1Char(' ') + line; // headers from a file
            return;
        }
        const qsizetype colon = line.indexOf(u':');
        // The first colon splits the line, so a value may contain further ones.
        if (colon > 0) {
            if (!line.mid(colon + 1).trimmed().isEmpty())
                m_headers << line.left(colon).trimmed() + QStringLiteral(": ") +
                                 line.mid(colon + 1).trimmed();
            // "Name:" alone removes a header curl would add: nothing to add.
            return;
        }
        if (line.endsWith(u';') && line.size() > 1)
            m_headers << line.chopped(1).trimmed() + QLatin1Char(':'); // sent with an empty value
    }

    void urlencoded(const QString& spelt, const QString& argument)
    {
        // Whichever of "=" and "@" comes first decides the form, so "q=a@b" is a name with content
        // and not a file.
        const qsizetype at = argument.indexOf(QRegularExpression(QStringLiteral("[=@]")));
        if (at >= 0 && argument.at(at) == u'@') {
            m_out.leftOut << spelt + QLatin1Char(' ') + argument; // content from a file
        } else if (at < 0) {
            m_data << urlEncoded(argument);
        } else if (at == 0) {
            // The leading "=" only marks the rest as content and is dropped: "=a=b" gives "a%3db".
            m_data << urlEncoded(argument.mid(1));
        } else {
            // The name is taken as it stands and only the content is encoded: "q=a b" gives
            // "q=a+b".
            m_data << argument.left(at) + QLatin1Char('=') + urlEncoded(argument.mid(at + 1));
        }
    }

    // Builds the request from what was collected. For the method, an accepted -X comes first, then
    // HEAD from -I, then POST if there is data that -G has not moved into the URL, and otherwise
    // GET.
    void finish()
    {
        QString url = m_url.trimmed();
        if (!url.contains(QLatin1String("://")))
            url.prepend(QStringLiteral("http://")); // curl's default
        QString method;
        QString body;
        QStringList generated = m_generated;
        // Several -b options share one header: "a=1" and "b=2" give "Cookie: a=1; b=2".
        if (!m_cookies.isEmpty())
            generated << QStringLiteral("Cookie: ") + m_cookies.join(QStringLiteral("; "));
        if (m_isJson) {
            generated << QStringLiteral("Content-Type: application/json")
                      << QStringLiteral("Accept: application/json");
        }
        // The -d pieces are joined with "&", as in a=1&b=2; JSON text follows without a separator.
        const QString data = m_isJson && m_data.isEmpty() ? m_json : m_data.join(u'&') + m_json;
        // Goes by the options given and not by the text, so -d '' still makes a POST with an empty
        // body.
        const bool hasData = !m_data.isEmpty() || m_isJson;
        if (m_get && hasData) {
            // Data is appended to a query that is already there with "&", otherwise it starts one
            // with "?".
            url += (url.contains(u'?') ? QLatin1Char('&') : QLatin1Char('?')) + data;
            method = QStringLiteral("GET");
        } else if (hasData) {
            body = data;
            method = QStringLiteral("POST");
        } else {
            method = QStringLiteral("GET");
        }
        if (m_head)
            method = QStringLiteral("HEAD");
        static const QStringList methods = {QStringLiteral("GET"),    QStringLiteral("POST"),
                                            QStringLiteral("PUT"),    QStringLiteral("DELETE"),
                                            QStringLiteral("PATCH"),  QStringLiteral("HEAD"),
                                            QStringLiteral("OPTIONS")};
        if (!m_method.isEmpty()) {
            // The comparison is case-sensitive. Another method, such as "get", is listed as left
            // out, and the one derived above stays.
            if (methods.contains(m_method))
                method = m_method;
            else
                m_out.leftOut << QStringLiteral("-X ") + m_method;
        }
        // leftOut and insecure were already set while reading; the other results are set here.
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
    // Headers derived from options such as -u and -A, kept apart from the -H lines so that
    // finish() can put them first.
    QStringList m_generated;
    QStringList m_data;
    QStringList m_cookies;
    QString m_json;
    bool m_isJson = false;
    bool m_get = false;
    bool m_head = false;
};

} // namespace

// A quick test that does not split the text. The blank after "curl" is required, so "curly" and
// "curl.exe" fail, and so does "curl" alone once trimmed.
bool looksLikeCommand(const QString& text)
{
    const QString start = text.trimmed();
    return start.startsWith(QLatin1String("curl")) && start.size() > 4 && isBlank(start.at(4));
}

// The words of a command as the shell that wrote it reads them: a POSIX
// shell (quotes, $'…', backslash escapes and continuations) or Windows cmd
// as curl.exe then splits its command line (^ escapes and continuations,
// double quotes, \" inside them). False on an unbalanced quote. `literal`
// collects what a shell would have expanded.
static bool splitWords(const QString& text, QStringList& words, QStringList& literal)
{
    words.clear();
    // The Windows splitter is not given `literal`, so no expansions are reported for that form.
    if (isWindowsForm(text))
        return splitWindows(text, words);
    return splitPosix(text, words, literal);
}

// On any error `request` keeps its old content, because reading goes into a local object that is
// copied only at the end.
ImportError import(const QString& text, Imported& request)
{
    if (!looksLikeCommand(text))
        return ImportError::NotCurl;
    QStringList words;
    QStringList literal;
    if (!splitWords(text, words, literal))
        return ImportError::UnbalancedQuote;
    // Needed besides the first test: trimmed() drops every kind of white space, while the
    // splitters know only a few blanks, so a no-break space in front would still be part of the
    // first word.
    if (words.isEmpty() || words.first() != QLatin1String("curl"))
        return ImportError::NotCurl;
    Imported read;
    const ImportError error = Reader(read).read(words);
    if (error != ImportError::None)
        return error;
    // A variable used several times is listed once.
    literal.removeDuplicates();
    for (const QString& expansion : std::as_const(literal))
        read.leftOut << expansion;
    request = read;
    return ImportError::None;
}

} // namespace brontel::curl
