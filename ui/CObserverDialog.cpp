#include "ui/CObserverDialog.h"

#include <QMetaObject>

CObserverDialog::CObserverDialog(QWidget* parent) : QDialog(parent) {}

void CObserverDialog::Update(CObservable* subject) {
    // The dialog is the context object: Qt drops the queued call if the dialog is gone before it
    // would run.
    QMetaObject::invokeMethod(
        this, [this, subject] { OnUpdate(subject); }, Qt::QueuedConnection);
}
