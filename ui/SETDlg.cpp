#include "ui/SETDlg.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CConfigurationDiff.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CTraceSink.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceDatabase.h"
#include "foundation/VersionInfo.h"
#include "transfer/CDownloadThread.h"
#include "transfer/CUploadThread.h"
#include "ui/CAboutDlg.h"
#include "ui/CCardButton.h"
#include "ui/CMessageBox.h"
#include "ui/CMonitorDialog.h"
#include "ui/CParameterListCtrl.h"
#include "ui/CPortComboBox.h"
#include "ui/CPreferencesDialog.h"
#include "ui/CProgressDialog.h"
#include "ui/CQtTranslations.h"
#include "ui/CSlotList.h"
#include "ui/CSystemPortListSource.h"
#include "ui/CTraceOfferScope.h"
#include "ui/CTraceWindow.h"
#include "ui/CVXSETApp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int Separator = -1;

// The card choice rows of the catalogue's menu rows: a separator row between two groups.
std::vector<SETDlg::CardChoice> ChoicesOf(std::span<const CatalogueEntry> entries) {
    std::vector<SETDlg::CardChoice> choices;
    for (const CatalogueEntry* entry : CardCatalogue::MenuRows(entries)) {
        choices.push_back(entry == nullptr
                              ? SETDlg::CardChoice{Separator, 0, 0}
                              : SETDlg::CardChoice{entry->typeCode, entry->slotSpan, entry->specialUserMask});
    }
    return choices;
}

// Label of a control without its keyboard mnemonic, for window captions.
QString WithoutMnemonic(QString text) {
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

QPushButton* MakeButton(QWidget* parent, int id, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setProperty(CResourceDatabase::ControlIdProperty, id);
    // No button is the window's default: Enter acts on the control that has the focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

std::span<const SETDlg::CardChoice> SETDlg::CommunicationChoices() {
    static const std::vector<CardChoice> choices = ChoicesOf(CCOMCardType::Entries());
    return choices;
}

std::span<const SETDlg::CardChoice> SETDlg::IOChoices() {
    static const std::vector<CardChoice> choices = ChoicesOf(CIOCardType::Entries());
    return choices;
}

SETDlg::SETDlg(std::unique_ptr<CPortListSource> ports, QWidget* parent)
    : QDialog(parent), m_ports(ports ? std::move(ports) : std::make_unique<CSystemPortListSource>()) {
    BuildWindow();
    BuildViewMenu();
    // Every committed parameter change reaches the dialog.
    m_grid->Attach(this);
    InitDialog();
}

SETDlg::~SETDlg() = default;

void SETDlg::BuildWindow() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(false);

    // About entry of the window (the help menu); present only when the language names it.
    m_menuBar = new QMenuBar(this);
    BuildFileMenu();
    m_helpMenu = m_menuBar->addMenu(QStringLiteral("&Help"));
    m_aboutAction = m_helpMenu->addAction(QString());
    m_aboutAction->setData(AboutCommand);
    connect(m_aboutAction, &QAction::triggered, this, &SETDlg::ShowAboutBox);

    // Communication: port box and the device commands.
    m_communicationGroup = new QGroupBox(QStringLiteral("Communication"), this);
    m_communicationGroup->setProperty(CResourceDatabase::ControlIdProperty, CommunicationGroupId);
    auto* portLabel = new QLabel(QStringLiteral("COM port"), m_communicationGroup);
    portLabel->setProperty(CResourceDatabase::ControlIdProperty, PortLabelId);
    auto* portBox = new CPortComboBox(m_communicationGroup);
    m_portBox = portBox;
    // The ports present now, each time the drop-down opens.
    connect(portBox, &CPortComboBox::aboutToShowPopup, this, &SETDlg::RefreshPorts);
    m_portBox->setProperty(CResourceDatabase::ControlIdProperty, PortBoxId);
    m_portBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_portBox->setMinimumContentsLength(12);
    portLabel->setBuddy(m_portBox);
    QPushButton* upload = MakeButton(m_communicationGroup, UploadId, QStringLiteral("Upload"));
    QPushButton* compare = MakeButton(m_communicationGroup, CompareId, QStringLiteral("Compare"));
    QPushButton* download = MakeButton(m_communicationGroup, DownloadId, QStringLiteral("Download"));
    QPushButton* monitor = MakeButton(m_communicationGroup, MonitorId, QStringLiteral("Monitor"));
    auto* communicationRow = new QHBoxLayout(m_communicationGroup);
    communicationRow->addWidget(portLabel);
    communicationRow->addWidget(m_portBox, 1);
    communicationRow->addSpacing(12);
    communicationRow->addWidget(upload);
    communicationRow->addWidget(compare);
    communicationRow->addWidget(download);
    communicationRow->addWidget(monitor);

    // Files: open, save, the name of the last file, and the (hidden) preferences button.
    m_fileGroup = new QGroupBox(QStringLiteral("File Menu"), this);
    m_fileGroup->setProperty(CResourceDatabase::ControlIdProperty, FileGroupId);
    QPushButton* open = MakeButton(m_fileGroup, OpenFileId, QStringLiteral("Open File"));
    QPushButton* save = MakeButton(m_fileGroup, SaveFileId, QStringLiteral("Save File"));
    QPushButton* preferences = MakeButton(m_fileGroup, PreferencesId, QStringLiteral("Preferences"));
    m_fileNameLabel = new QLabel(QStringLiteral("Filename : No File"), m_fileGroup);
    m_fileNameLabel->setProperty(CResourceDatabase::ControlIdProperty, FileNameId);
    m_fileNameLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_fileNameLabel->setMinimumWidth(1);
    auto* fileRow = new QHBoxLayout(m_fileGroup);
    fileRow->addWidget(open);
    fileRow->addWidget(save);
    fileRow->addSpacing(12);
    fileRow->addWidget(m_fileNameLabel, 1);
    fileRow->addWidget(preferences);

    // Slots on the left, the card of the current slot and its parameters on the right.
    m_allOnOff = new QCheckBox(QStringLiteral("All On/Off"), this);
    m_allOnOff->setProperty(CResourceDatabase::ControlIdProperty, AllOnOffId);
    m_allOnOff->setChecked(true);
    m_slotList = new CSlotList(this);
    m_slotList->setProperty(CResourceDatabase::ControlIdProperty, SlotListId);
    m_cardButton = new CCardButton(this);
    m_cardButton->setProperty(CResourceDatabase::ControlIdProperty, CardButtonId);
    m_grid = new CParameterListCtrl(this);
    m_grid->setProperty(CResourceDatabase::ControlIdProperty, GridId);

    auto* work = new QGridLayout;
    work->setHorizontalSpacing(8);
    work->setVerticalSpacing(6);
    work->addWidget(m_allOnOff, 0, 0, Qt::AlignLeft | Qt::AlignBottom);
    work->addWidget(m_cardButton, 0, 1);
    work->addWidget(m_slotList, 1, 0);
    work->addWidget(m_grid, 1, 1);
    // What the last compare with the node found; shown only after one.
    m_compareSummary = new QLabel(this);
    m_compareSummary->setProperty(CResourceDatabase::ControlIdProperty, CompareSummaryId);
    m_compareSummary->setWordWrap(true);
    m_compareSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_compareSummary->hide();
    work->addWidget(m_compareSummary, 2, 1);
    // The slot list keeps the width its captions need; the grid takes what is left.
    work->setColumnStretch(0, 0);
    work->setColumnStretch(1, 1);
    work->setRowStretch(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_menuBar);
    layout->addWidget(m_communicationGroup);
    layout->addWidget(m_fileGroup);
    layout->addLayout(work, 1);

    // The outcome of the last upload or download that finished, with its time.
    m_statusLine = new QLabel(this);
    m_statusLine->setObjectName(QStringLiteral("statusLine"));
    m_statusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_statusLine->setMinimumWidth(1);
    layout->addWidget(m_statusLine);

    // Keyboard order: port, transfers, files, slots, card, parameters.
    setTabOrder(m_portBox, upload);
    setTabOrder(upload, compare);
    setTabOrder(compare, download);
    setTabOrder(download, monitor);
    setTabOrder(monitor, open);
    setTabOrder(open, save);
    setTabOrder(save, m_allOnOff);
    setTabOrder(m_allOnOff, m_slotList);
    setTabOrder(m_slotList, m_cardButton);
    setTabOrder(m_cardButton, m_grid);

    connect(upload, &QPushButton::clicked, this, &SETDlg::OnUpload);
    connect(compare, &QPushButton::clicked, this, &SETDlg::OnCompare);
    connect(download, &QPushButton::clicked, this, &SETDlg::OnDownload);
    connect(monitor, &QPushButton::clicked, this, &SETDlg::OnMonitor);
    connect(open, &QPushButton::clicked, this, &SETDlg::OnOpenFile);
    connect(save, &QPushButton::clicked, this, &SETDlg::OnSaveFile);
    connect(preferences, &QPushButton::clicked, this, &SETDlg::OnPreferences);
    connect(m_cardButton, &QPushButton::clicked, this, &SETDlg::OnCardButton);
    // The state, not the click: keyboard, mouse and assistive tools all tick every row.
    connect(m_allOnOff, &QCheckBox::toggled, this, &SETDlg::OnAllOnOff);
}

void SETDlg::InitDialog() {
    setWindowIcon(CVXSETApp::ApplicationIcon());
    setWindowTitle(GetProductTitle());

    m_settings.Load();
    m_slots.Reset();
    m_slotList->Prepare();
    m_grid->Prepare();

    Button(PreferencesId)->hide();

    FillPortBox();

    m_currentIndex = 0;
    GetResourceDatabase().CreateEmpty();

    connect(m_slotList->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SETDlg::OnSlotSelectionChanged);
    ApplyLanguage();

    // The starting size: the dialog's 427 x 324 dialog units of its font, widened where the
    // language's captions make the slot list wide, so that the grid keeps about three fifths.
    const QFontMetrics metrics = fontMetrics();
    const int unitX = metrics.averageCharWidth();
    const int unitY = metrics.height();
    const int width = std::max({minimumSizeHint().width(), 427 * unitX / 4,
                                m_slotList->sizeHint().width() * 5 / 2 + 3 * layout()->spacing()});
    resize(width, std::max(minimumSizeHint().height(), 324 * unitY / 8));
}

void SETDlg::FillPortBox() {
    FillPortBox(m_ports->LoadSavedPath(), m_ports->LoadSavedDisplayName());
}

void SETDlg::FillPortBox(const QString& chosenPath, const QString& chosenName) {
    int byPath = -1;
    int byName = -1;
    const QSignalBlocker quiet(m_portBox);
    m_portBox->clear();
    for (int row = 0; row < m_ports->GetPortCount(); ++row) {
        const QString name = m_ports->GetPortDisplayName(row);
        m_portBox->addItem(name);
        if (byPath < 0 && !chosenPath.isEmpty() && m_ports->GetPortPath(row) == chosenPath) {
            byPath = row;
        }
        if (byName < 0 && name == chosenName) {
            byName = row;
        }
    }
    // The path first: a USB adapter keeps its stable path when its display name changes.
    int selected = byPath >= 0 ? byPath : byName;
    if (selected < 0 && m_portBox->count() > 0) {
        selected = 0;
    }
    m_portBox->setCurrentIndex(selected);
}

void SETDlg::RefreshPorts() {
    const int row = GetPortRow();
    const QString path = m_ports->GetPortPath(row);
    const QString name = m_ports->GetPortDisplayName(row);
    m_ports->Refresh();
    if (row < 0) {
        FillPortBox();
    } else {
        FillPortBox(path, name);
    }
}

int SETDlg::GetPortRow() const {
    return m_portBox->currentIndex();
}

QPushButton* SETDlg::Button(int controlId) const {
    for (QPushButton* button : findChildren<QPushButton*>()) {
        if (button->property(CResourceDatabase::ControlIdProperty).toInt() == controlId) {
            return button;
        }
    }
    return nullptr;
}

void SETDlg::ApplyLanguage() {
    try {
        GetResourceDatabase().Load(m_settings.GetLanguageFile());
    } catch (const CPrivateException& error) {
        CMessageBox::Error(this, error.message());
    }
    // Qt's own buttons and file dialogs speak the language of the language file too.
    CQtTranslations::Apply(GetResourceDatabase().GetLanguage());
    ApplyTexts();
    RefreshSlots();
}

void SETDlg::ChangeLanguage(const QString& languageFile) {
    m_settings.SetLanguageFile(languageFile);
    ApplyLanguage();
}

void SETDlg::ApplyTexts() {
    CResourceDatabase& texts = GetResourceDatabase();
    // The framed rows are containers of their own; their controls are labelled like the others.
    texts.ApplyDialogTexts(DialogId, this);
    texts.ApplyDialogTexts(DialogId, m_communicationGroup);
    texts.ApplyDialogTexts(DialogId, m_fileGroup);
    // The language's label of control 1025 says "no file"; the name of a file in use stays.
    ShowFileName();
    const QString about = texts.GetMessageText(QStringLiteral("aboutbox"));
    const QString help = texts.GetMessageText(QStringLiteral("helpmenu"));
    m_aboutAction->setText(about);
    m_aboutAction->setVisible(!about.isEmpty());
    m_helpMenu->setTitle(help.isEmpty() ? QStringLiteral("&Help") : help);
    // The help menu holds only the about entry; the File menu is always there.
    m_helpMenu->menuAction()->setVisible(!about.isEmpty());
    ApplyFileTexts();
    ApplyViewMenuTexts();
    ApplyAccessibleTexts();
}

void SETDlg::BuildViewMenu() {
    // The main window keeps the communication trace while it lives, so that a failure can be
    // looked at after it happened.
    CTraceSink::SetEnabled(true);
    m_viewMenu = new QMenu(m_menuBar);
    m_menuBar->insertMenu(m_helpMenu->menuAction(), m_viewMenu);
    m_traceAction = m_viewMenu->addAction(QString());
    connect(m_traceAction, &QAction::triggered, this, &SETDlg::ShowTraceWindow);
}

void SETDlg::ApplyViewMenuTexts() {
    CResourceDatabase& texts = GetResourceDatabase();
    const QString entry = texts.GetMessageText(QStringLiteral("trace.menuentry"));
    m_viewMenu->setTitle(texts.GetMessageText(QStringLiteral("trace.viewmenu")));
    m_traceAction->setText(entry);
    // Like the about entry, the trace entry is there when the language names it.
    m_viewMenu->menuAction()->setVisible(!entry.isEmpty());
    if (m_traceWindow) {
        m_traceWindow->ApplyTexts();
    }
}

void SETDlg::ShowTraceWindow() {
    if (!m_traceWindow) {
        m_traceWindow = new CTraceWindow(this);
    }
    m_traceWindow->show();
    m_traceWindow->raise();
    m_traceWindow->activateWindow();
}

void SETDlg::ApplyAccessibleTexts() {
    CResourceDatabase& texts = GetResourceDatabase();
    m_slotList->setAccessibleName(texts.GetMessageText(QStringLiteral("acc.slotlist")));
    m_slotList->SetColumnTitles(texts.GetMessageText(QStringLiteral("cli.colslot")),
                                texts.GetMessageText(QStringLiteral("cli.colcard")));
    m_grid->setAccessibleName(texts.GetMessageText(QStringLiteral("acc.grid")));
    m_grid->SetColumnTitles(texts.GetMessageText(QStringLiteral("cli.colparameter")),
                            texts.GetMessageText(QStringLiteral("cli.colvalue")));
    m_cardButton->setAccessibleDescription(texts.GetMessageText(QStringLiteral("acc.cardbutton")));
}

void SETDlg::ShowFileName() {
    if (m_fileName.isEmpty()) {
        return;
    }
    QString text = FormatMessageText(QStringLiteral("filenamefmt"), {m_fileName});
    if (text.isEmpty()) {
        text = QStringLiteral("Filename : %1").arg(m_fileName);
    }
    m_fileNameLabel->setText(text);
}

void SETDlg::RefreshSlots() {
    m_slotList->Refill(m_slots);
    {
        const QSignalBlocker blocker(m_slotList->selectionModel());
        m_slotList->SelectRow(m_currentIndex);
    }
    m_slotList->viewport()->update();
    ShowCurrentSlot();
}

QString SETDlg::CardButtonText(const QString& longName) {
    QString name = longName;
    if (name.left(3) == QLatin1String("VX-")) {
        const qsizetype dash = name.indexOf(QLatin1String(" - "));
        const QString model = dash < 0 ? QString() : name.left(dash);
        const QString description = dash < 0 ? name.mid(2) : name.mid(dash + 3);
        name = model + QStringLiteral("\n ") + description;
    }
    return QStringLiteral(" ") + name;
}

void SETDlg::ShowCurrentSlot() {
    const int slot = SlotOrder::SlotAt(m_currentIndex);
    const bool used =
        slot == SlotOrder::CommunicationSlot || ((m_slots.GetConfiguredScanMap() >> slot) & 1u) != 0;
    const CardRef card = used ? m_slots.GetCard(slot) : nullptr;
    if (card) {
        m_cardButton->setText(CardButtonText(card->GetCardName().GetLongName()));
        // Read out as one line, without the drawn layout's indent and line break.
        m_cardButton->setAccessibleName(card->GetCardName().GetLongName());
        m_cardButton->setEnabled(true);
        m_grid->ShowCard(card);
    } else {
        // A slot that a wide card covers, or one the configuration does not scan: an empty card,
        // held by the grid for as long as it shows it.
        m_cardButton->setText(QString());
        m_cardButton->setAccessibleName(
            GetResourceDatabase().GetParameterText(QStringLiteral("null"), QStringLiteral("lname")));
        m_cardButton->setEnabled(false);
        m_grid->ShowCard(CreateCard(false, 0));
    }
    ShowComparisonInGrid();
    RememberShownCard();
}

void SETDlg::OnSlotSelectionChanged() {
    const int row = m_slotList->SelectedRow();
    if (row < 0) {
        return;
    }
    m_currentIndex = row;
    ShowCurrentSlot();
}

void SETDlg::Update(CObservable* subject) {
    if (subject != m_grid) {
        return;
    }
    m_slotList->Refill(m_slots);
    m_slotList->viewport()->update();
    if (ShownCardChanged()) {
        SetModified(true);
    }
    UpdateComparison();
}

CardRef SETDlg::CreateCard(bool communication, int typeCode) {
    return communication ? m_comFactory.CreateByCode(typeCode) : m_ioFactory.CreateByCode(typeCode);
}

QMenu* SETDlg::BuildCardMenu() {
    delete m_cardMenu;
    m_cardMenu = new QMenu(this);
    const bool communication = SlotOrder::SlotAt(m_currentIndex) == SlotOrder::CommunicationSlot;
    const std::span<const CardChoice> table = communication ? CommunicationChoices() : IOChoices();
    const std::uint32_t special = m_settings.GetSpecialUser();
    for (size_t k = 0; k < table.size(); ++k) {
        const CardChoice& choice = table[k];
        if (choice.mask != 0 && (choice.mask & special) == 0) {
            continue;
        }
        if (choice.typeCode == Separator) {
            m_cardMenu->addSeparator();
            continue;
        }
        QString text = communication ? m_comFactory.GetModelText(choice.typeCode)
                                     : m_ioFactory.GetModelText(choice.typeCode);
        if (text.isEmpty()) {
            // A language without the model's name: the model string still tells the cards apart.
            text = communication ? CCOMCardType::ModelOf(choice.typeCode)
                                 : CIOCardType::ModelOf(choice.typeCode);
        }
        QAction* action = m_cardMenu->addAction(text);
        action->setData(CardCommandBase + static_cast<int>(k));
        // Greyed when the card would reach beyond slot 31 (its span is the catalogue's, which its
        // class answers too).
        if (!communication && m_currentIndex > SlotOrder::Count - choice.span) {
            action->setEnabled(false);
        }
    }
    return m_cardMenu;
}

void SETDlg::OnCardButton() {
    QMenu* menu = BuildCardMenu();
    const QPoint corner = m_cardButton->mapToGlobal(QPoint(0, m_cardButton->height() - 1));
    QAction* chosen = menu->exec(corner);
    if (chosen != nullptr && chosen->data().isValid()) {
        PlaceCard(chosen->data().toInt());
    }
}

bool SETDlg::PlaceCard(int command) {
    if (command < CardCommandBase || command > CardCommandLast) {
        return false;
    }
    const size_t k = static_cast<size_t>(command - CardCommandBase);
    const bool communication = SlotOrder::SlotAt(m_currentIndex) == SlotOrder::CommunicationSlot;
    const std::span<const CardChoice> table = communication ? CommunicationChoices() : IOChoices();
    // Only rows of the current table name a card.
    if (k >= table.size() || table[k].typeCode == Separator) {
        return false;
    }
    CardRef card = CreateCard(communication, table[k].typeCode);
    if (!card) {
        return false;
    }
    const int span = card->GetSlotSpan();
    m_slots.SetCard(m_currentIndex, card);
    if (span > 1 && m_currentIndex + span - 1 < SlotOrder::Count) {
        for (int i = 1; i < span; ++i) {
            m_slots.SetCard(m_currentIndex + i, CreateCard(false, 0));
        }
    }
    SetModified(true);
    UpdateComparison();
    RefreshSlots();
    return true;
}

QString SETDlg::FileDialogFilter(const QString& filterText) {
    const QStringList parts = filterText.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts.at(i).trimmed();
        const QString patterns = parts.at(i + 1).trimmed();
        if (description.isEmpty() || patterns.isEmpty()) {
            break;
        }
        QStringList list = patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString& pattern : list) {
            pattern = pattern.trimmed();
            // "All files" means every file, also one without an extension.
            if (pattern == QLatin1String("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
        // The patterns in brackets at the end are what the file dialog filters by.
        if (description.endsWith(QLatin1Char(')')) && description.contains(QLatin1Char('('))) {
            description = description.left(description.lastIndexOf(QLatin1Char('('))).trimmed();
        }
        filters.append(QStringLiteral("%1 (%2)").arg(description, list.join(QLatin1Char(' '))));
    }
    return filters.join(QStringLiteral(";;"));
}

QString SETDlg::FileDialogCaption(int controlId) const {
    const QPushButton* button = Button(controlId);
    return button != nullptr ? WithoutMnemonic(button->text()) : QString();
}

QString SETDlg::ChooseOpenFile() {
    QFileDialog dialog(this, FileDialogCaption(OpenFileId), QString(),
                       FileDialogFilter(GetResourceDatabase().GetMessageText(QStringLiteral("fopenfilter"))));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The typed name is taken as it is when that file exists; ".set" is added only when it does
    // not (OpenFile then says which file does not exist).
    dialog.setFileMode(QFileDialog::AnyFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return OpenFileName(dialog.selectedFiles().first());
}

QString SETDlg::OpenFileName(const QString& typed) {
    if (QFileInfo::exists(typed) || !QFileInfo(typed).suffix().isEmpty()) {
        return typed;
    }
    const QString withSuffix = typed + QStringLiteral(".set");
    return QFileInfo::exists(withSuffix) ? withSuffix : typed;
}

QString SETDlg::ChooseSaveFile() {
    QFileDialog dialog(this, FileDialogCaption(SaveFileId), QString(),
                       FileDialogFilter(GetResourceDatabase().GetMessageText(QStringLiteral("fopenfilter"))));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("set"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().first();
}

bool SETDlg::OpenFile(const QString& path) {
    try {
        m_slots.Load(path);
    } catch (const CPrivateException& error) {
        CMessageBox::Error(this, error.message());
        return false;
    }
    m_fileName = QFileInfo(path).fileName();
    m_filePath = QFileInfo(path).absoluteFilePath();
    AddRecentFile(path);
    SetModified(false);
    ShowFileName();
    ClearComparison();
    RefreshSlots();
    return true;
}

bool SETDlg::SaveFile(const QString& path) {
    try {
        m_slots.Save(path);
    } catch (const CPrivateException& error) {
        CMessageBox::Error(this, error.message());
        return false;
    }
    m_fileName = QFileInfo(path).fileName();
    m_filePath = QFileInfo(path).absoluteFilePath();
    AddRecentFile(path);
    SetModified(false);
    ShowFileName();
    return true;
}

void SETDlg::OnOpenFile() {
    if (!MaySetAside()) {
        return;
    }
    const QString path = ChooseOpenFile();
    if (!path.isEmpty()) {
        OpenFile(path);
    }
}

void SETDlg::OnSaveFile() {
    const QString path = ChooseSaveFile();
    if (!path.isEmpty()) {
        SaveFile(path);
    }
}

void SETDlg::OnAllOnOff(bool on) {
    m_slotList->SetAll(on);
}

// ---------------------------------------------------------------------------------------------
// Device commands: each creates its own link to the node on the port chosen in the port box and
// destroys it at its end; no connection outlives a command.
// ---------------------------------------------------------------------------------------------

PortSettings SETDlg::StorePortChoice() const {
    PortSettings settings;
    settings.LoadPortSettings();
    const int row = GetPortRow();
    settings.portName = m_ports->GetPortPath(row);
    settings.portDisplayName = m_ports->GetPortDisplayName(row);
    settings.SavePortSettings();
    return settings;
}

void SETDlg::OnUpload() {
    // The upload replaces the ticked slots: changed work is saved or given up first.
    if (!MaySetAside()) {
        return;
    }
    const CTraceOfferScope traceOffer([this] { ShowTraceWindow(); });
    try {
        CADPCOMInterface link;
        const TransferMask mask = m_slotList->GetTransferMask();
        PrepareTransferLink(link, mask);
        CUploadThread worker(link, mask);
        RunTransfer(worker);
        // Only a complete upload changes the configuration, and only in the ticked slots.
        if (!worker.GetFailure() && !worker.IsCancelled()) {
            m_slots.CopySelected(worker.Slots(), mask);
            // Read from the node, not from a file: a change until it is saved.
            SetModified(true);
            ClearComparison();
            RefreshSlots();
            ShowStatus(CDownloadOutcome::UploadFinishedLine(worker.Slots(), mask));
        } else if (worker.IsCancelled()) {
            CMessageBox::Plain(this, GetResourceDatabase().GetMessageText(QStringLiteral("ulcancelled")));
        }
        ReportTransferFailure(worker);
    } catch (const CPrivateException& error) {
        CMessageBox::Error(this, error.message());
    }
}

void SETDlg::PrepareTransferLink(CADPCOMInterface& link, TransferMask mask) const {
    link.SetSettings(StorePortChoice());
    link.GetSettings().SetTransferMask(mask);
}

TransferMask SETDlg::DownloadMask() const {
    TransferMask mask = m_slotList->GetTransferMask();
    // Empty I/O slots are never written; the communication card always may be.
    for (int index = 1; index < SlotOrder::Count; ++index) {
        const CardRef card = m_slots.GetCardAt(index);
        if (!card || card->GetTypeCode() == 0) {
            mask &= ~(TransferMask{1} << index);
        }
    }
    return mask;
}

void SETDlg::OnDownload() {
    const CTraceOfferScope traceOffer([this] { ShowTraceWindow(); });
    try {
        CADPCOMInterface link;
        const TransferMask mask = DownloadMask();
        PrepareTransferLink(link, mask);
        // The worker writes a copy of the configuration that shares its cards.
        CDownloadThread worker(link, m_slots, mask);
        RunTransfer(worker);
        ReportDownload(worker);
    } catch (const CPrivateException& error) {
        CMessageBox::Error(this, error.message());
    }
}

void SETDlg::ShowStatus(const QString& text) {
    m_statusLine->setText(text);
    m_statusLine->setAccessibleName(text);
}

void SETDlg::ReportTransferFailure(const CProgressThreadInterface& worker, const QString& outcome) {
    if (!worker.IsFinished() || !worker.GetFailure()) {
        return;
    }
    const CPrivateException& failure = *worker.GetFailure();
    // The port list may be out of date (an adapter unplugged or plugged in): build it again.
    if (failure.kind() == FailureKind::PortOpen || failure.kind() == FailureKind::PortLost) {
        RefreshPorts();
    }
    QString text = failure.message();
    if (!outcome.isEmpty()) {
        text += QStringLiteral("\n\n") + outcome;
    }
    ShowStatus(QString());
    CMessageBox::Error(this, text);
}

void SETDlg::ReportDownload(const CDownloadThread& worker) {
    const CDownloadOutcome& outcome = worker.GetOutcome();
    if (worker.GetFailure()) {
        ReportTransferFailure(worker, outcome.Describe(worker.Slots()));
    } else if (worker.IsCancelled()) {
        // A cancel is reported too: the node may hold a mix of old and new settings.
        ShowStatus(QString());
        const QString text = GetResourceDatabase().GetMessageText(QStringLiteral("dlcancelled")) +
                             QStringLiteral("\n\n") + outcome.Describe(worker.Slots());
        CMessageBox::Show(this, outcome.IsMixed() ? CMessageBox::Kind::Error : CMessageBox::Kind::Plain,
                          text);
    } else {
        ShowStatus(outcome.FinishedLine());
    }
}

void SETDlg::RunTransfer(CProgressThreadInterface& worker) {
    CProgressDialog progress(this);
    progress.RunWithThread(worker);
}

void SETDlg::OnMonitor() {
    const CTraceOfferScope traceOffer([this] { ShowTraceWindow(); });
    try {
        CADPCOMInterface link;
        link.SetSettings(StorePortChoice());
        // The port must open before the monitor does; its failure is the port's own message.
        try {
            link.Connect();
            link.Disconnect();
        } catch (const CPrivateException& error) {
            link.Disconnect();
            if (error.kind() == FailureKind::PortOpen) {
                RefreshPorts();
            }
            CMessageBox::Error(this, error.message());
            return;
        }
        CMonitorDialog monitor;
        // Hidden, not closed: the main window's own loop goes on when the monitor ends.
        QWidget::setVisible(false);
        RunMonitor(monitor, link);
        QWidget::setVisible(true);
        activateWindow();
    } catch (const CPrivateException& error) {
        QWidget::setVisible(true);
        CMessageBox::Error(this, error.message());
    }
}

void SETDlg::RunMonitor(CMonitorDialog& monitor, CADPCOMInterface& link) {
    monitor.Run(link);
}

void SETDlg::ShowAboutBox() {
    CAboutDlg dialog(this);
    dialog.exec();
}

void SETDlg::OnPreferences() {
    // The chosen language is loaded and applied at once; the configuration tool stores nothing.
    CAppSettings chosen = m_settings;
    CPreferencesDialog dialog(this);
    if (dialog.ChooseLanguage(chosen)) {
        ChangeLanguage(chosen.GetLanguageFile());
    }
}

void SETDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter edits the selected parameter when the grid has the focus and presses a button
        // that has the focus; it never closes the window.
        if (focusWidget() == m_grid) {
            m_grid->BeginEdit(-1);
        } else if (auto* button = qobject_cast<QPushButton*>(focusWidget());
                   button != nullptr && button->isEnabled()) {
            button->animateClick();
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape cancels an open edit; it never closes the window.
        m_grid->CancelEdit();
        event->accept();
        return;
    case Qt::Key_F1:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
