// Finding in the response: the keys, counting, wrapping, matches across the
// view's display-only breaks, the case toggle, and closing.
#include "LocalServer.h"
#include "Wait.h"
#include "Workbench.h"
#include "gui/response/FindBar.h"
#include "gui/response/ResponseBodyView.h"
#include "gui/response/ResponseTextEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using testsupport::LocalServer;
using testsupport::Workbench;

class TestFind : public QObject
{
    Q_OBJECT

    LocalServer m_server;

    static brontel::FindBar* bar(Workbench& wb) { return wb.widget.findChild<brontel::FindBar*>(); }

    static QString selected(Workbench& wb)
    {
        auto* view = static_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        const QTextCursor cursor = view->textCursor();
        return view->shownText(cursor.selectionStart(), cursor.selectionEnd());
    }

    static void show(Workbench& wb)
    {
        wb.widget.show();
        wb.widget.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&wb.widget));
    }

private slots:
    void initTestCase()
    {
        LocalServer::Response items;
        items.body = "{\"a\": \"needle one\", \"b\": \"hay\", \"c\": \"Needle two\", \"d\": [\"needle\"]}";
        m_server.route("/items", items);
        LocalServer::Response line;
        // One long line: the view breaks it after 512 characters, inside the term.
        line.body = QByteArray(510, 'x') + "needle" + QByteArray(100, 'y');
        m_server.route("/line", line);
        LocalServer::Response needles;
        // One long line of the term alone: the view breaks it where it
        // wraps, inside some of them.
        needles.body = QByteArray("xneedley").repeated(300);
        m_server.route("/needles", needles);
        LocalServer::Response lines;
        for (int i = 0; i < 100000; ++i)
            lines.body += "line " + QByteArray::number(i) + " of a long body, and a needle in it\n";
        m_server.route("/lines", lines);
        LocalServer::Response far;
        far.body = "a far needle at the top\n";
        for (int i = 0; i < 200000; ++i)
            far.body += "line " + QByteArray::number(i) + " of a long text\n";
        far.body += "and the far needle at the end\n";
        m_server.route("/far", far);
        LocalServer::Response many;
        many.body = QByteArray("needle\n").repeated(10003);
        m_server.route("/many", many);
    }

    void findsCountsAndWraps()
    {
        Workbench wb;
        show(wb);
        wb.url->setText(m_server.url(QStringLiteral("/items")));
        QVERIFY(wb.sendAndWait());
        // Ctrl+F from the URL field.
        wb.url->setFocus();
        QTest::keyClick(wb.url, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar(wb)->isVisible());
        auto* field = bar(wb)->findChild<QLineEdit*>(QStringLiteral("findField"));
        auto* count = bar(wb)->findChild<QLabel*>(QStringLiteral("findCount"));
        QVERIFY(field->hasFocus());
        QTest::keyClicks(field, QStringLiteral("needle"));
        BRONTEL_WAIT_UNTIL(!bar(wb)->isCounting(), 5000);
        QCOMPARE(count->text(), QStringLiteral("1/3"));
        QCOMPARE(selected(wb), QStringLiteral("needle"));
        QVERIFY(!static_cast<brontel::ResponseTextEdit*>(wb.responseBody)->highlights().isEmpty());
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(count->text(), QStringLiteral("2/3"));
        QCOMPARE(selected(wb), QStringLiteral("Needle"));
        QTest::keyClick(field, Qt::Key_F3);
        QCOMPARE(count->text(), QStringLiteral("3/3"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(count->text(), QStringLiteral("1/3")); // wrapped
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(count->text(), QStringLiteral("3/3")); // and back

        // The case toggle.
        bar(wb)->findChild<QCheckBox*>(QStringLiteral("findCase"))->click();
        BRONTEL_WAIT_UNTIL(!bar(wb)->isCounting(), 5000);
        QCOMPARE(bar(wb)->matchCount(), 2);
        field->setText(QStringLiteral("NEEDLE"));
        BRONTEL_WAIT_UNTIL(!bar(wb)->isCounting(), 5000);
        QCOMPARE(count->text(), QStringLiteral("无匹配"));
        // Nothing of the last term stays lit.
        QVERIFY(static_cast<brontel::ResponseTextEdit*>(wb.responseBody)->highlights().isEmpty());
        QCOMPARE(selected(wb), QString());

        // Esc closes the bar and gives the focus back.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!bar(wb)->isVisible());
        QVERIFY(wb.url->hasFocus());
        QVERIFY(!wb.isBusy());

        // Ctrl+F from the header editor (the body editor finds in the body);
        // a new response is searched again.
        wb.requestTabs->setCurrentIndex(1);
        wb.headers->setFocus();
        QTest::keyClick(wb.headers, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar(wb)->isVisible());
        QCOMPARE(field->text(), QStringLiteral("NEEDLE"));
        bar(wb)->findChild<QCheckBox*>(QStringLiteral("findCase"))->click();
        wb.url->setText(m_server.url(QStringLiteral("/line")));
        QVERIFY(wb.sendAndWait());
        BRONTEL_WAIT_UNTIL(!bar(wb)->isCounting() && bar(wb)->matchCount() == 1, 5000);
    }

    // The widget that had the focus may be gone when the bar closes: a
    // parameter cell's editor closes, and is deleted, as the focus leaves it.
    void closingAfterTheFocusedEditorIsGone()
    {
        Workbench wb;
        show(wb);
        wb.url->setText(m_server.url(QStringLiteral("/items")));
        QVERIFY(wb.sendAndWait());
        wb.requestTabs->setCurrentIndex(0);
        // A click on the value cell, and typing opens its editor.
        const QRect cell = wb.params->visualRect(wb.params->model()->index(0, 1));
        QTest::mouseClick(wb.params->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::keyClicks(wb.params, QStringLiteral("v"));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit*>(editor) && wb.params->isAncestorOf(editor));
        QPointer<QWidget> watched(editor);
        QTest::keyClick(editor, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(bar(wb)->isVisible());
        // Deleted later: as the window's event loop would once the key is handled.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!watched);
        QTest::keyClick(bar(wb)->findChild<QLineEdit*>(QStringLiteral("findField")), Qt::Key_Escape);
        QVERIFY(!bar(wb)->isVisible());
    }

    // Esc closes the bar wherever in it, or in the view it searches, the
    // focus is; Ctrl+Home and Ctrl+End go to the view's top and bottom.
    void escapeAndTheViewsKeys_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("the view") << "view";
        QTest::newRow("the case box") << "case";
    }

    void escapeAndTheViewsKeys()
    {
        QFETCH(QString, where);
        Workbench wb;
        show(wb);
        QSignalSpy laidOut(wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView")),
                           &brontel::ResponseBodyView::laidOut);
        wb.url->setText(m_server.url(QStringLiteral("/lines")));
        QVERIFY(wb.sendAndWait());
        auto* view = static_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        QVERIFY(laidOut.wait(60000));
        QScrollBar* bar = view->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(bar->value(), 0);

        QTest::keyClick(view->viewport(), Qt::Key_F, Qt::ControlModifier);
        QVERIFY(this->bar(wb)->isVisible());
        QWidget* target = where == QLatin1String("view")
                              ? static_cast<QWidget*>(view)
                              : this->bar(wb)->findChild<QCheckBox*>(QStringLiteral("findCase"));
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
        QVERIFY(!this->bar(wb)->isVisible());
    }

    void findingDoesNotWaitForTheLayout()
    {
        Workbench wb;
        show(wb);
        auto* view = static_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        QSignalSpy shown(wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView")),
                         &brontel::ResponseBodyView::shown);
        wb.url->setText(m_server.url(QStringLiteral("/lines")));
        QVERIFY(wb.sendAndWait());
        QVERIFY(shown.wait(30000));
        QVERIFY2(!view->isLaidOut(), "the layout ended before the test could act");
        // Every match of the 3.8 MB body is counted while the view is still
        // laying it out, and reading it does not have the view lay it all
        // out at once.
        QTest::keyClick(view->viewport(), Qt::Key_F, Qt::ControlModifier);
        auto* field = bar(wb)->findChild<QLineEdit*>(QStringLiteral("findField"));
        QTest::keyClicks(field, QStringLiteral("needle"));
        BRONTEL_WAIT_UNTIL(!bar(wb)->isCounting(), 60000);
        QCOMPARE(bar(wb)->matchCount(), 100000);
        QCOMPARE(selected(wb), QStringLiteral("needle"));
        QVERIFY2(!view->isLaidOut(), "the count laid the whole body out");
    }

    // A match far down a text the view is still laying out: going there
    // does not lay everything above it out at once; the view says it will
    // go there, and ends on it once the layout gets there. Shift+Return
    // wraps from the first match to it the same way.
    void aMatchNotLaidOutYetIsGoneToOnceItIs()
    {
        Workbench wb;
        show(wb);
        auto* view = static_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        auto* bodyView = wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView"));
        QSignalSpy shown(bodyView, &brontel::ResponseBodyView::shown);
        QSignalSpy laidOut(bodyView, &brontel::ResponseBodyView::laidOut);
        wb.url->setText(m_server.url(QStringLiteral("/far")));
        QVERIFY(wb.sendAndWait());
        QVERIFY(shown.wait(30000));
        QVERIFY2(!view->isLaidOut(), "the layout ended before the test could act");
        QTest::keyClick(view->viewport(), Qt::Key_F, Qt::ControlModifier);
        auto* field = bar(wb)->findChild<QLineEdit*>(QStringLiteral("findField"));
        QTest::keyClicks(field, QStringLiteral("far needle"));
        BRONTEL_WAIT_UNTIL(!bar(wb)->isCounting(), 60000);
        QCOMPARE(bar(wb)->findChild<QLabel*>(QStringLiteral("findCount"))->text(), QStringLiteral("1/2"));
        QVERIFY2(!view->isLaidOut(), "the layout ended before the test could act");
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier); // wraps back to the last one
        QCOMPARE(bar(wb)->findChild<QLabel*>(QStringLiteral("findCount"))->text(), QStringLiteral("2/2"));
        QVERIFY2(!view->isLaidOut(), "going to the match laid the whole body out");
        auto* note = view->viewport()->findChild<QLabel*>(QStringLiteral("layoutNote"));
        QVERIFY(note->isVisible());
        QVERIFY2(note->text().endsWith(QStringLiteral("排到后就跳过去")), qPrintable(note->text()));
        QVERIFY(laidOut.wait(180000));
        // On it, on screen.
        QCOMPARE(selected(wb), QStringLiteral("far needle"));
        QVERIFY(view->textCursor().selectionStart() > view->endPosition() - 100);
        QVERIFY(view->viewport()->rect().contains(view->cursorRect()));
        QVERIFY(!note->isVisible());
    }

    // The bar keeps 10,000 positions on each side of the current match, and
    // counts all: wrapping to a match not kept reads the text again and
    // goes there.
    void wrappingToMatchesNotKept()
    {
        Workbench wb;
        show(wb);
        QSignalSpy shown(wb.widget.findChild<brontel::ResponseBodyView*>(QStringLiteral("responseBodyView")),
                         &brontel::ResponseBodyView::shown);
        wb.url->setText(m_server.url(QStringLiteral("/many")));
        QVERIFY(wb.sendAndWait());
        QVERIFY(shown.count() == 1 || shown.wait(30000));
        auto* view = static_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        BRONTEL_WAIT_UNTIL(view->isLaidOut(), 30000);
        QTest::keyClick(view->viewport(), Qt::Key_F, Qt::ControlModifier);
        auto* field = bar(wb)->findChild<QLineEdit*>(QStringLiteral("findField"));
        auto* count = bar(wb)->findChild<QLabel*>(QStringLiteral("findCount"));
        QTest::keyClicks(field, QStringLiteral("needle"));
        BRONTEL_WAIT_UNTIL(!bar(wb)->isCounting(), 10000);
        QCOMPARE(count->text(), QStringLiteral("1/10003"));
        const auto lineOfSelection = [view] { return view->textCursor().selectionStart() / 7; };
        QCOMPARE(lineOfSelection(), 0);
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        BRONTEL_WAIT_UNTIL(!bar(wb)->isCounting(), 10000);
        QCOMPARE(count->text(), QStringLiteral("10003/10003"));
        QCOMPARE(lineOfSelection(), 10002);
        QCOMPARE(selected(wb), QStringLiteral("needle"));
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QCOMPARE(count->text(), QStringLiteral("10002/10003"));
        QCOMPARE(lineOfSelection(), 10001);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Return);
        BRONTEL_WAIT_UNTIL(!bar(wb)->isCounting(), 10000);
        QCOMPARE(count->text(), QStringLiteral("1/10003"));
        QCOMPARE(lineOfSelection(), 0);
        QCOMPARE(selected(wb), QStringLiteral("needle"));
    }

    void aMatchAcrossADisplayOnlyBreak()
    {
        Workbench wb;
        show(wb);
        wb.url->setText(m_server.url(QStringLiteral("/needles")));
        QVERIFY(wb.sendAndWait());
        // The view holds breaks inside some of the terms.
        QVERIFY(wb.responseBody->toPlainText().count(QStringLiteral("xneedley")) < 300);
        QTest::keyClick(wb.responseBody, Qt::Key_F, Qt::ControlModifier);
        auto* field = bar(wb)->findChild<QLineEdit*>(QStringLiteral("findField"));
        QTest::keyClicks(field, QStringLiteral("xneedley"));
        BRONTEL_WAIT_UNTIL(!bar(wb)->isCounting(), 5000);
        QCOMPARE(bar(wb)->matchCount(), 300);
        QCOMPARE(selected(wb), QStringLiteral("xneedley"));
    }
};

QTEST_MAIN(TestFind)
#include "tst_find.moc"
