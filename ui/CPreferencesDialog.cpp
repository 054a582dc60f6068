/*
 * Lets the user pick a language file. ChooseLanguage works on a copy of the settings, Initialize
 * fills the list from the loadable *.lng files of the module folder, and accept writes the chosen
 * file into that copy. The caller's settings change only when the dialog is accepted. m_entries
 * holds one file and language pair per list position, so a list index selects its file.
 */
#include "ui/CPreferencesDialog.h"

#include "foundation/CPrivateException.h"
#include "foundation/CResourceDatabase.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/VersionInfo.h"

#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
bool IsLauncher() {
    return ProgramIdentity::Current().form == ProgramIdentity::Form::Launcher;
}
} // namespace

// The launcher form and the other form use different identifiers for these controls, matching
// their entries in the language file.
int CPreferencesDialog::ListControlId() {
    return IsLauncher() ? 1108 : 1004;
}

int CPreferencesDialog::LabelControlId() {
    return IsLauncher() ? 1109 : 1005;
}

CPreferencesDialog::CPreferencesDialog(QWidget* parent)
    : QDialog(parent), m_label(new QLabel(tr("Language:"), this)), m_languageList(new QComboBox(this)),
      m_ok(new QPushButton(tr("OK"), this)), m_cancel(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(tr("Preferences"));
    // Every control is a direct child of the dialog and carries its identifier, so that the
    // language file can label it.
    m_label->setProperty(CResourceDatabase::ControlIdProperty, LabelControlId());
    m_languageList->setProperty(CResourceDatabase::ControlIdProperty, ListControlId());
    m_ok->setProperty(CResourceDatabase::ControlIdProperty, 1);
    m_cancel->setProperty(CResourceDatabase::ControlIdProperty, 2);
    m_label->setBuddy(m_languageList);
    m_languageList->setEditable(false);
    m_languageList->setMinimumContentsLength(24);
    m_ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_languageList);
    layout->addStretch(1);
    layout->addLayout(buttons);

    connect(m_ok, &QPushButton::clicked, this, &CPreferencesDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &CPreferencesDialog::reject);
}

bool CPreferencesDialog::ChooseLanguage(CAppSettings& settings) {
    // A cancelled dialog returns before the copy is written back, so the caller's settings stay as
    // they were.
    m_settings = settings;
    Initialize();
    if (exec() != QDialog::Accepted) {
        return false;
    }
    settings = m_settings;
    return true;
}

void CPreferencesDialog::Initialize() {
    GetResourceDatabase().ApplyDialogTexts(DialogId, this);

    m_entries.clear();
    m_languageList->clear();
    const QDir folder(GetModuleDirectory());
    // Sorted by name, so that the list reads the same on every start.
    const QStringList files = folder.entryList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name);
    // Stays -1 when the saved file is missing or fails to load, and then no entry is shown
    // selected.
    int selected = -1;
    CResourceDatabase candidate;
    for (const QString& file : files) {
        try {
            candidate.Load(file);
        } catch (const CPrivateException&) {
            // Files of the other program, files with a bad header and unreadable files are left
            // out of the list.
            continue;
        }
        const QString language = candidate.GetLanguage();
        m_entries.emplace_back(file, language);
        m_languageList->addItem(language);
        // Entries and list items are appended together, so this position is also the entry's index
        // in m_entries.
        const int position = m_languageList->count() - 1;
        // entryList returns bare file names, so the saved name must match one exactly, without a
        // folder.
        if (file == m_settings.GetLanguageFile()) {
            selected = position;
        }
    }
    m_languageList->setCurrentIndex(selected);
}

void CPreferencesDialog::accept() {
    // Is -1 when nothing is selected; the bounds check then keeps the previous language file.
    const int position = m_languageList->currentIndex();
    if (position >= 0 && static_cast<std::size_t>(position) < m_entries.size()) {
        m_settings.SetLanguageFile(m_entries[static_cast<std::size_t>(position)].first);
    }
    // Makes exec return Accepted, so ChooseLanguage copies the updated settings back.
    QDialog::accept();
}
