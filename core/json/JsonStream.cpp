#include "core/json/JsonStream.h"

#include "core/json/JsonText.h"

#include <QString>

#include <algorithm>
#include <limits>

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
                    if (m_at >= m_text.size() || text::hexValue(m_text[m_at]) < 0)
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

} // namespace brontel::json
