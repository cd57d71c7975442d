// Large response bodies of every shape: shown whole and exactly, copied
// exactly, cut beyond 16 MB. (A display in progress, and what stops it, is
// tst_response_display.)
#include "LargeBodies.h"
#include "Wait.h"
#include "core/display/DisplayText.h"
#include "core/display/HexDump.h"
#include "core/display/ShownText.h"
#include "core/i18n/LanguageManager.h"
#include "core/response/ResponseFormat.h"
#include "gui/response/ResponseBodyView.h"
#include "gui/response/ResponseTextEdit.h"
#include "gui/words/ViewWords.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

using namespace testsupport;

namespace {

// Where the view's own wrapping starts the visual lines of `line` (one line
// of text, no line ends) in a view of `view`'s width and font.
QList<qsizetype> wrappedStarts(const brontel::ResponseTextEdit* view, const QString& line)
{
    const QTextDocument* document = view->document();
    QTextLayout layout(line, document->defaultFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QList<qsizetype> starts;
    for (QTextLine visual = layout.createLine(); visual.isValid(); visual = layout.createLine()) {
        visual.setLineWidth(view->viewport()->width() - 2 * document->documentMargin());
        starts.append(visual.textStart());
    }
    layout.endLayout();
    return starts;
}

// Where the view's display-only breaks start the visual lines of its text:
// the shown positions after each break.
QList<qsizetype> brokenStarts(const brontel::ResponseTextEdit* view)
{
    QList<qsizetype> starts{0};
    const QString raw = view->document()->toRawText();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) != QChar::LineSeparator && raw.at(i) != QChar::ParagraphSeparator)
            continue;
        const qsizetype shown = view->shownPosition(i);
        if (view->documentPosition(shown) != i) // a display-only break
            starts.append(shown);
    }
    return starts;
}

// How many of the view's visual lines the layout wrapped on its own.
int wrappedLines(const brontel::ResponseTextEdit* view)
{
    int wrapped = 0;
    for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        for (int i = 0; i + 1 < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (text.at(line.textStart() + line.textLength() - 1) != QChar::LineSeparator)
                ++wrapped;
        }
    }
    return wrapped;
}

} // namespace

class TestLargeResponse : public QObject
{
    Q_OBJECT

    std::unique_ptr<LargeBodyServer> m_bodies;

    bool showServed(Workbench& wb, const QByteArray& path, const QByteArray& body,
                    const QByteArray& type = QByteArray())
    {
        return m_bodies->showServed(wb, path, body, type);
    }

private slots:
    void initTestCase() { m_bodies = std::make_unique<LargeBodyServer>(); }
    // Fallback fonts are opened at the view's own size, which the theme
    // gives in pixels (a point size would be -1).
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size <= 0"))); }

    void bodiesOfEveryShapeAreShownAndCopiedExactly_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");   // what the view shows, as select-all + copy gives it
        QTest::addColumn<QString>("copied");  // what "复制响应" gives
        QTest::addColumn<QByteArray>("type"); // served as text/plain when empty

        const auto asShown = [](const QByteArray& body) {
            return brontel::display::copiedText(brontel::response::bodyText(body));
        };
        const auto row = [&](const char* name, const QByteArray& body) {
            const QString text = asShown(body);
            QTest::newRow(name) << body << text << text << QByteArray();
        };
        const QByteArray base64 =
            QByteArray("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo0MTIzNDU2Nzg5").repeated(2200);
        row("one line, no spaces, 100 kB", base64);
        row("one line, no spaces, 1 MB", base64.repeated(10));
        row("one line of markup, 1 MB",
            QByteArray("<div class=\"row\"><span>x</span></div>").repeated(28000));
        row("one line, small", QByteArray("abcdefgh").repeated(1000));
        row("JSON with a 3 MB string",
            "{\"data\": \"" + QByteArray("0123456789abcdef").repeated(196608) + "\"}");
        row("CRLF lines", QByteArray("id,name,price\r\n") + QByteArray("17,widget,1.25\r\n").repeated(40000));
        row("lone CR", QByteArray("a\rb\r\rc").repeated(10000));
        row("CRLF, small", "one\r\ntwo\r\n");
        // Bytes that are not UTF-8 here and there in UTF-8 text.
        row("invalid UTF-8", QByteArray("ok \xff \xe2\x82 end of a line of ordinary words, "
                                        "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97 \xe2\x80\x94 to read\n")
                                 .repeated(5000));
        // No character beyond ASCII that is UTF-8 and some bytes that are
        // not: text in windows-1252.
        const QString western =
            QStringLiteral("caf\u00e9 cr\u00e8me \u201cbr\u00fbl\u00e9e\u201d, \u00e0 la carte\n")
                .repeated(20000);
        QTest::newRow("windows-1252 without a charset")
            << QByteArray("caf\xe9 cr\xe8me \x93\x62r\xfbl\xe9\x65\x94, \xe0 la carte\n").repeated(20000)
            << western << western << QByteArray();
        QByteArray binary(200 * 1024, '\0');
        quint32 seed = 7;
        for (char& c : binary) {
            seed = seed * 1103515245 + 12345;
            c = char(seed >> 24);
        }
        // Never decoded as text: its start as a hex dump, which is what a
        // copy gives too.
        const QString dump = brontel::display::copiedText(brontel::words::binaryText(
            QByteArrayView(binary).first(brontel::display::kHexDumpBytes), binary.size()));
        QTest::newRow("binary") << binary << dump << dump << QByteArray();
        row("surrogate pairs on one line", QString(QStringLiteral("😀a")).repeated(60000).toUtf8());
        row("separators and no-break spaces",
            QString(QStringLiteral("a\u2028b\u2029c\u00a0d\n")).repeated(5000).toUtf8());
        row("nested deeper than JSON allows", QByteArray(50000, '[') + QByteArray(50000, ']'));
        row("empty", QByteArray());
        row("large plain text", textLines(2 * 1024 * 1024));
        // Well-formed to the eye, but with a byte that is not UTF-8 in a
        // string: the top may be shown indented first; in the end the body
        // shows as it came.
        QByteArray refused = records(2 * 1024 * 1024);
        refused.replace("item 7\"", "item \xff\"");
        const QString refusedText = asShown(refused);
        QTest::newRow("JSON that Qt refuses once its top is shown")
            << refused << refusedText << refusedText << QByteArrayLiteral("application/json");

        // Indented, this nesting is far longer than the view holds: its top
        // is shown, the copy gives the body as it came.
        const QByteArray chain = QByteArray(1000, '[') + QByteArray(1000, ']');
        const QByteArray deep = "[" + QByteArray(chain + ",").repeated(5) + "1]";
        const QString indentedDeep = asShown(deep);
        QVERIFY(indentedDeep.size() > brontel::ResponseBodyView::kShownLimit);
        QTest::newRow("nesting that indents beyond the cap")
            << deep
            << indentedDeep.left(brontel::ResponseBodyView::kShownLimit) +
                   brontel::display::copiedText(
                       brontel::words::truncationNotice(brontel::display::Truncation::Indent, deep.size()))
            << QString::fromUtf8(deep) << QByteArray();
    }

    void bodiesOfEveryShapeAreShownAndCopiedExactly()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QFETCH(QString, copied);
        QFETCH(QByteArray, type);
        Workbench wb;
        wb.widget.show();
        QVERIFY(showServed(wb, "/shape", body, type));
        QCOMPARE(wb.size->text(), brontel::response::sizeText(body.size()));
        auto* view = qobject_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        QVERIFY(view);
        const QString actual = view->shownText();
        if (actual != shown) {
            qsizetype i = 0;
            while (i < actual.size() && i < shown.size() && actual[i] == shown[i])
                ++i;
            qWarning() << "sizes" << actual.size() << shown.size() << "first difference at" << i
                       << actual.mid(i - 20, 60) << shown.mid(i - 20, 60);
        }
        QVERIFY(actual == shown);

        // No line the view lays out is long, whatever the body.
        const QString raw = view->document()->toRawText();
        qsizetype line = 0;
        for (const QChar c : raw) {
            line = (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) ? 0 : line + 1;
            QVERIFY2(line <= brontel::display::kLongestLine + 1, "a long line reached the view");
        }

        // Select all and copy in the view, as a user does.
        QGuiApplication::clipboard()->clear();
        view->setFocus();
        QTest::keyClick(view->viewport(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view->viewport(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(QGuiApplication::clipboard()->text() == shown);

        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(wb.find<QPushButton>("copyResponseButton"), Qt::LeftButton);
        BRONTEL_WAIT_UNTIL(!bodyView(wb)->isWorkingOnText(), 30000);
        QVERIFY(QGuiApplication::clipboard()->text() == copied);
    }

    // A long line is broken where the view wraps, and broken again when
    // the window changes its width.
    void longLinesBreakAtTheViewsEdge()
    {
        QByteArray body;
        for (int i = 0; body.size() < 60 * 1024; ++i)
            body +=
                "{\"id\":" + QByteArray::number(9007199254740000LL + i) + ",\"名前\":\"中文 😀 text\"}," +
                (i % 7 ? ""
                       : "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[");
        const QString text = QString::fromUtf8(body);
        Workbench wb;
        wb.widget.resize(1200, 800);
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        auto* view = qobject_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        QVERIFY(showServed(wb, "/one-line", body, "text/plain; charset=utf-8"));
        BRONTEL_WAIT_UNTIL(view->isLaidOut() && !bodyView(wb)->isShowing(), 60000);
        const QList<qsizetype> wide = brokenStarts(view);
        QVERIFY(wide.size() > 100);
        QCOMPARE(wide, wrappedStarts(view, text));
        QCOMPARE(wrappedLines(view), 0);

        // Narrower: the breaks follow. (Earlier tests' jobs, cancelled, may
        // still hold the worker threads in a slow build: the new breaks would
        // wait for them.)
        QVERIFY(testsupport::waitForWorkers(120000));
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        wb.widget.resize(700, 800);
        BRONTEL_WAIT_UNTIL(brokenStarts(view) != wide && view->isLaidOut() && !bodyView(wb)->isShowing(),
                           60000);
        QCOMPARE(brokenStarts(view), wrappedStarts(view, text));
        QCOMPARE(wrappedLines(view), 0);
        QVERIFY(view->shownText() == text);
        // Once: emptying the view for the new breaks takes its scroll bar
        // away, which is no new width to break the text for again.
        QTest::qWait(500);
        QCOMPARE(shown.count(), 1);
        QVERIFY(!bodyView(wb)->isShowing());
    }

    void numbersAndKeysAreShownAsTheyCame_data()
    {
        QTest::addColumn<int>("repeat"); // small bodies are shown at once, large ones by the worker
        QTest::newRow("small") << 1;
        QTest::newRow("large") << 400;
    }

    void numbersAndKeysAreShownAsTheyCame()
    {
        QFETCH(int, repeat);
        const QByteArray item = "{\"id\":12345678901234567890,\"price\":1.10,\"tag\":\"a\",\"tag\":\"b\"}";
        const QByteArray shownItem =
            "    {\n        \"id\": 12345678901234567890,\n        \"price\": 1.10,\n"
            "        \"tag\": \"a\",\n        \"tag\": \"b\"\n    }";
        QByteArrayList items, shownItems;
        for (int i = 0; i < repeat; ++i) {
            items << item;
            shownItems << shownItem;
        }
        const QByteArray body = "[" + items.join(',') + "]";
        const QByteArray expected = "[\n" + shownItems.join(",\n") + "\n]\n";
        Workbench wb;
        QVERIFY(showServed(wb, "/numbers", body));
        QVERIFY(wb.responseBody->toPlainText().toUtf8() == expected);
        wb.find<QPushButton>("copyResponseButton")->click();
        BRONTEL_WAIT_UNTIL(!bodyView(wb)->isWorkingOnText(), 30000);
        QVERIFY(QGuiApplication::clipboard()->text().toUtf8() == expected);
    }

    void largeJsonIsShownWholeAndExactly()
    {
        Workbench wb;
        QSignalSpy shown(bodyView(wb), &brontel::ResponseBodyView::shown);
        wb.url->setText(m_bodies->server().url(QStringLiteral("/large.json")));
        QVERIFY(wb.sendAndWait());
        // The status line, time and size are there at once; the body follows.
        QCOMPARE(wb.status->text(), QStringLiteral("200 OK"));
        QCOMPARE(wb.size->text(), QStringLiteral("3.0 MB"));
        // Copying right away gives the whole text, not what is shown yet.
        const QString expected = indented(m_bodies->json());
        wb.find<QPushButton>("copyResponseButton")->click();
        BRONTEL_WAIT_UNTIL(!bodyView(wb)->isWorkingOnText(), 30000);
        QVERIFY(QGuiApplication::clipboard()->text() == expected);

        BRONTEL_WAIT_UNTIL(shown.size() == 1, 30000);
        QCOMPARE(wb.responseBody->toPlainText().size(), expected.size());
        QVERIFY(wb.responseBody->toPlainText() == expected);
        QVERIFY(wb.responseBody->isReadOnly());
        QGuiApplication::clipboard()->clear();
        wb.find<QPushButton>("copyResponseButton")->click();
        QVERIFY(QGuiApplication::clipboard()->text() == expected);
    }

    void bodiesOverTheCapAreCut()
    {
        const QByteArray body = textLines(17 * 1024 * 1024);
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        QVERIFY(showServed(wb, "/huge.txt", body));
        // The size label keeps the true size.
        QCOMPARE(wb.size->text(),
                 QStringLiteral("%1 MB").arg(QString::number(body.size() / 1048576.0, 'f', 1)));

        const QString view = wb.responseBody->toPlainText();
        const QString notice =
            brontel::words::truncationNotice(brontel::display::Truncation::Size, body.size());
        QVERIFY(notice.contains(QString::number(body.size())));
        QVERIFY(view.endsWith(notice));
        const QString shownPart = view.chopped(notice.size());
        QCOMPARE(shownPart.toUtf8().size(), brontel::ResponseBodyView::kShownLimit);
        QVERIFY(shownPart.toUtf8() == body.left(brontel::ResponseBodyView::kShownLimit));

        // The copy is what the view shows (the notice says to save for the
        // rest), worked out in the background: the click returns at once,
        // the user goes on typing, and the text lands when ready.
        QGuiApplication::clipboard()->clear();
        wb.find<QPushButton>("copyResponseButton")->click();
        QVERIFY(bodyView(wb)->isWorkingOnText());
        QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
        wb.url->setFocus();
        QTest::keyClicks(wb.url, QStringLiteral("/next"));
        BRONTEL_WAIT_UNTIL(!bodyView(wb)->isWorkingOnText(), 30000);
        QVERIFY(QGuiApplication::clipboard()->text() == shownPart);

        // The notice follows the language (once the view has laid the text
        // out: rewording the end of it sooner would lay it all out at once),
        // and comes back in Chinese.
        const auto chinese = qScopeGuard([] { brontel::LanguageManager::instance().setLanguage(0); });
        wb.language->setFocus();
        QTest::keyClick(wb.language, Qt::Key_Down);
        QCOMPARE(brontel::LanguageManager::instance().language(), 1);
        auto* shown = static_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        const auto endsWith = [shown](const QString& text) {
            const qsizetype end = shown->endPosition();
            return shown->shownText(std::max<qsizetype>(0, end - text.size()), end) == text;
        };
        BRONTEL_WAIT_UNTIL(
            endsWith(brontel::words::truncationNotice(brontel::display::Truncation::Size, body.size())),
            120000);
        const QString english = wb.responseBody->toPlainText();
        QVERIFY(english.endsWith(
            QStringLiteral("(%1 bytes); Copy Response copies what is shown, Save Response keeps all of it]\n")
                .arg(body.size())));
        QVERIFY(english.chopped(english.size() - shownPart.size()) == shownPart);
        QTest::keyClick(wb.language, Qt::Key_Up);
        QVERIFY(endsWith(notice)); // laid out by now: at once
        QVERIFY(wb.responseBody->toPlainText() == view);
    }

    // A JSON body too large to indent is shown as it came: Raw is lit over
    // it, and the page says why ("Pretty" stayed lit over the raw text);
    // the next body that can be indented is, under Pretty again.
    void aJsonBodyTooLargeToIndentLightsRaw()
    {
        QByteArray body = "[";
        while (body.size() < 17 * 1024 * 1024)
            body += "{\"id\":12345,\"name\":\"abcdefghijklmnop\"},";
        body.back() = ']';
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        QVERIFY(showServed(wb, "/huge.json", body, "application/json"));
        BRONTEL_WAIT_UNTIL(!bodyView(wb)->isShowing(), 60000);
        auto* pretty = wb.find<QPushButton>("prettyButton");
        auto* raw = wb.find<QPushButton>("rawButton");
        auto* note = wb.find<QLabel>("notIndentedLabel");
        QVERIFY(raw->isChecked());
        QVERIFY(!pretty->isChecked());
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), QStringLiteral("太大，未缩进"));
        QVERIFY(showServed(wb, "/small.json", "{\"b\": 1}", "application/json"));
        BRONTEL_WAIT_UNTIL(!bodyView(wb)->isShowing(), 60000);
        QVERIFY(pretty->isChecked());
        QVERIFY(!note->isVisible());
        QCOMPARE(wb.responseBody->toPlainText(), QStringLiteral("{\n    \"b\": 1\n}\n"));
    }

    void aNewerSendSupersedesACopyInProgress()
    {
        const QByteArray body = textLines(17 * 1024 * 1024);
        Workbench wb;
        wb.widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&wb.widget));
        QVERIFY(showServed(wb, "/huge.txt", body));
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        wb.find<QPushButton>("copyResponseButton")->click();
        QVERIFY(bodyView(wb)->isWorkingOnText());
        QVERIFY(showServed(wb, "/small", "small answer"));
        QVERIFY(testsupport::waitForWorkers(30000));
        QCoreApplication::processEvents();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
    }

    void aSingleHugeLineIsShownWithBreaks()
    {
        // Minified JSON over the cap: raw, one line, broken up only in the view.
        const QByteArray body = records(int(brontel::ResponseBodyView::kShownLimit) + 200 * 1024);
        Workbench wb;
        QVERIFY(showServed(wb, "/huge.json", body));
        const QString notice =
            brontel::words::truncationNotice(brontel::display::Truncation::Size, body.size());
        auto* view = qobject_cast<brontel::ResponseTextEdit*>(wb.responseBody);
        QString shown = view->shownText();
        QVERIFY(shown.endsWith(notice));
        shown.chop(notice.size());
        QVERIFY(shown.toUtf8() == body.left(brontel::ResponseBodyView::kShownLimit));
        QVERIFY(view->document()->blockCount() > 100);
    }
};

QTEST_MAIN(TestLargeResponse)
#include "tst_large_response.moc"
