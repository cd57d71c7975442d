// The smallest Qt Widgets program that shows a window: the start-up floor.
// Closes itself once its first frame is painted and prints its resident
// memory.
#include "FirstFrame.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    return showUntilFirstFrame(window);
}
