#pragma once

#include "monitor/CObserver.h"

#include <QDialog>
#include <deque>
#include <mutex>

// A dialog that observes subjects which may notify from another thread. Update only queues the
// notification; OnUpdate runs later on the dialog's own (user-interface) thread, once per
// notification and in their order. Notifications still queued when the dialog is destroyed are
// dropped, and a derived dialog checks in OnUpdate that the subject is one it still expects.
class CObserverDialog : public QDialog, public CObserver {
    Q_OBJECT
public:
    explicit CObserverDialog(QWidget* parent = nullptr);

    // Safe to call from any thread while the dialog exists.
    void Update(CObservable* subject) final;

protected:
    virtual void OnUpdate(CObservable* subject) = 0;

private:
    // Runs OnUpdate for the notifications queued so far (on the dialog's thread).
    Q_INVOKABLE void DeliverUpdates();

    // The subjects travel through this queue under its own lock, so that the hand-over from the
    // notifying thread is an ordinary synchronisation.
    std::mutex m_pendingMutex;
    std::deque<CObservable*> m_pending;
};
