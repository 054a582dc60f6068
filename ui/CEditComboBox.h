#pragma once

#include "monitor/CObservable.h"

#include <QComboBox>

// The drop-down list placed over the value cell of a list parameter. The owner fills it, shows it
// and opens its list; choosing an entry accepts, closing the list otherwise (Escape, a click
// elsewhere) or losing the focus cancels. Either way the box hides and notifies the editor host.
class CEditComboBox : public QComboBox, public CObservable {
    Q_OBJECT
public:
    static constexpr int ControlId = 10001;

    explicit CEditComboBox(QWidget* parent);

    bool IsAccepted() const { return m_accepted; }
    // Item data of the current entry (the list value).
    int GetSelectedValue() const;

    void showPopup() override;
    void hidePopup() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Finish(bool accepted);

    bool m_accepted = false;
    // The list was opened and its outcome has not been reported yet.
    bool m_open = false;
};
