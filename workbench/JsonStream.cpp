/*
 * Produces Qt's indented JSON text in steps instead of as one large string: writeIndented walks a
 * parsed document and hands pieces to a sink, while firstLines formats just the beginning of raw
 * bytes. Both rely on qtElements, which lets QJsonDocument format small groups of values and
 * shifts the result to the right nesting level. Writer gathers text and passes it on at line ends
 * until the sink returns false. FirstLines has Scanner check the whole text before asking it for
 * the children of a container, because that lookup does no checking of its own.
 */
#include "workbench/JsonStream.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cctype>
#include <cstring>

namespace brontel::json {

namespace {

// Containers of up to this many nodes in all are written by Qt in one go.
constexpr int kSmallNodes = 512;

// Counts the value and everything inside it against budget, one node each; object keys are not
// counted, so [1, 2, 3] costs 4. Counting stops as soon as the budget runs out, which makes
// turning down a huge container cheap. On success the caller can tell from budget how much was
// used, and Writer::array relies on that.
bool isSmall(const QJsonValue& value, int& budget)
{
    if (--budget < 0)
        return false;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        for (const QJsonValue& child : array) {
            if (!isSmall(child, budget))
                return false;
        }
    } else if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (!isSmall(it.value(), budget))
                return false;
        }
    }
    return true;
}

bool isSmall(const QJsonValue& value)
{
    // A value of 512 nodes still passes; one of 513 does not.
    int budget = kSmallNodes;
    return isSmall(value, budget);
}

// Qt's text for array elements at nesting level `depth` (as if they stood
// in an array at level depth - 1), separated by ",\n", no final break.
QByteArray qtElements(const QJsonArray& batch, int depth)
{
    // The batch must not be empty, since the cut assumes at least one element line. For [1, 2] Qt
    // gives 17 bytes; dropping 2 in front and 3 behind leaves the 12 bytes of the two element
    // lines.
    const QByteArray whole = QJsonDocument(batch).toJson(QJsonDocument::Indented);
    // "[\n" + elements at level 1 + "\n]\n"
    const QByteArray inner = whole.mid(2, whole.size() - 5);
    if (depth == 1)
        return inner;
    // The elements already have 4 spaces for level 1, so level 3 needs 8 more. Line breaks inside
    // JSON strings are escaped, so a '\n' found below is a real line end and no string content is
    // altered.
    const QByteArray extra(4 * (depth - 1), ' ');
    QByteArray shifted;
    shifted.reserve(inner.size() + inner.size() / 8);
    shifted += extra;
    qsizetype from = 0;
    for (qsizetype nl = inner.indexOf('\n'); nl >= 0; nl = inner.indexOf('\n', from)) {
        shifted += QByteArrayView(inner).sliced(from, nl + 1 - from);
        shifted += extra;
        from = nl + 1;
    }
    shifted += QByteArrayView(inner).sliced(from);
    return shifted;
}

// Lets Qt do the escaping, so that keys look as in its own output. The quotes are left for the
// caller to add: {"a":null} has 10 bytes, and taking off 2 in front and 7 behind leaves the a.
QByteArray escapedKey(const QString& key)
{
    const QByteArray compact =
        QJsonDocument(QJsonObject{{key, QJsonValue::Null}}).toJson(QJsonDocument::Compact);
    // {"key":null}
    return compact.mid(2, compact.size() - 2 - 7);
}

// Passes small parts to Qt and opens large containers itself. Text gathers in m_out and leaves
// through flush(). Once the sink returns false, m_stopped stays set: the loops end, and closing
// brackets still added to m_out are not handed over.
class Writer
{
public:
    Writer(qsizetype pieceBytes, const std::function<bool(QByteArray)>& sink)
        : m_pieceBytes(pieceBytes), m_sink(sink)
    {}

    bool document(const QJsonDocument& doc)
    {
        if (doc.isArray())
            array(doc.array(), 0);
        else
            object(doc.object(), 0);
        m_out += '\n';
        return flush(true);
    }

private:
    void indent(int depth) { m_out.append(4 * depth, ' '); }

    // A value standing after "key": or an indentation, at level `depth`.
    void value(const QJsonValue& v, int depth)
    {
        if (v.isArray() && !isSmall(v)) {
            array(v.toArray(), depth);
        } else if (v.isObject() && !isSmall(v)) {
            object(v.toObject(), depth);
        } else {
            // qtElements indents the first line too, but the caller has already written the
            // indentation or the key, so those spaces are cut off again; at depth 2 that is 8.
            m_out += qtElements(QJsonArray{v}, depth).mid(4 * depth);
        }
    }

    void array(const QJsonArray& a, int depth)
    {
        m_out += "[\n";
        QJsonArray batch;
        int batchNodes = 0;
        // Qt puts the separators between the elements of a batch; the one after it depends on
        // whether more children follow, which last tells.
        const auto writeBatch = [&](bool last) {
            if (batch.isEmpty())
                return;
            m_out += qtElements(batch, depth + 1);
            m_out += last ? "\n" : ",\n";
            batch = QJsonArray();
            batchNodes = 0;
            flush(false);
        };
        for (qsizetype i = 0; i < a.size() && !m_stopped; ++i) {
            const QJsonValue child = a.at(i);
            const bool last = i == a.size() - 1;
            // The child gets what the batch has left. With 200 nodes in the batch 312 remain; a
            // child of 10 leaves 302, so batchNodes becomes 210. From 256 on the batch is written
            // out.
            int budget = kSmallNodes - batchNodes;
            if (isSmall(child, budget)) {
                batch.append(child);
                batchNodes = kSmallNodes - budget;
                if (last || batchNodes >= kSmallNodes / 2)
                    writeBatch(last);
                continue;
            }
            // The child did not fit. The batch goes out first to keep the order; value() then
            // judges the child with a fresh budget, so Qt may still write it in one go.
            writeBatch(false);
            indent(depth + 1);
            value(child, depth + 1);
            m_out += last ? "\n" : ",\n";
            flush(false);
        }
        indent(depth);
        m_out += ']';
    }

    void object(const QJsonObject& o, int depth)
    {
        m_out += "{\n";
        for (auto it = o.constBegin(); it != o.constEnd() && !m_stopped; ++it) {
            indent(depth + 1);
            m_out += '"';
            m_out += escapedKey(it.key());
            m_out += "\": ";
            value(it.value(), depth + 1);
            m_out += std::next(it) == o.constEnd() ? "\n" : ",\n";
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
        // Cutting after the last line break keeps an unfinished line in m_out for later.
        // m_pieceBytes is a threshold, not a maximum: a piece can be larger, and the final one
        // smaller.
        const qsizetype cut = all ? m_out.size() : m_out.lastIndexOf('\n') + 1;
        if (cut <= 0)
            return true;
        QByteArray piece = m_out.left(cut);
        m_out.remove(0, cut);
        if (!m_sink(std::move(piece)))
            m_stopped = true;
        return !m_stopped;
    }

    qsizetype m_pieceBytes;
    // A reference, so the function must outlive the writer; writeIndented uses both within one
    // call.
    const std::function<bool(QByteArray)>& m_sink;
    QByteArray m_out;
    bool m_stopped = false;
};

} // namespace

namespace {

// A JSON syntax checker over raw bytes that can also tell where the children
// of a container lie. It builds nothing.
class Scanner
{
public:
    explicit Scanner(QByteArrayView text) : m_text(text) {}

    // Whether the whole text is one JSON object or array and nothing else.
    bool document()
    {
        m_at = 0;
        space();
        if (m_at >= m_text.size() || (m_text[m_at] != '{' && m_text[m_at] != '['))
            return false;
        if (!value(0))
            return false;
        space();
        return m_at == m_text.size();
    }

    // The children of the (checked) container that starts at `from`: for an
    // array the element texts, for an object the key and value texts in turn.
    QList<QByteArrayView> children(qsizetype from)
    {
        // The results of string() and value() are ignored and there are no bounds tests here, so
        // document() must have accepted the text first. {"a": [1], "b": 2} yields "a", [1], "b"
        // and 2, with the quotes kept. The views point into the scanned text.
        QList<QByteArrayView> out;
        const bool isObject = m_text[from] == '{';
        m_at = from + 1;
        space();
        if (m_text[m_at] == ']' || m_text[m_at] == '}')
            return out;
        for (;;) {
            space();
            if (isObject) {
                const qsizetype keyStart = m_at;
                string();
                out.append(m_text.sliced(keyStart, m_at - keyStart));
                space();
                ++m_at; // the colon
                space();
            }
            const qsizetype start = m_at;
            // Restarting at depth 0 cannot hit the depth limit: counted from here, the nesting is
            // no deeper than document() has already allowed.
            value(0);
            out.append(m_text.sliced(start, m_at - start));
            space();
            // Steps over the comma or the closing bracket; the bracket ends the list.
            if (m_text[m_at++] != ',')
                return out;
        }
    }

private:
    bool at(char c) const { return m_at < m_text.size() && m_text[m_at] == c; }

    void space()
    {
        while (m_at < m_text.size() &&
               (m_text[m_at] == ' ' || m_text[m_at] == '\n' || m_text[m_at] == '\r' || m_text[m_at] == '\t'))
            ++m_at;
    }

    bool value(int depth)
    {
        // The depth limit caps the recursion through container(), so extremely nested input is
        // refused instead of exhausting the stack.
        if (m_at >= m_text.size() || depth > 1000)
            return false;
        switch (m_text[m_at]) {
        case '{':
        case '[':
            return container(depth);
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

    bool container(int depth)
    {
        const bool isObject = m_text[m_at] == '{';
        const char close = isObject ? '}' : ']';
        ++m_at;
        space();
        if (at(close)) {
            ++m_at;
            return true;
        }
        // A comma must be followed by another child: in [1,] value() meets the bracket, number()
        // finds no digit and the text is refused.
        for (;;) {
            space();
            if (isObject) {
                if (!at('"') || !string())
                    return false;
                space();
                if (!at(':'))
                    return false;
                ++m_at;
                space();
            }
            if (!value(depth + 1))
                return false;
            space();
            if (at(close)) {
                ++m_at;
                return true;
            }
            if (!at(','))
                return false;
            ++m_at;
        }
    }

    bool string()
    {
        ++m_at; // the opening quote
        while (m_at < m_text.size()) {
            // Unsigned, so that the bytes of non-ASCII UTF-8 characters do not compare below 0x20,
            // where raw control characters are refused.
            const auto c = static_cast<unsigned char>(m_text[m_at++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false;
            if (c != '\\')
                continue;
            if (m_at >= m_text.size())
                return false;
            // After u four hex digits must follow. strchr also matches the terminating zero of its
            // string, hence the separate test for a zero byte.
            const char escape = m_text[m_at++];
            if (escape == 'u') {
                for (int i = 0; i < 4; ++i, ++m_at) {
                    if (m_at >= m_text.size() || !std::isxdigit(static_cast<unsigned char>(m_text[m_at])))
                        return false;
                }
            } else if (escape == '\0' || !std::strchr("\"\\/bfnrt", escape)) {
                return false;
            }
        }
        return false;
    }

    bool literal(QByteArrayView word)
    {
        // A word cut off by the end of the text, such as tru, compares unequal instead of being
        // read past the end.
        if (m_text.sliced(m_at).first(std::min(word.size(), m_text.size() - m_at)) != word)
            return false;
        m_at += word.size();
        return true;
    }

    bool digits()
    {
        const qsizetype from = m_at;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
            ++m_at;
        return m_at > from;
    }

    // A part that is begun needs at least one digit: a lone minus, "1." and "1e" are refused.
    bool number()
    {
        if (at('-'))
            ++m_at;
        if (!digits())
            return false;
        if (at('.')) {
            ++m_at;
            if (!digits())
                return false;
        }
        if (at('e') || at('E')) {
            ++m_at;
            if (at('+') || at('-'))
                ++m_at;
            if (!digits())
                return false;
        }
        return true;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// Raw values up to this size are formatted by Qt in one go.
constexpr qsizetype kSmallRaw = 16 * 1024;

// Formats the start of raw JSON without building a document for the whole. A true result from its
// methods does not mean finished, since stopping at m_maxLines also returns true; false makes
// run() return nothing.
class FirstLines
{
public:
    FirstLines(QByteArrayView body, int maxLines) : m_scanner(body), m_body(body), m_maxLines(maxLines) {}

    QByteArray run()
    {
        if (!m_scanner.document())
            return QByteArray();
        qsizetype start = 0;
        // document() has found a bracket after the white space, so this loop ends inside the text.
        while (std::isspace(static_cast<unsigned char>(m_body[start])))
            ++start;
        if (!container(m_body.sliced(start), 0))
            return QByteArray();
        // Drops an unfinished last line. The result can have more than m_maxLines lines, since a
        // small value is appended whole even if it crosses the limit.
        return m_out.left(m_out.lastIndexOf('\n') + 1);
    }

private:
    bool full() const { return m_lines >= m_maxLines; }

    void append(QByteArrayView text)
    {
        m_out += text;
        m_lines += text.count('\n');
    }

    // Qt's text of one raw value standing at level `depth`, without indentation.
    bool small(QByteArrayView raw, int depth)
    {
        QJsonParseError error;
        // The brackets let a scalar be parsed as a document and give qtElements the one-element
        // array it needs. If Qt refuses what the scanner let through, no text is returned at all.
        const QJsonDocument doc = QJsonDocument::fromJson("[" + raw.toByteArray() + "]", &error);
        if (error.error != QJsonParseError::NoError)
            return false;
        append(qtElements(doc.array(), depth).mid(4 * depth));
        return true;
    }

    bool value(QByteArrayView raw, int depth)
    {
        // A scalar has no children to split it by, so it goes to Qt whatever its size.
        if (raw.size() <= kSmallRaw || (raw[0] != '{' && raw[0] != '['))
            return small(raw, depth);
        return container(raw, depth);
    }

    // Writes the container's text until enough lines are there. Each child is
    // written with its separator, so what stands is the start of Qt's text.
    bool container(QByteArrayView raw, int depth)
    {
        // raw must be a view into m_body: the pointer difference is the offset at which children()
        // starts.
        const QList<QByteArrayView> parts = m_scanner.children(raw.data() - m_body.data());
        const QByteArray indent(4 * (depth + 1), ' ');
        if (raw[0] == '[') {
            append("[\n");
            for (qsizetype i = 0; i < parts.size(); ++i) {
                if (full())
                    return true;
                append(indent);
                if (!value(parts.at(i), depth + 1))
                    return false;
                if (full())
                    return true; // the child may be unfinished: no separator after it
                append(i + 1 == parts.size() ? "\n" : ",\n");
            }
            close(']', depth);
            return true;
        }
        // Members stand in the order Qt keeps them: sorted by key.
        struct Member
        {
            QString key;
            QByteArrayView value;
        };
        QList<Member> members;
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
            const QJsonDocument key = QJsonDocument::fromJson("[" + parts.at(i).toByteArray() + "]");
            members.append({key.array().at(0).toString(), parts.at(i + 1)});
        }
        std::sort(members.begin(), members.end(),
                  [](const Member& a, const Member& b) { return a.key < b.key; });
        for (qsizetype i = 1; i < members.size(); ++i) {
            if (members.at(i).key == members.at(i - 1).key)
                return false; // which of the two Qt keeps is its own business
        }
        append("{\n");
        for (qsizetype i = 0; i < members.size(); ++i) {
            if (full())
                return true;
            append(indent);
            append(QByteArray("\"" + escapedKey(members.at(i).key) + "\": "));
            if (!value(members.at(i).value, depth + 1))
                return false;
            if (full())
                return true;
            append(i + 1 == members.size() ? "\n" : ",\n");
        }
        close('}', depth);
        return true;
    }

    void close(char bracket, int depth)
    {
        append(QByteArray(QByteArray(4 * depth, ' ') + bracket));
        // A nested container gets its line break with the separator its parent writes. The
        // outermost has no parent, and without this break run() would cut off its closing bracket.
        if (depth == 0)
            append("\n");
    }

    Scanner m_scanner;
    QByteArrayView m_body;
    int m_maxLines;
    // The number of line breaks in m_out. append() keeps it right, so text must not be added to
    // m_out directly.
    int m_lines = 0;
    QByteArray m_out;
};

} // namespace

// An empty result means that no beginning can be given: invalid JSON, a repeated key in an object
// that was opened here, or a value Qt refuses.
QByteArray firstLines(const QByteArray& body, int maxLines)
{
    return FirstLines(body, maxLines).run();
}

// Returns false if the sink asked to stop, after which it is not called again. Otherwise the
// pieces, joined in order, are the whole text.
bool writeIndented(const QJsonDocument& doc, qsizetype pieceBytes,
                   const std::function<bool(QByteArray)>& sink)
{
    Writer writer(pieceBytes, sink);
    return writer.document(doc);
}

} // namespace brontel::json
