#include "UiTestCards.h"
#include "UiTestEnvironment.h"
#include "foundation/VersionInfo.h"
#include "support/ModalDriver.h"
#include "ui/CAboutDlg.h"
#include "ui/CCardButton.h"
#include "ui/CParameterListCtrl.h"
#include "ui/CPreferencesDialog.h"
#include "ui/CSlotList.h"
#include "ui/CSystemPortListSource.h"
#include "ui/SETDlg.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <memory>

namespace {

// Ports of a test: a fixed list and a stored choice.
class FixedPorts : public CPortListSource {
public:
    // Display names are returned as given, the path is the lowercased display name, and a row out
    // of range gives an empty string through QStringList::value.
    FixedPorts(QStringList names, QString saved) : m_names(std::move(names)), m_saved(std::move(saved)) {}
    int GetPortCount() const override { return static_cast<int>(m_names.size()); }
    QString GetPortDisplayName(int row) const override { return m_names.value(row); }
    QString GetPortPath(int row) const override { return m_names.value(row).toLower(); }
    QString LoadSavedDisplayName() const override { return m_saved; }

private:
    QStringList m_names;
    QString m_saved;
};

// The main dialog with file names and wide cards supplied by the test.
class TestDialog : public SETDlg {
public:
    // By default the ports of a machine without serial hardware and without simulated nodes.
    explicit TestDialog(std::unique_ptr<CPortListSource> ports = nullptr)
        : SETDlg(ports ? std::move(ports) : std::make_unique<CSystemPortListSource>(PortList::Sources{})) {}
    // The overridden choosers return these as they stand; an empty openPath is treated like a
    // cancelled file dialog in saveAndOpen.
    QString openPath;
    QString savePath;

protected:
    QString ChooseOpenFile() override { return openPath; }
    QString ChooseSaveFile() override { return savePath; }
    // Only I/O requests for codes 88 and 43 are replaced; communication requests with the same
    // codes still go to SETDlg's own factory.
    CardRef CreateCard(bool communication, int typeCode) override {
        // The power meter (8 slots) and the pulse card (4 slots) are stood in for by wide cards.
        if (!communication && typeCode == 88) {
            return std::make_shared<WideTestCard>(8);
        }
        if (!communication && typeCode == 43) {
            return std::make_shared<WideTestCard>(4);
        }
        return SETDlg::CreateCard(communication, typeCode);
    }
};

// Command of the I/O card choice row with that type code.
int IOCommand(int typeCode) {
    // The command is CardCommandBase plus the code's row in IOChoices, so a code at row 5 gives
    // CardCommandBase + 5. A code missing from the table gives -1, which ActionOf never matches.
    const auto table = SETDlg::IOChoices();
    for (size_t k = 0; k < table.size(); ++k) {
        if (table[k].typeCode == typeCode) {
            return SETDlg::CardCommandBase + static_cast<int>(k);
        }
    }
    return -1;
}

// Separators are skipped, so a separator whose data happens to equal the command is never
// returned.
QAction* ActionOf(QMenu* menu, int command) {
    for (QAction* action : menu->actions()) {
        if (action->data().toInt() == command && !action->isSeparator()) {
            return action;
        }
    }
    return nullptr;
}

// Each non-separator action's command minus CardCommandBase indexes table, so every such action
// must carry a command inside the table passed in.
QList<int> CodesOf(QMenu* menu, std::span<const SETDlg::CardChoice> table) {
    QList<int> codes;
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            codes.append(
                table[static_cast<size_t>(action->data().toInt() - SETDlg::CardCommandBase)].typeCode);
        }
    }
    return codes;
}

} // namespace

class TestSETDlg : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startUp();
    void portBoxChoice_data();
    void portBoxChoice();
    void cardMenuEntries_data();
    void cardMenuEntries();
    void cardMenuGreysCardsThatDoNotFit_data();
    void cardMenuGreysCardsThatDoNotFit();
    void placingWideCards_data();
    void placingWideCards();
    void placeCardIgnoresCommandsOutsideTheTable_data();
    void placeCardIgnoresCommandsOutsideTheTable();
    void cardChosenFromTheMenu();
    void cardButtonText_data();
    void cardButtonText();
    void slotSelectionShowsTheSlot();
    void committedEditRefillsTheSlotList();
    void enterAndEscapeNeverClose_data();
    void enterAndEscapeNeverClose();
    void enterPressesTheFocusedButton();
    void closeEndsWithResultZero();
    void allOnOff();
    void saveAndOpen();
    void failedOpenKeepsTheConfiguration_data();
    void failedOpenKeepsTheConfiguration();
    void failedSaveIsReported();
    void fileDialogFilter_data();
    void fileDialogFilter();
    void languageSwitch();
    void typedOpenName_data();
    void typedOpenName();
    void portListFollowsTheHardware();
    void aboutEntry_data();
    void aboutEntry();
    void missingLanguageFileAtStart();
    void aboutEntryOpensTheAboutBox();
    void preferenceChangesTheLanguage_data();
    void preferenceChangesTheLanguage();

private:
    void Show(SETDlg& dialog);
    std::unique_ptr<UiTestEnvironment> m_env;
};

// A fresh environment per case keeps message counts and stored settings from carrying over; cases
// that change the special user or language setting do so before building their dialog.
void TestSETDlg::init() {
    m_env = std::make_unique<UiTestEnvironment>();
}

void TestSETDlg::cleanup() {
    m_env.reset();
}

// Waiting until the window is active lets the mouse and key events sent afterwards reach it.
void TestSETDlg::Show(SETDlg& dialog) {
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

void TestSETDlg::startUp() {
    TestDialog dialog;
    Show(dialog);
    // No file yet; "[*]" is where the mark of unsaved changes goes.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Untitled[*] - ") + GetProductTitle());
    QVERIFY(!dialog.windowIcon().pixmap(48, 48).isNull());
    QCOMPARE(m_env->messages.size(), 0);
    // Texts of the language file.
    QCOMPARE(dialog.Button(SETDlg::UploadId)->text(), QStringLiteral("Upload"));
    QCOMPARE(dialog.FileNameLabel()->text(), QStringLiteral("Filename : No File"));
    // The device command buttons are there; the preference button never shows.
    for (int id :
         {SETDlg::UploadId, SETDlg::DownloadId, SETDlg::MonitorId, SETDlg::OpenFileId, SETDlg::SaveFileId}) {
        QVERIFY(dialog.Button(id)->isVisible());
    }
    QVERIFY(!dialog.Button(SETDlg::PreferencesId)->isVisible());
    // Without serial hardware the port box offers COM1 to COM16.
    QCOMPARE(dialog.PortBox()->count(), 16);
    QCOMPARE(dialog.PortBox()->itemText(0), QStringLiteral("COM1"));
    QCOMPARE(dialog.PortBox()->itemText(15), QStringLiteral("COM16"));
    // With no stored port, the first row is chosen.
    QCOMPARE(dialog.GetPortRow(), 0);
    // The communication card slot is current, every slot ticked.
    QCOMPARE(dialog.GetCurrentIndex(), 0);
    QCOMPARE(dialog.SlotList()->SelectedRow(), 0);
    // One communication row plus 32 I/O rows; the rest of the file uses row n for I/O slot n - 1.
    QCOMPARE(dialog.SlotList()->rowCount(), 33);
    // All 33 rows ticked: (1 << 33) - 1 sets bits 0 to 32, so TransferMask must hold more than 32
    // bits.
    QCOMPARE(dialog.SlotList()->GetTransferMask(), (TransferMask{1} << 33) - 1);
    QVERIFY(dialog.CardButton()->isEnabled());
    QCOMPARE(dialog.Grid()->GetCard(), dialog.Slots().GetCard(63));
}

void TestSETDlg::portBoxChoice_data() {
    QTest::addColumn<QStringList>("ports");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("row");
    const QStringList ports{"COM1", "COM3", "USB Serial Port (COM5)"};
    // Row 2 is chosen only for an exact match of the stored display name; a missing, differently
    // cased or empty name falls back to row 0, and with no ports the box is empty and the row is
    // -1.
    QTest::newRow("stored port") << ports << "USB Serial Port (COM5)" << 2;
    QTest::newRow("stored port no longer there") << ports << "COM9" << 0;
    QTest::newRow("only an exact match counts") << ports << "com3" << 0;
    QTest::newRow("nothing stored") << ports << "" << 0;
    QTest::newRow("no ports") << QStringList{} << "COM1" << -1;
}

void TestSETDlg::portBoxChoice() {
    QFETCH(QStringList, ports);
    QFETCH(QString, saved);
    QFETCH(int, row);
    TestDialog dialog(std::make_unique<FixedPorts>(ports, saved));
    QCOMPARE(dialog.PortBox()->count(), ports.size());
    QCOMPARE(dialog.GetPortRow(), row);
    // When a row is chosen, the box shows the port source's display name for that row.
    if (row >= 0) {
        QCOMPARE(dialog.Ports().GetPortDisplayName(dialog.GetPortRow()), dialog.PortBox()->currentText());
    }
}

void TestSETDlg::cardMenuEntries_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<unsigned>("specialUser");
    QTest::addColumn<QList<int>>("present");
    QTest::addColumn<QList<int>>("absent");
    // For the communication slot, special-user value 1 adds codes 13 and 14, while value 2 alone
    // does not. For an I/O slot, value 3 adds 26 and 16, but 209 stays absent.
    QTest::newRow("communication cards")
        << 0 << 0u << QList<int>{0, 8, 9, 12, 3, 4, 15} << QList<int>{13, 14};
    QTest::newRow("communication cards, special user") << 0 << 1u << QList<int>{13, 14} << QList<int>{};
    QTest::newRow("special user bit 1 only") << 0 << 2u << QList<int>{} << QList<int>{13, 14};
    QTest::newRow("I/O cards") << 1 << 0u << QList<int>{0, 1, 56, 88, 80, 24} << QList<int>{26, 16, 209};
    QTest::newRow("I/O cards, special user") << 5 << 3u << QList<int>{26, 16} << QList<int>{209};
}

void TestSETDlg::cardMenuEntries() {
    QFETCH(int, index);
    QFETCH(unsigned, specialUser);
    QFETCH(QList<int>, present);
    QFETCH(QList<int>, absent);
    UiTestEnvironment::SetSpecialUser(specialUser);
    TestDialog dialog;
    // The slot selected here decides whether the menu is built from the communication table (row
    // 0) or from the I/O table.
    dialog.SlotList()->SelectRow(index);
    QCOMPARE(dialog.GetCurrentIndex(), index);
    QMenu* menu = dialog.BuildCardMenu();
    const QList<int> codes = CodesOf(menu, index == 0 ? SETDlg::CommunicationChoices() : SETDlg::IOChoices());
    for (int code : present) {
        QVERIFY2(codes.contains(code), qPrintable(QString::number(code)));
    }
    for (int code : absent) {
        QVERIFY2(!codes.contains(code), qPrintable(QString::number(code)));
    }
    // Entries are named by the model's long name; the model string stands in when the language
    // has none.
    if (index == 0) {
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("VX-L10"));
    } else {
        QCOMPARE(menu->actions().first()->text(), QStringLiteral("Empty slot"));
        QVERIFY(menu->actions().at(1)->isSeparator());
    }
}

void TestSETDlg::cardMenuGreysCardsThatDoNotFit_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("enabled");
    // Row is slot + 1. For example, the 8-slot card at row 25 covers slots 24 to 31 and fits,
    // while at row 26 it would need slot 32, which does not exist.
    QTest::newRow("8 slots from slot 24") << 25 << 88 << true;
    QTest::newRow("8 slots from slot 25") << 26 << 88 << false;
    QTest::newRow("4 slots from slot 28") << 29 << 43 << true;
    QTest::newRow("4 slots from slot 29") << 30 << 43 << false;
    QTest::newRow("1 slot in slot 31") << 32 << 1 << true;
    QTest::newRow("2 slots in slot 31") << 32 << 56 << false;
    // The VX-P611 spans 2 slots, as its class answers: it fits into slots 30 and 31.
    QTest::newRow("VX-P611 from slot 30") << 31 << 220 << true;
    QTest::newRow("VX-P611 in slot 31") << 32 << 220 << false;
}

void TestSETDlg::cardMenuGreysCardsThatDoNotFit() {
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(bool, enabled);
    TestDialog dialog;
    dialog.SlotList()->SelectRow(index);
    // An action that does not fit must still be in the menu, disabled rather than left out.
    QAction* action = ActionOf(dialog.BuildCardMenu(), IOCommand(code));
    QVERIFY(action != nullptr);
    QCOMPARE(action->isEnabled(), enabled);
}

void TestSETDlg::placingWideCards_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("span");
    QTest::newRow("8 slots into slots 24..31") << 25 << 88 << 8;
    QTest::newRow("4 slots into slots 0..3") << 1 << 43 << 4;
    QTest::newRow("1 slot into slot 31") << 32 << 1 << 1;
}

void TestSETDlg::placingWideCards() {
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(int, span);
    TestDialog dialog;
    Show(dialog);
    // A card in a slot the wide card will cover is replaced by an empty one.
    dialog.Slots().SetCard(index + 1 < 33 ? index + 1 : index, std::make_shared<GridTestCard>());
    dialog.SlotList()->SelectRow(index);
    QVERIFY(dialog.PlaceCard(IOCommand(code)));
    const CardRef placed = dialog.Slots().GetCardAt(index);
    QCOMPARE(placed->GetSlotSpan(), span);
    // Every row the card covers holds an empty card (type code 0) and is greyed, while the card's
    // own row stays ungreyed and shows in the grid.
    for (int i = 1; i < span; ++i) {
        QCOMPARE(dialog.Slots().GetCardAt(index + i)->GetTypeCode(), 0);
        QVERIFY(dialog.SlotList()->IsGreyed(index + i));
    }
    QVERIFY(!dialog.SlotList()->IsGreyed(index));
    QCOMPARE(dialog.Grid()->GetCard(), placed);
    QVERIFY(dialog.CardButton()->isEnabled());
}

void TestSETDlg::placeCardIgnoresCommandsOutsideTheTable_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("command");
    // Commands outside CardCommandBase..CardCommandLast are rejected, as are commands past the end
    // of the table that applies to the selected slot and a command pointing at a separator row.
    QTest::newRow("below the range") << 1 << SETDlg::CardCommandBase - 1;
    QTest::newRow("above the range") << 1 << SETDlg::CardCommandLast + 1;
    QTest::newRow("beyond the communication rows") << 0 << SETDlg::CardCommandBase + 9;
    QTest::newRow("beyond the I/O rows") << 1 << SETDlg::CardCommandBase + 56;
    QTest::newRow("a separator row") << 1 << SETDlg::CardCommandBase + 1;
}

void TestSETDlg::placeCardIgnoresCommandsOutsideTheTable() {
    QFETCH(int, index);
    QFETCH(int, command);
    TestDialog dialog;
    dialog.SlotList()->SelectRow(index);
    const CardRef before = dialog.Slots().GetCardAt(index);
    // A rejected command returns false and leaves the very same card object in the slot.
    QVERIFY(!dialog.PlaceCard(command));
    QCOMPARE(dialog.Slots().GetCardAt(index), before);
}

void TestSETDlg::cardChosenFromTheMenu() {
    TestDialog dialog;
    Show(dialog);
    dialog.SlotList()->SelectRow(3);
    ChooseFromPopupSoon({QStringLiteral("VX-P601")});
    QTest::mouseClick(dialog.CardButton(), Qt::LeftButton);
    QCOMPARE(dialog.Slots().GetCardAt(3)->GetModelName(), QStringLiteral("VX-TW"));
    QCOMPARE(dialog.SlotList()->item(3, CSlotList::CardColumn)->text(), QStringLiteral("TW"));
    QCOMPARE(dialog.CardButton()->text(), QStringLiteral(" VX-TW\n Four-slot test card"));
    // A dismissed menu changes nothing.
    DismissPopupSoon();
    QTest::mouseClick(dialog.CardButton(), Qt::LeftButton);
    QCOMPARE(dialog.Slots().GetCardAt(3)->GetModelName(), QStringLiteral("VX-TW"));
}

void TestSETDlg::cardButtonText_data() {
    QTest::addColumn<QString>("longName");
    QTest::addColumn<QString>("text");
    // Each row pins the exact text, spaces and line break included. The first two names are split
    // over two lines; the third is kept whole with a leading space; an empty name gives a single
    // space.
    QTest::newRow("model and description") << "VX-A102 - 2-channel input"
                                           << " VX-A102\n 2-channel input";
    QTest::newRow("model without description") << "VX-A102"
                                               << " \n -A102";
    QTest::newRow("other names unchanged") << "VXQ-B431 - Counter"
                                           << " VXQ-B431 - Counter";
    QTest::newRow("empty name") << ""
                                << " ";
}

void TestSETDlg::cardButtonText() {
    QFETCH(QString, longName);
    QFETCH(QString, text);
    QCOMPARE(SETDlg::CardButtonText(longName), text);
}

void TestSETDlg::slotSelectionShowsTheSlot() {
    TestDialog dialog;
    Show(dialog);
    auto grid = std::make_shared<GridTestCard>();
    dialog.Slots().SetCard(2, grid);
    dialog.Slots().SetCard(5, std::make_shared<WideTestCard>(4));
    // Cards set directly through Slots() are followed by RefreshSlots so the slot list shows them.
    dialog.RefreshSlots();
    // Click on a slot row: the slot becomes current and its card is shown.
    QTest::mouseClick(dialog.SlotList()->viewport(), Qt::LeftButton, {},
                      dialog.SlotList()->visualItemRect(dialog.SlotList()->item(2, 1)).center());
    QCOMPARE(dialog.GetCurrentIndex(), 2);
    QCOMPARE(dialog.Grid()->GetCard(), CardRef(grid));
    QCOMPARE(dialog.CardButton()->text(), QStringLiteral(" VX-TG\n Grid test card"));
    QVERIFY(dialog.Grid()->RowCount() > 0);
    // A slot that a wide card covers shows an empty card and no card button.
    dialog.SlotList()->SelectRow(7);
    QCOMPARE(dialog.GetCurrentIndex(), 7);
    QCOMPARE(dialog.Grid()->GetCard()->GetTypeCode(), 0);
    QCOMPARE(dialog.Grid()->RowCount(), 0);
    QVERIFY(!dialog.CardButton()->isEnabled());
    QCOMPARE(dialog.CardButton()->text(), QString());
    // Ticking a row does not change the current slot.
    dialog.SlotList()->SetTicked(2, false);
    QCOMPARE(dialog.GetCurrentIndex(), 7);
}

void TestSETDlg::committedEditRefillsTheSlotList() {
    TestDialog dialog;
    Show(dialog);
    dialog.Slots().SetCard(0, std::make_shared<ComTestCard>());
    dialog.RefreshSlots();
    QVERIFY(!dialog.SlotList()->IsGreyed(6));
    // Take slot 5 out of the scan map in the grid.
    dialog.Grid()->BeginEdit(0);
    CEditScanMap* editor = dialog.Grid()->EditHost().ScanMapEditor();
    QVERIFY(editor->isVisible());
    // Box 5 untick clears bit 5: 0xFFFFFFFF - 0x20 = 0xFFFFFFDF. After OK, row 6 (slot 5) is
    // greyed and its card column is empty.
    QTest::mouseClick(editor->Box(5), Qt::LeftButton);
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    QCOMPARE(dialog.Slots().GetConfiguredScanMap(), 0xFFFFFFDFu);
    QVERIFY(dialog.SlotList()->IsGreyed(6));
    QCOMPARE(dialog.SlotList()->item(6, CSlotList::CardColumn)->text(), QString());
}

void TestSETDlg::enterAndEscapeNeverClose_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("editorOpens");
    // Only Enter in the grid opens an editor; every other key and focus pair must leave the window
    // open and nothing edited.
    QTest::newRow("Enter in the grid opens the editor") << "grid" << int(Qt::Key_Return) << true;
    QTest::newRow("Escape in the grid") << "grid" << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter in the slot list") << "slots" << int(Qt::Key_Return) << false;
    QTest::newRow("Escape in the slot list") << "slots" << int(Qt::Key_Escape) << false;
    QTest::newRow("Enter on the port box") << "port" << int(Qt::Key_Enter) << false;
    QTest::newRow("Escape on the All box") << "all" << int(Qt::Key_Escape) << false;
}

void TestSETDlg::enterAndEscapeNeverClose() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, editorOpens);
    TestDialog dialog;
    Show(dialog);
    dialog.Slots().SetCard(1, std::make_shared<GridTestCard>());
    dialog.SlotList()->SelectRow(1);
    dialog.Grid()->SelectRow(1);
    const QMap<QString, QWidget*> targets{{"grid", dialog.Grid()},
                                          {"slots", dialog.SlotList()},
                                          {"port", dialog.PortBox()},
                                          {"all", dialog.AllOnOffBox()}};
    targets.value(focus)->setFocus();
    QTest::keyClick(targets.value(focus), Qt::Key(key));
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.Grid()->EditHost().TextBox()->isVisible(), editorOpens);
    if (editorOpens) {
        // Escape closes the open edit and leaves the window open.
        QTest::keyClick(dialog.Grid()->EditHost().TextBox(), Qt::Key_Escape);
        QVERIFY(!dialog.Grid()->EditHost().TextBox()->isVisible());
        QVERIFY(dialog.Grid()->hasFocus());
        QVERIFY(dialog.isVisible());
    }
    // No key in this case commits a value, so the grid card's Gain stays 0.
    QCOMPARE(dialog.Slots().GetCardAt(1)->GetValue(GridTestCard::Gain), 0u);
}

void TestSETDlg::enterPressesTheFocusedButton() {
    TestDialog dialog;
    Show(dialog);
    dialog.savePath = m_env->Path(QStringLiteral("by-keyboard.set"));
    QPushButton* save = dialog.Button(SETDlg::SaveFileId);
    // No button waits as the window's default.
    for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
        QVERIFY(!button->isDefault());
    }
    save->setFocus();
    QTest::keyClick(save, Qt::Key_Return);
    // QTRY_VERIFY keeps processing events until the file appears or its timeout passes, since the
    // press is handled through the event loop.
    QTRY_VERIFY(QFile::exists(dialog.savePath));
    QVERIFY(dialog.isVisible());
}

void TestSETDlg::closeEndsWithResultZero() {
    TestDialog dialog;
    // A zero-delay timer runs once exec's loop is running. Escape and Return are sent first and
    // must not end it, so only close ends exec, and the result must be 0.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        dialog.close();
    });
    QCOMPARE(dialog.exec(), 0);
    QVERIFY(!dialog.isVisible());
}

void TestSETDlg::allOnOff() {
    TestDialog dialog;
    Show(dialog);
    QVERIFY(dialog.AllOnOffBox()->isChecked());
    // Unticking the All box clears all 33 bits, and the Space key then ticks them all again.
    QTest::mouseClick(dialog.AllOnOffBox(), Qt::LeftButton);
    QCOMPARE(dialog.SlotList()->GetTransferMask(), TransferMask{0});
    dialog.AllOnOffBox()->setFocus();
    QTest::keyClick(dialog.AllOnOffBox(), Qt::Key_Space);
    QCOMPARE(dialog.SlotList()->GetTransferMask(), (TransferMask{1} << 33) - 1);
}

void TestSETDlg::saveAndOpen() {
    TestDialog dialog;
    Show(dialog);
    dialog.savePath = m_env->Path(QStringLiteral("node.set"));
    QTest::mouseClick(dialog.Button(SETDlg::SaveFileId), Qt::LeftButton);
    QCOMPARE(m_env->messages.size(), 0);
    QVERIFY(QFile::exists(dialog.savePath));
    QCOMPARE(dialog.FileNameLabel()->text(), QStringLiteral("Filename : node.set"));
    // A card placed after saving is gone once the file is opened again.
    dialog.SlotList()->SelectRow(3);
    // A 4-slot card placed after saving; reopening the saved file must empty row 3 again and
    // ungrey row 4, which the card had covered.
    QVERIFY(dialog.PlaceCard(IOCommand(43)));
    dialog.openPath = dialog.savePath;
    QTest::mouseClick(dialog.Button(SETDlg::OpenFileId), Qt::LeftButton);
    QCOMPARE(m_env->messages.size(), 0);
    QCOMPARE(dialog.Slots().GetCardAt(3)->GetTypeCode(), 0);
    QCOMPARE(dialog.SlotList()->item(3, CSlotList::CardColumn)->text(), QStringLiteral("-"));
    QVERIFY(!dialog.SlotList()->IsGreyed(4));
    QCOMPARE(dialog.Grid()->GetCard(), dialog.Slots().GetCardAt(3));
    QCOMPARE(dialog.FileNameLabel()->text(), QStringLiteral("Filename : node.set"));
    // A cancelled file dialog does nothing.
    dialog.openPath.clear();
    QTest::mouseClick(dialog.Button(SETDlg::OpenFileId), Qt::LeftButton);
    QCOMPARE(m_env->messages.size(), 0);
}

void TestSETDlg::failedOpenKeepsTheConfiguration_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    // Each row's file passes one more header check than the row before it, so each check's message
    // is pinned in turn.
    QTest::newRow("not XML") << QByteArray("slot 1 = A102") << "This is not a configuration file.";
    QTest::newRow("another file type")
        << QByteArray("<root><application>VXSET</application><filetype>language</filetype>"
                      "<version>3.22</version></root>")
        << "This is not a configuration file.";
    QTest::newRow("unknown version")
        << QByteArray("<root><application>VXSET</application><filetype>configuration</filetype>"
                      "<version>3.19</version></root>")
        << "Unknown file version.";
    QTest::newRow("slots missing")
        << QByteArray("<root><application>VXSET</application><filetype>configuration</filetype>"
                      "<version>3.22</version></root>")
        << "The file is damaged.";
}

void TestSETDlg::failedOpenKeepsTheConfiguration() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    TestDialog dialog;
    Show(dialog);
    dialog.SlotList()->SelectRow(3);
    // A card placed before the failed open must survive it: the same object stays in the slot and
    // in the grid.
    QVERIFY(dialog.PlaceCard(IOCommand(43)));
    const CardRef placed = dialog.Slots().GetCardAt(3);
    QFile file(m_env->Path(QStringLiteral("bad.set")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    dialog.openPath = file.fileName();
    QTest::mouseClick(dialog.Button(SETDlg::OpenFileId), Qt::LeftButton);
    QCOMPARE(m_env->messages.size(), 1);
    QCOMPARE(m_env->messages.front().kind, CMessageBox::Kind::Error);
    QCOMPARE(m_env->messages.front().text, message);
    QCOMPARE(dialog.Slots().GetCardAt(3), placed);
    QCOMPARE(dialog.Grid()->GetCard(), placed);
    QCOMPARE(dialog.FileNameLabel()->text(), QStringLiteral("Filename : No File"));
}

void TestSETDlg::failedSaveIsReported() {
    TestDialog dialog;
    Show(dialog);
    // The folder does not exist, so saving fails with one error box and the label keeps "No File".
    dialog.savePath = m_env->Path(QStringLiteral("missing-folder/node.set"));
    QTest::mouseClick(dialog.Button(SETDlg::SaveFileId), Qt::LeftButton);
    QCOMPARE(m_env->messages.size(), 1);
    QCOMPARE(m_env->messages.front().kind, CMessageBox::Kind::Error);
    QVERIFY(!m_env->messages.front().text.isEmpty());
    QCOMPARE(dialog.FileNameLabel()->text(), QStringLiteral("Filename : No File"));
}

void TestSETDlg::fileDialogFilter_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("converted");
    // Pairs of "description|patterns" become Qt filters joined by ";;", and "*.*" becomes "*".
    // Patterns separated by ';' are joined with spaces in parentheses when the description has
    // none, the trailing "||" is optional, and an empty input stays empty.
    QTest::newRow("two filters") << "Configuration (*.set)|*.set|All files (*.*)|*.*||"
                                 << "Configuration (*.set);;All files (*)";
    QTest::newRow("description without patterns") << "Settings|*.set;*.xml||"
                                                  << "Settings (*.set *.xml)";
    QTest::newRow("no closing bars") << "Settings (*.set)|*.set"
                                     << "Settings (*.set)";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSETDlg::fileDialogFilter() {
    QFETCH(QString, filter);
    QFETCH(QString, converted);
    QCOMPARE(SETDlg::FileDialogFilter(filter), converted);
}

void TestSETDlg::languageSwitch() {
    TestDialog dialog;
    Show(dialog);
    dialog.savePath = m_env->Path(QStringLiteral("node.set"));
    // Saving first gives the label a file name, so the switch can be checked to keep it in the new
    // language.
    QVERIFY(dialog.SaveFile(dialog.savePath));
    dialog.ChangeLanguage(QStringLiteral("UiTestJapanese.lng"));
    QCOMPARE(m_env->messages.size(), 0);
    QCOMPARE(dialog.Button(SETDlg::UploadId)->text(), QStringLiteral("アップロード"));
    QCOMPARE(dialog.Button(SETDlg::OpenFileId)->text(), QStringLiteral("ファイルを開く"));
    // Qt's own buttons follow the language file (Qt's Japanese translations).
    if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm"))) {
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "&Yes") != QStringLiteral("&Yes"));
    }
    QCOMPARE(dialog.findChild<QGroupBox*>()->title(), QStringLiteral("通信"));
    QCOMPARE(dialog.SlotList()->item(1, CSlotList::CaptionColumn)->text(), QStringLiteral("スロット 00"));
    QCOMPARE(dialog.AboutAction()->text(), QStringLiteral("バージョン情報(&A)..."));
    // The name of the file in use stays, in the new language.
    QCOMPARE(dialog.FileNameLabel()->text(), QStringLiteral("ファイル名 : node.set"));
    // A language file that cannot be read is reported; the texts stay.
    dialog.ChangeLanguage(QStringLiteral("Missing.lng"));
    QCOMPARE(m_env->messages.size(), 1);
    QCOMPARE(m_env->messages.front().kind, CMessageBox::Kind::Error);
    QVERIFY(m_env->messages.front().text.contains(QStringLiteral("Missing.lng")));
    QCOMPARE(dialog.Button(SETDlg::UploadId)->text(), QStringLiteral("アップロード"));
    dialog.ChangeLanguage(QStringLiteral("UiTestEnglish.lng"));
    // Switching back to English must also bring back Qt's untranslated "&Yes".
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), QStringLiteral("&Yes"));
}

void TestSETDlg::typedOpenName_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("opened");
    // "node" and "node.set" both exist, and the typed name wins because it exists as typed.
    // "plant" exists only with ".set", so the extension is added. A name with neither, or with
    // another extension, is returned unchanged.
    QTest::newRow("exists as typed, without extension") << "node"
                                                        << "node";
    QTest::newRow("only with .set") << "plant"
                                    << "plant.set";
    QTest::newRow("neither: as typed") << "nothing"
                                       << "nothing";
    QTest::newRow("another extension is kept") << "plant.xml"
                                               << "plant.xml";
}

void TestSETDlg::typedOpenName() {
    QFETCH(QString, typed);
    QFETCH(QString, opened);
    // Opening each QFile for writing creates it empty; each file closes as its QFile leaves scope.
    for (const char* name : {"node", "node.set", "plant.set"}) {
        QFile file(m_env->Path(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QCOMPARE(SETDlg::OpenFileName(m_env->Path(typed)), m_env->Path(opened));
}

void TestSETDlg::portListFollowsTheHardware() {
    // The system's ports change while the window is open: an adapter is plugged in, then the
    // one chosen is unplugged.
    auto present = std::make_shared<QList<PortList::SystemPort>>();
    const PortList::SystemPort adapter{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0"),
                                       QStringLiteral("USB Serial"),
                                       QStringLiteral("/dev/serial/by-id/usb-Adapter_A1-if00-port0")};
    TestDialog dialog(std::make_unique<CSystemPortListSource>([present] {
        PortList::Sources sources;
        sources.systemPorts = *present;
        return sources;
    }));
    Show(dialog);
    QCOMPARE(dialog.PortBox()->count(), 16);
    // Row 2 of the 16 fixed names is COM3, which must stay chosen when the list is rebuilt.
    dialog.PortBox()->setCurrentIndex(2);
    present->append(adapter);
    // Opening the drop-down builds the list again and keeps the chosen port.
    dialog.PortBox()->showPopup();
    dialog.PortBox()->hidePopup();
    QCOMPARE(dialog.PortBox()->count(), 17);
    // The adapter is appended after the 16 fixed names and is shown as its description followed by
    // its port name in parentheses.
    QCOMPARE(dialog.PortBox()->itemText(16), QStringLiteral("USB Serial (ttyUSB0)"));
    // The adapter is opened by its stable path, which survives replugging.
    QCOMPARE(dialog.Ports().GetPortPath(16), adapter.stablePath);
    QCOMPARE(dialog.PortBox()->currentText(), QStringLiteral("COM3"));
    dialog.PortBox()->setCurrentIndex(16);
    // Replugged as another device: the choice follows its stable path.
    present->first().portName = QStringLiteral("ttyUSB1");
    present->first().systemLocation = QStringLiteral("/dev/ttyUSB1");
    dialog.RefreshPorts();
    QCOMPARE(dialog.PortBox()->currentText(), QStringLiteral("USB Serial (ttyUSB1)"));
    // Unplugged: the chosen entry is gone, the first port is chosen.
    present->clear();
    // With the chosen adapter gone, the box is back to the 16 fixed names and row 0.
    dialog.RefreshPorts();
    QCOMPARE(dialog.PortBox()->count(), 16);
    QCOMPARE(dialog.GetPortRow(), 0);
}

void TestSETDlg::aboutEntry_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("present");
    QTest::newRow("about text in the language") << "UiTestEnglish.lng" << true;
    QTest::newRow("no about text") << "UiTestNoAbout.lng" << false;
}

void TestSETDlg::aboutEntry() {
    QFETCH(QString, language);
    QFETCH(bool, present);
    // Set before the dialog is built; only a language file with an about text makes the about
    // entry visible.
    UiTestEnvironment::SetLanguageSetting(language);
    TestDialog dialog;
    Show(dialog);
    // The File menu is always there; the help menu holds only the about entry.
    QVERIFY(dialog.MenuBar()->isVisible());
    QCOMPARE(dialog.AboutAction()->isVisible(), present);
    if (present) {
        // The entry carries AboutCommand in its data, the command the menu dispatches on.
        QCOMPARE(dialog.AboutAction()->text(), QStringLiteral("&About VXSET..."));
        QCOMPARE(dialog.AboutAction()->data().toInt(), SETDlg::AboutCommand);
    }
}

void TestSETDlg::missingLanguageFileAtStart() {
    UiTestEnvironment::SetLanguageSetting(QStringLiteral("Nowhere.lng"));
    TestDialog dialog;
    Show(dialog);
    // Exactly one error box is reported for the missing file, and the built-in labels stay in use.
    QCOMPARE(m_env->messages.size(), 1);
    QCOMPARE(m_env->messages.front().kind, CMessageBox::Kind::Error);
    // The built-in labels show; the dialog works on.
    QCOMPARE(dialog.Button(SETDlg::DownloadId)->text(), QStringLiteral("Download"));
    QCOMPARE(dialog.SlotList()->rowCount(), 33);
    dialog.SlotList()->SelectRow(4);
    QCOMPARE(dialog.GetCurrentIndex(), 4);
}

void TestSETDlg::aboutEntryOpensTheAboutBox() {
    TestDialog dialog;
    Show(dialog);
    // Accepting the about box lets the modal run end; the main window must stay open afterwards.
    ModalDriver<CAboutDlg> driver([](CAboutDlg* about) { about->accept(); });
    dialog.AboutAction()->trigger();
    QVERIFY(driver.Acted());
    QVERIFY(dialog.isVisible());
}

void TestSETDlg::preferenceChangesTheLanguage_data() {
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("upload");
    QTest::newRow("OK applies the chosen language") << true << "アップロード";
    QTest::newRow("Cancel keeps the language") << false << "Upload";
}

void TestSETDlg::preferenceChangesTheLanguage() {
    QFETCH(bool, confirm);
    QFETCH(QString, upload);
    TestDialog dialog;
    Show(dialog);
    ModalDriver<CPreferencesDialog> driver([confirm](CPreferencesDialog* preferences) {
        // The first combo box in the preferences dialog is its language list; the entry is picked
        // by its shown name.
        auto* list = preferences->findChild<QComboBox*>();
        list->setCurrentIndex(list->findText(QStringLiteral("日本語")));
        if (confirm) {
            preferences->accept();
        } else {
            preferences->reject();
        }
    });
    // OnPreferences applies the new language only when the dialog is accepted, and neither answer
    // reports a message.
    dialog.OnPreferences();
    QVERIFY(driver.Acted());
    QCOMPARE(dialog.Button(SETDlg::UploadId)->text(), upload);
    QCOMPARE(m_env->messages.size(), 0);
}

QTEST_MAIN(TestSETDlg)
#include "tst_setdlg.moc"
