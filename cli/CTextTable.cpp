/*
 * Builds an aligned text table. Rows are stored as given, and ToText measures the widest cell of
 * each column, counting wide characters as two terminal columns and combining marks as none. It
 * then pads every cell except the last to its column's width, with two blanks between columns.
 */
#include "cli/CTextTable.h"

#include <algorithm>

namespace {

bool IsWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) || (c >= 0x3041 && c <= 0x33FF) ||
           (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Never truncates: a text already wider than width gets no padding.
QString Pad(const QString& text, int width) {
    return text + QString(std::max(0, width - CTextTable::DisplayWidth(text)), u' ');
}

} // namespace

CTextTable::CTextTable(const QStringList& headings) : m_headings(headings) {}

void CTextTable::AddRow(const QStringList& cells) {
    m_rows.push_back(cells);
}

int CTextTable::DisplayWidth(const QString& text) {
    int width = 0;
    // Works on UCS-4 code points, so a character outside the basic plane counts once rather than
    // as two UTF-16 units.
    for (const char32_t c : text.toUcs4()) {
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing || c == 0x200B) {
            continue;
        }
        width += IsWide(c) ? 2 : 1;
    }
    return width;
}

QString CTextTable::ToText() const {
    const qsizetype columns = m_headings.size();
    std::vector<int> widths(static_cast<size_t>(columns), 0);
    auto measure = [&](const QStringList& cells) {
        // Cells beyond the number of headings are ignored, because the headings fix the column
        // count.
        for (qsizetype c = 0; c < columns && c < cells.size(); ++c) {
            widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], DisplayWidth(cells[c]));
        }
    };
    measure(m_headings);
    for (const QStringList& row : m_rows) {
        measure(row);
    }
    auto line = [&](const QStringList& cells) {
        QString text;
        for (qsizetype c = 0; c < columns; ++c) {
            // A short row is filled out with empty cells, and the last column is never padded.
            const QString cell = c < cells.size() ? cells[c] : QString();
            if (c + 1 < columns) {
                text += Pad(cell, widths[static_cast<size_t>(c)]) + QStringLiteral("  ");
            } else {
                text += cell;
            }
        }
        // Trailing blanks of empty last cells are noise in a terminal and in diffs of the output.
        while (text.endsWith(u' ')) {
            text.chop(1);
        }
        return text + u'\n';
    };
    QString text = line(m_headings);
    for (const QStringList& row : m_rows) {
        text += line(row);
    }
    return text;
}
