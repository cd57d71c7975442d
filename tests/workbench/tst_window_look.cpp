// The window as a user sees it: at both window sizes, in both languages and
// in every state, each text fits inside its widget, no widget is cut by its
// parent or covered by a sibling, and the sizes the window fixes hold.
#include "LocalServer.h"
#include "Wait.h"
#include "Workbench.h"
#include "core/i18n/LanguageManager.h"
#include "gui/widgets/StatusLabel.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

using testsupport::LocalServer;
using testsupport::Workbench;

namespace {

// Builds the label for a widget in the problem list. The text is cut to 60 characters so that a
// long URL or status doesn't swamp the report.
QString describe(const QWidget* w, const QString& text)
{
    // The strings go into one arg() call, which replaces all markers in a single pass, so a "%1"
    // inside a widget's text is left as it is.
    return QStringLiteral("%1 \"%2\" (%3) text \"%4\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             QStringLiteral("%1x%2").arg(w->width()).arg(w->height()), text.left(60));
}

// Whether the widget is drawn inside a scrolled area (cell widgets, list
// rows), where being cut by the viewport is what scrolling means.
bool insideScrolledArea(const QWidget* w)
{
    // The walk starts at the parent, so a viewport does not count as inside its own area;
    // problemsOf() exempts that case separately.
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            area && area->viewport() == p)
            return true;
    }
    return false;
}

// Appends to problems instead of failing, so that one run can report all misfits. The caller
// passes as room the part of the widget left for text, without frame and padding.
void checkText(const QWidget* w, const QString& text, const QRect& room, QStringList& problems)
{
    if (text.isEmpty())
        return;
    const QFontMetrics fm = w->fontMetrics();
    const int needed = fm.horizontalAdvance(text);
    // Width has no slack, height has one pixel: a font 17 high passes in a room of 16, one 18 high
    // does not.
    if (needed > room.width() || fm.height() > room.height() + 1)
        problems << QStringLiteral("%1 needs %2x%3 in %4x%5")
                        .arg(describe(w, text))
                        .arg(needed)
                        .arg(fm.height())
                        .arg(room.width())
                        .arg(room.height());
}

// Picks the way to measure by widget type; a widget takes the first branch that matches, and types
// without a branch are passed over. Where the style decides how much room the text gets, the style
// is asked, so the theme's padding and borders count.
void checkWidget(QWidget* w, QStringList& problems)
{
    if (auto* button = qobject_cast<QPushButton*>(w)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        checkText(w, button->text(), w->style()->subElementRect(QStyle::SE_PushButtonContents, &option, w),
                  problems);
    } else if (auto* check = qobject_cast<QCheckBox*>(w)) {
        QStyleOptionButton option;
        option.initFrom(check);
        option.text = check->text();
        checkText(w, check->text(), w->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, w),
                  problems);
    } else if (auto* status = qobject_cast<brontel::StatusLabel*>(w)) {
        // Measures what is drawn, not text(), since this label may shorten a long status. Its
        // branch stands before the QLabel one so that the full text isn't measured instead.
        checkText(w, status->shownText(), status->contentsRect(), problems);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        // Rich text and wrapped labels are left out because the width of the text on one line says
        // nothing about whether they fit.
        if (label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()) && !label->wordWrap())
            checkText(w, label->text(), label->contentsRect(), problems);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        option.editable = combo->isEditable();
        // The edit field leaves out the arrow, so a text running under the arrow is reported.
        checkText(w, combo->currentText(),
                  w->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, w),
                  problems);
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->tabRect(i).width() < w->fontMetrics().horizontalAdvance(tabs->tabText(i)))
                problems << describe(w, tabs->tabText(i)) + QStringLiteral(": tab too narrow");
        }
    } else if (auto* header = qobject_cast<QHeaderView*>(w)) {
        for (int i = 0; i < header->count(); ++i) {
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            // Asks for 8 pixels beyond the text as room for the section's margins: a title 50 wide
            // needs a section of at least 58.
            if (header->sectionSize(i) < w->fontMetrics().horizontalAdvance(text) + 8)
                problems << describe(w, text) + QStringLiteral(": section too narrow");
        }
    }
}

// Every visible widget of the window: texts that do not fit, widgets cut by
// their parent, siblings covering each other.
QStringList problemsOf(QWidget* window)
{
    // Goes through all descendants, not just direct children, and tests each one against its
    // parent and its siblings.
    QStringList problems;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        // isVisibleTo() leaves out pages of tabs that are not in front. Windows of their own, such
        // as popups, are left out because their geometry is in screen coordinates and can't be
        // compared with a parent's rectangle.
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        checkWidget(w, problems);
        QWidget* parent = w->parentWidget();
        // Placed after checkWidget(), so texts in scrolled areas are still measured and just the
        // geometry tests are skipped. The second condition exempts the direct children of a scroll
        // area, such as its viewport and scroll bars.
        if (insideScrolledArea(w) || qobject_cast<QAbstractScrollArea*>(parent))
            continue;
        // The geometry is in the parent's coordinates, as is rect(): a child at x 60 with width 50
        // is cut by a parent 100 wide.
        if (!parent->rect().contains(w->geometry()))
            problems << describe(w, QString()) +
                            QStringLiteral(" is cut by its parent %1").arg(parent->objectName());
        for (QObject* o : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(o);
            // Splitter handles are exempt on either side of the pair, since a thin handle may
            // reach over its neighbours to be easier to grab.
            if (!sibling || sibling == w || !sibling->isVisibleTo(window) || sibling->isWindow() ||
                qobject_cast<QSplitterHandle*>(sibling) || qobject_cast<QSplitterHandle*>(w))
                continue;
            // Both widgets of a pair come by as w, so comparing the addresses reports each overlap
            // once.
            if (sibling < w && sibling->geometry().intersects(w->geometry()))
                problems << describe(w, QString()) + QStringLiteral(" overlaps ") +
                                describe(sibling, QString());
        }
    }
    return problems;
}

} // namespace

// Sizes and colours are read from real, shown windows with the program's theme installed. The
// usual order is to show the window, wait until it is exposed, bring it into a state, call
// settle() and then measure. The language is global to the process and is therefore reset around
// each test; the server is shared and gets its routes from the tests that need them.
class TestWindowLook : public QObject
{
    Q_OBJECT

    LocalServer m_server;

    // Call this after a change of size, text, language or state and before reading geometry or
    // grabbing a picture; otherwise the old layout may be measured.
    static void settle()
    {
        // Layout requests are posted events; a layout can post more.
        QApplication::processEvents();
        QApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // The program's own theme, as start-up installs it.
        QFile theme(QStringLiteral(":/styles/DarkTheme.qss"));
        // The sizes and colours below depend on the theme, and a failure here makes Qt Test skip
        // the tests instead of measuring an unstyled window.
        QVERIFY(theme.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(theme.readAll()));
    }

    void init() { brontel::LanguageManager::instance().setLanguage(0); }
    // Runs after a failed test as well, so a test that stops while in English doesn't pass that
    // language on.
    void cleanup() { brontel::LanguageManager::instance().setLanguage(0); }

    void everyTextFits_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
        // Two languages by two sizes give four rows, named for example "English 1160x800".
        for (int language : {0, 1}) {
            for (const QSize size : {QSize(1160, 800), QSize(1000, 700)})
                QTest::addRow("%s %dx%d", language ? "English" : "Chinese", size.width(), size.height())
                    << language << size;
        }
    }

    void everyTextFits()
    {
        QFETCH(int, language);
        QFETCH(QSize, size);
        LocalServer::Response hang;
        // A request that stays unanswered keeps the window busy for as long as the look at that
        // state takes.
        hang.hang = true;
        m_server.route("/hang", hang);

        Workbench wb;
        wb.widget.resize(size);
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        // Switched through the window's own selector, so the texts change while the window is
        // open, as they do for a user.
        wb.language->setCurrentIndex(language);
        // Collected over all states and judged at the end, so one run lists the misfits of every
        // state it reached. The prefix added by look() tells which state a problem belongs to.
        QStringList problems;
        const auto look = [&](const QString& state) {
            settle();
            for (const QString& p : problemsOf(&wb.widget))
                problems << state + QStringLiteral(": ") + p;
        };

        // Each method is looked at because its name has a different width in the selector. The
        // last one stays selected, and the requests below are sent with it.
        for (int i = 0; i < wb.method->count(); ++i) {
            wb.method->setCurrentIndex(i);
            look(QStringLiteral("idle, ") + wb.method->currentText());
        }
        wb.url->setText(m_server.url(QStringLiteral("/hang")));
        wb.send->click();
        QVERIFY(wb.isBusy());
        look(QStringLiteral("busy"));
        // While busy, a second click on the same button ends the pending request, which would
        // otherwise stay open; the next send needs an idle window.
        wb.send->click();
        // The repeated segment adds 360 characters (20 times 18), far more than the URL field can
        // show, and the path has no route, which gives the 404.
        wb.url->setText(
            m_server.url(QStringLiteral("/missing/") + QStringLiteral("long-path-segment/").repeated(20)));
        QVERIFY(wb.sendAndWait());
        QVERIFY(wb.status->text().startsWith(QLatin1String("404")));
        look(QStringLiteral("after a 404"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    void fixedSizesHold_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QSize>("fixed"); // 0 for a side the window does not fix
        QTest::newRow("send") << QByteArray("accentButton") << QSize(72, 34);
        QTest::newRow("cURL") << QByteArray("curlButton") << QSize(64, 34);
        QTest::newRow("method") << QByteArray("methodCombo") << QSize(90, 34);
        QTest::newRow("URL") << QByteArray("urlEdit") << QSize(0, 34);
        QTest::newRow("clear history") << QByteArray("clearHistoryButton") << QSize(60, 26);
        QTest::newRow("documentation") << QByteArray("docButton") << QSize(0, 24);
        QTest::newRow("copy response") << QByteArray("copyResponseButton") << QSize(0, 24);
        QTest::newRow("add parameter") << QByteArray("addParamButton") << QSize(0, 24);
        QTest::newRow("remove parameter") << QByteArray("removeParamButton") << QSize(0, 24);
        QTest::newRow("header bar") << QByteArray("headerBar") << QSize(0, 48);
        QTest::newRow("history list") << QByteArray("historyList") << QSize(240, 0);
    }

    void fixedSizesHold()
    {
        QFETCH(QByteArray, name);
        QFETCH(QSize, fixed);
        // A new window is built for each size, so the second measurement does not depend on a
        // resize of the first.
        for (const QSize size : {QSize(1160, 800), QSize(1000, 700)}) {
            Workbench wb;
            wb.widget.resize(size);
            wb.widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
            settle();
            auto* w = wb.widget.findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY(w);
            // A zero in the row leaves that side unchecked: the URL field with QSize(0, 34) is
            // tested for its height alone.
            if (fixed.width())
                QCOMPARE(w->width(), fixed.width());
            if (fixed.height())
                QCOMPARE(w->height(), fixed.height());
        }
    }

    void timeAndSizeFollowTheStatus()
    {
        LocalServer::Response ok;
        ok.body = "fine";
        m_server.route("/ok", ok);
        Workbench wb;
        wb.widget.resize(1160, 800);
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.url->setText(m_server.url(QStringLiteral("/ok")));
        QVERIFY(wb.sendAndWait());
        settle();
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        // Status, time and size side by side at the left; the copy button
        // alone at the right.
        const int gap = wb.status->parentWidget()->layout()->spacing() + 2;
        // shownText() belongs to StatusLabel, so the general pointer is cast to reach it. The same
        // pointer serves both parts of the test, as the label stays and its text changes.
        const auto* status = static_cast<brontel::StatusLabel*>(wb.status);
        QCOMPARE(status->shownText(), status->text());
        // right() is the last pixel inside the label, so a neighbour one spacing away is at
        // spacing + 1. With a spacing of 6 that distance is 7 and the limit is 6 + 2 + 8 = 16,
        // which leaves some slack but no room for a stretch.
        QVERIFY2(wb.time->x() - status->geometry().right() <= gap + 8,
                 qPrintable(QStringLiteral("%1 / %2").arg(status->geometry().right()).arg(wb.time->x())));
        QVERIFY(wb.size->x() - wb.time->geometry().right() <= gap + 8);
        auto* copy = wb.find<QPushButton>("copyResponseButton");
        // The distance shows that the free width of the row lies in front of the copy button and
        // not between the labels.
        QVERIFY(copy->x() - wb.size->geometry().right() > 300);

        // A status too long for the row ends in "…", with the whole text in
        // its tooltip; time and size stay in view.
        LocalServer::Response wordy;
        wordy.status = 404;
        // About 380 characters, too many for the row at a window width of 1160, so the label has
        // to shorten the text.
        wordy.reason = "Not Found: " + QByteArray("no such long-path-segment here ").repeated(12);
        m_server.route("/wordy", wordy);
        wb.url->setText(m_server.url(QStringLiteral("/wordy")));
        QVERIFY(wb.sendAndWait());
        settle();
        QVERIFY(status->shownText().endsWith(QStringLiteral("…")));
        // The label has to give way: if it claimed its full width, time and size would be pushed
        // into the copy button.
        QVERIFY(wb.size->geometry().right() < copy->x());
        // The event is sent directly, so the test needs neither a resting mouse nor the tooltip
        // delay. The global position is needed to place the tip.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), status->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(wb.status, &help);
        QCOMPARE(QToolTip::text(), status->text());
    }

    void dropDownsShowEveryItemOnDark_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("language") << "language";
        QTest::newRow("method") << "method";
        QTest::newRow("parameter type") << "type";
    }

    void dropDownsShowEveryItemOnDark()
    {
        QFETCH(QString, which);
        Workbench wb;
        wb.widget.resize(1160, 800);
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        settle();
        // Any name other than the first two picks the type selector of the first parameter row.
        QComboBox* combo = which == QLatin1String("language") ? wb.language
                           : which == QLatin1String("method") ? wb.method
                                                              : wb.typeSelector(0);
        QVERIFY(combo);
        // Opened by a click, as a user does it, so the popup gets its real size and style.
        QTest::mouseClick(combo, Qt::LeftButton);
        QAbstractItemView* list = combo->view();
        // The list sits in a container that is a window of its own; the scroll arrows and the
        // edges checked below belong to that container, not to the list.
        QWidget* popup = list->window();
        BRONTEL_WAIT_UNTIL(popup->isVisible(), 5000);
        settle();
        // Every item is in view, with no scroll arrows and no scroll bar.
        for (int i = 0; i < combo->count(); ++i) {
            const QRect item = list->visualRect(list->model()->index(i, 0));
            // bottom() is the last pixel of the item, so in a viewport 100 high it may be 99 at
            // most.
            QVERIFY2(item.top() >= 0 && item.bottom() < list->viewport()->height(),
                     qPrintable(QStringLiteral("item %1 %2 at %3,%4 %5x%6 outside %7x%8")
                                    .arg(i)
                                    .arg(combo->itemText(i))
                                    .arg(item.x())
                                    .arg(item.y())
                                    .arg(item.width())
                                    .arg(item.height())
                                    .arg(list->viewport()->width())
                                    .arg(list->viewport()->height())));
        }
        QVERIFY(!list->verticalScrollBar()->isVisible());
        // And reads whole: the list is as wide as its widest item needs.
        for (int i = 0; i < combo->count(); ++i) {
            // The width the item's delegate asks for, with its padding; in a narrower list the
            // item's text could be cut.
            const int needed = list->sizeHintForIndex(list->model()->index(i, 0)).width();
            QVERIFY2(list->viewport()->width() >= needed,
                     qPrintable(QStringLiteral("%1 needs %2 of %3").arg(combo->itemText(i)).arg(needed).arg(
                         list->viewport()->width())));
        }
        // The arrow widgets are a private class of Qt without a public header, so they are
        // recognised by class name. They may exist as long as they stay hidden.
        for (QWidget* child : popup->findChildren<QWidget*>()) {
            if (QByteArray(child->metaObject()->className()).contains("Scroller"))
                QVERIFY2(!child->isVisible(), "scroll arrows in the list");
        }
        // Dark to its edges: no light band at the top or the bottom.
        const QImage picture = popup->grab().toImage();
        // Looks at the four outermost rows at each end and samples every fourth column. A grey
        // value of 90 out of 255 lets the theme's dark borders pass and still catches a light
        // band.
        for (int y : {0, 1, 2, 3, picture.height() - 4, picture.height() - 3, picture.height() - 2,
                      picture.height() - 1}) {
            for (int x = 0; x < picture.width(); x += 4)
                QVERIFY2(qGray(picture.pixel(x, y)) < 90,
                         qPrintable(QStringLiteral("light pixel at %1,%2 of %3x%4: %5")
                                        .arg(x)
                                        .arg(y)
                                        .arg(picture.width())
                                        .arg(picture.height())
                                        .arg(QColor(picture.pixel(x, y)).name())));
        }
        // Closes the popup before its window goes away, so it can't take the input of the next
        // row.
        QTest::keyClick(list, Qt::Key_Escape);
    }

    void aCheckedBoxShowsATick()
    {
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        settle();
        QStyleOptionButton option;
        option.initFrom(wb.ssl);
        // The style tells where the box lies within the widget, so the pixels of the label next to
        // it are not counted.
        const QRect box = wb.ssl->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, wb.ssl);
        QVERIFY(!box.isEmpty());
        // Counts the box's pixels by colour: the theme's cyan, and dark ones.
        const auto count = [&](bool checked) {
            wb.ssl->setChecked(checked);
            settle();
            const QImage picture = wb.ssl->grab().toImage();
            int cyan = 0, dark = 0;
            // Two pixels are left out on each side so that the border isn't counted: a box with
            // rows 0 to 15 is read from 2 to 13.
            for (int y = box.top() + 2; y <= box.bottom() - 2; ++y) {
                for (int x = box.left() + 2; x <= box.right() - 2; ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // Each comparison adds 0 or 1. Cyan needs high blue and green with low red, so
                    // white or grey pixels don't count as cyan.
                    cyan += c.blue() > 200 && c.green() > 160 && c.red() < 60;
                    dark += qGray(c.rgb()) < 40;
                }
            }
            return std::pair<int, int>(cyan, dark);
        };
        const auto [cyanOff, darkOff] = count(false);
        // Taken after the unchecked count, which must find no cyan at all. The bounds below ask
        // for at least 10 dark pixels, but fewer than cyan ones: 30 dark in 100 cyan passes, while
        // a box without a tick or one that is mostly dark fails.
        const auto [cyanOn, darkOn] = count(true);
        QCOMPARE(cyanOff, 0);
        QVERIFY2(cyanOn > 20, qPrintable(QString::number(cyanOn)));
        // The tick: dark strokes inside the cyan box, in a shape of their own.
        QVERIFY2(darkOn >= 10 && darkOn < cyanOn,
                 qPrintable(QStringLiteral("%1 dark, %2 cyan").arg(darkOn).arg(cyanOn)));
        // An empty box is dark anyway, so its dark count says nothing about the tick.
        Q_UNUSED(darkOff);
    }

    void aDisabledBodyEditorLooksDisabled()
    {
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        // The body editor is on the third tab, which must be in front for the editor to be laid
        // out and drawn.
        wb.requestTabs->setCurrentIndex(2);
        // Selected before the first look, because the enabled state is the one to compare with.
        wb.method->setCurrentText(QStringLiteral("POST"));
        wb.body->setPlainText(QStringLiteral("{\"key\": \"some text to see\"}"));
        settle();
        // The brightest pixel (the text) and the background, enabled and not.
        const auto look = [&] {
            // Grabs the viewport and not the editor, which keeps the frame and the scroll bars out
            // of the picture.
            const QImage picture = wb.body->viewport()->grab().toImage();
            int brightest = 0;
            // The text starts at the top left, so this corner is enough to find its brightest
            // pixel; min() keeps the loops inside a smaller picture. The background is read near
            // the opposite corner, which the short text does not reach.
            for (int y = 0; y < std::min(picture.height(), 40); ++y) {
                for (int x = 0; x < std::min(picture.width(), 300); ++x)
                    brightest = std::max(brightest, qGray(picture.pixel(x, y)));
            }
            return std::pair<int, QString>(
                brightest, picture.pixelColor(picture.width() - 5, picture.height() - 5).name());
        };
        const auto [textOn, backgroundOn] = look();
        // Changing the method is what disables the editor, so this goes the user's way instead of
        // calling setEnabled().
        wb.method->setCurrentText(QStringLiteral("GET"));
        settle();
        QVERIFY(!wb.body->isEnabled());
        // The text has to be unchanged, or the darker second picture could simply come from an
        // empty editor.
        QCOMPARE(wb.body->toPlainText(), QStringLiteral("{\"key\": \"some text to see\"}"));
        const auto [textOff, backgroundOff] = look();
        QCOMPARE(backgroundOn, QStringLiteral("#0a1018"));
        QCOMPARE(backgroundOff, QStringLiteral("#080b12"));
        QVERIFY2(textOn > 200 && textOff < 120,
                 qPrintable(QStringLiteral("%1 / %2").arg(textOn).arg(textOff)));
    }

    void requestAndResponseStartAtThreeToFour()
    {
        for (const QSize size : {QSize(1160, 800), QSize(1000, 700)}) {
            Workbench wb;
            wb.widget.resize(size);
            wb.widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
            auto* splitter = wb.widget.findChild<QSplitter*>();
            const QList<int> sizes = splitter->sizes();
            // Checked before the two entries are read by index.
            QCOMPARE(sizes.size(), 2);
            // Compares by cross-multiplying, so no fractions are needed. One pixel moved across
            // the handle changes the difference by 4 + 3 = 7: 300 to 400 gives 0, 301 to 399 gives
            // 7 and passes, 302 to 398 gives 14 and fails.
            QVERIFY2(qAbs(sizes[0] * 4 - sizes[1] * 3) <= 7,
                     qPrintable(QStringLiteral("%1 : %2").arg(sizes[0]).arg(sizes[1])));
        }
    }
};

QTEST_MAIN(TestWindowLook)
#include "tst_window_look.moc"
