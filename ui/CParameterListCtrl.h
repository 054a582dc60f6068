#pragma once

#include "cardmodel/CardRef.h"
#include "monitor/CObservable.h"
#include "monitor/CObserver.h"
#include "ui/CParEdit.h"

#include <QColor>
#include <QRect>
#include <QStringList>
#include <QTreeWidget>
#include <map>
#include <vector>

class CSpinControl;
class QPlainTextEdit;

// The parameter grid: the parameters of one card as rows of name and value, under the headings
// of their groups. Clicking a value (or typing on a row) opens the editor that fits the row's
// type over the value cell; a finished edit is committed through the card, whose message is shown
// when it rejects the value. After every commit attempt the grid refreshes its texts and notifies
// its observers.
//
// In monitor mode the grid shows only the parameters that may be adjusted while the node runs,
// opens editors only on a double click, and offers a spin control for stepping the selected row.
class CParameterListCtrl : public QTreeWidget, public CObserver, public CObservable {
    Q_OBJECT
public:
    static constexpr int NameColumn = 0;
    static constexpr int ValueColumn = 1;
    // Shown only after a compare with the node: the node's value of the rows that differ.
    static constexpr int NodeColumn = 2;
    static constexpr double NameColumnFraction = 0.55;
    // The most the name column takes when the card's names need more than their share.
    static constexpr double MaxNameColumnFraction = 0.62;
    static constexpr int SpinWidth = 40;
    static constexpr int ReportBoxId = 101;

    explicit CParameterListCtrl(QWidget* parent = nullptr);
    ~CParameterListCtrl() override;

    // Called once: styles, columns, the editors, the spin control and the report box.
    void Prepare();
    void SetMonitorMode(bool on) { m_monitorMode = on; }
    // Titles of the name and value columns; the header is not shown, assistive technology reads them.
    void SetColumnTitles(const QString& name, const QString& value);
    bool IsMonitorMode() const { return m_monitorMode; }

    // Shows the card (shared with its owner, so it stays valid while shown); closes open editors.
    void ShowCard(CardRef card);
    const CardRef& GetCard() const { return m_card; }
    // Rewrites the rows from the card; rebuild starts from an empty grid.
    void Refresh(bool rebuild);
    // Opens the editor of a row (-1: the selected row); initial is a character typed on the row.
    void BeginEdit(int row, QChar initial = QChar());
    // After a compare with the node (comparing), a third column headed by the three headings
    // shows the node's value of the rows that differ (by descriptor index), and those rows are
    // highlighted; without it the grid shows name and value only.
    void SetNodeValues(bool comparing, std::map<int, QString> nodeValues, const QStringList& headings);
    bool IsComparing() const { return m_comparing; }
    // True when the row is marked as differing from the node.
    bool IsDifferent(int row) const;
    // Closes the drop-down list, the text box and the slot-set editor without committing.
    void CancelEdit();

    // Commits what the editor host reports.
    void Update(CObservable* subject) override;

    // Value rows in display order (group headings are not rows).
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    QTreeWidgetItem* RowItem(int row) const;
    int RowOf(const QTreeWidgetItem* item) const;
    int SelectedRow() const;
    void SelectRow(int row);
    // Descriptor index of a row, -1 for none.
    int DescriptorOfRow(int row) const;
    // The value cell of a row in viewport coordinates.
    QRect ValueCell(int row) const;
    int GroupCount() const { return static_cast<int>(m_groups.size()); }
    QTreeWidgetItem* GroupItem(int group) const { return m_groups.at(static_cast<size_t>(group)); }

    int GetEditIndex() const { return m_editIndex; }
    int GetSpinIndex() const { return m_spinIndex; }
    CParEdit& EditHost() { return m_editHost; }
    CSpinControl* Spin() const { return m_spin; }
    QPlainTextEdit* ReportBox() const { return m_reportBox; }

    // A colour made lighter (dark colours) or darker (light colours) by the factor.
    static QColor Shade(const QColor& colour, double factor);

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void ClearRows();
    void SetColumnWidths();
    void ApplyRowColours(int row);
    // Tool tip and description of a row: the whole name, and for a row the DIP switches set,
    // which row to change to set it by software.
    void ApplyRowNotes(int row);
    // The width the name column needs for the widest name of the card shown.
    int NeededNameWidth() const;
    void PlaceSpin();
    void OnSpinStep(int delta);
    void OnClicked(const QModelIndex& index, bool doubleClick);
    // Hides the drop-down list, the text box and the slot-set editor; true when one had the focus.
    bool HideCellEditors();
    // Places a fixed-size editor with its top left corner on the cell, kept inside the viewport.
    void PlaceEditor(QWidget* editor);

    CSpinControl* m_spin = nullptr;
    QPlainTextEdit* m_reportBox = nullptr;
    CardRef m_card;
    int m_editIndex = -1;
    int m_spinIndex = -1;
    CParEdit m_editHost;
    QRect m_cell;
    bool m_monitorMode = false;
    bool m_prepared = false;
    std::vector<QTreeWidgetItem*> m_rows;
    std::vector<QTreeWidgetItem*> m_groups;
    bool m_comparing = false;
    std::map<int, QString> m_nodeValues;
};
