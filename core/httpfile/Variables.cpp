/*
 * Turns the raw variables of a request file into finished values and puts values into the {{name}}
 * placeholders of a text. variables() merges the given values with the file's own and hands them
 * to a Filler, which works depth first and leaves each name it reaches either a value or a fault.
 * fill() reads that result: it looks for faults and growth first, and calls substitute() only when
 * the text passes. Filler builds its values with substitute() too, so both go by one placeholder
 * pattern.
 */
#include "core/httpfile/Variables.h"

#include "core/httpfile/HttpFile.h"

#include <QRegularExpression>
#include <QSet>

namespace brontel::httpfile {

namespace {

const QRegularExpression& placeholder()
{
    // Blanks may surround a name but not stand in it: "{{ host }}" gives host, while "{{a b}}" and
    // "{{}}" are plain text.
    static const QRegularExpression expression(QStringLiteral("\\{\\{\\s*([^{}\\s]+)\\s*\\}\\}"));
    return expression;
}

// Fills the variables one by one, each at most once, depth first: a name
// met again on the way down is a loop.
class Filler
{
public:
    Filler(QHash<QString, QString> raw, Variables& out) : m_raw(std::move(raw)), m_out(out) {}

    // In the order given: the fault of a loop lies in the first of its names.
    void fillAll(const QStringList& order)
    {
        for (const QString& name : order)
            resolve(name, 0);
    }

private:
    // Whether `name` is filled (or a fault) once this returns.
    void resolve(const QString& name, int depth)
    {
        // A finished name is skipped, so a shared variable is filled once and a name listed twice
        // in the order does no harm.
        if (m_out.values.contains(name) || m_out.faults.contains(name))
            return;
        if (m_onTheWay.contains(name)) {
            m_out.faults.insert(name, {VariableFault::Loop, name});
            return;
        }
        // Names of the order start at depth 0, so a chain met from its top may hold 65 names; the
        // 66th gets the fault and those above inherit it.
        if (depth > Variables::kDeepest) {
            m_out.faults.insert(name, {VariableFault::TooDeep, name});
            return;
        }
        m_onTheWay.insert(name);
        const VariableFault fault = fillValue(name, depth);
        m_onTheWay.remove(name);
        // A loop found below may have named this one already.
        if (m_out.faults.contains(name))
            return;
        if (fault)
            m_out.faults.insert(name, fault);
    }

    VariableFault fillValue(const QString& name, int depth)
    {
        const QString text = m_raw.value(name);
        // First every name it uses, and the size it comes to, before a
        // character of it is built.
        qsizetype size = text.size();
        QRegularExpressionMatchIterator matches = placeholder().globalMatch(text);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const QString used = match.captured(1);
            // An undefined name is no fault: it stays in the value as typed and counts with its
            // typed length.
            if (!m_raw.contains(used))
                continue;
            resolve(used, depth + 1);
            if (const auto fault = m_out.faults.constFind(used); fault != m_out.faults.cend())
                return fault.value();
            // With c = "1!", the text "{{c}}{{c}}" starts at 10 and comes to 10 - 3 - 3 = 4.
            size += m_out.values.value(used).size() - match.capturedLength();
            if (size > Variables::kLargestValue)
                return {VariableFault::TooLarge, name};
        }
        if (m_total + size > Variables::kLargestTotal)
            return {VariableFault::TooLarge, name};
        m_total += size;
        m_out.values.insert(name, substitute(text, m_out.values));
        return {};
    }

    QHash<QString, QString> m_raw;
    Variables& m_out;
    QSet<QString> m_onTheWay;
    qsizetype m_total = 0;
};

} // namespace

Variables variables(const File& file, const QHash<QString, QString>& given)
{
    QHash<QString, QString> raw = given;
    QStringList order = given.keys();
    // A QHash gives its keys in no fixed order; sorted, the same input blames the same variable
    // for a loop each time.
    std::sort(order.begin(), order.end());
    for (const auto& [name, value] : file.variables) {
        raw.insert(name, value);
        order.append(name);
    }
    Variables out;
    Filler(std::move(raw), out).fillAll(order);
    return out;
}

QString substitute(const QString& text, const QHash<QString, QString>& values, QStringList* undefined)
{
    QString out;
    qsizetype at = 0;
    // The text is walked once and inserted values are not searched again, so a {{name}} inside a
    // value stays.
    QRegularExpressionMatchIterator matches = placeholder().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        out += QStringView(text).mid(at, match.capturedStart() - at);
        const QString name = match.captured(1);
        if (values.contains(name)) {
            out += values.value(name);
        } else {
            out += match.captured(0);
            if (undefined && !undefined->contains(name))
                undefined->append(name);
        }
        at = match.capturedEnd();
    }
    return out + QStringView(text).mid(at);
}

QString fill(const QString& text, const Variables& variables, QStringList* undefined, VariableFault* fault)
{
    qsizetype growth = 0;
    QRegularExpressionMatchIterator matches = placeholder().globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(1);
        if (const auto found = variables.faults.constFind(name); found != variables.faults.cend()) {
            if (fault)
                *fault = found.value();
            return text;
        }
        // An undefined name falls back to its own placeholder, which makes its growth 0; a value
        // shorter than its placeholder makes it negative.
        growth += variables.values.value(name, match.captured(0)).size() - match.capturedLength();
        if (growth > Variables::kLargestTotal) {
            if (fault)
                *fault = {VariableFault::TooLarge, name};
            return text;
        }
    }
    return substitute(text, variables.values, undefined);
}

} // namespace brontel::httpfile
