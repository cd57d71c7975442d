#include "core/har/Editors.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>

namespace brontel::har {

namespace {

QJsonObject optionsJson(const RequestOptions& o)
{
    // The proxy's password stays out of the file: only the user is kept.
    return QJsonObject{{QStringLiteral("follow"), o.followRedirects},
                       {QStringLiteral("maxRedirects"), o.maxRedirects},
                       {QStringLiteral("httpsToHttp"), o.httpsToHttp},
                       {QStringLiteral("connectTimeoutMs"), o.connectTimeoutMs},
                       {QStringLiteral("totalTimeoutMs"), o.totalTimeoutMs},
                       {QStringLiteral("version"), int(o.version)},
                       {QStringLiteral("proxy"), int(o.proxy)},
                       {QStringLiteral("proxyUrl"), o.proxyUrl},
                       {QStringLiteral("proxyUser"), o.proxyUser.section(u':', 0, 0)},
                       {QStringLiteral("caFile"), o.caFile},
                       {QStringLiteral("certFile"), o.certFile},
                       {QStringLiteral("keyFile"), o.keyFile}};
}

RequestOptions optionsOf(const QJsonObject& o)
{
    RequestOptions options;
    options.followRedirects = o.value(QStringLiteral("follow")).toBool(true);
    options.maxRedirects = std::clamp(o.value(QStringLiteral("maxRedirects")).toInt(20), 0, 1000);
    options.httpsToHttp = o.value(QStringLiteral("httpsToHttp")).toBool();
    options.connectTimeoutMs = std::max<qint64>(0, o.value(QStringLiteral("connectTimeoutMs")).toInteger());
    options.totalTimeoutMs = std::max<qint64>(0, o.value(QStringLiteral("totalTimeoutMs")).toInteger());
    options.version = RequestOptions::Version(std::clamp(o.value(QStringLiteral("version")).toInt(), 0, 2));
    options.proxy = RequestOptions::Proxy(std::clamp(o.value(QStringLiteral("proxy")).toInt(), 0, 2));
    options.proxyUrl = o.value(QStringLiteral("proxyUrl")).toString();
    options.proxyUser = o.value(QStringLiteral("proxyUser")).toString();
    options.caFile = o.value(QStringLiteral("caFile")).toString();
    options.certFile = o.value(QStringLiteral("certFile")).toString();
    options.keyFile = o.value(QStringLiteral("keyFile")).toString();
    return options;
}

} // namespace

QJsonObject editorsJson(const HistoryEntry& e, int hops)
{
    QJsonArray rows;
    for (const auto& [key, value] : e.paramRows)
        rows.append(QJsonArray{key, value});
    QJsonArray form;
    for (const multipart::Part& part : e.form)
        form.append(QJsonObject{{QStringLiteral("name"), part.name},
                                {QStringLiteral("value"), part.value},
                                {QStringLiteral("file"), part.file},
                                {QStringLiteral("type"), part.type}});
    return QJsonObject{{QStringLiteral("method"), e.method},
                       {QStringLiteral("url"), e.url},
                       {QStringLiteral("name"), e.name},
                       {QStringLiteral("pinned"), e.pinned},
                       {QStringLiteral("headers"), e.headers},
                       {QStringLiteral("params"), e.params},
                       {QStringLiteral("paramRows"), rows},
                       {QStringLiteral("body"), QString::fromUtf8(e.body)},
                       {QStringLiteral("bodyFile"), e.bodyFile},
                       {QStringLiteral("sendsForm"), e.sendsForm},
                       {QStringLiteral("form"), form},
                       {QStringLiteral("options"), optionsJson(e.options)},
                       {QStringLiteral("status"), e.statusCode},
                       {QStringLiteral("elapsedMs"), e.elapsedMs},
                       {QStringLiteral("sizeBytes"), e.sizeBytes},
                       {QStringLiteral("bodyCut"), e.bodyStoppedAtLimit},
                       {QStringLiteral("incomplete"), e.incomplete},
                       {QStringLiteral("timestamp"), e.timestamp.toUTC().toString(Qt::ISODateWithMs)},
                       {QStringLiteral("hops"), hops}};
}

void takeEditors(const QJsonObject& o, HistoryEntry& e)
{
    e.method = o.value(QStringLiteral("method")).toString(e.method);
    e.url = o.value(QStringLiteral("url")).toString(e.url);
    e.name = o.value(QStringLiteral("name")).toString();
    e.pinned = o.value(QStringLiteral("pinned")).toBool();
    e.headers = o.value(QStringLiteral("headers")).toString(e.headers);
    e.params = o.value(QStringLiteral("params")).toString();
    e.paramRows.clear();
    for (const QJsonValue& row : o.value(QStringLiteral("paramRows")).toArray())
        e.paramRows.append({row.toArray().at(0).toString(), row.toArray().at(1).toString()});
    e.body = o.value(QStringLiteral("body")).toString(QString::fromUtf8(e.body)).toUtf8();
    e.bodyFile = o.value(QStringLiteral("bodyFile")).toString();
    e.sendsForm = o.value(QStringLiteral("sendsForm")).toBool();
    e.form.clear();
    for (const QJsonValue& value : o.value(QStringLiteral("form")).toArray()) {
        const QJsonObject part = value.toObject();
        e.form.append(
            {part.value(QStringLiteral("name")).toString(), part.value(QStringLiteral("value")).toString(),
             part.value(QStringLiteral("file")).toBool(), part.value(QStringLiteral("type")).toString()});
    }
    e.options = optionsOf(o.value(QStringLiteral("options")).toObject());
    e.statusCode = o.value(QStringLiteral("status")).toInt(e.statusCode);
    e.elapsedMs = o.value(QStringLiteral("elapsedMs")).toInteger(e.elapsedMs);
    e.sizeBytes = o.value(QStringLiteral("sizeBytes")).toInteger(e.sizeBytes);
    e.bodyStoppedAtLimit = o.value(QStringLiteral("bodyCut")).toBool();
    e.incomplete = o.value(QStringLiteral("incomplete")).toBool();
    const QDateTime at =
        QDateTime::fromString(o.value(QStringLiteral("timestamp")).toString(), Qt::ISODateWithMs);
    if (at.isValid())
        e.timestamp = at.toLocalTime();
}

} // namespace brontel::har
