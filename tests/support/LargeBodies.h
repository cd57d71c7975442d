#pragma once

#include "JsonRecords.h"
#include "LocalServer.h"
#include "Workbench.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace brontel {
class ResponseBodyView;
}

namespace testsupport {

// About `bytes` bytes of numbered text lines, with a non-ASCII letter each.
QByteArray textLines(qint64 bytes);
// `json` as Qt indents it: what the body view shows for it.
QString indented(const QByteArray& json);
// The workbench's response body view.
brontel::ResponseBodyView* bodyView(Workbench& wb);

// A loopback server with a 3 MB JSON body at "/large.json" (long enough to
// be still on its way into the view when a send returns) and "small answer"
// at "/small".
class LargeBodyServer
{
public:
    LargeBodyServer();

    LocalServer& server() { return *m_server; }
    QString url(const char* path) const { return m_server->url(QString::fromLatin1(path)); }
    const QByteArray& json() const { return m_json; }

    // Serves `body` at `path`, sends there from `wb` and waits until the
    // body is shown in full.
    bool showServed(Workbench& wb, const QByteArray& path, const QByteArray& body,
                    const QByteArray& contentType = QByteArray());

private:
    std::unique_ptr<LocalServer> m_server;
    QByteArray m_json;
};

} // namespace testsupport
