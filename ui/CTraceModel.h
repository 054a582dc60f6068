#pragma once

#include "comm/TraceEvent.h"

#include <QAbstractTableModel>
#include <cstddef>
#include <deque>
#include <vector>

// The lines of the communication trace window as a table: time, milliseconds since the previous
// line, direction, the meaning in the device's terms and the bytes. Keeps at most its capacity of
// lines, dropping the oldest.
class CTraceModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, DeltaColumn, DirectionColumn, MeaningColumn, BytesColumn, ColumnCount };

    explicit CTraceModel(std::size_t capacity, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void Append(const std::vector<TraceEvent>& events);
    void Clear();
    // The line of a row as the trace is written to files (TraceEvent::Text).
    QString LineText(int row) const;
    // Column titles of the current language.
    void SetTitles(const QStringList& titles);

private:
    // A row keeps its texts, made once when it arrives.
    struct Row {
        bool failure = false;
        QString time;
        QString delta;
        QString direction;
        QString meaning;
        QString bytes;
        QString line;
    };

    std::size_t m_capacity;
    std::deque<Row> m_rows;
    QStringList m_titles;
};
