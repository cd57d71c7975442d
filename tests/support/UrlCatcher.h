#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

namespace testsupport {

// Stands in for the desktop's URL handler (QDesktopServices::setUrlHandler)
// so that a test sees what would be opened and no browser starts.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace testsupport
