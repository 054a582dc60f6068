#pragma once

#include <QStyledItemDelegate>

// Draws the rows of the parameter grid: group headings as a bold caption followed by a rule, value
// rows in the colours the grid gives them, and rows tall enough for the editors placed over them.
class CParameterItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Item data role that marks a group heading.
    static constexpr int GroupRole = Qt::UserRole + 1;

    explicit CParameterItemDelegate(QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
