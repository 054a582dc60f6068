#include "ui/CMonitorDialog.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceDatabase.h"
#include "monitor/CMonitorThread.h"
#include "ui/CMessageBox.h"
#include "ui/CMonitorListCtrl.h"
#include "ui/CParameterListCtrl.h"
#include "ui/CVXSETApp.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTimer>

namespace {

QSettings Profile() {
    return QSettings(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("VXSET"));
}

const QString WidthKey = QStringLiteral("Settings/MonitorWidth");
const QString HeightKey = QStringLiteral("Settings/MonitorHeight");

} // namespace

CMonitorDialog::CMonitorDialog(QWidget* parent) : CObserverDialog(parent) {
    BuildWindow();
}

CMonitorDialog::~CMonitorDialog() {
    StopMonitor();
}

void CMonitorDialog::BuildWindow() {
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Monitor"));
    setSizeGripEnabled(true);

    m_list = new CMonitorListCtrl(this);
    m_list->setProperty(CResourceDatabase::ControlIdProperty, ListId);
    m_grid = new CParameterListCtrl(this);
    m_grid->setProperty(CResourceDatabase::ControlIdProperty, GridId);
    m_loopTest = new QCheckBox(QStringLiteral("Loop Test"), this);
    m_loopTest->setProperty(CResourceDatabase::ControlIdProperty, LoopTestId);
    m_loopTest->setEnabled(false);

    LayOut();
    // The state, not the click: keyboard, mouse and assistive tools all switch the loop test.
    connect(m_loopTest, &QCheckBox::toggled, this, &CMonitorDialog::OnLoopTestClicked);
}

void CMonitorDialog::LayOut() {
    // The default size follows the texts of the language in force: the list is as wide as its
    // row labels, the card column and four value columns need (the value columns keep their
    // proportions), shows twelve rows, and takes the spare height; the grid below holds eight
    // rows and half the width, the loop test box stands to its right, level with its top.
    const QFontMetrics metrics = fontMetrics();
    auto unitX = [&metrics](int units) { return units * metrics.averageCharWidth() / 4; };
    auto unitY = [&metrics](int units) { return units * metrics.height() / 8; };
    const int margin = unitX(7);
    const int listChrome = 2 * m_list->frameWidth() + m_list->verticalScrollBar()->sizeHint().width();
    const int listWidth = m_list->NeededWidth() + listChrome;
    const int width = std::max(unitX(569), listWidth + 2 * margin);
    const int header = m_list->horizontalHeader()->sizeHint().height();
    const int listHeight = 2 * m_list->frameWidth() + header + ShownRows * m_list->RowHeight();
    const int gridRow = metrics.height() + 8;
    const int gridHeight = 2 * m_grid->frameWidth() + GridRows * gridRow;
    const int height = margin + listHeight + margin + gridHeight + margin;
    const QRect grid(margin, height - margin - gridHeight, std::max(unitX(330), width / 2 - margin),
                     gridHeight);
    m_listRect = QRect(margin, margin, width - 2 * margin, listHeight);
    m_list->setGeometry(m_listRect);
    m_grid->setGeometry(grid);
    m_loopTest->adjustSize();
    m_loopTest->move(grid.right() + 1 + unitX(10), grid.top());

    m_listMarginWidth = width - m_listRect.width();
    m_listMarginHeight = height - m_listRect.height();
    m_gridLeft = grid.left();
    m_gridFromBottom = height - grid.top();
    m_boxLeft = m_loopTest->x();
    m_boxFromBottom = height - m_loopTest->y();
    setMinimumSize(m_loopTest->geometry().right() + margin, m_gridFromBottom + unitY(40));
    resize(width, height);
}

int CMonitorDialog::Run(CADPCOMInterface& protocol) {
    Start(protocol);
    const int result = exec();
    StopMonitor();
    return result;
}

void CMonitorDialog::Start(CADPCOMInterface& protocol) {
    if (m_running) {
        return;
    }
    m_protocol = &protocol;
    GetResourceDatabase().ApplyDialogTexts(DialogId, this);
    setWindowIcon(CVXSETApp::ApplicationIcon());

    m_grid->Prepare();
    m_grid->SetMonitorMode(true);
    m_grid->hide();

    m_thread = std::make_unique<CMonitorThread>(&protocol);
    m_list->Prepare(m_thread.get());
    m_loopTest->setAccessibleDescription(
        GetResourceDatabase().GetMessageText(QStringLiteral("acc.looptest")));
    m_grid->setAccessibleName(GetResourceDatabase().GetMessageText(QStringLiteral("acc.monitorgrid")));
    m_grid->SetColumnTitles(GetResourceDatabase().GetMessageText(QStringLiteral("cli.colparameter")),
                            GetResourceDatabase().GetMessageText(QStringLiteral("cli.colvalue")));
    // The texts of the language are in place: the window takes the size they need.
    LayOut();
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &CMonitorDialog::OnListSelectionChanged, Qt::UniqueConnection);
    m_thread->Attach(this);
    m_running = true;
    m_thread->Resume();
    // The first step reads the communication card, then the scan runs on position by position.
    m_thread->PostCommand(CMonitorThread::Scan, 0);

    ApplySavedSize();
}

void CMonitorDialog::ApplySavedSize() {
    QSettings profile = Profile();
    const QString width = profile.value(WidthKey).toString();
    const QString height = profile.value(HeightKey).toString();
    if (width.isEmpty() || height.isEmpty()) {
        return;
    }
    bool widthOk = false;
    bool heightOk = false;
    const int w = width.toInt(&widthOk);
    const int h = height.toInt(&heightOk);
    auto inRange = [](int value) { return value >= MinimumSavedSize && value <= MaximumSavedSize; };
    if (widthOk && heightOk && inRange(w) && inRange(h)) {
        resize(w, h);
    }
}

void CMonitorDialog::SaveSize() const {
    if (m_lastWidth < 0 || m_lastHeight < 0) {
        return;
    }
    QSettings profile = Profile();
    profile.setValue(WidthKey, QString::number(m_lastWidth));
    profile.setValue(HeightKey, QString::number(m_lastHeight));
}

void CMonitorDialog::showEvent(QShowEvent* event) {
    CObserverDialog::showEvent(event);
    // From now on every size change is the user's.
    m_shown = true;
}

void CMonitorDialog::resizeEvent(QResizeEvent* event) {
    CObserverDialog::resizeEvent(event);
    const int width = this->width();
    const int height = this->height();
    m_list->setGeometry(m_listRect.left(), m_listRect.top(), std::max(0, width - m_listMarginWidth),
                        std::max(0, height - m_listMarginHeight));
    m_grid->move(m_gridLeft, height - m_gridFromBottom);
    m_loopTest->move(m_boxLeft, height - m_boxFromBottom);
    if (m_shown) {
        m_lastWidth = width;
        m_lastHeight = height;
    }
}

void CMonitorDialog::OnUpdate(CObservable* subject) {
    // Late notifications of a stopped thread are dropped.
    if (!m_running || subject != m_thread.get()) {
        return;
    }
    CMonitorThread& thread = *m_thread;
    // The thread has finished its command and is closing the port; its lock also orders its
    // writes before these reads. Rather than wait for it, the window goes on with other work and
    // comes back a moment later.
    std::unique_lock lock(thread, std::try_to_lock);
    if (!lock.owns_lock()) {
        QTimer::singleShot(LockRetryMs, this, [this, subject] { OnUpdate(subject); });
        return;
    }
    m_list->Refresh(thread.GetSlots());
    const bool failed = thread.HasFailed();
    const int command = thread.GetCurrentCommand();
    lock.unlock();
    const CCardSlot& picture = m_list->Slots();
    const bool loopTestOn = m_list->IsLoopTestOn();

    if (command == CMonitorThread::WriteBack) {
        SettleWriteBack(failed);
    }
    // Once per cycle, just before the scan reads the grid's card again, its values are written.
    const int next = SlotOrder::SlotAt(m_list->GetScanIndex());
    if (next == m_gridSlot && !m_wrote && m_gridCard && m_grid->RowCount() > 0) {
        RequestWriteBack();
        m_grid->Refresh(false);
        m_wrote = true;
        return;
    }
    m_wrote = false;
    PostNextScan(failed);

    if (m_selectedRow >= 0) {
        const CardRef card = picture.GetCardAt(m_selectedRow);
        const bool empty = m_selectedRow != 0 && (!card || card->GetTypeCode() == 0);
        if ((!m_grid->isHidden() && empty) || (m_grid->isHidden() && !empty)) {
            SelectSlotForGrid();
        }
    }
    m_grid->setVisible(m_grid->RowCount() > 0);
    m_loopTest->setEnabled(m_list->IsLoopTestSupported());
    if (m_loopTest->isChecked() != loopTestOn) {
        ShowLoopTestState();
        m_list->SetWriteLink(loopTestOn ? m_protocol : nullptr);
    }
}

void CMonitorDialog::PostNextScan(bool pause) {
    if (!pause) {
        m_thread->PostCommand(CMonitorThread::Scan, -1);
        return;
    }
    // A node that does not answer is polled again after a pause; the window stays responsive.
    QTimer::singleShot(FailurePauseMs, this, [this, thread = m_thread.get()] {
        if (m_running && thread == m_thread.get()) {
            thread->PostCommand(CMonitorThread::Scan, -1);
        }
    });
}

void CMonitorDialog::RequestWriteBack() {
    // The thread writes a snapshot, so that edits made while it writes stay with the grid's card.
    CardRef snapshot = CMonitorListCtrl::CopyOfCard(*m_gridCard, m_gridSlot == SlotOrder::CommunicationSlot);
    m_writtenCard = m_gridCard;
    m_writtenMarks.clear();
    m_handedWords.assign(static_cast<std::size_t>(RegisterImage::Size), 0);
    for (int address = 0; address < RegisterImage::Size; ++address) {
        if (m_gridCard->IsModified(address)) {
            m_writtenMarks.emplace_back(address, m_gridCard->GetRegister(address));
        }
        m_handedWords[static_cast<std::size_t>(address)] = m_gridCard->GetRegister(address);
    }
    m_writtenSnapshot = snapshot;
    m_thread->RequestWrite(m_gridSlot, std::move(snapshot));
}

void CMonitorDialog::SettleWriteBack(bool failed) {
    // A failed write-back keeps the marks, so the next cycle writes the changes again.
    if (!failed && m_writtenCard && m_writtenCard == m_gridCard) {
        for (const auto& [address, word] : m_writtenMarks) {
            if (m_gridCard->GetRegister(address) == word) {
                m_gridCard->SetModified(address, false);
            }
        }
        // Words the write-back read back from the card reach the grid's card, unless the user
        // changed them meanwhile (those are written at the next write-back).
        bool readBack = false;
        for (int address = 0; m_writtenSnapshot && address < RegisterImage::Size; ++address) {
            const std::uint16_t handed = m_handedWords[static_cast<std::size_t>(address)];
            const std::uint16_t read = m_writtenSnapshot->GetRegister(address);
            if (read != handed && m_gridCard->GetRegister(address) == handed &&
                !m_gridCard->IsModified(address)) {
                m_gridCard->SetRegister(address, read);
                readBack = true;
            }
        }
        if (readBack) {
            m_grid->Refresh(false);
        }
    }
    m_writtenCard.reset();
    m_writtenMarks.clear();
    m_writtenSnapshot.reset();
    m_handedWords.clear();
}

void CMonitorDialog::OnListSelectionChanged() {
    const QModelIndexList rows = m_list->selectionModel()->selectedRows();
    if (rows.isEmpty()) {
        return;
    }
    m_selectedRow = rows.first().row();
    SelectSlotForGrid();
    m_grid->setVisible(m_grid->RowCount() > 0);
}

void CMonitorDialog::SelectSlotForGrid() {
    if (m_selectedRow < 0 || m_selectedRow >= SlotOrder::Count) {
        return;
    }
    m_gridSlot = SlotOrder::SlotAt(m_selectedRow);
    // Copied from the list's picture, which the monitor thread never touches.
    const CardRef live = m_list->Slots().GetCardAt(m_selectedRow);
    m_gridCard = live ? CMonitorListCtrl::CopyOfCard(*live, m_selectedRow == 0) : CardRef();
    m_grid->ShowCard(m_gridCard);
}

void CMonitorDialog::OnLoopTestClicked(bool ticked) {
    if (!m_running || m_protocol == nullptr) {
        ShowLoopTestState();
        return;
    }
    QString failure;
    {
        const std::lock_guard lock(*m_thread);
        try {
            m_protocol->Connect();
            m_thread->LockedSlots().SetLoopTest(*m_protocol, ticked);
            m_list->Refresh(m_thread->GetSlots());
            m_list->SetWriteLink(m_list->IsLoopTestOn() ? m_protocol : nullptr);
        } catch (const CPrivateException& error) {
            failure = error.message();
        }
        m_protocol->Disconnect();
    }
    // The box shows what the adapter reported, also after a failure.
    ShowLoopTestState();
    CMessageBox::Error(this, failure);
}

void CMonitorDialog::ShowLoopTestState() {
    const QSignalBlocker blocker(m_loopTest);
    m_loopTest->setChecked(m_list->IsLoopTestOn());
}

int CMonitorDialog::AskCloseWithLoopTestOn(QWidget* parent) {
    // The safe answer (the monitor stays open) is the default; the outputs are left forced only
    // when the engineer chooses so.
    const QStringList answers = {FormatMessageText(QStringLiteral("looptestoffclose")),
                                 FormatMessageText(QStringLiteral("looptestleaveclose")),
                                 FormatMessageText(QStringLiteral("looptestkeepopen"))};
    return CMessageBox::AskChoice(parent, CMessageBox::Icon::Warning,
                                  FormatMessageText(QStringLiteral("looptestwarn")), answers,
                                  LoopTestKeepOpen);
}

void CMonitorDialog::reject() {
    if (m_list->IsLoopTestOn()) {
        const int answer = AskCloseWithLoopTestOn(this);
        if (answer == LoopTestSwitchOffAndClose) {
            OnLoopTestClicked(false);
            if (m_list->IsLoopTestOn()) {
                return; // the adapter did not switch it off: the failure was shown, stay open
            }
        } else if (answer != LoopTestLeaveOnAndClose) {
            return;
        }
    }
    CObserverDialog::reject();
    SaveSize();
    StopMonitor();
}

void CMonitorDialog::StopMonitor() {
    if (!m_running) {
        return;
    }
    m_running = false;
    m_list->SetWriteLink(nullptr);
    m_thread->Stop();
}

void CMonitorDialog::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter edits the selected parameter when the grid has the focus; it never closes.
        if (focusWidget() == m_grid) {
            m_grid->BeginEdit(-1);
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        // Escape closes the open editors; the window stays open.
        m_grid->CancelEdit();
        m_list->CancelEdit();
        event->accept();
        return;
    case Qt::Key_F1:
        event->accept();
        return;
    default:
        CObserverDialog::keyPressEvent(event);
    }
}
