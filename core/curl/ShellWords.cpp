#include "core/curl/ShellWords.h"

#include <QByteArray>
#include <QHash>

namespace brontel::curl {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isNameStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'{' || c == u'(';
}

// Notes what a POSIX shell would have expanded at `at` ($NAME, ${…}, $(…),
// `…`); the text stays as it is.
void noteExpansion(const QString& text, qsizetype at, QStringList& literal)
{
    const QChar c = text.at(at);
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
    qsizetype end = at + 1;
    while (end < text.size() && (text.at(end).isLetterOrNumber() || text.at(end) == u'_' ||
                                 text.at(end) == u'{' || text.at(end) == u'}'))
        ++end;
    literal << text.mid(at, end - at);
}

// $'…' as bash reads it, from just after the opening quote. A NUL (\0,
// \x00, \u0000, \c@) ends what the quotes give: bash stops the text there,
// and the word goes on after the closing quote.
class AnsiQuoted
{
public:
    AnsiQuoted(const QString& text, qsizetype& at) : m_text(text), m_at(at) {}

    // Adds the quoted text to `word`; false when the quotes do not end.
    bool read(QString& word)
    {
        for (; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text.at(m_at);
            if (c == u'\'') {
                word += QString::fromUtf8(m_bytes);
                return true;
            }
            if (c != u'\\' || m_at + 1 >= m_text.size()) {
                // A character above U+FFFF (an emoji) is two code units.
                const qsizetype units =
                    c.isHighSurrogate() && m_at + 1 < m_text.size() && m_text.at(m_at + 1).isLowSurrogate() ? 2 : 1;
                add(QStringView(m_text).sliced(m_at, units).toUtf8());
                m_at += units - 1;
                continue;
            }
            escape(m_text.at(++m_at));
        }
        return false;
    }

private:
    void escape(QChar e)
    {
        static const QHash<char16_t, char> simple = {{u'n', '\n'}, {u't', '\t'}, {u'r', '\r'}, {u'a', '\a'},
                                                     {u'b', '\b'}, {u'e', '\x1b'}, {u'E', '\x1b'}, {u'f', '\f'},
                                                     {u'v', '\v'}, {u'\\', '\\'}, {u'\'', '\''}, {u'"', '"'},
                                                     {u'?', '?'}};
        if (const auto it = simple.constFind(e.unicode()); it != simple.cend()) {
            add(QByteArray(1, *it));
        } else if (e == u'x' || e == u'u' || e == u'U') {
            int count = 0;
            const char32_t value = hex(e == u'x' ? 2 : e == u'u' ? 4 : 8, count);
            if (count == 0)
                add(QStringLiteral("\\%1").arg(e).toUtf8()); // no digit: as written
            else if (e == u'x' || value == 0)
                addByte(value);
            else
                add(QString::fromUcs4(&value, 1).toUtf8());
        } else if (e == u'c' && m_at + 1 < m_text.size() && m_text.at(m_at + 1) != u'\'') {
            // A control character: \cA is U+0001, \c? is DEL.
            const char16_t letter = m_text.at(++m_at).toUpper().unicode();
            addByte(letter == u'?' ? 0x7f : letter & 0x1f);
        } else if (e >= u'0' && e <= u'7') {
            uint value = uint(e.unicode() - '0');
            for (int n = 1; n < 3 && m_at + 1 < m_text.size() && m_text.at(m_at + 1) >= u'0' &&
                            m_text.at(m_at + 1) <= u'7';
                 ++n)
                value = value * 8 + uint(m_text.at(++m_at).unicode() - '0');
            addByte(value & 0xff);
        } else {
            add(QStringLiteral("\\%1").arg(e).toUtf8()); // an escape bash does not know keeps its backslash
        }
    }

    void add(QByteArrayView more)
    {
        if (!m_ended)
            m_bytes += more;
    }

    void addByte(uint value)
    {
        m_ended = m_ended || value == 0;
        add(QByteArray(1, char(value)));
    }

    // Up to `most` hex digits after the escape; how many were read goes to `count`.
    char32_t hex(int most, int& count)
    {
        char32_t value = 0;
        for (count = 0; count < most && m_at + 1 < m_text.size() && isHexDigit(m_text.at(m_at + 1)); ++count)
            value = value * 16 + QStringView(m_text).sliced(++m_at, 1).toUInt(nullptr, 16);
        return value;
    }

    const QString& m_text;
    qsizetype& m_at;
    QByteArray m_bytes; // \xHH and octal escapes give bytes: UTF-8 may be spelt out
    bool m_ended = false;
};

// "…" from the opening quote to the closing one, as a POSIX shell reads it:
// a backslash escapes only $ ` " \ and a line break; false when it does not end.
bool doubleQuoted(const QString& text, qsizetype& i, QString& word, QStringList& literal)
{
    for (++i; i < text.size(); ++i) {
        const QChar d = text.at(i);
        if (d == u'"')
            return true;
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
    return false;
}

bool splitPosix(const QString& text, QStringList& words, QStringList& literal)
{
    QString word;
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
            const qsizetype close = text.indexOf(u'\'', i + 1);
            if (close < 0)
                return false;
            word += text.mid(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == u'#' && !inWord) {
            // A comment, to the end of the line.
            while (i + 1 < text.size() && text.at(i + 1) != u'\n')
                ++i;
        } else if (c == u'$' && i + 1 < text.size() && text.at(i + 1) == u'"') {
            // $"…" is "…" translated for the locale: as written.
            ++i;
            inWord = true;
            if (!doubleQuoted(text, i, word, literal))
                return false;
        } else if (c == u'$' && i + 1 < text.size() && text.at(i + 1) == u'\'') {
            i += 2;
            if (!AnsiQuoted(text, i).read(word))
                return false;
            inWord = true;
        } else if (c == u'"') {
            inWord = true;
            if (!doubleQuoted(text, i, word, literal))
                return false;
        } else {
            noteExpansion(text, i, literal);
            word += c;
            inWord = true;
        }
    }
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
        if (c == u'"') {
            quoted = !quoted;
            line += c;
        } else if (c == u'^' && !quoted && i + 1 < text.size()) {
            qsizetype next = i + 1;
            if (text.at(next) == u'\r' && next + 1 < text.size() && text.at(next + 1) == u'\n')
                ++next;
            if (text.at(next) == u'\n') {
                // A continuation; a line break right after it is kept as one.
                if (next + 1 < text.size() && (text.at(next + 1) == u'\n' || text.at(next + 1) == u'\r')) {
                    line += QLatin1Char('\n');
                    next += text.at(next + 1) == u'\r' && next + 2 < text.size() ? 2 : 1;
                }
                i = next;
            } else {
                line += text.at(next);
                i = next;
            }
        } else if (c == u'\n' || c == u'\r') {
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
        words << word;
    }
    return true;
}

// Whether the text was written for Windows cmd: only what a POSIX shell's
// text would not hold — a caret before a double quote, a line end or one of
// cmd's special characters — and never with a backslash continuation, $'…'
// or a word in single quotes (cmd has no single quotes: a word that opens
// with one and closes it is POSIX quoting). A caret elsewhere
// (https://h/a^b), or inside single quotes, is an ordinary character.
bool isWindowsForm(const QString& text)
{
    if (text.contains(QLatin1String("\\\n")) || text.contains(QLatin1String("\\\r\n")) ||
        text.contains(QLatin1String("$'")))
        return false;
    bool caret = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\'' && (i == 0 || isBlank(text.at(i - 1))) && text.indexOf(u'\'', i + 1) > 0)
            return false;
        if (c == u'^' && i + 1 < text.size()) {
            caret = caret || QStringView(u"\"\r\n^&|<>%").contains(text.at(i + 1));
            ++i;
        }
    }
    return caret;
}

} // namespace

bool splitCommand(const QString& text, QStringList& words, QStringList& literal)
{
    words.clear();
    if (isWindowsForm(text))
        return splitWindows(text, words);
    return splitPosix(text, words, literal);
}

} // namespace brontel::curl
