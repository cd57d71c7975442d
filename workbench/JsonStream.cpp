#include "workbench/JsonStream.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace brontel::json {

namespace {

// Containers of up to this many nodes in all are written by Qt in one go.
constexpr int kSmallNodes = 512;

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
    int budget = kSmallNodes;
    return isSmall(value, budget);
}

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
    // Qt's text for array elements at nesting level `depth` (as if they stood
    // in an array at level depth - 1), separated by ",\n", no final break.
    QByteArray elements(const QJsonArray& batch, int depth) const
    {
        const QByteArray whole = QJsonDocument(batch).toJson(QJsonDocument::Indented);
        // "[\n" + elements at level 1 + "\n]\n"
        const QByteArray inner = whole.mid(2, whole.size() - 5);
        if (depth == 1)
            return inner;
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

    static QByteArray escapedKey(const QString& key)
    {
        const QByteArray compact =
            QJsonDocument(QJsonObject{{key, QJsonValue::Null}}).toJson(QJsonDocument::Compact);
        // {"key":null}
        return compact.mid(2, compact.size() - 2 - 7);
    }

    void indent(int depth) { m_out.append(4 * depth, ' '); }

    // A value standing after "key": or an indentation, at level `depth`.
    void value(const QJsonValue& v, int depth)
    {
        if (v.isArray() && !isSmall(v)) {
            array(v.toArray(), depth);
        } else if (v.isObject() && !isSmall(v)) {
            object(v.toObject(), depth);
        } else {
            m_out += elements(QJsonArray{v}, depth).mid(4 * depth);
        }
    }

    void array(const QJsonArray& a, int depth)
    {
        m_out += "[\n";
        QJsonArray batch;
        int batchNodes = 0;
        const auto writeBatch = [&](bool last) {
            if (batch.isEmpty())
                return;
            m_out += elements(batch, depth + 1);
            m_out += last ? "\n" : ",\n";
            batch = QJsonArray();
            batchNodes = 0;
            flush(false);
        };
        for (qsizetype i = 0; i < a.size() && !m_stopped; ++i) {
            const QJsonValue child = a.at(i);
            const bool last = i == a.size() - 1;
            int budget = kSmallNodes - batchNodes;
            if (isSmall(child, budget)) {
                batch.append(child);
                batchNodes = kSmallNodes - budget;
                if (last || batchNodes >= kSmallNodes / 2)
                    writeBatch(last);
                continue;
            }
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
    const std::function<bool(QByteArray)>& m_sink;
    QByteArray m_out;
    bool m_stopped = false;
};

} // namespace

bool writeIndented(const QJsonDocument& doc, qsizetype pieceBytes,
                   const std::function<bool(QByteArray)>& sink)
{
    Writer writer(pieceBytes, sink);
    return writer.document(doc);
}

} // namespace brontel::json
