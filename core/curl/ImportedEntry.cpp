#include "core/curl/ImportedEntry.h"

#include "core/dispatch/RequestRules.h"

#include <QFile>
#include <QFileInfo>

namespace brontel::curl {

HistoryEntry toEntry(Imported& request, QStringList* unreadable)
{
    HistoryEntry editors;
    editors.method = request.method;
    editors.url = request.url;
    editors.headers = request.headers;
    editors.body = request.body.toUtf8();
    if (!request.bodyFile.isEmpty()) {
        QFile file(request.bodyFile);
        if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly)) {
            request.leftOut.removeOne(request.bodyFileSpelt);
            if (!request.bodyFileDropsLineEnds) {
                editors.bodyFile = QFileInfo(file).absoluteFilePath();
                // curl sends a data file as a form's data, as it sends -d:
                // the type a file chosen in the Body page would get from its
                // name is not what the command sends.
                if (!dispatch::headerValue(editors.headers, QStringLiteral("Content-Type")))
                    editors.headers += (editors.headers.isEmpty() ? QString() : QStringLiteral("\n")) +
                                       QStringLiteral("Content-Type: application/x-www-form-urlencoded");
            } else {
                QByteArray bytes = file.readAll();
                bytes.replace('\r', QByteArray()).replace('\n', QByteArray());
                editors.body = bytes;
            }
        }
    }
    editors.options = request.options;
    editors.sendsForm = request.sendsForm;
    editors.form = request.form;
    for (multipart::Part& part : editors.form) {
        const QFileInfo file(part.value);
        if (!part.file)
            continue;
        if (file.isFile() && file.isReadable())
            part.value = file.absoluteFilePath();
        else if (unreadable)
            *unreadable << part.value;
    }
    return editors;
}

} // namespace brontel::curl
