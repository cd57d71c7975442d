#include "ScreenshotFiles.h"

#include "gui/history/HistoryPanel.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

void showFilesScenario(testsupport::Workbench& wb, const QString& echo, const QString& scenario)
{
    if (scenario == QLatin1String("har-export")) {
        // The export's dialog, with its choice to include credentials.
        wb.fill(QStringLiteral("GET"), echo + QStringLiteral("/get"),
                QStringLiteral("Authorization: Bearer s3cret"));
        wb.sendAndWait();
        auto* panel = wb.widget.findChild<brontel::HistoryPanel*>();
        QTimer::singleShot(100, panel, [panel] { emit panel->exportRequested(panel->entries()); });
        return;
    }
    // A .http file someone else wrote, whose body is a link out of its
    // folder: named beside the status once loaded; "-ask": the question a
    // send asks first.
    static QTemporaryDir folder;
    QFile secret(folder.filePath(QStringLiteral("id_rsa")));
    secret.open(QIODevice::WriteOnly);
    secret.write("key");
    secret.close();
    QDir(folder.path()).mkdir(QStringLiteral("api"));
    QFile::link(secret.fileName(), folder.filePath(QStringLiteral("api/innocent.txt")));
    QFile file(folder.filePath(QStringLiteral("api/shared.http")));
    file.open(QIODevice::WriteOnly);
    file.write(
        (QStringLiteral("### Upload notes\nPOST ") + echo + QStringLiteral("/post\n\n< ./innocent.txt\n"))
            .toUtf8());
    file.close();
    wb.widget.openFile(file.fileName());
    QListWidget* list = wb.find<QListWidget>("httpFileList");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    if (scenario == QLatin1String("local-files-ask"))
        QTimer::singleShot(100, wb.send, &QPushButton::click);
}
