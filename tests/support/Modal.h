#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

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

// Runs `action` on a modal dialog or popup menu of type T that opens while
// the returned watch lives. For a test that checks that nothing opens: the
// call under test returns at once when nothing does, and the watch ends with
// the test's scope instead of a time-out.
template <typename T> std::unique_ptr<QTimer> watchModal(std::function<void(T*)> action)
{
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(20);
    QTimer* raw = timer.get();
    QObject::connect(raw, &QTimer::timeout, [raw, action] {
        QWidget* open = QApplication::activePopupWidget();
        if (!open)
            open = QApplication::activeModalWidget();
        if (T* target = qobject_cast<T*>(open)) {
            raw->stop();
            action(target);
        }
    });
    raw->start();
    return timer;
}

} // namespace testsupport
