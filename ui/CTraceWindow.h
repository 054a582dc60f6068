#pragma once

#include "foundation/CResourceManager.h"

#include <QDialog>
#include <QTimer>
#include <cstdint>

class CTraceModel;
class CTraceSink;
class QCheckBox;
class QLabel;
class QTableView;
class QPushButton;

// The communication trace of VXSET: every request, answer and failure of the adapter link, as the
// trace sink keeps them, one row each (time, milliseconds since the previous row, direction, meaning,
// bytes). A modeless window that stays live while uploads,
// downloads and the monitor run: while shown it takes the new lines from the sink a few times a
// second (the links never wait for it). It can show the failures only, copy the lines (the
// selected rows, or all of them) and save them as a text file, in the layout of the trace files.
class CTraceWindow : public QDialog, public CResourceManager {
    Q_OBJECT
public:
    static constexpr int RefreshIntervalMs = 250;

    explicit CTraceWindow(QWidget* parent = nullptr);
    // A window on another sink than the process's (tests).
    CTraceWindow(CTraceSink& sink, QWidget* parent);
    ~CTraceWindow() override;

    // Takes the texts of the current language.
    void ApplyTexts();
    // Takes the new lines of the sink now.
    void Refresh();
    // Writes the lines shown to a text file; a failure is shown in an error box.
    bool SaveTo(const QString& path);

    QTableView* View() const { return m_view; }
    CTraceModel* Model() const { return m_model; }
    // The rows shown, as lines of the trace files.
    QStringList Lines() const;
    QCheckBox* FailuresOnlyBox() const { return m_failuresOnly; }
    QPushButton* CopyButton() const { return m_copy; }
    QPushButton* SaveButton() const { return m_save; }
    QPushButton* ClearButton() const { return m_clear; }
    QLabel* CountLabel() const { return m_count; }

public slots:
    void OnCopy();
    void OnSave();
    void OnClear();

protected:
    // File name chosen in the save dialog; empty when the user cancels.
    virtual QString ChooseSaveFile();
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // The copy keys in the table copy the selected rows as lines (not one cell).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildWindow();
    // Shows the sink's lines again from the start (the filter changed).
    void Rebuild();
    void ShowCount();

    CTraceSink& m_sink;
    QTimer m_timer;
    std::uint64_t m_lastSequence = 0;
    CTraceModel* m_model = nullptr;
    QTableView* m_view = nullptr;
    QCheckBox* m_failuresOnly = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_clear = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_count = nullptr;
};
