/*
 * Builds large bodies and drives them through a loopback server into the workbench's response
 * view. showServed() registers the body as a route, sends the request from the workbench, then
 * waits for the view's shown signal, since the send can return before the view holds the whole
 * text.
 */
#include "LargeBodies.h"

#include "gui/response/ResponseBodyView.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace testsupport {

QByteArray textLines(qint64 bytes)
{
    QByteArray body;
    // Checked before each append, so the result ends with a whole line and may run slightly past
    // `bytes`.
    for (qint64 i = 0; body.size() < bytes; ++i)
        body += "line " + QByteArray::number(i) + " of a long plain-text body, é\n";
    return body;
}

QString indented(const QByteArray& json)
{
    return QString::fromUtf8(QJsonDocument::fromJson(json).toJson(QJsonDocument::Indented));
}

brontel::ResponseBodyView* bodyView(Workbench& wb)
{
    return wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView"));
}

LargeBodyServer::LargeBodyServer()
    : m_server(std::make_unique<LocalServer>()), m_json(records(3 * 1024 * 1024))
{
    LocalServer::Response json;
    json.headers = {{"Content-Type", "application/json"}};
    json.body = m_json;
    m_server->route("/large.json", json);
    LocalServer::Response small;
    small.body = "small answer";
    m_server->route("/small", small);
}

bool LargeBodyServer::showServed(Workbench& wb, const QByteArray& path, const QByteArray& body,
                                 const QByteArray& contentType)
{
    LocalServer::Response response;
    response.body = body;
    if (!contentType.isEmpty())
        response.headers = {{"Content-Type", contentType}};
    m_server->route(path, response);
    // The spy must exist before the send: shown may be emitted while sendAndWait() still runs, and
    // a later wait() alone would miss it.
    QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
    wb.url->setText(m_server->url(QString::fromLatin1(path)));
    return wb.sendAndWait(60000) && (shown.size() == 1 || shown.wait(60000));
}

} // namespace testsupport
