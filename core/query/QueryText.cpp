/*
 * Turns key and value rows into query text and back, keeping no state between calls. join() and
 * split() pass keys and values through encoded() and decoded(), which mirror each other.
 * onTheWire() leaves the remaining percent-encoding to QUrl.
 */
#include "core/query/QueryText.h"

#include <QStringList>
#include <QUrl>

namespace brontel::query {

namespace {

QString encoded(QString text, bool key)
{
    text.replace(QLatin1Char('&'), QLatin1String("%26"));
    text.replace(QLatin1Char('#'), QLatin1String("%23"));
    text.replace(QLatin1Char('+'), QLatin1String("%2B"));
    if (key)
        text.replace(QLatin1Char('='), QLatin1String("%3D"));
    return text;
}

QString decoded(QString text, bool key)
{
    // No replacement here yields a "%", so nothing is decoded twice: "%2526" stays as it is.
    if (key)
        text.replace(QLatin1String("%3D"), QLatin1String("="));
    text.replace(QLatin1String("%2B"), QLatin1String("+"));
    text.replace(QLatin1String("%23"), QLatin1String("#"));
    text.replace(QLatin1String("%26"), QLatin1String("&"));
    return text;
}

} // namespace

QString join(const QList<Pair>& rows)
{
    QStringList pairs;
    for (const Pair& row : rows) {
        const QString key = row.first.trimmed();
        if (key.isEmpty())
            continue;
        // The two-string arg() fills both places in one pass, so a "%2" typed in a key is not
        // taken for a place.
        pairs << QStringLiteral("%1=%2").arg(encoded(key, true), encoded(row.second.trimmed(), false));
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
            rows.append({decoded(part, true), QString()});
        else
            rows.append({decoded(part.left(eq), true), decoded(part.mid(eq + 1), false)});
    }
    return rows;
}

QString onTheWire(const QString& text)
{
    if (text.isEmpty())
        return QString();
    // The host is only there to make a URL that parses; a bare "#" in the text would end the
    // query.
    return QUrl(QStringLiteral("http://h/?") + text, QUrl::TolerantMode).query(QUrl::FullyEncoded);
}

} // namespace brontel::query
