/*
 * Keeps a private copy of each slot's card and shows it as a table with one row per slot and four
 * value columns, drawn by CMonitorItemDelegate. Refresh copies the monitor thread's cards into
 * these copies; View builds and caches what a row shows until InvalidateRows clears it, so only
 * rows whose card changed are repainted. While the loop test is on, clicks and keys on a value
 * become output writes: a bit lamp toggles one output bit, and a value of a card with analogue
 * outputs opens a text box whose typed number is checked and written. Each write holds the
 * thread's lock, opens the port, writes, rescans that slot and refreshes the list before the lock
 * is released. Prepare has to run before the list is used with a thread.
 */
#include "ui/CMonitorListCtrl.h"

#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/CPrivateException.h"
#include "monitor/CMonitorThread.h"
#include "ui/CMessageBox.h"
#include "ui/CMonitorItemDelegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

// Holds the monitor thread's lock for the user-interface thread's own exchange and opens the
// port inside it; both are undone in reverse order, also on failure.
class DirectExchange {
public:
    // The lock is taken on construction, so the monitor thread starts no step while this exchange
    // uses the port.
    DirectExchange(CMonitorThread& thread, CADPCOMInterface& link) : m_lock(thread), m_link(link) {}
    // Disconnect runs in the destructor body, before the lock member is destroyed, so the port is
    // closed before the thread can go on; it runs whether or not Connect succeeded.
    ~DirectExchange() { m_link.Disconnect(); }
    DirectExchange(const DirectExchange&) = delete;
    DirectExchange& operator=(const DirectExchange&) = delete;

private:
    std::unique_lock<CMonitorThread> m_lock;
    CADPCOMInterface& m_link;
};

// A cell of the list: the delegate draws it; the texts it draws are its accessible text and its
// tool tip, taken from what the row shows when asked.
class MonitorCell : public QTableWidgetItem {
public:
    explicit MonitorCell(const CMonitorListCtrl* list) : m_list(list) {}
    // The accessible text and the tool tip are built on demand from the row's view, so they follow
    // the live values; every other role keeps the stored item data.
    QVariant data(int role) const override {
        if (role == Qt::AccessibleTextRole || role == Qt::ToolTipRole) {
            const QString text = m_list->CellText(row(), column());
            // An empty text gives no tool tip at all rather than an empty one.
            return text.isEmpty() ? QVariant() : QVariant(text);
        }
        return QTableWidgetItem::data(role);
    }

private:
    const CMonitorListCtrl* m_list;
};

// Reads the integer at the start of a monitor row's last value: "4.00 (mA), 25.00 (%), 1000" gives
// 1000, and text without a leading number leaves 0.
std::int16_t LastValueAsWord(const QString& valueText) {
    int value = 0;
    const QByteArray text = CMonitorListCtrl::LastValue(valueText).toLatin1();
    std::sscanf(text.constData(), "%d", &value);
    // Only the low 16 bits survive, and they are all that WriteTypedValue uses.
    return static_cast<std::int16_t>(value);
}

} // namespace

CMonitorListCtrl::CMonitorListCtrl(QWidget* parent) : QTableWidget(parent) {
    // Update accepts reports only from this edit host and ignores every other subject.
    m_editHost.Attach(this);
    setItemDelegate(new CMonitorItemDelegate(this));
    // The columns and two lines of text per row, in the language in force, so that the window
    // takes its default size before the list is prepared.
    setColumnCount(ColumnCount);
    m_lineHeight = MeasureLineHeight();
    // Rows are two lines plus 4 pixels, set here so the window can take its default size before
    // Prepare, which measures again.
    verticalHeader()->setDefaultSectionSize(2 * m_lineHeight + 4);
}

CMonitorListCtrl::~CMonitorListCtrl() = default;

// Every cached view and the loop test state are reset so a new thread starts from an empty
// picture; with the write link cleared, ClickCell and WriteTypedValue write nothing while it stays
// null.
void CMonitorListCtrl::Prepare(CMonitorThread* thread) {
    m_thread = thread;
    m_writeLink = nullptr;
    m_slots.Reset();
    m_views.fill(std::nullopt);
    m_loopTestSupported = false;
    m_loopTestOn = false;
    m_scanIndex = 0;
    m_clickedRow = -1;
    m_clickedMonitorRow = -1;

    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(false);

    // One row per slot position and a MonitorCell in each column, so every cell answers CellText.
    setRowCount(SlotOrder::Count);
    setColumnCount(ColumnCount);
    QString number = GetResourceDatabase().GetMessageText(QStringLiteral("monitorcolno"));
    QString type = GetResourceDatabase().GetMessageText(QStringLiteral("monitorcoltype"));
    // Missing translations fall back to fixed English titles; the value columns stay untitled.
    setHorizontalHeaderLabels({number.isEmpty() ? QStringLiteral("No") : number,
                               type.isEmpty() ? QStringLiteral("Type") : type, QString(), QString(),
                               QString(), QString()});
    // The value columns carry no title on screen; assistive technology reads their numbers.
    for (int column = FirstValueColumn; column < ColumnCount; ++column) {
        horizontalHeaderItem(column)->setData(
            Qt::AccessibleTextRole,
            FormatMessageText(QStringLiteral("acc.colvalue"),
                              {static_cast<long long>(column - FirstValueColumn + 1)}));
    }
    setAccessibleName(GetResourceDatabase().GetMessageText(QStringLiteral("acc.monitorlist")));
    for (int row = 0; row < SlotOrder::Count; ++row) {
        for (int column = 0; column < ColumnCount; ++column) {
            auto* cell = new MonitorCell(this);
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(row, column, cell);
        }
    }
    // Two lines of text per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Measured again because the slot captions now come from the reset slots.
    m_lineHeight = MeasureLineHeight();
    verticalHeader()->setDefaultSectionSize(2 * m_lineHeight + 4);
    SetColumnWidths();

    // The text box lives on the viewport, so the cell rectangles from visualRect place it
    // directly.
    m_editHost.Create(viewport());
}

int CMonitorListCtrl::CaptionWidth() const {
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (int row = 0; row < SlotOrder::Count; ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(m_slots.GetSlotCaption(row)));
    }
    // The caption's gap to the next column, the grid line, and a little air on the left.
    return widest + CaptionGap + 1 + CellInset;
}

int CMonitorListCtrl::WidestCardRow() const {
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    // Builds a throwaway card of each I/O catalogue model, with every register at 0 and then at
    // 0xFFFF, and measures its lamp texts; a model that cannot be created is skipped.
    for (const CatalogueEntry& entry : CIOCardType::Entries()) {
        const CardRef card = CIOCardType().CreateByCode(entry.typeCode);
        if (!card) {
            continue;
        }
        card->SetStatusValid(true);
        // Lamps name one state when their bit is set and another when it is clear.
        for (const int word : {0, 0xFFFF}) {
            for (int address = 0; address < RegisterImage::Size; ++address) {
                card->SetRegister(address, word);
            }
            for (int row = 0; row < card->GetMonitorRowCount(); ++row) {
                CMonitorUnit unit;
                card->GetMonitorRow(row, unit);
                for (const MonitorLamp& lamp : unit.lamps) {
                    widest = std::max(
                        widest, 3 * CMonitorItemDelegate::LampWidthFor(metrics, lamp.text, LineHeight()));
                }
            }
        }
    }
    return widest;
}

int CMonitorListCtrl::MeasureLineHeight() const {
    // The list's font, or the taller font that draws the language's own script where its font
    // has no such letters (the row labels are in the language).
    const QFontMetrics metrics = fontMetrics();
    int line = metrics.height();
    // The step of Count - 1 measures only the first and the last slot caption.
    for (int row = 0; row < SlotOrder::Count; row += SlotOrder::Count - 1) {
        line = std::max(line, metrics.boundingRect(m_slots.GetSlotCaption(row)).height());
    }
    return line;
}

int CMonitorListCtrl::RowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

int CMonitorListCtrl::NeededWidth() const {
    const QFontMetrics metrics = fontMetrics();
    // Three values with units, as wide as the widest monitor rows of the cards come, and the
    // widest row of lamps of any card model in the language in force.
    const int value = std::max(metrics.horizontalAdvance(QStringLiteral("-000.00 (mA), -000.00 (%), -00000")),
                               WidestCardRow()) +
                      2 * CellInset + 1;
    const int type = metrics.horizontalAdvance(QStringLiteral("VXQ-B000")) + 2 * CellInset + 1;
    // Each need divided by its column's fraction is the total width that would grant it; the
    // larger total is scaled back to the share of the value and card columns. With fractions 0.2
    // and 0.1, needs of 100 and 30 give max(500, 300) × 0.9 = 450.
    const double rest = std::max(value / ValueColumnFraction, type / TypeColumnFraction) *
                        (ValueColumnCount * ValueColumnFraction + TypeColumnFraction);
    // Rounded up, with a pixel per column for the truncation of the column widths.
    return CaptionWidth() + static_cast<int>(std::ceil(rest)) + ColumnCount;
}

void CMonitorListCtrl::SetColumnWidths() {
    // The value and card columns take their fractions of the width; the row labels take the rest,
    // but never less than the captions need: then the others share what is left in the same
    // proportions.
    const int width = viewport()->width();
    const double others = ValueColumnCount * ValueColumnFraction + TypeColumnFraction;
    // Example: 1000 pixels, fractions summing to 0.9, captions needing 150: number = max(100, 150)
    // = 150, rest 850, value columns 188 each, card column 94.
    const int number = std::max(width - static_cast<int>(width * others), std::min(CaptionWidth(), width));
    const double rest = width - number;
    const int value = static_cast<int>(rest * ValueColumnFraction / others);
    const int type = static_cast<int>(rest * TypeColumnFraction / others);
    // The number column takes what the truncated widths leave: 1000 - 4 × 188 - 94 = 154, so the
    // columns fill the viewport exactly.
    setColumnWidth(NumberColumn, width - ValueColumnCount * value - type);
    setColumnWidth(TypeColumn, type);
    for (int column = FirstValueColumn; column < ColumnCount; ++column) {
        setColumnWidth(column, value);
    }
}

void CMonitorListCtrl::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    // After the base class, so the viewport already has its new width.
    SetColumnWidths();
}

CardRef CMonitorListCtrl::CopyOfCard(const CCardInterface& card, bool communication) {
    // The type code names the card's class in its catalogue, so the copy is of the same class.
    CardRef copy = communication ? CCOMCardType().CreateByCode(card.GetTypeCode())
                                 : CIOCardType().CreateByCode(card.GetTypeCode());
    // An unknown type code yields no copy, and the null is returned as it is.
    if (copy) {
        copy->CopyFrom(card);
    }
    return copy;
}

void CMonitorListCtrl::Refresh(const CCardSlot& threadSlots) {
    bool everything = false;
    std::vector<int> changed;
    for (int index = 0; index < SlotOrder::Count; ++index) {
        const CardRef source = threadSlots.GetCardAt(index);
        // A slot the thread has no card for keeps whatever copy the list holds.
        if (!source) {
            continue;
        }
        const CardRef copy = m_slots.GetCardAt(index);
        // Same model: the data is copied into the existing copy, and the slot is marked changed
        // only when ShowsTheSame finds a visible difference.
        if (copy && copy != source && copy->GetTypeCode() == source->GetTypeCode()) {
            if (!ShowsTheSame(*copy, *source)) {
                changed.push_back(index);
            }
            copy->CopyFrom(*source);
        } else {
            // Another card: the rows that the old and the new card span show something else.
            InvalidateRows(index, copy ? copy->GetSlotSpan() : 1);
            // Slot 0 gets a copy from the communication catalogue, every other slot one from the
            // I/O catalogue.
            m_slots.SetCard(index, CopyOfCard(*source, index == 0));
            InvalidateRows(index, m_slots.GetCardAt(index)->GetSlotSpan());
            everything = true;
        }
    }
    m_loopTestSupported = threadSlots.IsLoopTestSupported();
    m_loopTestOn = threadSlots.IsLoopTestOn();
    m_scanIndex = threadSlots.GetScanIndex();
    for (const int index : changed) {
        // Invalidated after the copying, so the span is that of the card as it now is.
        InvalidateRows(index, m_slots.GetCardAt(index)->GetSlotSpan());
    }
    // Only the rows that show something new are drawn again.
    if (everything) {
        // A replaced card can change which rows its neighbours own, so the whole viewport is
        // repainted.
        viewport()->update();
        return;
    }
    for (const int index : changed) {
        const int span = std::max(1, m_slots.GetCardAt(index)->GetSlotSpan());
        const int last = std::min(index + span, SlotOrder::Count) - 1;
        const QRect first = visualRect(model()->index(index, 0));
        const QRect end = visualRect(model()->index(last, 0));
        // A card at slot 2 spanning 3 repaints rows 2 to 4 across the full width; the span is cut
        // at the last slot.
        viewport()->update(QRect(0, first.top(), viewport()->width(), end.bottom() - first.top() + 1));
    }
}

void CMonitorListCtrl::InvalidateRows(int index, int span) {
    // A span below 1 counts as 1, and the range is clipped to the slots.
    const int last = std::min(index + std::max(1, span), SlotOrder::Count);
    for (int row = std::max(0, index); row < last; ++row) {
        m_views[static_cast<size_t>(row)].reset();
    }
}

const CMonitorListCtrl::RowView& CMonitorListCtrl::View(int row) const {
    // The cache entry is chosen with the row clamped to the slots, so an out-of-range row reads
    // the first or last entry.
    std::optional<RowView>& cached = m_views[static_cast<size_t>(std::clamp(row, 0, SlotOrder::Count - 1))];
    if (cached) {
        return *cached;
    }
    RowView view;
    view.caption = m_slots.GetSlotCaption(row);
    // Name and version come from the row's own card, and only when its status is valid.
    if (const CardRef card = m_slots.GetCardAt(row); card && card->IsStatusValid()) {
        view.name = card->GetCardName().GetShortName();
        view.version = card->GetVersionText();
    }
    // Values come from the owning card, so rows covered by a wide card show its later monitor
    // rows.
    const CardRef owner = m_slots.GetCardAt(OwningRow(row));
    for (int column = FirstValueColumn; column < ColumnCount && owner; ++column) {
        const int monitorRow = MonitorRowOfCell(row, column);
        if (monitorRow >= 0) {
            CMonitorUnit unit;
            owner->GetMonitorRow(monitorRow, unit);
            view.cells[static_cast<size_t>(column - FirstValueColumn)] = unit;
        }
    }
    // The view stays cached until InvalidateRows or Prepare clears it.
    cached = std::move(view);
    return *cached;
}

QString CMonitorListCtrl::CellText(int row, int column) const {
    if (row < 0 || row >= SlotOrder::Count) {
        return {};
    }
    const RowView& view = View(row);
    if (column == NumberColumn) {
        return view.caption;
    }
    if (column == TypeColumn) {
        // Trimmed, so a blank name and version give an empty text.
        return (view.name + QLatin1Char(' ') + view.version).trimmed();
    }
    if (column < FirstValueColumn || column >= ColumnCount) {
        return {};
    }
    const auto& unit = view.cells[static_cast<size_t>(column - FirstValueColumn)];
    return unit ? UnitText(*unit) : QString();
}

QString CMonitorListCtrl::UnitText(const CMonitorUnit& unit) {
    CResourceDatabase& texts = GetResourceDatabase();
    const QString on = texts.GetMessageText(QStringLiteral("acc.on"));
    const QString off = texts.GetMessageText(QStringLiteral("acc.off"));
    QStringList parts;
    switch (unit.kind) {
    case CMonitorUnit::ValueText:
        return (unit.label + QLatin1Char(' ') + unit.valueText).trimmed();
    case CMonitorUnit::BitLamps:
        // For three bits with bits 0b010 the parts read "A", "1", "2" each followed by the off, on
        // and off texts.
        for (int i = 0; i < unit.bitCount; ++i) {
            // Every lamp by its number (the drawing leaves some numbers out for lack of room).
            const QString caption = unit.bitCount <= 3
                                        ? CMonitorItemDelegate::LampCaption(i, unit.bitCount, 0)
                                        : QString::number(i + unit.firstBit + 1);
            const bool set = ((static_cast<std::uint32_t>(unit.bits) >> i) & 1u) != 0;
            parts.append(caption + QLatin1Char(' ') + (set ? on : off));
        }
        return (unit.label + QLatin1Char(' ') + parts.join(QStringLiteral(", "))).trimmed();
    // Lamps name only their texts, skip lamps with no text and carry no label.
    case CMonitorUnit::Lamps:
        for (const MonitorLamp& lamp : unit.lamps) {
            if (!lamp.text.isEmpty()) {
                parts.append(lamp.text + QLatin1Char(' ') + (lamp.on ? on : off));
            }
        }
        return parts.join(QStringLiteral(", "));
    default:
        return {};
    }
}

bool CMonitorListCtrl::ShowsTheSame(const CCardInterface& shown, const CCardInterface& live) {
    // Everything the row draws is compared: status, version, model name and every register.
    if (shown.IsStatusValid() != live.IsStatusValid() || shown.GetVersionText() != live.GetVersionText() ||
        shown.GetModelName() != live.GetModelName()) {
        return false;
    }
    for (int address = 0; address < RegisterImage::Size; ++address) {
        if (shown.GetRegister(address) != live.GetRegister(address)) {
            return false;
        }
    }
    return true;
}

int CMonitorListCtrl::OwningRow(int row) const {
    const CardRef card = m_slots.GetCardAt(row);
    // A card with type code 0 fills a row that a wider card covers; any other card, or no card,
    // owns its own row.
    if (!card || card->GetTypeCode() != 0) {
        return row;
    }
    for (int earlier = row - 1; earlier >= 0; --earlier) {
        const CardRef candidate = m_slots.GetCardAt(earlier);
        if (candidate && candidate->GetTypeCode() != 0) {
            // The nearest earlier real card owns the row only if its span reaches it: a card at 2
            // spanning 3 owns row 4, but not row 5.
            return earlier + candidate->GetSlotSpan() - 1 >= row ? earlier : row;
        }
    }
    return row;
}

int CMonitorListCtrl::MonitorRowOfCell(int row, int column) const {
    if (column < FirstValueColumn || column >= ColumnCount) {
        return -1;
    }
    const int owner = OwningRow(row);
    const CardRef card = m_slots.GetCardAt(owner);
    if (!card) {
        return -1;
    }
    // Each covered row shows the next four monitor rows: row 4 owned from row 2, third value
    // column, is monitor row 4 × 2 + 2 = 10, or -1 if the card has fewer.
    const int monitorRow = ValueColumnCount * (row - owner) + (column - FirstValueColumn);
    return monitorRow < card->GetMonitorRowCount() ? monitorRow : -1;
}

QRect CMonitorListCtrl::ValueArea(const QRect& cell) {
    return cell.adjusted(CellInset, 1, -CellInset, -1);
}

QRect CMonitorListCtrl::ValueArea(int row, int column) const {
    return ValueArea(visualRect(model()->index(row, column)));
}

int CMonitorListCtrl::LampWidth(int areaWidth, int bitCount) const {
    if (bitCount <= 0) {
        return 0;
    }
    // Lamps are never wider than two digits: an area 200 wide with 16 bits gives 12, or less if
    // "00" is narrower.
    return std::min(areaWidth / bitCount, fontMetrics().horizontalAdvance(QStringLiteral("00")));
}

void CMonitorListCtrl::mousePressEvent(QMouseEvent* event) {
    // The base class runs first, so selection and current cell already follow the click when
    // ClickCell acts on it.
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) {
        ClickCell(index.row(), index.column(), event->position().toPoint());
    }
}

void CMonitorListCtrl::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    const CardRef card = current.isValid() ? m_slots.GetCardAt(current.row()) : CardRef();
    const int k = current.column() - FirstValueColumn;
    // Keys go to the table as usual unless the loop test is on, the current row's own card has a
    // monitor row in this column and no modifier is held.
    if (!m_loopTestOn || !card || k < 0 || k >= card->GetMonitorRowCount() ||
        event->modifiers() != Qt::NoModifier) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    CMonitorUnit unit;
    card->GetMonitorRow(k, unit);
    const QRect area = ValueArea(current.row(), current.column());
    // Lamp keys apply only to bit lamp rows of a card that has discrete outputs.
    const bool lamps = unit.kind == CMonitorUnit::BitLamps && card->GetDiscreteOutputCount() != 0;
    const int lamp = LampWidth(area.width(), unit.bitCount);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        // The same as a click on the value, or on the lamp under the cursor.
        const int cursor = std::clamp(m_lampCursor, 0, std::max(0, unit.bitCount - 1));
        const QPoint point =
            lamps ? QPoint(area.left() + cursor * lamp + lamp / 2, area.center().y()) : area.center();
        ClickCell(current.row(), current.column(), point);
        event->accept();
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int next = m_lampCursor + (event->key() == Qt::Key_Right ? 1 : -1);
        if (lamps && next >= 0 && next < unit.bitCount) {
            m_lampCursor = next;
            viewport()->update(visualRect(current));
            event->accept();
            return;
        }
        // Moving past either end resets the cursor and lets the table move to the neighbouring
        // cell.
        m_lampCursor = 0;
        break;
    }
    default:
        break;
    }
    QTableWidget::keyPressEvent(event);
}

void CMonitorListCtrl::ClickCell(int row, int column, const QPoint& position) {
    if (!m_loopTestOn || column < FirstValueColumn || column >= ColumnCount) {
        return;
    }
    // The card of the row's own slot: rows that a wide card covers hold empty cards.
    const CardRef card = m_slots.GetCardAt(row);
    if (!card) {
        return;
    }
    const int k = column - FirstValueColumn;
    if (k >= card->GetMonitorRowCount()) {
        return;
    }
    CMonitorUnit unit;
    card->GetMonitorRow(k, unit);
    // A value opens the text box only when the card has signed or unsigned outputs, showing the
    // last number of its text.
    if (unit.kind == CMonitorUnit::ValueText &&
        (card->GetSignedOutputCount() != 0 || card->GetUnsignedOutputCount() != 0)) {
        OpenTextBox(row, column, LastValue(unit.valueText));
        return;
    }
    if (unit.kind != CMonitorUnit::BitLamps || card->GetDiscreteOutputCount() == 0) {
        return;
    }
    // Clicking a lamp row drops any open text box without writing it.
    m_editHost.TextBox()->hide();
    const QRect area = ValueArea(row, column);
    const int lamp = LampWidth(area.width(), unit.bitCount);
    const int offset = position.x() - area.left();
    // Clicks right of the last lamp, or with no lamp width, do nothing.
    if (lamp <= 0 || offset < 0 || offset >= lamp * unit.bitCount) {
        return;
    }
    const int j = offset / lamp;
    int output = j;
    // Outputs are numbered across the card's rows: lamp 3 in monitor row 1, after a row of 8 bits,
    // is output 11, written only if the card has more than 11 discrete outputs.
    for (int m = 0; m < k; ++m) {
        CMonitorUnit earlier;
        card->GetMonitorRow(m, earlier);
        output += earlier.bitCount;
    }
    if (m_writeLink == nullptr || m_thread == nullptr || output >= card->GetDiscreteOutputCount()) {
        return;
    }
    // Only the clicked bit is flipped in the row's present bits: 0x05 with lamp 3 clicked gives
    // 0x0D.
    const std::uint32_t word = static_cast<std::uint32_t>(unit.bits) ^ (std::uint32_t{1} << j);
    WriteOutputAndRescan(row, row + k + OutputItemBase, word);
}

void CMonitorListCtrl::OpenTextBox(int row, int column, const QString& text) {
    // Remembered for WriteTypedValue, which writes to this row and monitor row when the box
    // reports.
    m_clickedRow = row;
    m_clickedMonitorRow = column - FirstValueColumn;
    m_editCell = visualRect(model()->index(row, column));
    CEditText* box = m_editHost.TextBox();
    box->setGeometry(m_editCell);
    box->setText(text);
    box->show();
    box->raise();
    box->selectAll();
    box->setFocus(Qt::OtherFocusReason);
}

void CMonitorListCtrl::CancelEdit() {
    CEditText* box = m_editHost.TextBox();
    if (box == nullptr || box->isHidden()) {
        return;
    }
    const bool hadFocus = box->hasFocus();
    box->hide();
    // Focus returns to the list only if the box had it, so a box hidden by another control's
    // action leaves focus there.
    if (hadFocus) {
        setFocus(Qt::OtherFocusReason);
    }
}

void CMonitorListCtrl::Update(CObservable* subject) {
    if (subject != &m_editHost) {
        return;
    }
    // A copy: taking the focus below makes the text box report again.
    const CParEdit::Result result = m_editHost.GetResult();
    // A cancelled edit writes nothing and leaves focus where it is.
    if (result.result == CParEdit::Cancelled) {
        return;
    }
    WriteTypedValue(result.text);
}

void CMonitorListCtrl::WriteTypedValue(const QString& text) {
    try {
        const CardRef card = m_slots.GetCardAt(m_clickedRow);
        const int k = m_clickedMonitorRow;
        if (!card || k < 0) {
            // Without a clicked card or monitor row the write ends in the error path below.
            throw CPrivateException();
        }
        const std::int32_t value = ParseOutputValue(text);
        const QString what = GetResourceDatabase().GetMessageText(QStringLiteral("scalingval"));
        // Both checks apply to a card with both kinds of output, so then only 0 to 32767 passes.
        if (card->GetSignedOutputCount() != 0 && (value < -32768 || value > 32767)) {
            throw CPrivateException(
                FailureKind::ValueRefused,
                FormatMessageText(QStringLiteral("rangeerr"),
                                  {what, QStringLiteral("-32768"), QStringLiteral("32767")}));
        }
        if (card->GetUnsignedOutputCount() != 0 && (value < 0 || value > 65535)) {
            throw CPrivateException(FailureKind::ValueRefused,
                                    FormatMessageText(QStringLiteral("rangeerr"),
                                                      {what, QStringLiteral("0"), QStringLiteral("65535")}));
        }
        // Monitor rows 2p and 2p + 1 share one 32-bit output word: the even row is its low half.
        CMonitorUnit partner;
        card->GetMonitorRow(k % 2 == 0 ? k + 1 : k - 1, partner);
        const std::uint32_t partnerHalf = static_cast<std::uint16_t>(LastValueAsWord(partner.valueText));
        const std::uint32_t valueHalf = static_cast<std::uint16_t>(value);
        const std::uint32_t word =
            k % 2 == 0 ? (partnerHalf << 16) | valueHalf : (valueHalf << 16) | partnerHalf;
        if (m_writeLink != nullptr && m_thread != nullptr) {
            // One output item per pair of monitor rows, counted from the row after OutputItemBase.
            WriteOutputAndRescan(m_clickedRow, k / 2 + m_clickedRow + OutputItemBase, word);
        }
    } catch (const CPrivateException& error) {
        CMessageBox::Error(this, error.message());
    }
    // Focus goes back to the list after a write or an error alike.
    setFocus(Qt::OtherFocusReason);
}

void CMonitorListCtrl::WriteOutputAndRescan(int row, int item, std::uint32_t word) {
    QString failure;
    {
        // The lock and the open port last only for this block.
        DirectExchange exchange(*m_thread, *m_writeLink);
        try {
            m_writeLink->Connect();
            WriteOutput(*m_writeLink, item, word);
            // The written slot is rescanned and the list refreshed under the lock, so the new
            // value shows without waiting for the scan to come round.
            m_thread->LockedSlots().ScanStep(*m_writeLink, row);
            Refresh(m_thread->GetSlots());
        } catch (const CPrivateException& error) {
            failure = error.message();
        }
    }
    // Shown after the port is closed and the lock released, so the monitor goes on meanwhile.
    CMessageBox::Error(this, failure);
}

void CMonitorListCtrl::WriteOutput(CADPCOMInterface& link, int item, std::uint32_t word) {
    // The output write is bracketed by two writes to the adapter setting item; a failing write
    // ends the sequence there and its exception reaches the caller.
    link.WriteItem(Adp::AdapterAddress, AdapterSettingItem, QStringLiteral("D1"));
    link.WriteItem(Adp::AdapterAddress, item, OutputCommand(word));
    link.WriteItem(Adp::AdapterAddress, AdapterSettingItem, QStringLiteral("D0"));
}

QString CMonitorListCtrl::OutputCommand(std::uint32_t word) {
    // Upper-case hexadecimal without padding: 0x0D gives "DD", 0xFFFF012C gives "DFFFF012C".
    return QStringLiteral("D") + QString::number(word, 16).toUpper();
}

QString CMonitorListCtrl::LastValue(const QString& valueText) {
    const qsizetype comma = valueText.lastIndexOf(QLatin1String(", "));
    // The text after the last ", ": "4.00 (mA), 25.00 (%), 1000" gives "1000"; without a comma the
    // whole text.
    return comma < 0 ? valueText : valueText.mid(comma + 2);
}

std::int32_t CMonitorListCtrl::ParseOutputValue(const QString& text) {
    // An empty text reads as 0.
    if (text.isEmpty()) {
        return 0;
    }
    auto invalid = [] {
        return CPrivateException(FailureKind::ValueRefused,
                                 GetResourceDatabase().GetMessageText(QStringLiteral("inpierr")));
    };
    // A text starting with a line feed is refused, though line feeds after other leading white
    // space are skipped.
    if (text.front() == QLatin1Char('\n')) {
        throw invalid();
    }
    qsizetype i = 0;
    // Leading white space, an optional sign, then digits to the end.
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t') ||
                               text.at(i) == QLatin1Char('\n') || text.at(i) == QLatin1Char('\r') ||
                               text.at(i) == QLatin1Char('\v') || text.at(i) == QLatin1Char('\f'))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    const qsizetype digits = i;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        magnitude = magnitude * 10 + (text.at(i).unicode() - u'0');
        // The magnitude is stopped at 2^31, so the 64-bit sum never overflows and -2147483648
        // still parses.
        if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
            throw invalid();
        }
    }
    // At least one digit and nothing after the digits: " -12" gives -12, while "12 " and "+" are
    // refused.
    if (i == digits || i != text.size()) {
        throw invalid();
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only the negative side may reach 2^31, so +2147483648 is refused.
    if (value > std::numeric_limits<std::int32_t>::max()) {
        throw invalid();
    }
    return static_cast<std::int32_t>(value);
}
