#pragma once

#include "foundation/CAppSettings.h"
#include "foundation/CResourceManager.h"

#include <QDialog>
#include <QString>
#include <utility>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;

// Language preference (dialog 130): lists the language files beside the running program that
// belong to it, by their language names, and hands the chosen file name back on OK. Storing the
// choice and reloading the texts are left to the caller.
class CPreferencesDialog : public QDialog, public CResourceManager {
    Q_OBJECT
public:
    static constexpr int DialogId = 130;

    explicit CPreferencesDialog(QWidget* parent = nullptr);

    // Runs the dialog modally on a copy of the caller's settings. On OK the copy is handed back
    // and the result is true; on Cancel or close the caller's settings stay untouched.
    bool ChooseLanguage(CAppSettings& settings);

    // One (file name, language name) pair per accepted language file; entry i is list entry i.
    const std::vector<std::pair<QString, QString>>& Entries() const { return m_entries; }

    // Control identifiers of this program's dialog template.
    static int ListControlId();
    static int LabelControlId();

public slots:
    void accept() override;

private:
    void Initialize();

    CAppSettings m_settings;
    std::vector<std::pair<QString, QString>> m_entries;
    QLabel* m_label;
    QComboBox* m_languageList;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};
