/*
 * Builds the value editors that the grid or monitor list places over a cell, and condenses
 * whichever one finishes into one Result before notifying the host's own observers. Create must
 * run first: until then the QPointer members are null, so BitEditor returns null and HideAll skips
 * them. Popup menus take their own path: TrackMenu fills a QMenu from a MenuNode tree, and a
 * chosen entry's command reaches the same Result through OnMenuCommand.
 */
#include "ui/CParEdit.h"

#include "cardmodel/MenuNode.h"
#include "foundation/CResourceDatabase.h"
#include "ui/CEditComboBox.h"
#include "ui/CEditDO16.h"
#include "ui/CEditDO32.h"
#include "ui/CEditDO4.h"
#include "ui/CEditDO8.h"
#include "ui/CEditScanMap.h"
#include "ui/CEditText.h"

#include <QAction>
#include <QMenu>

namespace {

// Appends the entries of a menu node to a popup menu; sub-menus become nested menus.
void FillMenu(QMenu* target, const MenuNode& node) {
    // Separators stay separators, nodes with children become nested menus (filled recursively),
    // and only leaves become actions that can be chosen.
    for (const MenuNode& child : node.children) {
        if (child.separator) {
            target->addSeparator();
        } else if (!child.children.empty()) {
            FillMenu(target->addMenu(child.caption), child);
        } else {
            QAction* action = target->addAction(child.caption);
            // TrackMenu reports only actions whose data is valid, so only these leaf entries carry
            // a command back.
            action->setData(child.command);
        }
    }
}

} // namespace

CParEdit::CParEdit() {
    setProperty(CResourceDatabase::ControlIdProperty, ControlId);
    // The host stays hidden and without a parent until Create gives it the owner.
    resize(100, 100);
    hide();
}

CParEdit::~CParEdit() {
    // The editors are children of the owner, not of the host; they go first so that none of them
    // can report to a host that is gone (a focus change while the owner is torn down).
    delete m_text;
    delete m_combo;
    delete m_scanMap;
    delete m_do4;
    delete m_do8;
    delete m_do16;
    delete m_do32;
}

void CParEdit::Create(QWidget* owner) {
    // Repeated calls do nothing, so each editor is created and attached only once per host.
    if (IsCreated()) {
        return;
    }
    m_created = true;
    setParent(owner);
    hide();
    m_text = new CEditText(owner);
    m_combo = new CEditComboBox(owner);
    m_scanMap = new CEditScanMap(owner);
    m_do4 = new CEditDO4(owner);
    m_do8 = new CEditDO8(owner);
    m_do16 = new CEditDO16(owner);
    m_do32 = new CEditDO32(owner);
    for (CObservable* editor :
         std::initializer_list<CObservable*>{m_text.data(), m_combo.data(), m_scanMap.data(), m_do4.data(),
                                             m_do8.data(), m_do16.data(), m_do32.data()}) {
        // The host observes every editor; their reports arrive in Update below.
        editor->Attach(this);
    }
}

CEditBits* CParEdit::BitEditor(int points) const {
    switch (points) {
    case 4:
        return m_do4;
    case 8:
        return m_do8;
    case 16:
        return m_do16;
    case 32:
        return m_do32;
    default:
        return nullptr;
    }
}

void CParEdit::HideAll() {
    for (QWidget* editor :
         std::initializer_list<QWidget*>{m_text.data(), m_combo.data(), m_scanMap.data(), m_do4.data(),
                                         m_do8.data(), m_do16.data(), m_do32.data()}) {
        if (editor != nullptr) {
            editor->hide();
        }
    }
}

void CParEdit::TrackMenu(const MenuNode& menu, const QPoint& screenPosition) {
    QMenu popup(this);
    FillMenu(&popup, menu);
    QAction* chosen = popup.exec(screenPosition);
    if (chosen != nullptr && chosen->data().isValid()) {
        OnMenuCommand(chosen->data().toInt());
    }
}

void CParEdit::OnMenuCommand(int command) {
    // Only the low 16 bits become the value, e.g. command 0x12345 gives 0x2345. The text is
    // cleared and no row move is asked for, so the owner handles it like an accepted list value.
    m_result.value = command & 0xFFFF;
    m_result.result = ValueAccepted;
    m_result.text.clear();
    m_result.move = 0;
    Notify();
}

void CParEdit::Update(CObservable* subject) {
    // The reporting editor is recognised by its type: the drop-down and bit editors give a number,
    // the text box gives text and a row move. A subject of none of these types returns without
    // notifying.
    if (auto* combo = dynamic_cast<CEditComboBox*>(subject)) {
        m_result.value = combo->GetSelectedValue();
        m_result.result = combo->IsAccepted() ? ValueAccepted : Cancelled;
        m_result.move = 0;
    } else if (auto* text = dynamic_cast<CEditText*>(subject)) {
        // Only text and move are set here; value keeps whatever the last numeric result left, so
        // owners read text for TextAccepted.
        m_result.text = text->text();
        m_result.result = text->IsAccepted() ? TextAccepted : Cancelled;
        m_result.move = text->GetMove();
    } else if (auto* bits = dynamic_cast<CEditBits*>(subject)) {
        m_result.value = static_cast<std::int32_t>(bits->GetValue());
        m_result.result = bits->IsAccepted() ? ValueAccepted : Cancelled;
        m_result.move = 0;
    } else {
        return;
    }
    Notify();
}
