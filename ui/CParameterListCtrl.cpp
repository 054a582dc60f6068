/*
 * Shows one card's parameters as a tree of name and value rows under group headings, with a third
 * column of a node's differing values while comparing, or a read-only report box in place of the
 * rows. Refresh walks the card's descriptors and reuses row items by position, touching only
 * texts, colours and notes that changed; each row item keeps its descriptor index in UserRole.
 * Edits go through the embedded CParEdit: BeginEdit picks a menu, drop-down, bit editor, slot-set
 * editor or text box from the descriptor, and Update writes the accepted result to the card and
 * notifies the grid's observers. In monitor mode only live rows show, and a spin control steps the
 * selected row.
 */
#include "ui/CParameterListCtrl.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CValueTextParser.h"
#include "cardmodel/MenuNode.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceDatabase.h"
#include "foundation/CResourceManager.h"
#include "ui/CMessageBox.h"
#include "ui/CParameterItemDelegate.h"
#include "ui/CSlotList.h"
#include "ui/CSpinControl.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>

namespace {

// Types edited by typing into the text box and committed through CValueTextParser::SetFromText.
bool IsTextType(ParameterType type) {
    switch (type) {
    case ParameterType::Number16:
    case ParameterType::Number16Extended:
    case ParameterType::Item32:
    case ParameterType::Item16:
    case ParameterType::IpAddress:
    case ParameterType::Number32:
        return true;
    default:
        return false;
    }
}

// Writing only on change keeps a refresh that leaves a row as it was from making the model report
// a change and repaint it.
void SetTextIfChanged(QTreeWidgetItem* item, int column, const QString& text) {
    if (item->text(column) != text) {
        item->setText(column, text);
    }
}

void SetColourIfChanged(QTreeWidgetItem* item, int column, int role, const QColor& colour) {
    if (item->data(column, role).value<QColor>() != colour) {
        item->setData(column, role, colour);
    }
}

} // namespace

CParameterListCtrl::CParameterListCtrl(QWidget* parent) : QTreeWidget(parent) {
    // The editor host reports finished edits to the grid; it also observes the grid and ignores
    // what it hears.
    m_editHost.Attach(this);
    Attach(&m_editHost);
    setItemDelegate(new CParameterItemDelegate(this));
    // OnClicked drops single clicks in monitor mode, so there only a double click opens an editor.
    connect(this, &QTreeWidget::clicked, this, [this](const QModelIndex& index) { OnClicked(index, false); });
    connect(this, &QTreeWidget::doubleClicked, this,
            [this](const QModelIndex& index) { OnClicked(index, true); });
    // In monitor mode the spin follows the selected row.
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_monitorMode) {
            PlaceSpin();
        }
    });
}

CParameterListCtrl::~CParameterListCtrl() = default;

void CParameterListCtrl::Prepare() {
    ClearRows();
    setColumnCount(2);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setIndentation(0);
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setUniformRowHeights(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    // A name or value longer than its column wraps onto further lines of its row.
    setWordWrap(true);
    header()->setStretchLastSection(true);
    SetColumnWidths();
    // The view settings above are reapplied on every call; the editor host, spin and report box
    // below are created only on the first.
    if (m_prepared) {
        return;
    }
    m_prepared = true;
    // The editors live on the viewport, so the viewport coordinates that visualRect gives place
    // them over a cell directly.
    m_editHost.Create(viewport());
    m_spin = new CSpinControl(viewport());
    connect(m_spin, &CSpinControl::Step, this, &CParameterListCtrl::OnSpinStep);
    m_reportBox = new QPlainTextEdit(viewport());
    m_reportBox->setProperty(CResourceDatabase::ControlIdProperty, ReportBoxId);
    m_reportBox->setReadOnly(true);
    m_reportBox->setFrameStyle(QFrame::NoFrame);
    m_reportBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_reportBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Starts hidden with a token size; Refresh gives it the viewport's size when a card shows a
    // report.
    m_reportBox->setGeometry(0, 0, 1, 1);
    m_reportBox->hide();
}

void CParameterListCtrl::ShowCard(CardRef card) {
    m_card = std::move(card);
    // Every editor closes, the bit editors included: an edit begun on the previous card must not
    // be committed to this one.
    const bool hadFocus = m_editHost.IsCreated() && isAncestorOf(QApplication::focusWidget());
    m_editHost.HideAll();
    if (hadFocus) {
        setFocus(Qt::OtherFocusReason);
    }
    // -1 marks that no row of the new card is being edited.
    m_editIndex = -1;
    Refresh(true);
}

void CParameterListCtrl::ClearRows() {
    m_rows.clear();
    m_groups.clear();
    clear();
}

void CParameterListCtrl::Refresh(bool rebuild) {
    if (!m_card) {
        return;
    }
    // A card that shows a report replaces all rows with the text box; returning here also skips
    // placing the spin.
    if (m_card->ShowsReport()) {
        ClearRows();
        if (m_reportBox != nullptr) {
            m_reportBox->setPlainText(m_card->GetReportText());
            m_reportBox->setFont(font());
            m_reportBox->setGeometry(viewport()->rect());
            m_reportBox->show();
            m_reportBox->raise();
        }
        return;
    }
    if (m_reportBox != nullptr) {
        m_reportBox->hide();
    }
    // Without a rebuild, row n of this pass overwrites item n of the last one, so items are
    // created or deleted only at the end of the list.
    if (rebuild) {
        ClearRows();
    }
    const bool wasEnabled = updatesEnabled();
    bool adding = false;
    int row = 0;
    int group = -1;
    // k indexes descriptors, row counts the rows shown, and group counts headings seen so far, -1
    // before the first, so rows ahead of any heading sit at top level.
    for (int k = 0; k < m_card->GetDescriptorCount(); ++k) {
        const ParameterDescriptor& descriptor = m_card->GetDescriptor(k);
        if (descriptor.type == ParameterType::Group) {
            ++group;
            const QString header = m_card->GetParameterName(k);
            // Headings are reused by position in the same way as rows.
            if (group >= GroupCount()) {
                auto* item = new QTreeWidgetItem(this);
                // Enabled, so that its rows are, but never selected.
                item->setFlags(Qt::ItemIsEnabled);
                item->setFirstColumnSpanned(true);
                item->setData(NameColumn, CParameterItemDelegate::GroupRole, true);
                m_groups.push_back(item);
            }
            SetTextIfChanged(m_groups[static_cast<size_t>(group)], NameColumn, header);
            continue;
        }
        // Monitor mode shows only rows flagged LiveAdjust or LiveOnly; otherwise every row but
        // LiveOnly ones shows. A row flagged only LiveAdjust thus shows in both modes.
        const bool passes = m_monitorMode ? (descriptor.HasFlag(LiveAdjust) || descriptor.HasFlag(LiveOnly))
                                          : !descriptor.HasFlag(LiveOnly);
        if (!passes) {
            continue;
        }
        if (row >= RowCount()) {
            if (!adding) {
                // Rows are added with drawing switched off, so that the grid does not flicker.
                adding = true;
                setUpdatesEnabled(false);
            }
            // New rows go under the current heading, or at top level before the first heading.
            QTreeWidgetItem* parent = group >= 0 ? m_groups[static_cast<size_t>(group)] : invisibleRootItem();
            auto* item = new QTreeWidgetItem(parent);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            m_rows.push_back(item);
        }
        QTreeWidgetItem* item = m_rows[static_cast<size_t>(row)];
        // An invalid variant converts to 0, so the isValid test is what catches a fresh item for
        // descriptor 0; DescriptorOfRow reads this index back.
        if (item->data(NameColumn, Qt::UserRole).toInt() != k ||
            !item->data(NameColumn, Qt::UserRole).isValid()) {
            item->setData(NameColumn, Qt::UserRole, k);
        }
        SetTextIfChanged(item, NameColumn, m_card->GetParameterName(k));
        SetTextIfChanged(item, ValueColumn, m_card->GetValueTextWithUnit(k));
        // While comparing, a descriptor missing from m_nodeValues shows an empty node cell.
        if (m_comparing) {
            const auto node = m_nodeValues.find(k);
            SetTextIfChanged(item, NodeColumn, node == m_nodeValues.end() ? QString() : node->second);
        }
        ApplyRowColours(row);
        ApplyRowNotes(row);
        ++row;
    }
    // Rows and groups beyond what the card has now.
    while (RowCount() > row) {
        delete m_rows.back();
        m_rows.pop_back();
    }
    // group + 1 is the number of headings seen, e.g. group 2 keeps three headings.
    while (GroupCount() > group + 1) {
        delete m_groups.back();
        m_groups.pop_back();
    }
    for (QTreeWidgetItem* item : m_groups) {
        // A heading without rows (all of them filtered out) is not shown.
        item->setHidden(item->childCount() == 0);
        item->setExpanded(true);
    }
    // Drawing is restored only when this pass switched it off, and to the state found at the
    // start.
    if (adding) {
        setUpdatesEnabled(wasEnabled);
    }
    SetColumnWidths();
    viewport()->update();
    if (m_monitorMode) {
        PlaceSpin();
    }
}

void CParameterListCtrl::ApplyRowColours(int row) {
    QTreeWidgetItem* item = RowItem(row);
    const int k = DescriptorOfRow(row);
    const QPalette& colours = palette();
    // Locked rows draw their text in the disabled colour.
    const bool locked = m_card && m_card->IsLocked(k);
    const QColor text =
        locked ? colours.color(QPalette::Disabled, QPalette::Text) : colours.color(QPalette::Text);
    const QColor window = colours.color(QPalette::Base);
    const bool odd = (row % 2) == 1;
    SetColourIfChanged(item, NameColumn, Qt::ForegroundRole, text);
    SetColourIfChanged(item, ValueColumn, Qt::ForegroundRole, text);
    // Names are shaded 10 percent on odd rows and 5 percent on even ones, values 5 percent on odd
    // rows and plain on even ones, so rows band and names always stand apart from values.
    SetColourIfChanged(item, NameColumn, Qt::BackgroundRole, Shade(window, odd ? 0.1 : 0.05));
    SetColourIfChanged(item, ValueColumn, Qt::BackgroundRole, odd ? Shade(window, 0.05) : window);
    if (m_comparing) {
        // Rows where the node differs stand out in all three columns.
        if (m_nodeValues.count(k) != 0) {
            for (int column : {NameColumn, ValueColumn, NodeColumn}) {
                SetColourIfChanged(item, column, Qt::BackgroundRole, CSlotList::DifferenceColour());
                SetColourIfChanged(item, column, Qt::ForegroundRole, QColor(Qt::black));
            }
        } else {
            SetColourIfChanged(item, NodeColumn, Qt::BackgroundRole, odd ? Shade(window, 0.05) : window);
            SetColourIfChanged(item, NodeColumn, Qt::ForegroundRole, text);
        }
    }
}

void CParameterListCtrl::SetNodeValues(bool comparing, std::map<int, QString> nodeValues,
                                       const QStringList& headings) {
    // Turning comparison off while it is already off does nothing, so columns and rows are not
    // rebuilt needlessly.
    if (!comparing && !m_comparing) {
        return;
    }
    m_comparing = comparing;
    // The node values are dropped when comparison ends.
    m_nodeValues = comparing ? std::move(nodeValues) : std::map<int, QString>();
    setColumnCount(comparing ? 3 : 2);
    if (comparing) {
        setHeaderLabels(headings);
    }
    setHeaderHidden(!comparing);
    // Existing items are reused, so only texts and colours are rewritten; the widths then follow
    // the new column count.
    Refresh(false);
    SetColumnWidths();
}

bool CParameterListCtrl::IsDifferent(int row) const {
    return m_comparing && m_nodeValues.count(DescriptorOfRow(row)) != 0;
}

void CParameterListCtrl::ApplyRowNotes(int row) {
    QTreeWidgetItem* item = RowItem(row);
    const int k = DescriptorOfRow(row);
    if (item == nullptr || !m_card) {
        return;
    }
    QString reason;
    if (m_card->IsLocked(k)) {
        // The row that chooses between the switches and software is the one on register word 0.
        QString switchRow;
        // The first value row on address 0 not governed by the switches names the switch row in
        // the message.
        for (int other = 0; other < m_card->GetDescriptorCount(); ++other) {
            const ParameterDescriptor& descriptor = m_card->GetDescriptor(other);
            if (descriptor.IsValueRow() && descriptor.address == 0 && !descriptor.HasFlag(DipGoverned)) {
                switchRow = m_card->GetParameterName(other);
                break;
            }
        }
        reason = CResourceManager::FormatMessageText(QStringLiteral("lockedrow"), {switchRow});
    }
    const QString name = item->text(NameColumn);
    const QString value = item->text(ValueColumn);
    // The name column's tip shows the whole name, which the column may cut off, plus any lock
    // reason; the value column's tip shows only the reason.
    const QString tip = reason.isEmpty() ? name : name + QLatin1Char('\n') + reason;
    // Both columns are written together, so comparing the name column's tip stands for both.
    if (item->data(NameColumn, Qt::ToolTipRole).toString() != tip) {
        item->setData(NameColumn, Qt::ToolTipRole, tip);
        item->setData(ValueColumn, Qt::ToolTipRole, reason.isEmpty() ? QVariant() : QVariant(reason));
    }
    const QString said = CResourceManager::FormatMessageText(QStringLiteral("acc.row"), {name, value});
    const QString description = reason.isEmpty() ? said : said + QLatin1Char(' ') + reason;
    // The accessible description reads name and value together, with the lock reason appended.
    if (item->data(NameColumn, Qt::AccessibleDescriptionRole).toString() != description) {
        item->setData(NameColumn, Qt::AccessibleDescriptionRole, description);
        item->setData(ValueColumn, Qt::AccessibleDescriptionRole, description);
    }
}

void CParameterListCtrl::SetColumnTitles(const QString& name, const QString& value) {
    setHeaderLabels({name, value});
}

// A colour whose components add up to less than 384 counts as dark and is lightened by the factor;
// a lighter one is darkened. White (sum 765) at 0.05 becomes 255 x 0.95 = 242.25, cut to 242;
// black at 0.1 stays 0.
QColor CParameterListCtrl::Shade(const QColor& colour, double factor) {
    const int sum = colour.red() + colour.green() + colour.blue();
    const double scale = sum < 384 ? 1.0 + factor : 1.0 - factor;
    auto component = [scale](int value) {
        const double scaled = value * scale;
        return static_cast<int>(std::clamp(scaled, 0.0, 255.0));
    };
    return QColor(component(colour.red()), component(colour.green()), component(colour.blue()));
}

QTreeWidgetItem* CParameterListCtrl::RowItem(int row) const {
    if (row < 0 || row >= RowCount()) {
        return nullptr;
    }
    return m_rows[static_cast<size_t>(row)];
}

// A linear search of the rows; headings and items not in m_rows give -1.
int CParameterListCtrl::RowOf(const QTreeWidgetItem* item) const {
    for (int row = 0; row < RowCount(); ++row) {
        if (m_rows[static_cast<size_t>(row)] == item) {
            return row;
        }
    }
    return -1;
}

int CParameterListCtrl::SelectedRow() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : RowOf(selected.first());
}

void CParameterListCtrl::SelectRow(int row) {
    QTreeWidgetItem* item = RowItem(row);
    if (item == nullptr) {
        return;
    }
    clearSelection();
    // The whole row is selected with the value column current.
    setCurrentItem(item, ValueColumn, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item);
}

int CParameterListCtrl::DescriptorOfRow(int row) const {
    const QTreeWidgetItem* item = RowItem(row);
    if (item == nullptr) {
        return -1;
    }
    const QVariant data = item->data(NameColumn, Qt::UserRole);
    return data.isValid() ? data.toInt() : -1;
}

QRect CParameterListCtrl::ValueCell(int row) const {
    const QTreeWidgetItem* item = RowItem(row);
    if (item == nullptr) {
        return {};
    }
    // In viewport coordinates, empty for a row that does not exist.
    return visualRect(indexFromItem(item, ValueColumn));
}

int CParameterListCtrl::NeededNameWidth() const {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    // Only rows count; headings span both columns and are not in m_rows.
    for (const QTreeWidgetItem* item : m_rows) {
        const QModelIndex index = indexFromItem(item, NameColumn);
        widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return widest;
}

void CParameterListCtrl::SetColumnWidths() {
    const int width = viewport()->width();
    // Width 500, for example, gives the name 220, then the value (500 - 220) / 2 = 140 and the
    // node the remaining 140.
    if (m_comparing) {
        // Name, the configuration's value and the node's value side by side.
        setColumnWidth(NameColumn, static_cast<int>(width * 0.44));
        setColumnWidth(ValueColumn, (width - columnWidth(NameColumn)) / 2);
        setColumnWidth(NodeColumn, width - columnWidth(NameColumn) - columnWidth(ValueColumn));
        return;
    }
    // The names get their share, more when the card's longest name needs it, as long as the
    // values keep theirs; a name still longer shows whole in its tool tip.
    const int share = static_cast<int>(width * NameColumnFraction);
    const int valueShare = static_cast<int>(width * (1.0 - MaxNameColumnFraction));
    // The name column gets at least its share and grows towards the width its longest name needs,
    // but never beyond what leaves the values valueShare.
    const int name = std::max(share, std::min(NeededNameWidth(), width - valueShare));
    // This runs on every refresh and resize; returning when nothing changed skips a full relayout
    // of the rows.
    if (name == columnWidth(NameColumn) && width - name == columnWidth(ValueColumn)) {
        return;
    }
    setColumnWidth(NameColumn, name);
    setColumnWidth(ValueColumn, width - name);
    // Wrapped rows take the height their texts need at the new widths.
    doItemsLayout();
}

// Returns false before the host is created; otherwise hides the drop-down, text box and scan map
// editor and reports whether any of them held the focus, so callers can give it back to the grid.
bool CParameterListCtrl::HideCellEditors() {
    if (!m_editHost.IsCreated()) {
        return false;
    }
    bool hadFocus = false;
    for (QWidget* editor : std::initializer_list<QWidget*>{m_editHost.DropDown(), m_editHost.TextBox(),
                                                           m_editHost.ScanMapEditor()}) {
        hadFocus = hadFocus || editor->isAncestorOf(QApplication::focusWidget()) ||
                   editor == QApplication::focusWidget();
        editor->hide();
    }
    return hadFocus;
}

void CParameterListCtrl::PlaceEditor(QWidget* editor) {
    editor->adjustSize();
    const QRect area = viewport()->rect();
    QPoint corner = m_cell.topLeft();
    // Kept inside the grid where it would reach beyond the right or bottom edge.
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - editor->width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - editor->height())));
    editor->move(corner);
}

void CParameterListCtrl::BeginEdit(int row, QChar initial) {
    // -1 means the selected row.
    if (row == -1) {
        row = SelectedRow();
    }
    QTreeWidgetItem* item = RowItem(row);
    if (item == nullptr || !m_card || !m_editHost.IsCreated()) {
        return;
    }
    scrollToItem(item);
    m_cell = ValueCell(row);
    const int k = DescriptorOfRow(row);
    if (!m_card->IsValidIndex(k)) {
        return;
    }
    // The index is recorded before the lock check, so a locked row becomes the edited row but
    // opens no editor.
    m_editIndex = k;
    if (m_card->IsLocked(k)) {
        return;
    }
    const ParameterDescriptor& descriptor = m_card->GetDescriptor(k);
    // Editors are chosen in this order: list (popup menu if the card gives one, else drop-down),
    // bit pattern, slot set, text types; any other type opens nothing.
    if (descriptor.type == ParameterType::List) {
        MenuNode menu;
        // The chosen menu command comes back through OnMenuCommand as an accepted value.
        if (m_card->GetPopupMenu(k, menu)) {
            HideCellEditors();
            m_editHost.TrackMenu(menu, viewport()->mapToGlobal(QPoint(m_cell.left(), m_cell.bottom())));
            return;
        }
        HideCellEditors();
        CEditComboBox* combo = m_editHost.DropDown();
        combo->clear();
        const QString current = m_card->GetValueText(k);
        QStringList texts;
        QList<int> values;
        CValueTextParser::ListItems(*m_card, k, texts, values);
        int selected = 0;
        // The entry whose text equals the current value text is preselected; with no match the
        // first entry is.
        for (int i = 0; i < texts.size(); ++i) {
            combo->addItem(texts[i], values[i]);
            if (texts[i] == current) {
                selected = i;
            }
        }
        // An empty list selects nothing.
        combo->setCurrentIndex(combo->count() > 0 ? selected : -1);
        // The drop-down is drawn a little larger than the cell so that it covers it.
        combo->setGeometry(m_cell.adjusted(-2, -4, 2, 0));
        combo->show();
        combo->raise();
        combo->setFocus(Qt::OtherFocusReason);
        combo->showPopup();
        return;
    }
    if (const int points = descriptor.BitCount(); points > 0) {
        HideCellEditors();
        CEditBits* editor = m_editHost.BitEditor(points);
        editor->SetValue(m_card->GetValue(k));
        PlaceEditor(editor);
        editor->show();
        editor->raise();
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (descriptor.type == ParameterType::SlotSet) {
        HideCellEditors();
        CEditScanMap* editor = m_editHost.ScanMapEditor();
        editor->SetValue(m_card->GetValue(k));
        editor->SetMask(static_cast<std::uint32_t>(descriptor.editorMask));
        PlaceEditor(editor);
        editor->show();
        editor->raise();
        editor->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (IsTextType(descriptor.type)) {
        HideCellEditors();
        CEditText* box = m_editHost.TextBox();
        box->setGeometry(m_cell);
        box->setText(m_card->GetValueText(k));
        box->show();
        box->raise();
        box->selectAll();
        box->setFocus(Qt::OtherFocusReason);
        if (!initial.isNull()) {
            // The typed character replaces the selected text.
            box->insert(QString(initial));
        }
    }
}

void CParameterListCtrl::CancelEdit() {
    if (HideCellEditors()) {
        setFocus(Qt::OtherFocusReason);
    }
}

void CParameterListCtrl::Update(CObservable* subject) {
    if (subject != &m_editHost) {
        return;
    }
    // A copy: taking the focus below makes the open editor report again.
    const CParEdit::Result result = m_editHost.GetResult();
    if (result.result == CParEdit::Cancelled) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    // The index and card are taken as they stand when the result arrives.
    const int k = m_editIndex;
    const CardRef card = m_card;
    if (card && card->IsValidIndex(k)) {
        const ParameterDescriptor& row = card->GetDescriptor(k);
        try {
            // List, slot-set and bit rows take the number; text rows parse the text; other types
            // write nothing but still refresh and notify.
            if (row.type == ParameterType::List || row.type == ParameterType::SlotSet || row.BitCount() > 0) {
                card->SetValue(k, result.value);
            } else if (IsTextType(row.type)) {
                CValueTextParser::SetFromText(*card, k, result.text);
            }
        } catch (const CPrivateException& error) {
            // A rejected value is reported and the grid then refreshes to show what the card
            // keeps.
            CMessageBox::Plain(this, error.message());
        }
    }
    Refresh(false);
    // The editor host hears this too and ignores it.
    Notify();
    setFocus(Qt::OtherFocusReason);
    const int selected = SelectedRow();
    if (result.move != 0 && selected >= 0) {
        // Move 1 steps down, 2 up, clamped to the rows: on the last of 10 rows, clamp(10, 0, 9) =
        // 9, so the same row is edited again.
        const int target = std::clamp(selected + (result.move == 1 ? 1 : -1), 0, RowCount() - 1);
        SelectRow(target);
        BeginEdit(target);
    }
}

void CParameterListCtrl::OnClicked(const QModelIndex& index, bool doubleClick) {
    // Only clicks on the value column open an editor.
    if (!index.isValid() || index.column() != ValueColumn) {
        return;
    }
    if (m_monitorMode && !doubleClick) {
        return;
    }
    const int row = RowOf(itemFromIndex(index));
    if (row >= 0) {
        BeginEdit(row);
    }
}

QModelIndex CParameterListCtrl::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // The cursor moves from row to row; group headings are passed over.
    QModelIndex index = QTreeWidget::moveCursor(action, modifiers);
    // MoveEnd lands on the last item; if that is a heading, walking upwards reaches the last row
    // above it.
    const bool upwards =
        action == MoveUp || action == MovePrevious || action == MovePageUp || action == MoveEnd;
    while (index.isValid() && index.data(CParameterItemDelegate::GroupRole).toBool()) {
        index = upwards ? indexAbove(index) : indexBelow(index);
    }
    // With no row beyond the headings, the cursor stays where it was.
    if (!index.isValid()) {
        return currentIndex();
    }
    // The current column is kept as the cursor changes row.
    return index.siblingAtColumn(currentIndex().isValid() ? currentIndex().column() : NameColumn);
}

void CParameterListCtrl::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Enter and Escape belong to the dialog, which opens or cancels the edit.
        event->ignore();
        return;
    case Qt::Key_F2:
        BeginEdit(-1);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (m_monitorMode && m_spin != nullptr && m_spin->isVisible()) {
            // The key presses the spin's matching half; keyReleaseEvent releases it.
            m_spin->PressHalf(event->key() == Qt::Key_Left ? -1 : 1, true);
            return;
        }
        break;
    default:
        break;
    }
    const QString text = event->text();
    // Shift is allowed, so capitals and symbols start an edit with that character.
    if ((event->modifiers() & commands) == 0 && text.size() == 1 && text.at(0).isPrint()) {
        BeginEdit(-1, text.at(0));
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

void CParameterListCtrl::keyReleaseEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) && m_monitorMode &&
        m_spin != nullptr && m_spin->isVisible()) {
        // Auto-repeated releases are swallowed, so the half stays pressed while the key is held.
        if (!event->isAutoRepeat()) {
            m_spin->PressHalf(event->key() == Qt::Key_Left ? -1 : 1, false);
        }
        return;
    }
    QTreeWidget::keyReleaseEvent(event);
}

void CParameterListCtrl::focusInEvent(QFocusEvent* event) {
    QTreeWidget::focusInEvent(event);
    if (m_monitorMode) {
        PlaceSpin();
    }
}

void CParameterListCtrl::focusOutEvent(QFocusEvent* event) {
    QTreeWidget::focusOutEvent(event);
    if (m_spin != nullptr) {
        // PlaceSpin brings the spin back when the focus returns.
        m_spin->hide();
    }
}

bool CParameterListCtrl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Resize) {
        // A resize resets the column widths and keeps the report box filling the viewport.
        SetColumnWidths();
        if (m_reportBox != nullptr && m_reportBox->isVisible()) {
            m_reportBox->setGeometry(viewport()->rect());
        }
    }
    return QTreeWidget::viewportEvent(event);
}

void CParameterListCtrl::scrollContentsBy(int dx, int dy) {
    // Only vertical scrolling moves rows from under an open editor; the horizontal scroll bar is
    // off.
    if (dy != 0 && HideCellEditors()) {
        setFocus(Qt::OtherFocusReason);
    }
    QTreeWidget::scrollContentsBy(dx, dy);
}

void CParameterListCtrl::PlaceSpin() {
    if (m_spin == nullptr) {
        return;
    }
    // Only the grid that has the focus shows the spin, also when the monitor refreshes it.
    const int row = SelectedRow();
    if (row < 0 || !m_card || !hasFocus()) {
        m_spin->hide();
        return;
    }
    // The spin steps this descriptor until the next placement.
    m_spinIndex = DescriptorOfRow(row);
    if (m_card->IsValidIndex(m_spinIndex) && m_card->GetDescriptor(m_spinIndex).HasFlag(LiveAdjust) &&
        !m_card->IsLocked(m_spinIndex)) {
        const QRect rowRect = visualItemRect(RowItem(row));
        // The spin sits at the right end of the row, SpinWidth wide and the row's height.
        m_spin->setGeometry(rowRect.right() + 1 - SpinWidth, rowRect.top(), SpinWidth, rowRect.height());
        m_spin->show();
        m_spin->raise();
    } else {
        m_spin->hide();
    }
}

void CParameterListCtrl::OnSpinStep(int delta) {
    if (!m_card || !m_card->IsValidIndex(m_spinIndex)) {
        return;
    }
    m_card->StepValue(m_spinIndex, delta);
    // The refresh shows the new value and, in monitor mode, places the spin again.
    Refresh(false);
}
