#pragma once

#include "foundation/CAppSettings.h"
#include "foundation/CResourceManager.h"

#include <QDialog>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <array>
#include <memory>

class QAction;
class QLabel;
class QLockFile;
class QProcess;
class QPushButton;
class QToolButton;

// Main dialog of the launcher (dialog 102): shows the offered tools of the family one at a time
// with picture, name and description, starts the chosen tool as a separate process and stays
// hidden until it ends, opens the fieldbus definition files, holds the language choice of the
// whole family and allows one running launcher per user.
class CTOOLDECKDlg : public QDialog, public CResourceManager {
    Q_OBJECT
public:
    // One tool of the family: its name (also the name of its folder and executable below the
    // launcher's folder), the identifier of its button, the identifier of its picture, the
    // message key of its description, whether it is offered at all, and whether it is offered
    // in every language or only while the language file is "Japanese.lng".
    struct ToolEntry {
        const char* name;
        int buttonId;
        int pictureId;
        const char* commentKey;
        bool offered;
        bool everyLanguage;
    };
    static constexpr int ToolCount = 13;
    using ToolTable = std::array<ToolEntry, ToolCount>;
    // The tools of the family.
    static const ToolTable& StandardToolTable();

    static constexpr int DialogId = 102;
    // Current position when no tool is current.
    static constexpr int NoTool = ToolCount;
    // Command of the about entry; commands 16 to 31 all open the about box.
    static constexpr int AboutCommand = 16;
    // Longest start path accepted, in characters; longer paths are refused, never shortened.
    static constexpr int MaxStartPathLength = 259;

    enum ControlId {
        IdStart = 1,
        IdExit = 2,
        IdFirstTool = 1001,
        IdFieldbus = 1101,
        IdDescription = 1102,
        IdPicture = 1103,
        IdPreferences = 1104,
        IdBack = 1105,
        IdForward = 1106,
        IdToolName = 1107,
    };

    explicit CTOOLDECKDlg(QWidget* parent = nullptr, const ToolTable& table = StandardToolTable());
    ~CTOOLDECKDlg() override;

    // Loads the settings and the language, shows the first tool and takes the one-launcher-per-user
    // lock. False when another launcher of this user runs: the message "double_boot" has been
    // shown and this launcher should end.
    bool Initialize();

    // Handles a command of the dialog (a control identifier).
    void OnCommand(int id);
    // Handles a window-menu command: 16 to 31 open the about box.
    void OnSysCommand(int id);

    int CurrentPosition() const { return m_current; }
    const CAppSettings& Settings() const { return m_settings; }
    // The about entry, or null when the language file has no "aboutbox" text.
    QAction* AboutAction() const { return m_aboutAction; }
    bool IsToolRunning() const { return m_tool != nullptr; }

    // The per-user lock that keeps a second launcher from running.
    static QString LockFilePath();

signals:
    // A started tool has ended and the dialog is back.
    void toolEnded();

public slots:
    // Escape and closing the window end the launcher only after the "AppClose" question.
    void reject() override;

protected:
    // Shows a message box over the dialog and returns the button pressed.
    virtual int ShowMessage(const QString& text, QMessageBox::Icon icon,
                            QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // Asks the desktop to open a file or folder; the result is not examined.
    virtual void OpenDocument(const QString& path);

private:
    bool IsAcceptable(int position) const;
    void RecomputeVisibility();
    void ReloadLanguage();
    void ShowCurrentTool();
    void StepBack();
    void StepForward();
    void StartCurrentTool();
    void OnToolStarted();
    void OnToolFailedToStart(const QString& reason);
    void OnToolEnded();
    void OpenFieldbusDefinition();
    void ChangeLanguage();
    void UpdateAboutEntry();
    void AskClose();
    QString ToolPath(const ToolEntry& entry) const;
    // A message text with its inserts; the fallback serves language files without that key.
    QString MessageText(const QString& key, const QString& fallback,
                        const std::vector<InsertArg>& args) const;

    ToolTable m_table;
    CAppSettings m_settings;
    int m_current = NoTool;
    QFont m_stepFont;
    QFont m_nameFont;
    QFont m_descriptionFont;
    std::array<QPushButton*, ToolCount> m_toolButtons{};
    QPushButton* m_back;
    QPushButton* m_forward;
    QLabel* m_name;
    QLabel* m_picture;
    QLabel* m_description;
    QPushButton* m_start;
    QPushButton* m_fieldbus;
    QPushButton* m_preferences;
    QPushButton* m_exit;
    QToolButton* m_aboutButton;
    QAction* m_aboutAction = nullptr;
    std::unique_ptr<QLockFile> m_instanceLock;
    std::unique_ptr<QProcess> m_tool;
};
