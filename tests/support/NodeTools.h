#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

namespace testsupport {

// The folder scripts/test installs the npm references into (a .http client
// and the HAR validator); empty when they are not there.
inline QString npmFolder()
{
    const QString folder = QStringLiteral(BRONTEL_NPM_DIR);
    if (!QFileInfo(folder + QStringLiteral("/node_modules/.bin/httpyac")).isExecutable() ||
        !QFileInfo(folder + QStringLiteral("/node_modules/har-validator")).isDir())
        return QString();
    return folder;
}

#define BRONTEL_NEED_NPM(folder)                                                                             \
    const QString folder = testsupport::npmFolder();                                                         \
    if (folder.isEmpty())                                                                                    \
        QSKIP("The npm references (httpyac, har-validator) are not installed: scripts/test installs them "   \
              "with Node.js; without Node.js or the npm registry this test cannot run.");

} // namespace testsupport
