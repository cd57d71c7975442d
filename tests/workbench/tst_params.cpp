// The parameter table: rows, the query text they make, Text and File modes.
#include "HttpBin.h"
#include "Modal.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/query/QueryText.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using testsupport::Workbench;

// Drives the request window's table through its widgets and checks three things against each
// other: the cells, the query text built from them and, in one data-driven test, the arguments an
// echo server reports back. Tests build their own Workbench, so table state does not pass from one
// to the next; the echo server is the one thing they could share, and it is started on first use.
// File mode is tested by answering the modal file dialog from a callback that is registered before
// the click that opens it.
class TestParams : public QObject
{
    Q_OBJECT

    std::unique_ptr<testsupport::HttpBin> m_httpbin;

private slots:
    void rowsArriveAsTyped_data()
    {
        QTest::addColumn<QList<brontel::query::Pair>>("rows");
        // Holds the arguments after the server has decoded them, so it equals the rows except in
        // the last case, where the typed %41 arrives as the letter A.
        QTest::addColumn<QJsonObject>("args"); // what the echo service received
        using P = brontel::query::Pair;
        // Sent raw, the & would split the value in two and the + would be read as a space, so both
        // have to be escaped on the way out.
        QTest::newRow("& = + and Chinese in a value")
            << QList<P>{{QStringLiteral("q"), QStringLiteral("北京 a&b=c+d")},
                        {QStringLiteral("n"), QStringLiteral("1")}}
            << QJsonObject{{QStringLiteral("q"), QStringLiteral("北京 a&b=c+d")},
                           {QStringLiteral("n"), QStringLiteral("1")}};
        // An unescaped # would start the URL's fragment, and the server would see only "b".
        QTest::newRow("# in a value") << QList<P>{{QStringLiteral("tag"), QStringLiteral("b#c")}}
                                      << QJsonObject{{QStringLiteral("tag"), QStringLiteral("b#c")}};
        // Without escaping, a=b&c=1 would arrive as two arguments, a with value b and c with value
        // 1, instead of one.
        QTest::newRow("= and & in a key") << QList<P>{{QStringLiteral("a=b&c"), QStringLiteral("1")}}
                                          << QJsonObject{{QStringLiteral("a=b&c"), QStringLiteral("1")}};
        // Anything else goes as typed: an escape typed is sent as such.
        QTest::newRow("an escape typed") << QList<P>{{QStringLiteral("p"), QStringLiteral("%41x")}}
                                         << QJsonObject{{QStringLiteral("p"), QStringLiteral("Ax")}};
    }

    // Runs once per data row: types the pairs into the cells, sends, compares the echoed
    // arguments, then restores the rows from the history.
    void rowsArriveAsTyped()
    {
        QFETCH(QList<brontel::query::Pair>, rows);
        QFETCH(QJsonObject, args);
        // Qt Test calls the slot on the same object for each data row, so the server started for
        // the first one serves the others too.
        if (!m_httpbin)
            m_httpbin = std::make_unique<testsupport::HttpBin>();
        QVERIFY(m_httpbin->isRunning());
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        // A new table already has one row, so the button is pressed only from the second pair on.
        for (int i = 0; i < rows.size(); ++i) {
            if (i > 0)
                wb.find<QPushButton>("addParamButton")->click();
            QVERIFY(Workbench::typeIntoCell(wb.params, i, 0, rows[i].first));
            QVERIFY(Workbench::typeIntoCell(wb.params, i, 1, rows[i].second));
        }
        wb.url->setText(m_httpbin->url(QStringLiteral("/get")));
        QVERIFY(wb.sendAndWait());
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        const QJsonObject echoed = QJsonDocument::fromJson(wb.responseBody->toPlainText().toUtf8()).object();
        QCOMPARE(echoed.value(QStringLiteral("args")).toObject(), args);

        // The replay shows the rows as they were typed.
        wb.find<QPushButton>("addParamButton")->click();
        // The extra row makes the table differ from what was sent; the row count below can match
        // only if the replay replaces the table's contents.
        QVERIFY(Workbench::typeIntoCell(wb.params, int(rows.size()), 0, QStringLiteral("edited")));
        QListWidget* list = wb.history;
        // An item view takes its mouse events on the viewport, and visualItemRect gives viewport
        // coordinates.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QCOMPARE(wb.params->rowCount(), rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(wb.params->item(i, 0)->text(), rows[i].first);
            QCOMPARE(wb.params->item(i, 1)->text(), rows[i].second);
        }
    }

    void freshPage()
    {
        Workbench wb;
        QCOMPARE(wb.params->rowCount(), 1);
        QCOMPARE(wb.params->columnCount(), 3);
        QCOMPARE(wb.params->horizontalHeaderItem(0)->text(), QStringLiteral("Key"));
        QCOMPARE(wb.params->horizontalHeaderItem(1)->text(), QStringLiteral("Value"));
        QCOMPARE(wb.params->horizontalHeaderItem(2)->text(), QStringLiteral("Type"));
        // Reading the text directly also requires that the first row's cells have items from the
        // start, since item() returns null for an unset cell.
        QCOMPARE(wb.params->item(0, 0)->text(), QString());
        QCOMPARE(wb.params->item(0, 1)->text(), QString());
        QCOMPARE(wb.typeSelector(0)->currentText(), QStringLiteral("Text"));
        QCOMPARE(wb.typeSelector(0)->count(), 2);
        QCOMPARE(wb.query->toPlainText(), QString());
        QCOMPARE(wb.query->placeholderText(), QStringLiteral("key1=value1&key2=value2"));
    }

    void editsRebuildTheQueryText()
    {
        Workbench wb;
        // Spaces around a key or value are dropped from the query text: " a " and " 1 " give a=1.
        wb.setCell(0, 0, QStringLiteral(" a "));
        wb.setCell(0, 1, QStringLiteral(" 1 "));
        QCOMPARE(wb.query->toPlainText(), QStringLiteral("a=1"));
        wb.find<QPushButton>("addParamButton")->click();
        QCOMPARE(wb.params->rowCount(), 2);
        wb.setCell(1, 1, QStringLiteral("orphan"));
        QCOMPARE(wb.query->toPlainText(), QStringLiteral("a=1")); // blank key left out
        wb.setCell(1, 0, QStringLiteral("b"));
        wb.setCell(1, 1, QStringLiteral("x & y=z"));
        // Inside the value only the & is escaped here; the spaces and the = stay readable, as the
        // = that separates key from value is the first one.
        QCOMPARE(wb.query->toPlainText(), QStringLiteral("a=1&b=x %26 y=z"));
    }

    void removeRows()
    {
        Workbench wb;
        auto* remove = wb.find<QPushButton>("removeParamButton");
        // One row left: never removed.
        wb.params->setCurrentCell(0, 0);
        remove->click();
        QCOMPARE(wb.params->rowCount(), 1);

        auto* add = wb.find<QPushButton>("addParamButton");
        add->click();
        add->click();
        // Three rows: the initial one plus the two just added.
        for (int r = 0; r < 3; ++r) {
            wb.setCell(r, 0, QStringLiteral("k%1").arg(r));
            wb.setCell(r, 1, QString::number(r));
        }
        QCOMPARE(wb.query->toPlainText(), QStringLiteral("k0=0&k1=1&k2=2"));

        // No current cell: nothing happens.
        wb.params->setCurrentCell(-1, -1);
        remove->click();
        QCOMPARE(wb.params->rowCount(), 3);

        // Taking out the middle row shows that the current row goes, not the last, and that the
        // query text is rebuilt: k0=0&k2=2.
        wb.params->setCurrentCell(1, 0);
        remove->click();
        QCOMPARE(wb.params->rowCount(), 2);
        QCOMPARE(wb.query->toPlainText(), QStringLiteral("k0=0&k2=2"));
    }

    // A selector created for row 1 moves to row 0 when the row above it is removed. Its changes
    // must then reach row 0, which a row number remembered at creation would miss.
    void typeSelectorActsOnItsCurrentRow()
    {
        Workbench wb;
        wb.find<QPushButton>("addParamButton")->click();
        wb.setCell(1, 0, QStringLiteral("second"));
        QComboBox* secondSelector = wb.typeSelector(1);
        wb.params->setCurrentCell(0, 0);
        wb.find<QPushButton>("removeParamButton")->click();
        QCOMPARE(wb.params->rowCount(), 1);
        // The same widget must have moved up with its row; a newly made selector would leave the
        // rest of the test checking nothing about stale rows.
        QCOMPARE(wb.typeSelector(0), secondSelector);

        secondSelector->setCurrentText(QStringLiteral("File"));
        auto* button = qobject_cast<QPushButton*>(wb.params->cellWidget(0, 1));
        QVERIFY(button);
        QCOMPARE(button->text(), QStringLiteral("选择文件"));
        QCOMPARE(button->height(), 22);
        secondSelector->setCurrentText(QStringLiteral("Text"));
        // Back in Text mode the button is gone and the cell has an item again, so it can be edited
        // and read.
        QVERIFY(!wb.params->cellWidget(0, 1));
        QVERIFY(wb.params->item(0, 1));
    }

    void fileChooserCancelledChangesNothing()
    {
        Workbench wb;
        wb.setCell(0, 0, QStringLiteral("upload"));
        wb.setCell(0, 1, QStringLiteral("typed"));
        wb.typeSelector(0)->setCurrentText(QStringLiteral("File"));
        // Switching to File mode keeps the value already typed until a file is chosen.
        QCOMPARE(wb.query->toPlainText(), QStringLiteral("upload=typed"));

        bool seen = false;
        testsupport::onNextModal<QFileDialog>([&](QFileDialog* dialog) {
            seen = true;
            QCOMPARE(dialog->windowTitle(), QStringLiteral("选择文件"));
            QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("所有文件(*)")});
            dialog->reject();
        });
        qobject_cast<QPushButton*>(wb.params->cellWidget(0, 1))->click();
        // The checks inside the callback count only if it ran, so this fails the test when no
        // dialog appeared.
        QVERIFY(seen);
        QCOMPARE(wb.query->toPlainText(), QStringLiteral("upload=typed"));
        wb.typeSelector(0)->setCurrentText(QStringLiteral("Text"));
        QCOMPARE(wb.params->item(0, 1)->text(), QStringLiteral("typed"));
    }

    void fileChosenBecomesTheValue()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("report.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a,b\n");
        // Closed before the dialog opens, so the file is complete on disk when its existence is
        // checked.
        file.close();

        Workbench wb;
        wb.setCell(0, 0, QStringLiteral("upload"));
        wb.typeSelector(0)->setCurrentText(QStringLiteral("File"));
        testsupport::onNextModal<QFileDialog>([&](QFileDialog* dialog) {
            // Typed into the name field as a user would; the dialog checks it exists.
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // The name field belongs to Qt's own widget dialog; a native platform dialog would
            // have no such child.
            QVERIFY(name);
            name->setText(path);
            // accept() is protected in QFileDialog, so it is called by name through the
            // meta-object.
            QVERIFY(QMetaObject::invokeMethod(dialog, "accept"));
        });
        qobject_cast<QPushButton*>(wb.params->cellWidget(0, 1))->click();
        QCOMPARE(wb.query->toPlainText(), QStringLiteral("upload=") + path);
        // The row shows the path it sends.
        auto* chosen = qobject_cast<QPushButton*>(wb.params->cellWidget(0, 1));
        QCOMPARE(chosen->toolTip(), path);
        // The button text need only end in the file name, which leaves room for a shortened path;
        // the tooltip has to carry it in full.
        QVERIFY2(chosen->text().endsWith(QFileInfo(path).fileName()), qPrintable(chosen->text()));

        // The chosen path survives the return to Text mode as the cell's ordinary text, and the
        // query stays the same.
        wb.typeSelector(0)->setCurrentText(QStringLiteral("Text"));
        QCOMPARE(wb.params->item(0, 1)->text(), path);
        QCOMPARE(wb.query->toPlainText(), QStringLiteral("upload=") + path);
    }
};

// Supplies main() with a GUI application and runs the private slots; the moc output is included
// below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestParams)
#include "tst_params.moc"
