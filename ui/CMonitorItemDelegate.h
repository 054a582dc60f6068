#pragma once

#include <QStyledItemDelegate>

class CMonitorListCtrl;
struct CMonitorUnit;

// Draws the rows of the monitor list from the list's copy of the node: the slot caption, the
// card's short name and version, and in the four value columns the card's monitor rows as two
// lines of label and value, as a row of bit lamps (green when set) with their point numbers, or as
// three coloured lamps with their texts.
class CMonitorItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CMonitorItemDelegate(CMonitorListCtrl* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // Caption above bit lamp i of a row of count lamps whose first point is firstBit: the point
    // number (with more than 8 lamps only every fourth), or "A", "1", "2" for 3 lamps or fewer.
    static QString LampCaption(int i, int count, int firstBit);
    // Height of the lamps of a row in a value area: one line, or the area's height when a text wraps.
    static int LampHeight(const QFontMetrics& metrics, const QRect& area, const CMonitorUnit& unit);
    // The narrowest lamp that shows the text whole on at most two lines.
    static int LampWidthFor(const QFontMetrics& metrics, const QString& text, int lineHeight);

private:
    void PaintUnit(QPainter* painter, const QRect& area, const CMonitorUnit& unit, const QColor& text) const;

    CMonitorListCtrl* m_list;
};
