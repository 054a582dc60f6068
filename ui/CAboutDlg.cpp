#include "ui/CAboutDlg.h"

#include "foundation/CResourceDatabase.h"
#include "foundation/ProgramIdentity.h"
#include "foundation/VersionInfo.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
bool IsLauncher() {
    return ProgramIdentity::Current().form == ProgramIdentity::Form::Launcher;
}
} // namespace

int CAboutDlg::DialogId() {
    return IsLauncher() ? 100 : 138;
}

int CAboutDlg::VersionControlId() {
    return IsLauncher() ? 1000 : 1090;
}

int CAboutDlg::CopyrightControlId() {
    return IsLauncher() ? -1 : 1100;
}

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent), m_icon(new QLabel(this)), m_version(new QLabel(this)), m_copyright(new QLabel(this)) {
    const QString title = GetProductTitle();
    setWindowTitle(tr("About %1").arg(title));

    // The program icon is the application's window icon, which each program sets at start.
    m_icon->setPixmap(QApplication::windowIcon().pixmap(48, 48));
    m_icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_version->setProperty(CResourceDatabase::ControlIdProperty, VersionControlId());
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (CopyrightControlId() >= 0) {
        m_copyright->setProperty(CResourceDatabase::ControlIdProperty, CopyrightControlId());
    } else {
        // The launcher's copyright line is fixed text of its about box, not a language text.
        m_copyright->setText(ProgramIdentity::Current().legalCopyright);
    }
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setProperty(CResourceDatabase::ControlIdProperty, 1);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &CAboutDlg::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_icon, 0, 0, 2, 1);
    layout->addWidget(m_version, 0, 1);
    layout->addWidget(m_copyright, 1, 1);
    layout->addWidget(ok, 2, 0, 1, 2, Qt::AlignRight);
    layout->setColumnStretch(1, 1);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    GetResourceDatabase().ApplyDialogTexts(DialogId(), this);
    // The word "Version" in the language in force; the name and number stay as they are.
    const QString word = GetResourceDatabase().GetMessageText(QStringLiteral("versionword"));
    m_version->setText(word.isEmpty() ? GetProductVersionLine() : GetProductVersionLine(word));
    if (CopyrightControlId() >= 0) {
        m_copyright->setText(GetLegalCopyright());
    }
}
