#include "ui/CEditComboBox.h"

#include "foundation/CResourceDatabase.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QTimer>

CEditComboBox::CEditComboBox(QWidget* parent) : QComboBox(parent) {
    setProperty(CResourceDatabase::ControlIdProperty, ControlId);
    setFocusPolicy(Qt::StrongFocus);
    setMaxVisibleItems(16);
    resize(100, 200);
    hide();
    connect(this, &QComboBox::activated, this, [this] {
        if (m_open) {
            Finish(true);
        }
    });
}

int CEditComboBox::GetSelectedValue() const {
    return currentData().toInt();
}

void CEditComboBox::showPopup() {
    m_open = true;
    QComboBox::showPopup();
}

void CEditComboBox::hidePopup() {
    QComboBox::hidePopup();
    // A chosen entry is reported right after the list closes; when no choice follows, the list
    // was dismissed.
    QTimer::singleShot(0, this, [this] {
        if (m_open) {
            Finish(false);
        }
    });
}

void CEditComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // The open list takes the focus while it is shown; that is not leaving the box.
    if (m_open && isVisible() && event->reason() != Qt::PopupFocusReason && !view()->isVisible()) {
        Finish(false);
    }
}

void CEditComboBox::Finish(bool accepted) {
    m_open = false;
    m_accepted = accepted;
    hide();
    Notify();
}
