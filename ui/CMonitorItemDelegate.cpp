/*
 * Paints the monitor list's cells from the row views that CMonitorListCtrl builds and caches, so
 * painting reads no card directly. paint fills each cell in the selection's colours and picks the
 * drawing by column; PaintUnit draws a value cell in one of three forms chosen by the unit's kind.
 * Lamp widths come from the list's LampWidth and the focus frame follows the list's lamp cursor,
 * so drawing and the list's click handling share one geometry. LampCaption and LampWidthFor are
 * static and are also used by the list, for its accessible texts and its column widths.
 */
#include "ui/CMonitorItemDelegate.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CMonitorUnit.h"
#include "ui/CMonitorListCtrl.h"

#include <QApplication>
#include <QPainter>

namespace {

// Draws text lines into a rectangle, each cut with an ellipsis where it does not fit.
void DrawLines(QPainter* painter, const QRect& area, const QStringList& lines, Qt::Alignment alignment,
               int height) {
    const QFontMetrics metrics = painter->fontMetrics();
    // The block of lines is centred vertically: in an area 30 pixels high with two lines of 13,
    // the first line starts 2 pixels below the top.
    int top = area.top() + (area.height() - height * static_cast<int>(lines.size())) / 2;
    for (const QString& line : lines) {
        const QRect lineRect(area.left(), top, area.width(), height);
        painter->drawText(lineRect, static_cast<int>(alignment | Qt::AlignVCenter) | Qt::TextSingleLine,
                          metrics.elidedText(line, Qt::ElideRight, area.width()));
        top += height;
    }
}

QColor ColourOf(const LampColour& colour, const QColor& window) {
    // A colour flagged as the window background takes the list's base colour and ignores its own
    // red, green and blue.
    return colour.windowBackground ? window : QColor(colour.red, colour.green, colour.blue);
}

} // namespace

CMonitorItemDelegate::CMonitorItemDelegate(CMonitorListCtrl* list)
    : QStyledItemDelegate(list), m_list(list) {}

QString CMonitorItemDelegate::LampCaption(int i, int count, int firstBit) {
    // For three lamps or fewer the index alone picks the caption and firstBit plays no part; an
    // index outside 0 to 2 gets an empty caption.
    if (count <= 3) {
        static const char* const Letters[] = {"A", "1", "2"};
        return i >= 0 && i < 3 ? QString::fromLatin1(Letters[i]) : QString();
    }
    const int number = i + firstBit + 1;
    // With more than 8 lamps only multiples of four are numbered: for 16 lamps from firstBit 0,
    // lamp 3 is captioned "4" and lamp 4 gets nothing.
    if (count > 8 && number % 4 != 0) {
        return {};
    }
    return QString::number(number);
}

int CMonitorItemDelegate::LampHeight(const QFontMetrics& metrics, const QRect& area,
                                     const CMonitorUnit& unit) {
    int line = metrics.height();
    bool wraps = false;
    for (const MonitorLamp& lamp : unit.lamps) {
        line = std::max(line, metrics.boundingRect(lamp.text).height());
        // A text counts as wrapping once it is wider than a third of the area, the width each of
        // the three lamps gets in PaintUnit.
        wraps = wraps || metrics.horizontalAdvance(lamp.text) > area.width() / 3;
    }
    // Two pixels are added to the tallest line; when any text wraps the lamps take at least the
    // whole area's height.
    return wraps ? std::max(line + 2, area.height()) : line + 2;
}

int CMonitorItemDelegate::LampWidthFor(const QFontMetrics& metrics, const QString& text, int lineHeight) {
    // The narrowest lamp that shows the text on at most two lines.
    const int whole = metrics.horizontalAdvance(text);
    // The value area of a row: two lines of the font and a pixel of air.
    const int height = 2 * lineHeight + 2;
    // Widths are tried from half the one-line width upward in steps of 2: a text 100 pixels wide
    // tries 50, 52, up to 98, and the first width whose word-wrapped box fits both that width and
    // two lines wins, plus 2 pixels; if none fits, the one-line width plus 2 is returned.
    for (int width = whole / 2; width < whole; width += 2) {
        const QRect shown =
            metrics.boundingRect(QRect(0, 0, width, 1000), Qt::AlignCenter | Qt::TextWordWrap, text);
        if (shown.height() <= height && shown.width() <= width) {
            return width + 2;
        }
    }
    return whole + 2;
}

void CMonitorItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const int row = index.row();
    const int column = index.column();
    const QPalette& palette = option.palette;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    // Selection switches both the background and the text to the highlight colours; the text
    // colour is passed on to PaintUnit so lamp captions follow it.
    const QColor background = palette.color(selected ? QPalette::Highlight : QPalette::Base);
    const QColor text = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);

    // save and restore keep the pen, brush and font set here from reaching the next cell.
    painter->save();
    painter->fillRect(option.rect, background);
    painter->setPen(text);
    painter->setFont(option.font);
    const CMonitorListCtrl::RowView& view = m_list->View(row);

    if (column == CMonitorListCtrl::NumberColumn) {
        // The caption ends 2 pixels short of the cell's right edge, clear of the grid line.
        DrawLines(painter, option.rect.adjusted(0, 0, -2, 0), {view.caption}, Qt::AlignRight,
                  m_list->LineHeight());
    } else if (column == CMonitorListCtrl::TypeColumn) {
        // Rows covered by a wide card, or whose card status is not valid, carry neither name nor
        // version, and the cell stays blank.
        if (!view.name.isEmpty() || !view.version.isEmpty()) {
            DrawLines(painter, CMonitorListCtrl::ValueArea(option.rect),
                      {view.name, QStringLiteral(" ") + view.version}, Qt::AlignLeft, m_list->LineHeight());
        }
    } else if (column >= CMonitorListCtrl::FirstValueColumn && column < CMonitorListCtrl::ColumnCount) {
        // An empty entry means the owning card has no monitor row for this cell, so only the
        // background is drawn.
        const auto& unit = view.cells[static_cast<size_t>(column - CMonitorListCtrl::FirstValueColumn)];
        if (unit) {
            PaintUnit(painter, CMonitorListCtrl::ValueArea(option.rect), *unit, text);
            // The keyboard's lamp in the current cell of the focused list, while the loop test is on.
            if (unit->kind == CMonitorUnit::BitLamps && m_list->IsLoopTestOn() && m_list->hasFocus() &&
                m_list->currentIndex() == index) {
                const QRect area = CMonitorListCtrl::ValueArea(option.rect);
                const int width = m_list->LampWidth(area.width(), unit->bitCount);
                QStyleOptionFocusRect focus;
                focus.rect =
                    QRect(area.left() + m_list->GetLampCursor() * width, area.top(), width, area.height());
                focus.palette = option.palette;
                m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_list);
            }
        }
    }
    painter->restore();
}

void CMonitorItemDelegate::PaintUnit(QPainter* painter, const QRect& area, const CMonitorUnit& unit,
                                     const QColor& text) const {
    const QFontMetrics metrics = painter->fontMetrics();
    switch (unit.kind) {
    case CMonitorUnit::ValueText:
        DrawLines(painter, area, {unit.label, unit.valueText}, Qt::AlignLeft, m_list->LineHeight());
        break;
    case CMonitorUnit::BitLamps: {
        const int count = unit.bitCount;
        const int width = m_list->LampWidth(area.width(), count);
        // A zero width, from a unit without bits, draws nothing.
        if (width <= 0) {
            break;
        }
        const int textHeight = metrics.height();
        for (int i = 0; i < count; ++i) {
            const int left = area.left() + i * width;
            // The caption is centred over its lamp and as wide as it needs: with many bits only
            // every fourth lamp is numbered, so a two-digit number may reach over its neighbours.
            const QString number = LampCaption(i, count, unit.firstBit);
            // The caption rectangle grows beyond its lamp and stays centred on it, so a wide
            // number spreads equally to both sides.
            const int captionWidth = std::max(width, metrics.horizontalAdvance(number));
            const QRect caption(left + (width - captionWidth) / 2, area.top(), captionWidth, textHeight);
            painter->setPen(text);
            painter->drawText(caption, Qt::AlignCenter | Qt::TextSingleLine, number);
            // The lamp runs from below its caption to one pixel above the area's bottom.
            const QRect lamp(QPoint(left, area.top() + textHeight), QPoint(left + width, area.bottom() - 1));
            // Bit i of the unit's bits decides the colour: bits 0x05 light lamps 0 and 2.
            const bool set = ((static_cast<std::uint32_t>(unit.bits) >> i) & 1u) != 0;
            painter->setPen(QPen(Qt::white, 1));
            painter->setBrush(set ? QColor(0, 255, 0) : QColor(0, 0, 0));
            // Trimming the right pixel leaves a one-pixel gap between neighbouring lamps.
            painter->drawRect(lamp.adjusted(0, 0, -1, 0));
        }
        break;
    }
    case CMonitorUnit::Lamps: {
        // The three lamps share the area equally; pixels left over by the division stay unpainted.
        const int width = area.width() / 3;
        const QColor window = m_list->palette().color(QPalette::Base);
        for (int lamp = 0; lamp < 3; ++lamp) {
            const MonitorLamp& shown = unit.lamps[static_cast<size_t>(lamp)];
            // One line high; where a text is longer than its lamp, it wraps and the lamps of the row
            // take the row's height.
            const QRect rect(area.left() + lamp * width, area.top(), width, LampHeight(metrics, area, unit));
            painter->fillRect(rect, ColourOf(shown.background, window));
            // A text colour flagged as window background takes the cell's text colour, which
            // follows the selection, not the base colour that ColourOf would give.
            painter->setPen(shown.textColour.windowBackground ? text : ColourOf(shown.textColour, window));
            painter->drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, shown.text);
        }
        break;
    }
    default:
        break;
    }
}
