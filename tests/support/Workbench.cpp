/*
 * Drives the program's main widget the way a user would, for tests. The constructor first
 * redirects the outside services, then builds the widget and looks up its controls, which the
 * widget keeps owning. Tests fill the editors, click send and wait in the event loop until the
 * button shows idle again.
 */
#include "Workbench.h"

#include "app/Startup.h"

#include "Wait.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QSignalSpy>
#include <QTest>

#include "core/services/Services.h"
#include "gui/request/RequestEditors.h"
#include "gui/request/RequestPanel.h"
#include "gui/response/ResponsePanel.h"
#include "gui/response/ResponseTextEdit.h"

namespace testsupport {

void useLoopbackServices(const QString& feedBaseUrl)
{
    // The program's process-wide set-up, as its start-up makes it.
    brontel::setUpProcess();
    // Port 1 on loopback stands for a closed port, so a feed request fails locally instead of
    // leaving the machine.
    brontel::services::setMakerBaseUrl(feedBaseUrl.isEmpty() ? QStringLiteral("https://127.0.0.1:1")
                                                             : feedBaseUrl);
    brontel::services::setEchoHost(QStringLiteral("127.0.0.1"));
}

// m_loopback is declared before widget and so is initialised first: the services already point at
// loopback when the widget is constructed.
Workbench::Workbench(const QString& feedBaseUrl) : m_loopback(feedBaseUrl)
{
    // The strings are object names set in the GUI code. Renaming one there makes find() return
    // null here, and the test crashes at first use.
    method = find<QComboBox>("methodCombo");
    url = find<QLineEdit>("urlEdit");
    send = find<QPushButton>("accentButton");
    ssl = find<QCheckBox>("sslCheck");
    curl = find<QPushButton>("curlButton");
    requestTabs = find<QTabWidget>("requestTabs");
    params = find<QTableWidget>("paramsTable");
    headers = find<QTextEdit>("headersEdit");
    // Made when first asked for.
    body = widget.findChild<brontel::RequestPanel*>()->bodyEdit();
    query = find<QTextEdit>("paramsEdit");
    status = find<QLabel>("statusLabel");
    time = find<QLabel>("timeLabel");
    size = find<QLabel>("sizeLabel");
    responseTabs = find<QTabWidget>("responseTabs");
    responseBody = find<QTextEdit>("responseBody");
    responseHeaders = widget.findChild<brontel::ResponsePanel*>()->headersView();
    history = find<QListWidget>("historyList");
    language = find<QComboBox>("langCombo");
}

void Workbench::fill(const QString& methodText, const QString& urlText, const QString& headerText,
                     const QString& bodyText)
{
    method->setCurrentText(methodText);
    url->setText(urlText);
    headers->setPlainText(headerText);
    body->setPlainText(bodyText);
}

bool Workbench::isBusy() const
{
    // Busy is read from the red the send button wears during a request. If the GUI changes that
    // colour, sendAndWait() returns false at once.
    return send->styleSheet().contains(QLatin1String("#EF4444"));
}

bool Workbench::sendAndWait(int timeoutMs)
{
    send->click();
    // Not busy right after the click means no request is under way, for instance because none was
    // started; waiting would then report success wrongly.
    if (!isBusy())
        return false;
    return testsupport::waitUntil([&] { return !isBusy(); }, timeoutMs);
}

void Workbench::setCell(int row, int column, const QString& text)
{
    QTableWidgetItem* item = params->item(row, column);
    // A cell never filled has no item, and item() returns null for it. The table takes ownership
    // of the new one.
    if (!item) {
        item = new QTableWidgetItem;
        params->setItem(row, column, item);
    }
    item->setText(text);
}

bool Workbench::typeIntoCell(QTableWidget* table, int row, int column, const QString& text)
{
    QTableWidgetItem* item = table->item(row, column);
    if (!item)
        return false;
    // visualItemRect() is in viewport coordinates, which is why the clicks go to the viewport and
    // not to the table.
    const QPoint at = table->visualItemRect(item).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    QCoreApplication::processEvents();
    QLineEdit* editor = nullptr;
    for (QLineEdit* open : table->viewport()->findChildren<QLineEdit*>()) {
        if (open->isVisible())
            editor = open; // an editor closed before may not be gone yet
    }
    if (!editor)
        return false;
    for (const QChar c : text) {
        // 'a' (0x61) is sent as a key press, '中' (0x4E2D) as committed text.
        if (c.unicode() < 0x80) {
            QTest::keyClick(editor, c.toLatin1());
        } else {
            // Chinese comes from an input method, as it does for a user.
            QInputMethodEvent commit;
            commit.setCommitString(QString(c));
            QApplication::sendEvent(editor, &commit);
        }
    }
    QTest::keyClick(editor, Qt::Key_Return);
    // The table takes the edit on the next turn of the event loop.
    return waitUntil([&] { return item->text() == text; }, 2000);
}

QComboBox* Workbench::typeSelector(int row) const
{
    // Null when the row has no combo box in column 2.
    return qobject_cast<QComboBox*>(params->cellWidget(row, 2));
}

} // namespace testsupport
