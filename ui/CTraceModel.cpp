/*
 * Holds trace rows in a deque capped at the capacity given at construction, with a minimum of 1.
 * Append formats each event's texts once and keeps them. It drops the oldest rows first, so the
 * row count never exceeds the capacity. Views read the rows through data, which colours failures
 * and gives the full line as the tool tip. Clear resets the whole model.
 */
#include "ui/CTraceModel.h"

#include "comm/AdpFrameDecoder.h"

#include <QBrush>
#include <QColor>
#include <QDateTime>

CTraceModel::CTraceModel(std::size_t capacity, QObject* parent)
    : QAbstractTableModel(parent), m_capacity(std::max<std::size_t>(capacity, 1)) {}

int CTraceModel::rowCount(const QModelIndex& parent) const {
    // The table is flat: only the invisible root has rows.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CTraceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant CTraceModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    // The accessible text equals the shown cell text, so assistive technology reads the same
    // values.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case TimeColumn:
            return row.time;
        case DeltaColumn:
            return row.delta;
        case DirectionColumn:
            return row.direction;
        case MeaningColumn:
            return row.meaning;
        case BytesColumn:
            return row.bytes;
        default:
            return {};
        }
    }
    if (role == Qt::ForegroundRole && row.failure) {
        // Failure rows get a dark red foreground in every column.
        return QBrush(QColor(0xB0, 0x00, 0x20));
    }
    if (role == Qt::TextAlignmentRole && index.column() == DeltaColumn) {
        // The delay column is right-aligned so the "+n" values line up by their last digit.
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role == Qt::ToolTipRole) {
        return row.line;
    }
    return {};
}

QVariant CTraceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_titles.size()) {
        return m_titles[section];
    }
    // Anything other than a horizontal display title falls back to the base class.
    return QAbstractTableModel::headerData(section, orientation, role);
}

void CTraceModel::SetTitles(const QStringList& titles) {
    m_titles = titles;
    // headerDataChanged makes the views read all five titles again.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

void CTraceModel::Append(const std::vector<TraceEvent>& events) {
    if (events.empty()) {
        return;
    }
    // Only the newest capacity lines of a large batch are taken at all.
    const std::size_t take = std::min(events.size(), m_capacity);
    // Example: capacity 100, 90 rows and a batch of 30 give take 30 and excess 20; rows 0 to 19
    // go, then 30 are added, leaving 100. A batch of 250 gives take 100 and excess 90, so every
    // old row goes and the last 100 events are kept.
    const std::size_t excess = m_rows.size() + take > m_capacity ? m_rows.size() + take - m_capacity : 0;
    if (excess > 0) {
        beginRemoveRows(QModelIndex(), 0, static_cast<int>(excess) - 1);
        m_rows.erase(m_rows.begin(), m_rows.begin() + static_cast<std::ptrdiff_t>(excess));
        endRemoveRows();
    }
    const int first = rowCount();
    // The removal is finished before the insertion starts, so each begin/end pair describes a
    // consistent model.
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(take) - 1);
    for (auto it = events.end() - static_cast<std::ptrdiff_t>(take); it != events.end(); ++it) {
        Row row;
        row.failure = it->IsFailure();
        row.time = QDateTime::fromMSecsSinceEpoch(it->wallMs).toString(QStringLiteral("hh:mm:ss.zzz"));
        row.delta = QStringLiteral("+%1").arg(it->sinceMs);
        // The direction is the event kind's value shown as a single character.
        row.direction = QString(QLatin1Char(static_cast<char>(it->kind)));
        row.meaning = it->Meaning();
        row.bytes = AdpFrameDecoder::Hex(it->bytes);
        row.line = it->Text();
        m_rows.push_back(std::move(row));
    }
    endInsertRows();
}

void CTraceModel::Clear() {
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

QString CTraceModel::LineText(int row) const {
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)].line : QString();
}
