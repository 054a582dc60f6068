#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// A table of text columns for the terminal: columns are padded to the widest cell, counting
// East Asian wide characters (the Japanese texts) as two columns. The last column is not padded.
class CTextTable {
public:
    explicit CTextTable(const QStringList& headings);

    void AddRow(const QStringList& cells);
    bool IsEmpty() const { return m_rows.empty(); }
    // The heading line, then one line per row, each ended by a line feed.
    QString ToText() const;

    // Terminal columns a text takes.
    static int DisplayWidth(const QString& text);

private:
    QStringList m_headings;
    std::vector<QStringList> m_rows;
};
