#pragma once

#include "monitor/CObservable.h"
#include "monitor/CObserver.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "ui/CEditComboBox.h"
#include "ui/CEditDO16.h"
#include "ui/CEditDO32.h"
#include "ui/CEditDO4.h"
#include "ui/CEditDO8.h"
#include "ui/CEditScanMap.h"
#include "ui/CEditText.h"

struct MenuNode;
class QPoint;

// The editor host of a grid or monitor list: owns the value editors, observes them, and turns the
// outcome of the editor that finished into one result record for its owner, which it notifies.
// Editors never touch a card; committing is the owner's business.
class CParEdit : public QWidget, public CObserver, public CObservable {
    Q_OBJECT
public:
    static constexpr int ControlId = 9999;

    enum ResultCode { Cancelled = 0, ValueAccepted = 1, TextAccepted = 2 };

    // What the last finished editor reported.
    struct Result {
        int result = Cancelled;
        // The accepted number: list value, menu command, bit pattern or slot set.
        std::int32_t value = 0;
        // The accepted text (text box only).
        QString text;
        // After a text edit: 0 stay, 1 next row, 2 previous row; 0 for every other editor.
        int move = 0;
    };

    CParEdit();
    ~CParEdit() override;

    // Creates the host window and the editors as hidden children of the owner.
    void Create(QWidget* owner);
    bool IsCreated() const { return m_created; }

    const Result& GetResult() const { return m_result; }

    CEditText* TextBox() const { return m_text; }
    CEditComboBox* DropDown() const { return m_combo; }
    CEditScanMap* ScanMapEditor() const { return m_scanMap; }
    // The bit editor for 4, 8, 16 or 32 points; null for any other count.
    CEditBits* BitEditor(int points) const;

    // Hides every editor without reporting.
    void HideAll();

    // Shows the menu at the screen position; a chosen entry is reported as its command number.
    void TrackMenu(const MenuNode& menu, const QPoint& screenPosition);
    // A command chosen from a popup menu owned by the host.
    void OnMenuCommand(int command);

    void Update(CObservable* subject) override;

private:
    Result m_result;
    bool m_created = false;
    QPointer<CEditText> m_text;
    QPointer<CEditComboBox> m_combo;
    QPointer<CEditScanMap> m_scanMap;
    QPointer<CEditDO4> m_do4;
    QPointer<CEditDO8> m_do8;
    QPointer<CEditDO16> m_do16;
    QPointer<CEditDO32> m_do32;
};
