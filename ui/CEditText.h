#pragma once

#include "monitor/CObservable.h"

#include <QLineEdit>

// The text box placed over a value cell for typed numbers and addresses. Enter accepts and stays
// open; Down and Up accept and ask the owner to walk to the next or previous row; losing the
// focus while shown cancels. Every ending notifies the editor host.
class CEditText : public QLineEdit, public CObservable {
    Q_OBJECT
public:
    static constexpr int ControlId = 10000;
    enum Move { Stay = 0, NextRow = 1, PreviousRow = 2 };

    explicit CEditText(QWidget* parent);

    bool IsAccepted() const { return m_accepted; }
    int GetMove() const { return m_move; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Finish(bool accepted, int move);

    bool m_accepted = false;
    int m_move = Stay;
};
