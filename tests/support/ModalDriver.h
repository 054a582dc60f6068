#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Acts on the next modal dialog of type T as soon as it is shown, from the dialog's own event
// loop, so that tests can answer dialogs that the code under test runs with exec(). When no such
// dialog shows up within the time limit, the driver gives up and Acted() stays false.
template <class T> class ModalDriver {
public:
    explicit ModalDriver(std::function<void(T*)> action, int limitMs = 10000) : m_action(std::move(action)) {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, limitMs] {
            m_elapsed += 10;
            if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
                m_timer.stop();
                m_acted = true;
                m_action(dialog);
            } else if (m_elapsed > limitMs) {
                m_timer.stop();
            }
        });
        m_timer.start();
    }

    bool Acted() const { return m_acted; }

private:
    std::function<void(T*)> m_action;
    QTimer m_timer;
    int m_elapsed = 0;
    bool m_acted = false;
};

// The direct child of a dialog that carries the control identifier.
template <class W> W* ControlById(QWidget* dialog, int id) {
    for (QObject* child : dialog->children()) {
        if (child->property("controlId").isValid() && child->property("controlId").toInt() == id) {
            if (auto* widget = qobject_cast<W*>(child)) {
                return widget;
            }
        }
    }
    return nullptr;
}
