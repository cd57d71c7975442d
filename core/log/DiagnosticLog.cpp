#include "core/log/DiagnosticLog.h"

#include <QDateTime>
#include <QDir>
#include <QStandardPaths>

namespace brontel {

void DiagnosticLog::openLog(const QString& appName)
{
    const QString dir =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/logs");
    QDir().mkpath(dir);
    m_file.setFileName(dir + QLatin1Char('/') + appName + QStringLiteral(".log"));
    m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text);
    m_stream.setDevice(&m_file);
    // A file that did not open takes nothing (and so prints no device warning at exit).
    if (!m_file.isOpen())
        return;
    // Not flushed here: the first message line carries it to disk.
    m_stream << "\n=== " << QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
             << ' ' << appName << " ===\n";
}

void DiagnosticLog::writeLine(const QString& message)
{
    if (!m_file.isOpen())
        return;
    m_stream << QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) << ' ' << message << '\n';
    m_stream.flush();
}

} // namespace brontel
