// Pasting a large body into the request's body editor, as a user does: the
// text on the clipboard, Ctrl+V in the editor of the real window. Prints the
// time the paste holds the window, and beside it the floor: one
// setPlainText of the same text into a bare QPlainTextEdit with wrapping off.
//
//     bench_paste [MB]      (default 1; one line of minified JSON, and lines)
#include "JsonRecords.h"
#include "Workbench.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTabWidget>

#include <cstdio>

namespace {

double floorMs(const QString& text)
{
    QPlainTextEdit bare;
    bare.setLineWrapMode(QPlainTextEdit::NoWrap);
    bare.resize(800, 400);
    bare.show();
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    bare.setPlainText(text);
    QApplication::processEvents();
    return clock.nsecsElapsed() / 1e6;
}

double pasteMs(const QString& text)
{
    testsupport::Workbench wb;
    wb.widget.show();
    QApplication::processEvents();
    wb.requestTabs->setCurrentWidget(wb.body);
    wb.body->setFocus();
    QApplication::clipboard()->setText(text);
    QApplication::processEvents();
    QElapsedTimer clock;
    clock.start();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
    QApplication::sendEvent(wb.body, &press);
    QApplication::processEvents();
    const double ms = clock.nsecsElapsed() / 1e6;
    if (wb.body->toPlainText().size() != text.size())
        std::printf("(the editor holds %lld of %lld characters)\n",
                    static_cast<long long>(wb.body->toPlainText().size()), static_cast<long long>(text.size()));
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double megabytes = argc > 1 ? std::atof(argv[1]) : 1.0;
    const qsizetype bytes = qsizetype(megabytes * 1024 * 1024);
    const QByteArray records = testsupport::records(bytes);
    std::printf("%-28s %12s %12s\n", "pasted", "paste ms", "floor ms");
    for (const auto& [name, text] :
         {std::pair{"minified JSON, one line", QString::fromUtf8(records)},
          std::pair{"the same, a record a line", QString::fromUtf8(records).replace(QStringLiteral("},{"),
                                                                                     QStringLiteral("},\n{"))}}) {
        const double floor = floorMs(text);
        const double paste = pasteMs(text);
        std::printf("%-28s %12.1f %12.1f\n", name, paste, floor);
        std::fflush(stdout);
    }
    return 0;
}
