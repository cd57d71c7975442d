#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testsupport {

// Runs `action` on the next modal dialog or popup menu of type T once it is
// open, from a timer, so that a test drives dialogs and menus as a user would
// and never waits for a person. Gives up after `timeoutMs`.
template <typename T> void onNextModal(std::function<void(T*)> action, int timeoutMs = 10000)
{
    auto* timer = new QTimer;
    auto* started = new int(0);
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, action, started, timeoutMs] {
        QWidget* open = QApplication::activePopupWidget();
        if (!open)
            open = QApplication::activeModalWidget();
        T* target = qobject_cast<T*>(open);
        *started += 20;
        if (target || *started > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete started;
            if (target)
                action(target);
        }
    });
    timer->start();
}

} // namespace testsupport
