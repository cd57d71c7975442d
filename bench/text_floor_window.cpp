// The start-up floor for text: a window under the program's theme that
// shows one Latin label, one Chinese label and the emoji button, and nothing
// else. What is above it in the program's first frame is the program's own
// work; what is below it is Qt and the fonts. Closes itself once its first
// frame is painted and prints its resident memory.
#include "FirstFrame.h"
#include "app/Startup.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QFile theme(brontel::kBuiltInTheme);
    brontel::installTheme(theme);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("HTTP Status"), &window));
    layout->addWidget(new QLabel(QStringLiteral("请求方法"), &window));
    layout->addWidget(new QPushButton(QStringLiteral("📖 文档"), &window));
    layout->addStretch(1);
    return showUntilFirstFrame(window);
}
