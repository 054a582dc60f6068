#pragma once

#include "cardmodel/CCardSlot.h"
#include "cardmodel/CMonitorUnit.h"
#include "comm/AdpProtocol.h"
#include "foundation/CResourceManager.h"
#include "monitor/CObservable.h"
#include "monitor/CObserver.h"
#include "ui/CParEdit.h"

#include <QRect>
#include <QTableWidget>
#include <array>
#include <cstdint>
#include <optional>

class CADPCOMInterface;
class CCardInterface;
class CMonitorThread;

// The live picture of the node in the monitor window: one row per position (the communication
// card first, then the I/O slots 0..31) with the slot caption, the card's name and version, and
// four monitor rows of the card per slot it occupies (text values, bit lamps or coloured lamps),
// drawn by CMonitorItemDelegate.
//
// The list draws from a private copy of the monitor thread's cards, taken at each refresh while
// the thread is idle, so that drawing never reads a card the thread is updating. While the
// adapter's loop test is on, clicking a bit lamp of a discrete output toggles that output, and
// clicking the value of an analog output opens a text box for a new output value; both are
// written at once through the monitor thread's link under its lock, and the slot is read again.
class CMonitorListCtrl : public QTableWidget, public CObserver, public CObservable, public CResourceManager {
    Q_OBJECT
public:
    enum Column { NumberColumn = 0, TypeColumn = 1, FirstValueColumn = 2 };
    static constexpr int ValueColumnCount = 4;
    static constexpr int ColumnCount = FirstValueColumn + ValueColumnCount;
    static constexpr double ValueColumnFraction = 0.185;
    static constexpr double TypeColumnFraction = 0.19;
    // Horizontal inset of the card name and of the value cells.
    static constexpr int CellInset = 5;
    // Gap between a row label and the card column.
    static constexpr int CaptionGap = 2;
    // Adapter item that frames every output write ("D1" before, "D0" after).
    static constexpr int AdapterSettingItem = Adp::SettingModeItem;
    // Output item of a position index: index + OutputItemBase (+ the monitor row's word number).
    static constexpr int OutputItemBase = Adp::FirstOutputItem - 1;

    explicit CMonitorListCtrl(QWidget* parent = nullptr);
    ~CMonitorListCtrl() override;

    // The width of the rows that shows the row labels, the card names and the values of the
    // widest kind whole (value columns in their proportions), without frame and scroll bar.
    int NeededWidth() const;
    int RowHeight() const;
    // Height of one line of text in the rows (two lines make a row).
    int LineHeight() const { return m_lineHeight; }
    // Called once: styles, the empty picture, rows, columns and the text box.
    void Prepare(CMonitorThread* thread);
    // Takes a copy of the monitor thread's picture and draws the rows that changed. Call only
    // while the thread is idle or its lock is held.
    void Refresh(const CCardSlot& threadSlots);
    // The cards of the picture (private copies; their process-data report is not kept up to date).
    const CCardSlot& Slots() const { return m_slots; }
    // The adapter's loop test and the thread's next scan position, as of the last refresh.
    bool IsLoopTestSupported() const { return m_loopTestSupported; }
    bool IsLoopTestOn() const { return m_loopTestOn; }
    int GetScanIndex() const { return m_scanIndex; }

    // The link output values are written through; present only while the loop test is on.
    void SetWriteLink(CADPCOMInterface* link) { m_writeLink = link; }
    CADPCOMInterface* GetWriteLink() const { return m_writeLink; }

    // What a row shows, taken from the picture when the row is first drawn after a change, so that
    // drawing a row again (scrolling, covering) looks nothing up.
    struct RowView {
        QString caption;
        // Card name and version; empty while the card's status has not been read.
        QString name;
        QString version;
        // The monitor rows of the value columns; none where a cell shows nothing.
        std::array<std::optional<CMonitorUnit>, ValueColumnCount> cells;
    };
    const RowView& View(int row) const;
    // The text of a cell as assistive technology and the cell's tool tip give it: what the cell
    // draws, with bit lamps and lamps as words (on/off).
    QString CellText(int row, int column) const;
    // A monitor row in words, as its value cell reads.
    static QString UnitText(const CMonitorUnit& unit);

    // The row whose card shows its monitor rows on a row: the row itself when its card is not
    // empty, else the nearest earlier row whose card spans over it, else the row itself.
    int OwningRow(int row) const;
    // Monitor row (of the owning row's card) shown in a cell; -1 for none.
    int MonitorRowOfCell(int row, int column) const;
    // The area of a value cell that its contents use (the cell inset horizontally).
    QRect ValueArea(int row, int column) const;
    static QRect ValueArea(const QRect& cell);
    // Width of one bit lamp in a value area of that width: the width divided by the bit count,
    // but no wider than the digits "00" in the list's font.
    int LampWidth(int areaWidth, int bitCount) const;

    // The bit lamp the keyboard acts on in the current cell.
    int GetLampCursor() const { return m_lampCursor; }
    // A click on a cell at a point in viewport coordinates (what a mouse click does).
    void ClickCell(int row, int column, const QPoint& position);
    // Hides the text box without writing.
    void CancelEdit();
    // Writes a value typed for the cell clicked last (what accepting the text box does).
    void WriteTypedValue(const QString& text);

    // A finished edit of the text box.
    void Update(CObservable* subject) override;

    CParEdit& EditHost() { return m_editHost; }
    int GetClickedRow() const { return m_clickedRow; }
    int GetClickedMonitorRow() const { return m_clickedMonitorRow; }

    // The last of the comma-separated values of a monitor value text.
    static QString LastValue(const QString& valueText);
    // A typed output value: a decimal integer, empty for 0; "inpierr" when it is not one.
    static std::int32_t ParseOutputValue(const QString& text);
    // The text command that sets an output word: "D" and the word in upper-case hexadecimal.
    static QString OutputCommand(std::uint32_t word);
    // Sets an output word through the adapter: setting mode on, the word to the item, setting
    // mode off.
    static void WriteOutput(CADPCOMInterface& link, int item, std::uint32_t word);
    // A new card of the same model with the same contents (status, names, registers, marks).
    static CardRef CopyOfCard(const CCardInterface& card, bool communication);
    // True when two cards of one model show the same in the list (status, version, registers).
    static bool ShowsTheSame(const CCardInterface& shown, const CCardInterface& live);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // While the loop test is on, Enter or Space on a value cell acts as a click: it opens the text
    // box of an analog output, or toggles the bit lamp under the lamp cursor, which Left and Right
    // move within a cell of bit lamps.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetColumnWidths();
    int MeasureLineHeight() const;
    // Width of the widest row of three lamps of any I/O card model.
    int WidestCardRow() const;
    // Width of the row label column that shows every slot caption whole.
    int CaptionWidth() const;
    // Marks the rows of a position (and the rows its card spans) as changed.
    void InvalidateRows(int index, int span);
    void OpenTextBox(int row, int column, const QString& text);
    // Writes an output word under the monitor thread's lock and reads the position again; a
    // failure is shown once the lock is released.
    void WriteOutputAndRescan(int row, int item, std::uint32_t word);

    // One private copy of the thread's card per position, kept from refresh to refresh.
    CCardSlot m_slots;
    bool m_loopTestSupported = false;
    bool m_loopTestOn = false;
    int m_scanIndex = 0;
    mutable std::array<std::optional<RowView>, SlotOrder::Count> m_views;
    CADPCOMInterface* m_writeLink = nullptr;
    CMonitorThread* m_thread = nullptr;
    int m_clickedRow = -1;
    int m_clickedMonitorRow = -1;
    QRect m_editCell;
    CParEdit m_editHost;
    int m_lineHeight = 0;
    int m_lampCursor = 0;
};
