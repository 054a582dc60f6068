/*
 * Shows the slot model as a two-column table with SlotOrder::Count rows, each holding a checkable
 * caption item and a card item. Refill reuses existing rows and creates any missing ones ticked,
 * so ticks survive a refill. The used-slot mask and the compare marks decide each row's card text
 * and colours. Ticks are read back as a bit mask for transfers. The caption column takes 0.32 of
 * the viewport width, recalculated on every resize and refill.
 */
#include "ui/CSlotList.h"

#include "cardmodel/CCardInterface.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QScrollBar>

CSlotList::CSlotList(QWidget* parent) : QTableWidget(parent) {}

QColor CSlotList::DifferenceColour() {
    return QColor(0xFF, 0xD9, 0x8A);
}

void CSlotList::Prepare() {
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Card")});
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows have a fixed height of the font height plus 6 pixels; minimumSizeHint and sizeHint
    // count in this height.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    // There is no horizontal scroll bar because SetColumnWidths fits both columns to the viewport.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabKeyNavigation(false);
    SetColumnWidths();
}

void CSlotList::SetColumnTitles(const QString& caption, const QString& card) {
    setHorizontalHeaderLabels({caption, card});
}

void CSlotList::Refill(const CCardSlot& model) {
    // The mask is read before any row is written, because both the card names and ApplyRowColours
    // depend on it.
    m_usedSlots = model.GetConfiguredScanMap();
    for (int row = 0; row < SlotOrder::Count; ++row) {
        const QString caption = model.GetSlotCaption(row);
        // Existing rows only get new caption text, so their check state stays as the user left it.
        if (row < rowCount()) {
            item(row, CaptionColumn)->setText(caption);
        } else {
            insertRow(row);
            auto* captionItem = new QTableWidgetItem(caption);
            // Caption items can be checked but never edited. Card items cannot be checked, so
            // ticks live only in the caption column, which is the column IsTicked reads.
            captionItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            captionItem->setCheckState(Qt::Checked);
            setItem(row, CaptionColumn, captionItem);
            auto* cardItem = new QTableWidgetItem;
            cardItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(row, CardColumn, cardItem);
        }
        // The card is looked up by the slot that SlotAt gives for the row. The communication slot
        // always shows its card; an I/O slot shows it only when its bit in the used-slot mask is
        // set.
        const int slot = SlotOrder::SlotAt(row);
        QString name;
        if (slot == SlotOrder::CommunicationSlot || ((m_usedSlots >> slot) & 1u) != 0) {
            const CardRef card = model.GetCard(slot);
            if (card) {
                name = card->GetCardName().GetShortName();
            }
        }
        QString explanation;
        if (IsMarked(row)) {
            // With no card name the mark stands alone; otherwise the mark follows the name after
            // two spaces.
            name = name.isEmpty() ? Mark(row) : name + QStringLiteral("  ") + Mark(row);
            explanation = m_explanations[row];
        }
        item(row, CardColumn)->setText(name);
        // Unmarked rows get an empty tool tip, which removes an earlier compare's explanation.
        item(row, CardColumn)->setToolTip(explanation);
        ApplyRowColours(row);
    }
    // Rows beyond SlotOrder::Count are removed from the end.
    while (rowCount() > SlotOrder::Count) {
        removeRow(rowCount() - 1);
    }
    // updateGeometry lets layouts read the size hints again, since they depend on the captions
    // just written.
    updateGeometry();
    SetColumnWidths();
}

QSize CSlotList::minimumSizeHint() const {
    // The widest caption with its check box, as the item delegate lays them out.
    int column = 0;
    for (int row = 0; row < rowCount(); ++row) {
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const QModelIndex index = model()->index(row, CaptionColumn);
        column = std::max(column, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    // Grid lines and 6 pixels of padding are added. The caption column is 0.32 of the width, so
    // dividing by the fraction gives the whole width. Example: a 96 px caption column gives 300
    // px, plus the frames and the vertical scroll bar.
    column += 2 * showGrid() + 6;
    const int chrome = 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
    return QSize(static_cast<int>(column / CaptionColumnFraction) + chrome,
                 6 * verticalHeader()->defaultSectionSize());
}

QSize CSlotList::sizeHint() const {
    // The preferred height is sixteen rows, at the minimum width.
    return QSize(minimumSizeHint().width(), 16 * verticalHeader()->defaultSectionSize());
}

bool CSlotList::IsGreyed(int row) const {
    // Row 0 is the communication card and is never greyed. Rows 1 to 32 map to bits 0 to 31 of the
    // used-slot mask. Example: row 5 is greyed when bit 4 is clear.
    if (row < 1 || row > 32) {
        return false;
    }
    return ((m_usedSlots >> (row - 1)) & 1u) == 0;
}

QString CSlotList::Mark(int row) const {
    const auto it = m_marks.find(row);
    return it == m_marks.end() ? QString() : it->second;
}

void CSlotList::ApplyRowColours(int row) {
    const QPalette& colours = palette();
    if (IsMarked(row)) {
        // A difference found by a compare stands out, greyed or not.
        for (int column : {CaptionColumn, CardColumn}) {
            item(row, column)->setBackground(DifferenceColour());
            // The text is fixed black because the highlight colour is fixed too, whatever the
            // palette.
            item(row, column)->setForeground(QColor(Qt::black));
        }
    } else if (IsGreyed(row)) {
        const QColor face = colours.color(QPalette::Button);
        item(row, CaptionColumn)->setBackground(face);
        item(row, CaptionColumn)->setForeground(colours.color(QPalette::Disabled, QPalette::Text));
        item(row, CardColumn)->setBackground(face);
        // In the greyed card column, text and background both use the button colour, so any text
        // there cannot be seen.
        item(row, CardColumn)->setForeground(face);
    } else {
        for (int column : {CaptionColumn, CardColumn}) {
            // Clearing these roles returns both cells to the view's palette, undoing the colours
            // of an earlier mark or greyed state.
            item(row, column)->setData(Qt::BackgroundRole, QVariant());
            item(row, column)->setData(Qt::ForegroundRole, QVariant());
        }
    }
}

TransferMask CSlotList::GetTransferMask() const {
    TransferMask mask = 0;
    // Rows from index 64 onward are not counted in the mask.
    for (int row = 0; row < rowCount() && row < 64; ++row) {
        if (IsTicked(row)) {
            // Example: rows 0 and 3 ticked give mask 0b1001, which is 9.
            mask |= TransferMask{1} << row;
        }
    }
    return mask;
}

bool CSlotList::IsTicked(int row) const {
    const QTableWidgetItem* caption = item(row, CaptionColumn);
    // A partly checked item counts as ticked; a missing item counts as not ticked.
    return caption != nullptr && caption->checkState() != Qt::Unchecked;
}

void CSlotList::SetTicked(int row, bool on) {
    if (QTableWidgetItem* caption = item(row, CaptionColumn)) {
        caption->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
}

void CSlotList::SetAll(bool on) {
    for (int row = 0; row < rowCount(); ++row) {
        SetTicked(row, on);
    }
}

int CSlotList::SelectedRow() const {
    const QList<QTableWidgetItem*> selected = selectedItems();
    // Every selected cell is looked at, and the lowest row among them is kept; the result stays -1
    // when nothing is selected.
    int first = -1;
    for (const QTableWidgetItem* cell : selected) {
        if (first < 0 || cell->row() < first) {
            first = cell->row();
        }
    }
    return first;
}

void CSlotList::SelectRow(int row) {
    if (row < 0 || row >= rowCount()) {
        return;
    }
    // This moves the current cell and selects the whole row in one step, then scrolls the row into
    // view.
    setCurrentCell(row, CaptionColumn, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollToItem(item(row, CaptionColumn));
}

void CSlotList::keyPressEvent(QKeyEvent* event) {
    // Space ticks or clears the current row wherever the cursor stands in it.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentRow() >= 0) {
        // Space without modifiers is consumed here; every other key goes to the table.
        SetTicked(currentRow(), !IsTicked(currentRow()));
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void CSlotList::resizeEvent(QResizeEvent* event) {
    // The base class resizes first, so the viewport already has its new width when the columns are
    // sized.
    QTableWidget::resizeEvent(event);
    SetColumnWidths();
}

void CSlotList::SetColumnWidths() {
    const int width = viewport()->width();
    // Example: a 400 px viewport gives a caption column of 128 px and a card column of 272 px. The
    // card column takes the remainder, so rounding leaves no gap.
    setColumnWidth(CaptionColumn, static_cast<int>(width * CaptionColumnFraction));
    setColumnWidth(CardColumn, width - columnWidth(CaptionColumn));
}
