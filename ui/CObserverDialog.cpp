#include "ui/CObserverDialog.h"

#include <QMetaObject>

CObserverDialog::CObserverDialog(QWidget* parent) : QDialog(parent) {}

void CObserverDialog::Update(CObservable* subject) {
    {
        std::lock_guard lock(m_pendingMutex);
        m_pending.push_back(subject);
    }
    // The dialog is the receiver: Qt drops the queued call if the dialog is gone before it would
    // run.
    QMetaObject::invokeMethod(this, "DeliverUpdates", Qt::QueuedConnection);
}

void CObserverDialog::DeliverUpdates() {
    for (;;) {
        CObservable* subject = nullptr;
        {
            std::lock_guard lock(m_pendingMutex);
            if (m_pending.empty()) {
                return;
            }
            subject = m_pending.front();
            m_pending.pop_front();
        }
        OnUpdate(subject);
    }
}
