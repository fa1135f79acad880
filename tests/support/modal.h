#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

namespace testsupport {

// Runs `action` once on the next modal window of type T to come up, once it is shown; the
// timer that waits for it is returned (it deletes itself once it has run).
template <typename T> QTimer *whenModal(std::function<void(T *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (T *window = qobject_cast<T *>(QApplication::activeModalWidget()); window && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(window);
        }
    });
    timer->start();
    return timer;
}

} // namespace testsupport
