/*
 * Sorts each param by the post's MIME type into a form part or an encoded pair, and joins the
 * pairs into one body at the end.
 */
#include "core/har/PostParams.h"

#include <QJsonArray>
#include <QUrl>

namespace brontel::har {

namespace {

// A form's encoding of a name or a value: as a browser sends a form, a
// space as "+".
QByteArray formEncoded(const QString& text)
{
    // Spaces are exempt from percent-encoding so that they can become "+" afterwards; a typed "+"
    // is already "%2B" by then, so "a b+c" gives "a+b%2Bc".
    return QUrl::toPercentEncoding(text, " ").replace(' ', '+');
}

} // namespace

bool takeParams(const QJsonObject& post, QByteArray& body, QList<multipart::Part>& form)
{
    const QJsonArray params = post.value(QLatin1String("params")).toArray();
    const bool multipart = post.value(QLatin1String("mimeType"))
                               .toString()
                               .startsWith(QLatin1String("multipart/"), Qt::CaseInsensitive);
    QList<QByteArray> pairs;
    for (const QJsonValue& value : params) {
        const QJsonObject param = value.toObject();
        const QString name = param.value(QLatin1String("name")).toString();
        const QString text = param.value(QLatin1String("value")).toString();
        const QString fileName = param.value(QLatin1String("fileName")).toString();
        if (multipart) {
            const bool file = !fileName.isEmpty();
            form.append(
                {name, file ? fileName : text, file, param.value(QLatin1String("contentType")).toString()});
        } else {
            pairs << formEncoded(name) + '=' + formEncoded(text);
        }
    }
    // A multipart post leaves `body` as the caller had it; otherwise `body` is replaced, with
    // empty bytes when there are no params.
    if (!multipart)
        body = pairs.join('&');
    return multipart;
}

} // namespace brontel::har
