// The window as a user sees it: at both window sizes, in both languages and
// in every state, each text fits inside its widget, no widget is cut by its
// parent or covered by a sibling, and the sizes the window fixes hold.
#include "LocalServer.h"
#include "Workbench.h"
#include "i18n/LanguageManager.h"
#include "workbench/StatusLabel.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLayout>
#include <QSplitter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTest>
#include <QToolTip>

using testsupport::LocalServer;
using testsupport::Workbench;

namespace {

QString describe(const QWidget* w, const QString& text)
{
    return QStringLiteral("%1 \"%2\" (%3) text \"%4\"")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
             QStringLiteral("%1x%2").arg(w->width()).arg(w->height()), text.left(60));
}

// Whether the widget is drawn inside a scrolled area (cell widgets, list
// rows), where being cut by the viewport is what scrolling means.
bool insideScrolledArea(const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (auto* area = qobject_cast<const QAbstractScrollArea*>(p->parentWidget());
            area && area->viewport() == p)
            return true;
    }
    return false;
}

void checkText(const QWidget* w, const QString& text, const QRect& room, QStringList& problems)
{
    if (text.isEmpty())
        return;
    const QFontMetrics fm = w->fontMetrics();
    const int needed = fm.horizontalAdvance(text);
    if (needed > room.width() || fm.height() > room.height() + 1)
        problems << QStringLiteral("%1 needs %2x%3 in %4x%5")
                        .arg(describe(w, text))
                        .arg(needed)
                        .arg(fm.height())
                        .arg(room.width())
                        .arg(room.height());
}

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
        checkText(w, status->shownText(), status->contentsRect(), problems);
    } else if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->textFormat() != Qt::RichText && !Qt::mightBeRichText(label->text()) && !label->wordWrap())
            checkText(w, label->text(), label->contentsRect(), problems);
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.currentText = combo->currentText();
        option.editable = combo->isEditable();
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
            if (header->sectionSize(i) < w->fontMetrics().horizontalAdvance(text) + 8)
                problems << describe(w, text) + QStringLiteral(": section too narrow");
        }
    }
}

// Every visible widget of the window: texts that do not fit, widgets cut by
// their parent, siblings covering each other.
QStringList problemsOf(QWidget* window)
{
    QStringList problems;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(window) || w->isWindow())
            continue;
        checkWidget(w, problems);
        QWidget* parent = w->parentWidget();
        if (insideScrolledArea(w) || qobject_cast<QAbstractScrollArea*>(parent))
            continue;
        if (!parent->rect().contains(w->geometry()))
            problems << describe(w, QString()) +
                            QStringLiteral(" is cut by its parent %1").arg(parent->objectName());
        for (QObject* o : parent->children()) {
            auto* sibling = qobject_cast<QWidget*>(o);
            if (!sibling || sibling == w || !sibling->isVisibleTo(window) || sibling->isWindow() ||
                qobject_cast<QSplitterHandle*>(sibling) || qobject_cast<QSplitterHandle*>(w))
                continue;
            if (sibling < w && sibling->geometry().intersects(w->geometry()))
                problems << describe(w, QString()) + QStringLiteral(" overlaps ") +
                                describe(sibling, QString());
        }
    }
    return problems;
}

} // namespace

class TestWindowLook : public QObject
{
    Q_OBJECT

    LocalServer m_server;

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
        QVERIFY(theme.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(theme.readAll()));
    }

    void init() { brontel::LanguageManager::instance().setLanguage(0); }
    void cleanup() { brontel::LanguageManager::instance().setLanguage(0); }

    void everyTextFits_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QSize>("size");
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
        hang.hang = true;
        m_server.route("/hang", hang);

        Workbench wb;
        wb.widget.resize(size);
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        wb.language->setCurrentIndex(language);
        QStringList problems;
        const auto look = [&](const QString& state) {
            settle();
            for (const QString& p : problemsOf(&wb.widget))
                problems << state + QStringLiteral(": ") + p;
        };

        for (int i = 0; i < wb.method->count(); ++i) {
            wb.method->setCurrentIndex(i);
            look(QStringLiteral("idle, ") + wb.method->currentText());
        }
        wb.url->setText(m_server.url(QStringLiteral("/hang")));
        wb.send->click();
        QVERIFY(wb.isBusy());
        look(QStringLiteral("busy"));
        wb.send->click();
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
        for (const QSize size : {QSize(1160, 800), QSize(1000, 700)}) {
            Workbench wb;
            wb.widget.resize(size);
            wb.widget.show();
            QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
            settle();
            auto* w = wb.widget.findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY(w);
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
        const auto* status = static_cast<brontel::StatusLabel*>(wb.status);
        QCOMPARE(status->shownText(), status->text());
        QVERIFY2(wb.time->x() - status->geometry().right() <= gap + 8,
                 qPrintable(QStringLiteral("%1 / %2").arg(status->geometry().right()).arg(wb.time->x())));
        QVERIFY(wb.size->x() - wb.time->geometry().right() <= gap + 8);
        auto* copy = wb.find<QPushButton>("copyResponseButton");
        QVERIFY(copy->x() - wb.size->geometry().right() > 300);

        // A status too long for the row ends in "…", with the whole text in
        // its tooltip; time and size stay in view.
        wb.url->setText(
            m_server.url(QStringLiteral("/missing/") + QStringLiteral("long-path-segment/").repeated(40)));
        QVERIFY(wb.sendAndWait());
        settle();
        QVERIFY(status->shownText().endsWith(QStringLiteral("…")));
        QVERIFY(wb.size->geometry().right() < copy->x());
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), status->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(wb.status, &help);
        QCOMPARE(QToolTip::text(), status->text());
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
            QCOMPARE(sizes.size(), 2);
            QVERIFY2(qAbs(sizes[0] * 4 - sizes[1] * 3) <= 7,
                     qPrintable(QStringLiteral("%1 : %2").arg(sizes[0]).arg(sizes[1])));
        }
    }
};

QTEST_MAIN(TestWindowLook)
#include "tst_window_look.moc"
