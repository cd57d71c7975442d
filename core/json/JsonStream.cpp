#include "core/json/JsonStream.h"

#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <limits>
#include <vector>

namespace brontel::json {

namespace {

// Qt's parser refuses deeper nesting.
constexpr int kMostDepth = 1024;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

char hexDigit(uint value)
{
    return char(value < 10 ? '0' + value : 'a' + value - 10);
}

// UTF-8 as UTF-16, a U+FEFF at the start kept: it is part of a string here,
// not a byte-order mark (QString::fromUtf8 drops it).
QString utf8Text(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xef\xbb\xbf"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return QString(decoder.decode(bytes));
}

// The text of a string with escapes (between its quotes), as UTF-16.
QString decodedString(QByteArrayView raw)
{
    QString text;
    text.reserve(raw.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\')
            continue;
        text += utf8Text(raw.sliced(run, i - run));
        const char escape = raw[++i];
        switch (escape) {
        case 'b':
            text += QChar(u'\b');
            break;
        case 'f':
            text += QChar(u'\f');
            break;
        case 'n':
            text += QChar(u'\n');
            break;
        case 'r':
            text += QChar(u'\r');
            break;
        case 't':
            text += QChar(u'\t');
            break;
        case 'u': {
            uint unit = 0;
            for (int k = 1; k <= 4; ++k)
                unit = unit * 16 + uint(hexValue(raw[i + k]));
            text += QChar(char16_t(unit));
            i += 4;
            break;
        }
        default: // " \ /, and any other byte, which Qt takes as it is
            text += QChar(char16_t(static_cast<unsigned char>(escape)));
            break;
        }
        run = i + 1;
    }
    text += utf8Text(raw.sliced(run));
    return text;
}

// The next code point of `text` at `at`: a surrogate pair as one, a lone
// surrogate as its own value.
char32_t codePointAt(QStringView text, qsizetype& at)
{
    const QChar c = text.at(at++);
    if (c.isHighSurrogate() && at < text.size() && text.at(at).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(at++));
    return c.unicode();
}

bool codePointLess(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t x = codePointAt(a, i);
        const char32_t y = codePointAt(b, j);
        if (x != y)
            return x < y;
    }
    return i == a.size() && j < b.size();
}

// A string as Qt writes it: '"', '\' and control characters escaped, the
// rest as UTF-8, a lone surrogate as \uXXXX.
void appendEscaped(QByteArray& out, QStringView text)
{
    qsizetype run = 0; // start of the characters written as they are
    const auto flush = [&](qsizetype to) {
        if (to > run)
            out += text.sliced(run, to - run).toUtf8();
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u >= 0x20 && u != '"' && u != '\\' && !QChar::isSurrogate(u))
            continue;
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        flush(i);
        run = i + 1;
        out += '\\';
        switch (u) {
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        case '\b':
            out += 'b';
            break;
        case '\f':
            out += 'f';
            break;
        case '\n':
            out += 'n';
            break;
        case '\r':
            out += 'r';
            break;
        case '\t':
            out += 't';
            break;
        default: // other control characters and lone surrogates
            out += 'u';
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hexDigit((u >> shift) & 0xf);
        }
    }
    flush(text.size());
}

} // namespace

// Reads the text once into a flat list of nodes. Nothing is decoded but the
// keys the writer sorts by.
class Document::Parser
{
public:
    Parser(QByteArrayView text, QList<Node>& nodes, const std::function<bool()>& stopped)
        : m_text(text), m_nodes(nodes), m_stopped(stopped)
    {}

    qint32 document()
    {
        if (m_text.startsWith("\xef\xbb\xbf"))
            m_at = 3;
        space();
        if (m_at >= m_text.size() || (m_text[m_at] != '{' && m_text[m_at] != '['))
            return -1;
        const qint32 root = value(0);
        space();
        return root >= 0 && m_at == m_text.size() ? root : -1;
    }

private:
    bool at(char c) const { return m_at < m_text.size() && m_text[m_at] == c; }

    void space()
    {
        while (m_at < m_text.size() && isSpace(m_text[m_at]))
            ++m_at;
    }

    qint32 add(Kind kind, qsizetype start)
    {
        Node node;
        node.kind = kind;
        node.start = qint32(start);
        m_nodes.append(node);
        return qint32(m_nodes.size() - 1);
    }

    qint32 value(int depth)
    {
        if (m_at >= m_text.size() || (m_at >= m_nextCheck && isStopped()))
            return -1;
        switch (m_text[m_at]) {
        case '{':
        case '[':
            return container(depth + 1);
        case '"':
            return string();
        case 't':
            return literal("true");
        case 'f':
            return literal("false");
        case 'n':
            return literal("null");
        default:
            return number();
        }
    }

    qint32 container(int depth)
    {
        if (depth > kMostDepth)
            return -1;
        const bool isObject = m_text[m_at] == '{';
        const char close = isObject ? '}' : ']';
        const qint32 self = add(isObject ? Kind::Object : Kind::Array, m_at);
        ++m_at;
        space();
        qint32 last = -1;
        const auto link = [&](qint32 child) {
            if (last < 0)
                m_nodes[self].first = child;
            else
                m_nodes[last].next = child;
            last = child;
        };
        if (!at(close)) {
            for (;;) {
                space();
                if (isObject) {
                    if (!at('"'))
                        return -1;
                    const qint32 key = string();
                    if (key < 0)
                        return -1;
                    link(key);
                    space();
                    if (!at(':'))
                        return -1;
                    ++m_at;
                    space();
                }
                const qint32 child = value(depth);
                if (child < 0)
                    return -1;
                link(child);
                space();
                if (at(close))
                    break;
                if (!at(','))
                    return -1;
                ++m_at;
            }
        }
        ++m_at;
        m_nodes[self].end = qint32(m_at);
        return self;
    }

    // A UTF-8 sequence that starts at m_at with `lead`, checked as Qt's
    // decoder checks it (no overlong forms, no surrogates, at most U+10FFFF).
    bool utf8(unsigned char lead)
    {
        int more = 0;
        uint min = 0;
        uint code = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, min = 0x80, code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, min = 0x800, code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, min = 0x10000, code = lead & 0x07;
        } else {
            return false;
        }
        for (int k = 0; k < more; ++k) {
            if (m_at >= m_text.size())
                return false;
            const auto c = static_cast<unsigned char>(m_text[m_at++]);
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3F);
        }
        return code >= min && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF);
    }

    qint32 string()
    {
        const qint32 self = add(Kind::String, m_at);
        bool escaped = false;
        ++m_at; // the opening quote
        for (;;) {
            if (m_at >= m_text.size())
                return -1;
            const auto c = static_cast<unsigned char>(m_text[m_at++]);
            if (c == '"')
                break;
            if (c < 0x20) {
                escaped = true; // Qt takes it, and writes it escaped
                continue;
            }
            if (c >= 0x80) {
                if (!utf8(c))
                    return -1;
                continue;
            }
            if (c != '\\')
                continue;
            escaped = true;
            if (m_at >= m_text.size())
                return -1;
            const char escape = m_text[m_at++];
            // Qt takes an escape it does not know as the byte after the
            // backslash; only \u needs its four hex digits.
            if (escape == 'u') {
                for (int k = 0; k < 4; ++k, ++m_at) {
                    if (m_at >= m_text.size() || hexValue(m_text[m_at]) < 0)
                        return -1;
                }
            }
        }
        m_nodes[self].end = qint32(m_at);
        m_nodes[self].escaped = escaped;
        return self;
    }

    qint32 literal(QByteArrayView word)
    {
        if (!m_text.sliced(m_at).startsWith(word))
            return -1;
        const qint32 self = add(Kind::Scalar, m_at);
        m_at += word.size();
        m_nodes[self].end = qint32(m_at);
        return self;
    }

    bool digits()
    {
        const qsizetype from = m_at;
        while (m_at < m_text.size() && isDigit(m_text[m_at]))
            ++m_at;
        return m_at > from;
    }

    // A number as Qt reads one: the characters of its grammar (digits after
    // the point or the exponent may be missing, a leading zero ends the
    // integer part), then whatever Qt's conversion accepts.
    qint32 number()
    {
        const qsizetype start = m_at;
        bool isInt = true;
        bool complete = true; // every part of the grammar has its digits
        if (at('-'))
            ++m_at;
        if (at('0'))
            ++m_at;
        else
            complete = digits();
        if (at('.')) {
            ++m_at;
            isInt = !digits();
            complete = complete && !isInt;
        }
        if (at('e') || at('E')) {
            isInt = false;
            complete = false; // the exponent may overflow: converted below
            ++m_at;
            if (at('+') || at('-'))
                ++m_at;
            digits();
        }
        // A short number converts: at most 18 characters neither overflow
        // nor underflow a double. Anything else is left to Qt's conversion,
        // as Qt's parser does (a long fraction can be out of a double's
        // range, 1e400 or 1e-400 written out).
        if (!complete || m_at - start > 18) {
            const QByteArray number = QByteArray::fromRawData(m_text.data() + start, m_at - start);
            bool ok = false;
            if (isInt)
                number.toLongLong(&ok);
            if (!ok)
                number.toDouble(&ok);
            if (!ok)
                return -1;
        }
        const qint32 self = add(Kind::Scalar, start);
        m_nodes[self].end = qint32(m_at);
        return self;
    }

    // Looked at once every kCheckBytes of text.
    bool isStopped()
    {
        m_nextCheck = m_at + kCheckBytes;
        return m_stopped && m_stopped();
    }

    static constexpr qsizetype kCheckBytes = 256 * 1024;
    QByteArrayView m_text;
    QList<Node>& m_nodes;
    const std::function<bool()>& m_stopped;
    qsizetype m_at = 0;
    qsizetype m_nextCheck = kCheckBytes;
};

bool mayBeDocument(QByteArrayView head)
{
    const QByteArrayView mark("\xef\xbb\xbf");
    qsizetype at = 0;
    if (mark.startsWith(head.first(std::min(head.size(), mark.size()))))
        at = std::min(head.size(), mark.size());
    while (at < head.size() && isSpace(head[at]))
        ++at;
    return at == head.size() || head[at] == '{' || head[at] == '[';
}

bool Document::parse(QByteArrayView body, const std::function<bool()>& stopped)
{
    m_text = body;
    m_nodes.clear();
    m_root = -1;
    if (body.size() >= std::numeric_limits<qint32>::max())
        return false;
    // About a node per 6 bytes of typical JSON: reserved, not touched, so the
    // list never grows by copying.
    m_nodes.reserve(body.size() / 5 + 16);
    m_root = Parser(body, m_nodes, stopped).document();
    if (m_root < 0)
        m_nodes = QList<Node>();
    return m_root >= 0;
}

class Writer
{
public:
    using Node = Document::Node;
    using Kind = Document::Kind;

    Writer(const Document& doc, qsizetype pieceBytes, const std::function<bool(QByteArray)>& sink)
        : m_doc(doc), m_pieceBytes(pieceBytes), m_sink(sink)
    {}

    bool run()
    {
        value(m_doc.m_root, 0);
        m_out += '\n';
        return flush(true);
    }

private:
    const Node& node(qint32 i) const { return m_doc.m_nodes.at(i); }
    QByteArrayView raw(const Node& n) const { return m_doc.m_text.sliced(n.start, n.end - n.start); }
    void indent(int depth) { m_out.append(4 * depth, ' '); }

    // A key's text between its quotes.
    QByteArrayView inner(const Node& n) const { return raw(n).sliced(1).chopped(1); }

    void string(const Node& n)
    {
        if (!n.escaped) {
            m_out += raw(n);
            return;
        }
        quoted(decodedString(inner(n)));
    }

    void quoted(const QString& text)
    {
        m_out += '"';
        appendEscaped(m_out, text);
        m_out += '"';
    }

    void value(qint32 i, int depth)
    {
        if (m_stopped)
            return;
        const Node& n = node(i);
        switch (n.kind) {
        case Kind::Scalar:
            m_out += raw(n);
            break;
        case Kind::String:
            string(n);
            break;
        case Kind::Array:
            array(n, depth);
            break;
        case Kind::Object:
            object(n, depth);
            break;
        }
    }

    void array(const Node& n, int depth)
    {
        m_out += "[\n";
        for (qint32 child = n.first; child >= 0 && !m_stopped; child = node(child).next) {
            indent(depth + 1);
            value(child, depth + 1);
            m_out += node(child).next >= 0 ? ",\n" : "\n";
            flush(false);
        }
        indent(depth);
        m_out += ']';
    }

    void object(const Node& n, int depth)
    {
        struct Member
        {
            QByteArrayView key; // between the quotes, as it came
            QString text;       // the key, when some key of the object has escapes
            bool escaped;
            qint32 keyNode;
            qint32 value;
        };
        std::vector<Member> members;
        bool anyEscaped = false;
        for (qint32 k = n.first; k >= 0; k = node(node(k).next).next) {
            members.push_back({inner(node(k)), QString(), node(k).escaped, k, node(k).next});
            anyEscaped = anyEscaped || node(k).escaped;
        }
        // Sorted by key as Qt keeps them; members with the same key stay in
        // the order they came. Qt keeps a key that came without escapes as
        // UTF-8 and compares two of those by their bytes, one with escapes
        // as UTF-16 and two of those by code units, and one of each by code
        // points (a lone surrogate counting as its value).
        if (anyEscaped) {
            for (Member& member : members)
                member.text = member.escaped ? decodedString(member.key) : utf8Text(member.key);
            std::stable_sort(members.begin(), members.end(), [](const Member& a, const Member& b) {
                if (a.escaped != b.escaped)
                    return codePointLess(a.text, b.text);
                return a.escaped ? a.text < b.text : a.key < b.key;
            });
        } else {
            std::stable_sort(members.begin(), members.end(),
                             [](const Member& a, const Member& b) { return a.key < b.key; });
        }
        m_out += "{\n";
        for (std::size_t m = 0; m < members.size() && !m_stopped; ++m) {
            indent(depth + 1);
            if (members[m].escaped)
                quoted(members[m].text); // decoded for sorting already
            else
                string(node(members[m].keyNode));
            m_out += ": ";
            value(members[m].value, depth + 1);
            m_out += m + 1 < members.size() ? ",\n" : "\n";
            flush(false);
        }
        indent(depth);
        m_out += '}';
    }

    // Hands over whole lines once enough text has gathered (all of it at the end).
    bool flush(bool all)
    {
        if (m_stopped)
            return false;
        if (!all && m_out.size() < m_pieceBytes)
            return true;
        const qsizetype cut = all ? m_out.size() : m_out.lastIndexOf('\n') + 1;
        if (cut <= 0)
            return true;
        QByteArray piece = m_out.left(cut);
        m_out.remove(0, cut);
        if (!m_sink(std::move(piece)))
            m_stopped = true;
        return !m_stopped;
    }

    const Document& m_doc;
    qsizetype m_pieceBytes;
    const std::function<bool(QByteArray)>& m_sink;
    QByteArray m_out;
    bool m_stopped = false;
};

bool Document::writeIndented(qsizetype pieceBytes, const std::function<bool(QByteArray)>& sink) const
{
    if (m_root < 0)
        return false;
    return Writer(*this, pieceBytes, sink).run();
}

std::optional<QByteArray> indented(QByteArrayView body)
{
    Document doc;
    if (!doc.parse(body))
        return std::nullopt;
    QByteArray text;
    doc.writeIndented(qsizetype(1) << 62, [&text](QByteArray piece) {
        text += piece;
        return true;
    });
    return text;
}

} // namespace brontel::json
