#include "core/json/JsonStream.h"

#include "core/json/JsonText.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace brontel::json {

using text::appendEscaped;
using text::codePointLess;
using text::decodedString;
using text::utf8Text;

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
