#pragma once

#include <QFile>
#include <QString>
#include <QTextStream>

namespace brontel {

// Plain-text start-up log in the user's application-data directory.
//
// Every run appends one block:
//
//     (empty line)
//     === 2026-12-15 09:30:01 Brontel ===
//     09:30:01.204 DarkTheme QSS loaded
//     09:30:01.388 Window shown
//
// Failures (no writable location, no permission) are silent: the run goes on
// and the lines go nowhere.
class DiagnosticLog final
{
public:
    static DiagnosticLog& instance()
    {
        static DiagnosticLog log;
        return log;
    }

    void openLog(const QString& appName);
    void writeLine(const QString& message);

private:
    DiagnosticLog() = default;

    QFile m_file;
    // Declared after the file so that it is destroyed first and flushes into it.
    QTextStream m_stream;
};

} // namespace brontel
