#pragma once

#include "cardmodel/CardRef.h"
#include "foundation/CResourceManager.h"
#include "ui/CObserverDialog.h"

#include <QRect>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class CADPCOMInterface;
class CMonitorListCtrl;
class CMonitorThread;
class CParameterListCtrl;
class QCheckBox;

// The live monitor of a node. A monitor thread reads the node one position per step; after each
// step the window copies the thread's picture into its list and asks for the next step, so one
// exchange is in flight at a time. The card of the selected row is shown, as a private copy, in
// a grid of the parameters that may be adjusted while the node runs; once per scan cycle, just
// before the scan reaches that card again, the grid's card is written back to the node. The loop
// test box switches the adapter's loop test; while it is on, outputs can be set by hand in the
// list. Closing with the loop test on asks first: keep the monitor open (the default), switch the
// loop test off and close, or close and leave it on.
class CMonitorDialog : public CObserverDialog, public CResourceManager {
    Q_OBJECT
public:
    static constexpr int DialogId = 132;
    enum ControlId { ListId = 1003, GridId = 1010, LoopTestId = 1024 };
    // After a failed step the next one waits this long (a node that does not answer is polled
    // about ten times a second).
    static constexpr int FailurePauseMs = 100;
    // A notification that finds the thread still closing the port is taken up again after this.
    static constexpr int LockRetryMs = 1;
    // Saved window sizes outside this range are ignored.
    // Rows of the list and of the grid that the default size shows.
    static constexpr int ShownRows = 12;
    static constexpr int GridRows = 8;
    static constexpr int MinimumSavedSize = 10;
    static constexpr int MaximumSavedSize = 32767;
    // The answers of the question on closing with the loop test on, in button order.
    enum LoopTestCloseAnswer {
        LoopTestSwitchOffAndClose = 0,
        LoopTestLeaveOnAndClose = 1,
        LoopTestKeepOpen = 2
    };

    explicit CMonitorDialog(QWidget* parent = nullptr);
    // The question on closing with the loop test on; returns a LoopTestCloseAnswer. The safe
    // answer (keep the monitor open) is the default.
    static int AskCloseWithLoopTestOn(QWidget* parent);
    ~CMonitorDialog() override;

    // Runs the monitor on the link modally; returns when the window has closed and the monitor
    // thread has ended. The link must outlive the call; it is not used for transactions after.
    int Run(CADPCOMInterface& protocol);
    // Starts the monitor on the link without running the window's own loop (Run does this first).
    void Start(CADPCOMInterface& protocol);
    bool IsRunning() const { return m_running; }

    CMonitorListCtrl* List() const { return m_list; }
    CParameterListCtrl* Grid() const { return m_grid; }
    QCheckBox* LoopTestBox() const { return m_loopTest; }
    CMonitorThread* Thread() const { return m_thread.get(); }
    int GetSelectedRow() const { return m_selectedRow; }
    int GetGridSlot() const { return m_gridSlot; }
    const CardRef& GetGridCard() const { return m_gridCard; }

public slots:
    // The close box and a close request: asks first while the loop test is on.
    void reject() override;

protected:
    void OnUpdate(CObservable* subject) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildWindow();
    // Places list, grid and loop test box at their default size for the texts in force.
    void LayOut();
    void ApplySavedSize();
    void SaveSize() const;
    void OnListSelectionChanged();
    void SelectSlotForGrid();
    void OnLoopTestClicked(bool ticked);
    void ShowLoopTestState();
    void PostNextScan(bool pause);
    void RequestWriteBack();
    void SettleWriteBack(bool failed);
    void StopMonitor();

    CADPCOMInterface* m_protocol = nullptr;
    std::unique_ptr<CMonitorThread> m_thread;
    bool m_running = false;
    int m_selectedRow = -1;
    int m_gridSlot = -1;
    CardRef m_gridCard;
    bool m_wrote = false;
    // The grid card of the write-back in flight and the marked words it carried, so that the
    // marks are cleared only for values that were written and not changed again meanwhile.
    CardRef m_writtenCard;
    std::vector<std::pair<int, std::uint16_t>> m_writtenMarks;
    // The copy the thread writes and its words as handed over: a word that differs after the
    // write-back was read back from the card (a power meter's reset word).
    CardRef m_writtenSnapshot;
    std::vector<std::uint16_t> m_handedWords;

    // Layout: the list keeps its margins, the grid and the box their distance from the bottom.
    QRect m_listRect;
    int m_listMarginWidth = 0;
    int m_listMarginHeight = 0;
    int m_gridLeft = 0;
    int m_gridFromBottom = 0;
    int m_boxLeft = 0;
    int m_boxFromBottom = 0;
    bool m_shown = false;
    int m_lastWidth = -1;
    int m_lastHeight = -1;

    CMonitorListCtrl* m_list = nullptr;
    CParameterListCtrl* m_grid = nullptr;
    QCheckBox* m_loopTest = nullptr;
};
