#pragma once

#include <QString>

class QFile;

namespace brontel {

inline const QString kBuiltInTheme = QStringLiteral(":/styles/DarkTheme.qss");

// Installs the application-wide style sheet from `theme`, which names the
// built-in resource. When the resource is missing, "DarkTheme.qss" beside the
// executable is tried instead (the built-in copy always wins). On success the
// diagnostic log gets "DarkTheme QSS loaded"; when nothing opens, no sheet is
// installed and nothing is logged. Returns whether a sheet was installed.
bool installTheme(QFile& theme);

// What the process sets up once, before its first window, with the
// application object made: Qt's own texts follow the interface language,
// and large memory blocks are mappings of their own. Later calls do nothing.
void setUpProcess();

// The whole program: application object, diagnostic log, identity, theme,
// the one window and the event loop. Returns the event loop's exit code.
int runApplication(int& argc, char** argv);

} // namespace brontel
