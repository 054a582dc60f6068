#include "ui/CParameterItemDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTreeView>

CParameterItemDelegate::CParameterItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CParameterItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    if (!index.data(GroupRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // A heading: the group name in bold, then a rule to the right edge.
    painter->save();
    QFont bold = option.font;
    bold.setBold(true);
    painter->setFont(bold);
    const QPalette& palette = option.palette;
    painter->fillRect(option.rect, palette.color(QPalette::Base));
    const QColor accent = palette.color(QPalette::Active, QPalette::Highlight);
    QColor text = palette.color(QPalette::Text);
    // Lean the caption colour towards the accent, but keep it readable on the base colour.
    text = QColor((text.red() + accent.red()) / 2, (text.green() + accent.green()) / 2,
                  (text.blue() + accent.blue()) / 2);
    painter->setPen(text);
    const int margin = option.fontMetrics.horizontalAdvance(QLatin1Char(' '));
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const QString caption = index.data(Qt::DisplayRole).toString();
    QRect used;
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, caption, &used);
    const int y = option.rect.center().y() + 1;
    const int start = caption.isEmpty() ? textRect.left() : used.right() + margin;
    if (start < textRect.right()) {
        QColor rule = accent;
        rule.setAlpha(110);
        painter->setPen(QPen(rule, 1));
        painter->drawLine(start, y, textRect.right(), y);
    }
    painter->restore();
}

QSize CParameterItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // A wrapping grid asks for the height of a row without saying the width: the texts wrap at
    // the width of their column.
    QStyleOptionViewItem sized = option;
    const auto* tree = qobject_cast<const QTreeView*>(parent());
    if ((option.features & QStyleOptionViewItem::WrapText) && !option.rect.isValid() && tree != nullptr) {
        sized.rect = QRect(0, 0, tree->columnWidth(index.column()), 1);
    }
    QSize size = QStyledItemDelegate::sizeHint(sized, index);
    const int spacing = index.data(GroupRole).toBool() ? 10 : 8;
    size.setHeight(std::max(size.height(), option.fontMetrics.height() + spacing));
    return size;
}
