/*
 * This is a frameless line editor that starts hidden and reports each ending through Notify.
 * Enter, Down and Up accept with a move code. Losing the focus to anything but a popup hides the
 * box and cancels. After the notification the owner reads IsAccepted and GetMove.
 */
#include "ui/CEditText.h"

#include "foundation/CResourceDatabase.h"

#include <QKeyEvent>

CEditText::CEditText(QWidget* parent) : QLineEdit(parent) {
    setProperty(CResourceDatabase::ControlIdProperty, ControlId);
    setFrame(false);
    setFocusPolicy(Qt::StrongFocus);
    hide();
}

void CEditText::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Finish(true, Stay);
        return;
    case Qt::Key_Down:
        Finish(true, NextRow);
        return;
    case Qt::Key_Up:
        Finish(true, PreviousRow);
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void CEditText::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A popup (the box's own context menu) takes the focus only for a moment.
    if (isVisible() && event->reason() != Qt::PopupFocusReason) {
        hide();
        Finish(false, Stay);
    }
}

// This does not hide the box, so an accepted edit leaves it shown; only the focus-out path hides
// it.
void CEditText::Finish(bool accepted, int move) {
    m_accepted = accepted;
    m_move = move;
    Notify();
}
