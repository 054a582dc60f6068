#pragma once

#include "cardmodel/CCardSlot.h"

#include <QTableWidget>
#include <cstdint>
#include <map>

// The list of the node's positions in slot order: the communication card first, then the I/O
// slots 0..31, each with its caption, the short name of its card and a check box. The ticked rows
// form the transfer mask of the next upload or download. Slots that the configuration does not
// scan are drawn greyed without a card name. After a compare with the node, rows that differ are
// marked: highlighted, with a note after the card name.
class CSlotList : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int CaptionColumn = 0;
    static constexpr int CardColumn = 1;
    static constexpr double CaptionColumnFraction = 0.32;

    explicit CSlotList(QWidget* parent = nullptr);

    // Columns and styles; called once.
    void Prepare();
    // Titles of the two columns; the header is not shown, assistive technology reads them.
    void SetColumnTitles(const QString& caption, const QString& card);
    // Rewrites captions and card names from the slot model. Rows keep their ticks; rows created
    // here start ticked.
    void Refill(const CCardSlot& model);
    // Bit i set for every ticked row i.
    TransferMask GetTransferMask() const;
    // Ticks (on) or clears every row.
    void SetAll(bool on);
    bool IsTicked(int row) const;
    void SetTicked(int row, bool on);
    // The used-slot mask of the last refill (bit s for I/O slot s).
    std::uint32_t GetUsedSlotMask() const { return m_usedSlots; }
    // True when the row is drawn greyed (an I/O slot outside the used-slot mask).
    bool IsGreyed(int row) const;
    // Marks of a compare with the node; a short note is shown after the card name at the next
    // refill, the full explanation as its tool tip.
    void SetMark(int row, const QString& note, const QString& explanation) {
        m_marks[row] = note;
        m_explanations[row] = explanation;
    }
    void ClearMarks() {
        m_marks.clear();
        m_explanations.clear();
    }
    bool IsMarked(int row) const { return m_marks.count(row) != 0; }
    QString Mark(int row) const;
    // Background of the rows and grid rows where the node differs.
    static QColor DifferenceColour();
    // First selected row, -1 for none.
    int SelectedRow() const;
    void SelectRow(int row);

    // Wide enough that the caption column shows the longest caption beside its check box.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void SetColumnWidths();
    void ApplyRowColours(int row);

    std::uint32_t m_usedSlots = 0xFFFFFFFFu;
    std::map<int, QString> m_marks;
    std::map<int, QString> m_explanations;
};
