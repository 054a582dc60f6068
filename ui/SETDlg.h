#pragma once

#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CIOCardType.h"
#include "comm/PortSettings.h"
#include "foundation/CAppSettings.h"
#include "foundation/CResourceManager.h"
#include "monitor/CObserver.h"
#include "ui/CMessageBox.h"
#include "ui/CPortListSource.h"

#include <QDialog>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

class CADPCOMInterface;
class CCardButton;
class CConfigurationDiff;
class CDownloadThread;
class CMonitorDialog;
class CProgressThreadInterface;
class CParameterListCtrl;
class CSlotList;
class CTraceWindow;
class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPrinter;
class QPushButton;

// The main window of the configuration tool: holds the configuration being edited (one slot
// model) and offers every command of the tool: the port choice, reading and writing the node,
// the live monitor, opening and saving configuration files, choosing the card of a slot, and
// editing the parameters of the selected card in the grid, comparing the configuration with the
// node, and the File menu (open, save, recent files, the commissioning report). It lives for the
// whole run; closing it ends the program, after asking to save a changed configuration.
class SETDlg : public QDialog, public CResourceManager, public CObserver {
    Q_OBJECT
public:
    static constexpr int DialogId = 102;
    // Control identifiers (the language file labels the controls by them).
    enum ControlId {
        GridId = 1000,
        UploadId = 1001,
        DownloadId = 1002,
        OpenFileId = 1003,
        SaveFileId = 1004,
        MonitorId = 1005,
        PreferencesId = 1006,
        CardButtonId = 1007,
        SlotListId = 1008,
        PortLabelId = 1009,
        PortBoxId = 1010,
        FileNameId = 1025,
        AllOnOffId = 1026,
        CommunicationGroupId = 1027,
        FileGroupId = 1028,
        CompareId = 1029,
        CompareSummaryId = 1030,
    };
    // Recent files the File menu offers.
    static constexpr int MaxRecentFiles = 8;
    using SaveChoice = CMessageBox::SaveChoice;
    // Command of card choice row k: CardCommandBase + k.
    static constexpr int CardCommandBase = 0x9000;
    static constexpr int CardCommandLast = 0x90F3;
    // Command of the about entry.
    static constexpr int AboutCommand = 16;

    // One row of the card choice menu, taken from the card catalogue: type code (-1 a separator),
    // slots the card spans, and the special-user bits that reveal it (0: always offered).
    struct CardChoice {
        int typeCode;
        int span;
        std::uint32_t mask;
    };
    static std::span<const CardChoice> CommunicationChoices();
    static std::span<const CardChoice> IOChoices();

    // ports: where the port box gets its rows; null uses the port list of this machine (COM1..COM16,
    // the system's serial ports and the running simulated nodes).
    explicit SETDlg(std::unique_ptr<CPortListSource> ports = nullptr, QWidget* parent = nullptr);
    ~SETDlg() override;

    // A committed parameter change in the grid: the slot list follows (captions, greyed slots).
    void Update(CObservable* subject) override;

    // --- what the device commands work with --------------------------------------------------
    CCardSlot& Slots() { return m_slots; }
    const CPortListSource& Ports() const { return *m_ports; }
    // Row of the port box, -1 when nothing is chosen.
    int GetPortRow() const;
    CSlotList* SlotList() const { return m_slotList; }
    CParameterListCtrl* Grid() const { return m_grid; }
    const CAppSettings& Settings() const { return m_settings; }
    // Position index of the selected slot-list row (0: the communication card).
    int GetCurrentIndex() const { return m_currentIndex; }
    // The port settings of a device command: the stored record with the port chosen in the port
    // box, written back to the profile.
    PortSettings StorePortChoice() const;
    // Gives the link of a transfer those settings and the positions it transfers.
    void PrepareTransferLink(CADPCOMInterface& link, TransferMask mask) const;
    // The positions a download writes: the ticked rows without the empty I/O slots.
    TransferMask DownloadMask() const;
    // Refills the slot list from the slot model and shows the current slot again (after the slot
    // model changed as a whole, e.g. by an upload).
    void RefreshSlots();
    // Shows the card of the current slot on the card button and in the grid.
    void ShowCurrentSlot();

    // --- card choice ------------------------------------------------------------------------
    // Builds the card choice menu for the current slot (replacing the previous one).
    QMenu* BuildCardMenu();
    QMenu* CardMenu() const { return m_cardMenu; }
    // Places the card of a card choice command in the current slot; false when the command is
    // not one of the current table's rows.
    bool PlaceCard(int command);

    // --- files and language -----------------------------------------------------------------
    // Loads a configuration file; a failure is shown and leaves the configuration unchanged.
    bool OpenFile(const QString& path);
    // Saves the configuration; a failure is shown.
    bool SaveFile(const QString& path);
    // Loads the language file of the settings and applies its texts.
    void ApplyLanguage();
    // Another language file chosen by the user: loaded and applied at once (nothing is stored).
    void ChangeLanguage(const QString& languageFile);
    QString GetFileName() const { return m_fileName; }

    QComboBox* PortBox() const { return m_portBox; }
    CCardButton* CardButton() const { return m_cardButton; }
    QPushButton* Button(int controlId) const;
    QCheckBox* AllOnOffBox() const { return m_allOnOff; }
    QLabel* FileNameLabel() const { return m_fileNameLabel; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QAction* AboutAction() const { return m_aboutAction; }
    QAction* TraceAction() const { return m_traceAction; }
    // The communication trace window; null until it was first shown.
    CTraceWindow* TraceWindow() const { return m_traceWindow; }

    // --- File menu, unsaved changes, compare (SETDlgFile.cpp, SETDlgCompare.cpp) -------------
    // Whether the configuration changed since it was last loaded or saved (an upload counts as a
    // change until saved). The window title carries a mark while it is set.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);
    // Full path of the file last opened or saved; empty before.
    QString GetFilePath() const { return m_filePath; }
    // Asks Save, Discard or Cancel when the configuration changed; true when the work may be set
    // aside (saved, discarded, or nothing to lose).
    bool MaySetAside();
    // Saves to the file in use, or asks for a name when there is none; true when saved.
    bool Save();
    // The recent files, newest first.
    QStringList RecentFiles() const;
    QMenu* FileMenu() const { return m_fileMenu; }
    QMenu* RecentMenu() const { return m_recentMenu; }
    // Opens a file given on the command line, dropped on the window or chosen from the recent
    // files: asks first when the configuration changed.
    bool OpenWithGuard(const QString& path);
    // Writes the commissioning report of the configuration; a failure is shown.
    bool ExportReport(const QString& path);
    // The last compare with the node, null when there was none since the configuration was
    // replaced.
    const CConfigurationDiff* Comparison() const { return m_comparison.get(); }
    const CCardSlot* ComparedNode() const { return m_comparedNode.get(); }
    QLabel* CompareSummary() const { return m_compareSummary; }
    // The line that confirms the last finished upload or download ("Download finished: ...").
    QLabel* StatusLine() const { return m_statusLine; }

    // Text of the card button for a card's long name: " model\n description".
    static QString CardButtonText(const QString& longName);
    // The file a name typed in the open dialog stands for: the name as typed when that file exists
    // or has an extension, else the name with ".set" when that file exists.
    static QString OpenFileName(const QString& typed);
    // The file dialog filter of a "description|pattern|...||" filter text.
    static QString FileDialogFilter(const QString& filterText);

public slots:
    // The device commands: read the ticked slots of the node into the configuration, write the
    // ticked non-empty slots to the node, open the live monitor (the main window is hidden while
    // it runs). Failures are shown in an error box.
    void OnUpload();
    void OnDownload();
    void OnMonitor();

    // Reads the ticked slots of the node into a configuration of its own and shows where it
    // differs from the configuration being edited; the configuration is not changed.
    void OnCompare();
    void OnOpenFile();
    void OnSaveFile();
    void OnSaveAs();
    void OnExportReport();
    void OnPrint();
    void OnCardButton();
    void OnAllOnOff(bool on);
    // The about box of the configuration tool (the about entry of the window).
    void ShowAboutBox();
    // The communication trace window (the View menu, or the button of a communication failure
    // message): made on first use, then shown and brought to the front.
    void ShowTraceWindow();
    // The language preference (button 1006, hidden in this program): the chosen language file is
    // loaded and applied at once.
    void OnPreferences();
    // Builds the port list again from the ports present now, keeping the chosen port when it is
    // still there (when the drop-down opens, and after a port failed to open).
    void RefreshPorts();

protected:
    // Runs a transfer worker under the progress window until it has ended.
    virtual void RunTransfer(CProgressThreadInterface& worker);
    // Runs the monitor window on the link until it closes.
    virtual void RunMonitor(CMonitorDialog& monitor, CADPCOMInterface& link);
    // File name chosen in the open or save dialog; empty when the user cancels.
    virtual QString ChooseOpenFile();
    virtual QString ChooseSaveFile();
    // A new card of a type code from the communication or the I/O catalogue.
    virtual CardRef CreateCard(bool communication, int typeCode);
    // Save, Discard or Cancel for a changed configuration.
    virtual SaveChoice AskSaveChanges();
    // File name chosen for the report; empty when the user cancels.
    virtual QString ChooseReportFile();
    // The print dialog; true when the user chose to print.
    virtual bool ChoosePrinter(QPrinter& printer);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildWindow();
    void BuildViewMenu();
    void ApplyViewMenuTexts();
    void InitDialog();
    void FillPortBox();
    // Fills the port box and chooses the row of the path, else of the display name, else row 0.
    void FillPortBox(const QString& chosenPath, const QString& chosenName);
    void ApplyTexts();
    // Names of the lists and the card button for assistive technology, in the language in force.
    void ApplyAccessibleTexts();
    void ShowFileName();
    void OnSlotSelectionChanged();
    QString FileDialogCaption(int controlId) const;
    void BuildFileMenu();
    void ApplyFileTexts();
    void FillRecentMenu();
    void AddRecentFile(const QString& path);
    void UpdateTitle();
    // The file name the configuration goes by: its file's name or the language's "untitled".
    QString DocumentName() const;
    // Drops the compare result (the configuration was replaced as a whole).
    void ClearComparison();
    // Compares again after an edit and shows the marks in the slot list, the grid and the summary.
    void UpdateComparison();
    void ShowComparisonInGrid();
    // The register words of the card the grid shows, kept to tell whether a committed edit changed
    // anything (a value the card refuses changes nothing and loses no work).
    void RememberShownCard();
    // True when the shown card's words differ from those remembered; remembers the new ones.
    bool ShownCardChanged();
    // After a transfer: the status line of a success, the report of a failure or a cancel (a
    // download also tells which cards it wrote).
    void ReportDownload(const CDownloadThread& worker);
    void ReportTransferFailure(const CProgressThreadInterface& worker, const QString& outcome = {});
    void ShowStatus(const QString& text);

    std::unique_ptr<CPortListSource> m_ports;
    CIOCardType m_ioFactory;
    CCOMCardType m_comFactory;
    CCardSlot m_slots;
    CAppSettings m_settings;
    QMenu* m_cardMenu = nullptr;
    int m_currentIndex = 0;
    QString m_fileName;
    QString m_filePath;
    bool m_modified = false;
    std::unique_ptr<CCardSlot> m_comparedNode;
    std::unique_ptr<CConfigurationDiff> m_comparison;
    TransferMask m_compareMask = 0;
    std::vector<std::uint16_t> m_shownWords;

    CParameterListCtrl* m_grid = nullptr;
    CSlotList* m_slotList = nullptr;
    QComboBox* m_portBox = nullptr;
    CCardButton* m_cardButton = nullptr;
    QCheckBox* m_allOnOff = nullptr;
    QLabel* m_fileNameLabel = nullptr;
    QGroupBox* m_communicationGroup = nullptr;
    QGroupBox* m_fileGroup = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_helpMenu = nullptr;
    QAction* m_aboutAction = nullptr;
    QMenu* m_viewMenu = nullptr;
    QAction* m_traceAction = nullptr;
    CTraceWindow* m_traceWindow = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_recentMenu = nullptr;
    QAction* m_openAction = nullptr;
    QAction* m_saveAction = nullptr;
    QAction* m_saveAsAction = nullptr;
    QAction* m_exportAction = nullptr;
    QAction* m_printAction = nullptr;
    QLabel* m_compareSummary = nullptr;
    QLabel* m_statusLine = nullptr;
};
