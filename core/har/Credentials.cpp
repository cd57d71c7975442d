#include "core/har/Credentials.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace brontel::har {

namespace {

// The values of a HAR name/value list whose names carry credentials (or,
// for a cookie list, every value).
QJsonArray leftOut(const QJsonArray& list, bool every)
{
    QJsonArray out;
    for (const QJsonValue& value : list) {
        QJsonObject item = value.toObject();
        if (every || carriesCredentials(item.value(QLatin1String("name")).toString()))
            item.insert(QStringLiteral("value"), kLeftOut);
        out.append(item);
    }
    return out;
}

void leaveOutOf(QJsonObject& message)
{
    message.insert(QStringLiteral("headers"),
                   leftOut(message.value(QLatin1String("headers")).toArray(), false));
    message.insert(QStringLiteral("cookies"),
                   leftOut(message.value(QLatin1String("cookies")).toArray(), true));
    if (message.contains(QLatin1String("url")))
        message.insert(QStringLiteral("url"),
                       withoutPassword(message.value(QLatin1String("url")).toString()));
}

QString leaveOutOfLines(const QString& lines)
{
    QStringList out = lines.split(u'\n');
    for (QString& line : out) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && carriesCredentials(QStringView(line).left(colon).trimmed()))
            line = line.left(colon + 1) + u' ' + kLeftOut;
    }
    return out.join(u'\n');
}

} // namespace

bool carriesCredentials(QStringView name)
{
    for (const char* credential : {"authorization", "proxy-authorization", "cookie", "set-cookie"}) {
        if (name.compare(QLatin1String(credential), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void leaveOutCredentials(QJsonObject& entry)
{
    for (const char* part : {"request", "response"}) {
        QJsonObject message = entry.value(QLatin1String(part)).toObject();
        leaveOutOf(message);
        entry.insert(QLatin1String(part), message);
    }
    if (entry.contains(QLatin1String("_brontel"))) {
        QJsonObject editors = entry.value(QLatin1String("_brontel")).toObject();
        editors.insert(QStringLiteral("url"),
                       withoutPassword(editors.value(QLatin1String("url")).toString()));
        editors.insert(QStringLiteral("headers"),
                       leaveOutOfLines(editors.value(QLatin1String("headers")).toString()));
        entry.insert(QStringLiteral("_brontel"), editors);
    }
}

QString withoutLeftOut(const QString& lines, QStringList* names)
{
    if (!lines.contains(kLeftOut))
        return lines;
    QStringList kept;
    for (const QString& line : lines.split(u'\n')) {
        const qsizetype colon = line.indexOf(u':');
        if (colon > 0 && QStringView(line).mid(colon + 1).trimmed() == kLeftOut) {
            const QString name = line.left(colon).trimmed();
            if (names && !names->contains(name, Qt::CaseInsensitive))
                names->append(name);
            continue;
        }
        kept << line;
    }
    return kept.join(u'\n');
}

QString withoutPassword(const QString& url)
{
    // scheme://user:password@host: the user stays, as the request line's
    // URL keeps it.
    static const QRegularExpression userInfo(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*://[^/?#@:]*):[^/?#@]*@"));
    QString out = url;
    return out.replace(userInfo, QStringLiteral("\\1@"));
}

} // namespace brontel::har
