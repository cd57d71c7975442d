#pragma once

#include "Workbench.h"

#include <QString>

// The screenshot scenarios of files from elsewhere: "har-export" (the
// export's dialog with its choice of credentials), "local-files" (a .http
// file's body that is a link out of its folder, named beside the status)
// and "local-files-ask" (the question a send asks first).
void showFilesScenario(testsupport::Workbench& wb, const QString& echo, const QString& scenario);
