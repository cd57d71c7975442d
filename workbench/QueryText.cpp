/*
 * Turns parameter rows into query text and back; `split` keeps blank keys and outer spaces, which
 * `join` drops, so a round trip can change rows.
 */
#include "workbench/QueryText.h"

#include <QStringList>

namespace brontel::query {

QString join(const QList<Pair>& rows)
{
    QStringList pairs;
    for (const Pair& row : rows) {
        const QString key = row.first.trimmed();
        if (key.isEmpty())
            continue;
        // One `arg` call fills both places, so a key of "%2" with value "x" gives "%2=x".
        pairs << QStringLiteral("%1=%2").arg(key, row.second.trimmed());
    }
    return pairs.join(QLatin1Char('&'));
}

QList<Pair> split(const QString& text)
{
    QList<Pair> rows;
    const QStringList parts = text.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            rows.append({part, QString()});
        else
            rows.append({part.left(eq), part.mid(eq + 1)});
    }
    return rows;
}

} // namespace brontel::query
