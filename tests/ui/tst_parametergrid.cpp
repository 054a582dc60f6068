/*
 * Drives CParameterListCtrl in a real, active window against a GridTestCard. The tests cover rows
 * and headings built from the card's descriptors, the editor chosen for each row type, commits and
 * their validation messages (captured by UiTestEnvironment), the monitor mode spin, and the Shade
 * colour helper. init builds a fresh environment, window and card for each test, and cleanup tears
 * them down. GridWindow observes the grid and counts its notifications: the commit cases expect
 * exactly one and the cancelled edits none.
 */
#include "UiTestCards.h"
#include "UiTestEnvironment.h"
#include "cardmodel/CIOCardType.h"
#include "ui/CParameterListCtrl.h"
#include "ui/CSpinControl.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <memory>

using Row = GridTestCard::Row;

namespace {

// The events of a double click as the window system delivers them.
void DoubleClick(QWidget* widget, const QPoint& position) {
    // The first full click selects the row as a single click would; the double-click event then
    // arrives between the second press and its release.
    QTest::mouseClick(widget, Qt::LeftButton, {}, position);
    QTest::mousePress(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

// A window with the grid and one other control, counting the grid's notifications.
class GridWindow : public QWidget, public CObserver {
public:
    GridWindow() {
        resize(600, 700);
        // A child of the window, so deleting the window deletes the grid too; the fixture's m_grid
        // is only a borrowed pointer to it.
        grid = new CParameterListCtrl(this);
        grid->setGeometry(0, 0, 600, 640);
        grid->Prepare();
        grid->Attach(this);
        elsewhere = new QLineEdit(this);
        elsewhere->setGeometry(0, 660, 100, 24);
    }
    void Update(CObservable* subject) override {
        // Only notifications whose subject is the grid are counted.
        if (subject == grid) {
            ++notifications;
        }
    }
    CParameterListCtrl* grid;
    QLineEdit* elsewhere;
    int notifications = 0;
};

} // namespace

class TestParameterGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsFollowTheTable_data();
    void rowsFollowTheTable();
    void namesValuesAndHeadings();
    void reportTakesThePlaceOfRows();
    void editorOpensByType_data();
    void editorOpensByType();
    void lockedRowOpensNothingAndIsGrey();
    void textCommit_data();
    void textCommit();
    void typedCharacterStartsTheTextBox();
    void arrowKeysWalkTheRows_data();
    void arrowKeysWalkTheRows();
    void dropDownEntries_data();
    void dropDownEntries();
    void dropDownCommit_data();
    void dropDownCommit();
    void popupMenuChoiceIsCommitted_data();
    void popupMenuChoiceIsCommitted();
    void powerMeterMeasurementMenu();
    void bitEditorCommit();
    void bitEditorClosesWhenAnotherRowIsClicked();
    void bitEditorEscapeChangesNothing();
    void refreshRewritesOnlyChangedCells();
    void showCardClosesOpenEditors();
    void monitorModeClicksAndSpin();
    void spinOnlyWhileTheGridHasTheFocus();
    void shade_data();
    void shade();

private:
    // Returns the visible row showing the given descriptor, or -1 when no row shows it (for
    // example Live outside monitor mode).
    int RowOf(int descriptor) const;
    QWidget* OpenEditor() const;
    // Fields are listed in creation order.
    std::unique_ptr<UiTestEnvironment> m_env;
    std::unique_ptr<GridWindow> m_window;
    std::shared_ptr<GridTestCard> m_card;
    // Not owned; valid only while m_window lives.
    CParameterListCtrl* m_grid = nullptr;
};

void TestParameterGrid::init() {
    m_env = std::make_unique<UiTestEnvironment>();
    UiTestEnvironment::LoadLanguage(QStringLiteral("UiTestEnglish.lng"));
    m_window = std::make_unique<GridWindow>();
    m_grid = m_window->grid;
    m_card = std::make_shared<GridTestCard>();
    m_grid->ShowCard(m_card);
    m_window->show();
    // Waiting for activation lets the key clicks and focus checks of each test reach the grid.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_grid->setFocus();
}

void TestParameterGrid::cleanup() {
    // The window, and with it the grid, goes first; the grid holds the card it shows, and the
    // environment is released last.
    m_window.reset();
    m_card.reset();
    m_env.reset();
}

int TestParameterGrid::RowOf(int descriptor) const {
    for (int row = 0; row < m_grid->RowCount(); ++row) {
        if (m_grid->DescriptorOfRow(row) == descriptor) {
            return row;
        }
    }
    return -1;
}

// The one editor that is shown over the grid, or null.
QWidget* TestParameterGrid::OpenEditor() const {
    CParEdit& host = m_grid->EditHost();
    QWidget* open = nullptr;
    for (QWidget* editor : std::initializer_list<QWidget*>{
             host.TextBox(), host.DropDown(), host.ScanMapEditor(), host.BitEditor(4), host.BitEditor(8),
             host.BitEditor(16), host.BitEditor(32)}) {
        if (editor->isVisible()) {
            if (open != nullptr) {
                // Two visible editors also yield null, so comparing the result with one expected
                // editor proves that editor is the only one open.
                return nullptr;
            }
            open = editor;
        }
    }
    return open;
}

void TestParameterGrid::rowsFollowTheTable_data() {
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<QList<int>>("descriptors");
    // Fifteen descriptors in table order; comparing the lists checks both which rows are shown and
    // their order.
    QTest::newRow("configuration: every row but the live-only one")
        << false << QList<int>{Row::Dipsw,  Row::Gain,  Row::Range, Row::Cut,  Row::Out4,
                               Row::Out8,   Row::Out16, Row::Out32, Row::Scan, Row::Ip,
                               Row::Adjust, Row::Empty, Row::Many,  Row::Meas, Row::Count32};
    QTest::newRow("monitor: live rows only") << true << QList<int>{Row::Live, Row::Adjust};
}

void TestParameterGrid::rowsFollowTheTable() {
    QFETCH(bool, monitor);
    QFETCH(QList<int>, descriptors);
    m_grid->SetMonitorMode(monitor);
    m_grid->Refresh(true);
    QList<int> shown;
    for (int row = 0; row < m_grid->RowCount(); ++row) {
        shown.append(m_grid->DescriptorOfRow(row));
    }
    QCOMPARE(shown, descriptors);
    QCOMPARE(m_grid->GroupCount(), 2);
    // A heading is shown only with rows under it.
    QCOMPARE(m_grid->GroupItem(0)->isHidden(), false);
    // In monitor mode the second heading is hidden, since none of its rows is shown there.
    QCOMPARE(m_grid->GroupItem(1)->isHidden(), monitor);
}

void TestParameterGrid::namesValuesAndHeadings() {
    QCOMPARE(m_grid->GroupItem(0)->text(CParameterListCtrl::NameColumn), QStringLiteral("Common"));
    QCOMPARE(m_grid->GroupItem(1)->text(CParameterListCtrl::NameColumn), QStringLiteral("Second group"));
    QTreeWidgetItem* cut = m_grid->RowItem(RowOf(Row::Cut));
    QCOMPARE(cut->text(CParameterListCtrl::NameColumn), QStringLiteral("Low cut"));
    QCOMPARE(cut->text(CParameterListCtrl::ValueColumn), QStringLiteral("0.0 (mA)"));
    QCOMPARE(cut->parent(), m_grid->GroupItem(0));
    QCOMPARE(m_grid->RowItem(RowOf(Row::Empty))->parent(), m_grid->GroupItem(1));
    QCOMPARE(m_grid->RowItem(RowOf(Row::Range))->text(CParameterListCtrl::ValueColumn),
             QStringLiteral("4 to 20 mA"));
    // The name column takes 55 % of the width.
    QCOMPARE(m_grid->columnWidth(CParameterListCtrl::NameColumn), int(m_grid->viewport()->width() * 0.55));
}

void TestParameterGrid::reportTakesThePlaceOfRows() {
    m_card->SetReport(true, QStringLiteral("PDO Input size: 6 (word)"));
    // ShowCard is called again so the grid rereads the card's report state; the same call below
    // brings the rows back.
    m_grid->ShowCard(m_card);
    QCOMPARE(m_grid->RowCount(), 0);
    QVERIFY(m_grid->ReportBox()->isVisible());
    QVERIFY(m_grid->ReportBox()->isReadOnly());
    QCOMPARE(m_grid->ReportBox()->toPlainText(), QStringLiteral("PDO Input size: 6 (word)"));
    // The report box covers the whole viewport.
    QCOMPARE(m_grid->ReportBox()->geometry(), m_grid->viewport()->rect());
    m_card->SetReport(false);
    m_grid->ShowCard(m_card);
    QVERIFY(!m_grid->ReportBox()->isVisible());
    QVERIFY(m_grid->RowCount() > 0);
}

void TestParameterGrid::editorOpensByType_data() {
    QTest::addColumn<int>("descriptor");
    QTest::addColumn<QString>("editor");
    QTest::newRow("list") << int(Row::Range) << "dropdown";
    QTest::newRow("number") << int(Row::Cut) << "text";
    QTest::newRow("32-bit number") << int(Row::Count32) << "text";
    QTest::newRow("IP address") << int(Row::Ip) << "text";
    QTest::newRow("4 points") << int(Row::Out4) << "bits4";
    QTest::newRow("8 points") << int(Row::Out8) << "bits8";
    QTest::newRow("16 points") << int(Row::Out16) << "bits16";
    QTest::newRow("32 points") << int(Row::Out32) << "bits32";
    QTest::newRow("slot set") << int(Row::Scan) << "slots";
}

void TestParameterGrid::editorOpensByType() {
    QFETCH(int, descriptor);
    QFETCH(QString, editor);
    CParEdit& host = m_grid->EditHost();
    const QMap<QString, QWidget*> editors{{"dropdown", host.DropDown()},  {"text", host.TextBox()},
                                          {"bits4", host.BitEditor(4)},   {"bits8", host.BitEditor(8)},
                                          {"bits16", host.BitEditor(16)}, {"bits32", host.BitEditor(32)},
                                          {"slots", host.ScanMapEditor()}};
    const int row = RowOf(descriptor);
    // A click on the value opens the editor over the value cell.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->ValueCell(row).center());
    QWidget* open = OpenEditor();
    QCOMPARE(open, editors.value(editor));
    QCOMPARE(m_grid->GetEditIndex(), descriptor);
    if (editor == QLatin1String("text")) {
        QCOMPARE(open->geometry(), m_grid->ValueCell(row));
        QCOMPARE(host.TextBox()->text(), m_card->GetValueText(descriptor));
        // The whole value is selected, so the first typed character replaces it instead of
        // appending.
        QCOMPARE(host.TextBox()->selectedText(), m_card->GetValueText(descriptor));
    } else if (editor == QLatin1String("dropdown")) {
        // The drop-down grows past the cell by 2 pixels left and right and 4 upward: a cell at
        // (100,40) sized 300×20 gives (98,36) sized 304×24.
        QCOMPARE(open->geometry(), m_grid->ValueCell(row).adjusted(-2, -4, 2, 0));
        QTRY_VERIFY(host.DropDown()->view()->isVisible());
        // Closes the open list so its popup does not outlive the test.
        QTest::keyClick(host.DropDown()->view(), Qt::Key_Escape);
    } else {
        // Bit and slot editors are composite widgets, so the focus lies on one of their children.
        QVERIFY(open->isAncestorOf(QApplication::focusWidget()));
    }
}

void TestParameterGrid::lockedRowOpensNothingAndIsGrey() {
    // With Dipsw at 0 the Gain row is expected to be locked; Refresh(false) applies the new value
    // to the rows.
    m_card->SetValue(Row::Dipsw, 0);
    m_grid->Refresh(false);
    const int row = RowOf(Row::Gain);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->ValueCell(row).center());
    QCOMPARE(OpenEditor(), nullptr);
    // Neither a click nor a typed character may open an editor on the locked row.
    m_grid->BeginEdit(row, QLatin1Char('5'));
    QCOMPARE(OpenEditor(), nullptr);
    const QColor grey = m_grid->palette().color(QPalette::Disabled, QPalette::Text);
    // A locked value is drawn in the palette's disabled text colour, while an unlocked row such as
    // Cut is not.
    QCOMPARE(m_grid->RowItem(row)->foreground(CParameterListCtrl::ValueColumn).color(), grey);
    QVERIFY(m_grid->RowItem(RowOf(Row::Cut))->foreground(CParameterListCtrl::ValueColumn).color() != grey);
}

void TestParameterGrid::textCommit_data() {
    QTest::addColumn<int>("descriptor");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("message");
    QTest::newRow("accepted with decimals") << int(Row::Cut) << "4.2"
                                            << "4.2 (mA)"
                                            << "";
    QTest::newRow("above the limit") << int(Row::Cut) << "12.5"
                                     << "0.0 (mA)"
                                     << "Low cut must lie between 0.0 and 5.0.";
    QTest::newRow("not a number with decimals") << int(Row::Cut) << "abc"
                                                << "0.0 (mA)"
                                                << "Enter a number with decimals.";
    QTest::newRow("not a whole number") << int(Row::Gain) << "1x"
                                        << "0"
                                        << "Enter a whole number.";
    QTest::newRow("IP address") << int(Row::Ip) << "192.168.0.10"
                                << "192.168.0.10"
                                << "";
    QTest::newRow("broken IP address") << int(Row::Ip) << "192.168.0"
                                       << "0.0.0.0"
                                       << "Enter an IP address.";
    QTest::newRow("32-bit number") << int(Row::Count32) << "70000"
                                   << "70000"
                                   << "";
}

void TestParameterGrid::textCommit() {
    QFETCH(int, descriptor);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    const int row = RowOf(descriptor);
    m_grid->SelectRow(row);
    // -1 edits the selected row.
    m_grid->BeginEdit(-1);
    CEditText* box = m_grid->EditHost().TextBox();
    QVERIFY(box->isVisible());
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Return);
    // One plain message for a rejected value; the value stays as it was.
    if (message.isEmpty()) {
        QCOMPARE(m_env->messages.size(), 0);
    } else {
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->messages.front().kind, CMessageBox::Kind::Plain);
        QCOMPARE(m_env->messages.front().text, message);
    }
    QCOMPARE(m_grid->RowItem(row)->text(CParameterListCtrl::ValueColumn), shown);
    // A rejected entry still counts exactly one notification, like an accepted one.
    QCOMPARE(m_window->notifications, 1);
    QVERIFY(!box->isVisible());
    QVERIFY(m_grid->hasFocus());
}

void TestParameterGrid::typedCharacterStartsTheTextBox() {
    m_card->SetValue(Row::Gain, 42);
    m_grid->Refresh(false);
    m_grid->SelectRow(RowOf(Row::Gain));
    QTest::keyClick(m_grid, Qt::Key_7);
    CEditText* box = m_grid->EditHost().TextBox();
    QVERIFY(box->isVisible());
    // The key that opened the box is its first character and replaces the old 42, so Return
    // commits 7.
    QCOMPARE(box->text(), QStringLiteral("7"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(m_card->GetValue(Row::Gain), 7u);
}

void TestParameterGrid::arrowKeysWalkTheRows_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("Down to the next row") << int(Row::Ip) << int(Qt::Key_Down) << int(Row::Adjust);
    QTest::newRow("Up to the previous row") << int(Row::Adjust) << int(Qt::Key_Up) << int(Row::Ip);
    QTest::newRow("Down on the last row stays there")
        << int(Row::Count32) << int(Qt::Key_Down) << int(Row::Count32);
}

void TestParameterGrid::arrowKeysWalkTheRows() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    m_grid->SelectRow(RowOf(from));
    m_grid->BeginEdit(-1);
    CEditText* box = m_grid->EditHost().TextBox();
    // Selecting the text first makes the typed value replace the old one.
    box->selectAll();
    // The IP row needs an address; the other start rows take a number.
    const QString typed = from == Row::Ip ? QStringLiteral("10.0.0.1") : QStringLiteral("3");
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key(key));
    // The typed value is committed and the editor opens on the target row.
    QCOMPARE(m_card->GetValueText(from), typed);
    QCOMPARE(m_grid->SelectedRow(), RowOf(to));
    QCOMPARE(m_grid->GetEditIndex(), to);
    QVERIFY(box->isVisible());
    QVERIFY(box->hasFocus());
    QCOMPARE(box->geometry(), m_grid->ValueCell(RowOf(to)));
    QCOMPARE(box->text(), m_card->GetValueText(to));
    QCOMPARE(m_window->notifications, 1);
}

void TestParameterGrid::dropDownEntries_data() {
    QTest::addColumn<int>("descriptor");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("selected");
    // Word 5 picks entry 1 of 3; the unknown word 9 falls back to entry 0; an empty list has no
    // current index (-1); 999 selects the last of 1000 entries.
    QTest::newRow("current value selected") << int(Row::Range) << 5 << 3 << 1;
    QTest::newRow("unknown value selects the first entry") << int(Row::Range) << 9 << 3 << 0;
    QTest::newRow("list without items") << int(Row::Empty) << 0 << 0 << -1;
    QTest::newRow("at most 1000 entries") << int(Row::Many) << 999 << 1000 << 999;
}

void TestParameterGrid::dropDownEntries() {
    QFETCH(int, descriptor);
    QFETCH(int, word);
    QFETCH(int, count);
    QFETCH(int, selected);
    // The value is set through the descriptor's register address, so the grid must be refreshed
    // before the editor reads it.
    m_card->SetRegister(m_card->GetDescriptor(descriptor).address, word);
    m_grid->Refresh(false);
    m_grid->BeginEdit(RowOf(descriptor));
    CEditComboBox* combo = m_grid->EditHost().DropDown();
    QVERIFY(combo->isVisible());
    QCOMPARE(combo->count(), count);
    QCOMPARE(combo->currentIndex(), selected);
    QCOMPARE(m_window->focusWidget(), combo);
    if (count > 0) {
        QTRY_VERIFY(combo->view()->isVisible());
        QTest::keyClick(combo->view(), Qt::Key_Escape);
    } else {
        // An empty list has nothing to open; Escape reaches the window, which cancels the edit.
        m_grid->CancelEdit();
    }
    QTRY_VERIFY(!combo->isVisible());
    QCOMPARE(m_window->focusWidget(), m_grid);
    // Closing the list without a choice commits nothing, so no notification is sent.
    QCOMPARE(m_window->notifications, 0);
}

void TestParameterGrid::dropDownCommit_data() {
    QTest::addColumn<int>("downs");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("messages");
    QTest::newRow("second entry") << 1 << 5 << 0;
    QTest::newRow("value below the limit is refused") << 2 << 3 << 1;
}

void TestParameterGrid::dropDownCommit() {
    QFETCH(int, downs);
    QFETCH(int, word);
    QFETCH(int, messages);
    m_grid->SelectRow(RowOf(Row::Range));
    // Space opens the drop-down on the selected row.
    QTest::keyClick(m_grid, Qt::Key_Space);
    CEditComboBox* combo = m_grid->EditHost().DropDown();
    QTRY_VERIFY(combo->view()->isVisible());
    for (int i = 0; i < downs; ++i) {
        QTest::keyClick(combo->view(), Qt::Key_Down);
    }
    QTest::keyClick(combo->view(), Qt::Key_Return);
    // QTRY because the commit may arrive only after the popup list has closed.
    QTRY_COMPARE(m_window->notifications, 1);
    // One Down stores 5 in register 21 with no message; two Downs pick an entry that is refused
    // with one message, and the register is expected to read 3.
    QCOMPARE(int(m_card->GetRegister(21)), word);
    QCOMPARE(m_env->messages.size(), messages);
    QVERIFY(!combo->isVisible());
}

void TestParameterGrid::popupMenuChoiceIsCommitted_data() {
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<int>("word");
    QTest::newRow("entry of a sub-menu") << QStringList{"Circuit A", "Current"} << 53185;
    QTest::newRow("top-level entry") << QStringList{"Frequency"} << 40;
    QTest::newRow("command kept to 16 bits") << QStringList{"Circuit A", "Wide"} << 0xABCD;
}

void TestParameterGrid::popupMenuChoiceIsCommitted() {
    QFETCH(QStringList, path);
    QFETCH(int, word);
    // Register 34 starts at 1, so the checked word can only come from the chosen entry; 0xABCD
    // checks that the command is kept to 16 bits.
    m_card->SetRegister(34, 1);
    // The choice is armed before BeginEdit because the checks right after BeginEdit expect the
    // chosen value already committed when it returns.
    ChooseFromPopupSoon(path);
    m_grid->BeginEdit(RowOf(Row::Meas));
    QCOMPARE(int(m_card->GetRegister(34)), word);
    QCOMPARE(m_window->notifications, 1);
    // The menu took the place of the drop-down list.
    QVERIFY(!m_grid->EditHost().DropDown()->isVisible());
}

// Chooses the first entry of the popup that opens next, following the first sub-menus, and
// records the command of the entry.
void ChooseFirstEntry(std::shared_ptr<int> command, int tries = 300) {
    // Polls every 10 ms, 300 times by default (about 3 s), until a visible menu is the active
    // popup; when the tries run out nothing is chosen.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) {
        if (tries > 0) {
            QTimer::singleShot(10, [command, tries] { ChooseFirstEntry(command, tries - 1); });
        }
        return;
    }
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            continue;
        }
        menu->setActiveAction(action);
        // For a sub-menu, Right opens it and polling starts again with the same tries count to
        // find the sub-menu once it is active.
        if (action->menu() != nullptr) {
            QTest::keyClick(menu, Qt::Key_Right);
            QTimer::singleShot(10, [command, tries] { ChooseFirstEntry(command, tries); });
        } else {
            *command = action->data().toInt();
            QTest::keyClick(menu, Qt::Key_Return);
        }
        return;
    }
}

void TestParameterGrid::powerMeterMeasurementMenu() {
    // The power meter's own measurement menu, with its sub-menus, in place of a drop-down list.
    const CardRef meter = CIOCardType().CreateByCode(88);
    m_grid->ShowCard(meter);
    int row = -1;
    for (int r = 0; r < m_grid->RowCount() && row < 0; ++r) {
        MenuNode menu;
        // The first row whose popup menu has sub-entries is used.
        if (meter->GetPopupMenu(m_grid->DescriptorOfRow(r), menu) && !menu.children.empty()) {
            row = r;
        }
    }
    QVERIFY(row >= 0);
    const int k = m_grid->DescriptorOfRow(row);
    // -1 marks that nothing was chosen, so the check after BeginEdit proves a menu entry was
    // really picked.
    auto command = std::make_shared<int>(-1);
    // Scheduled before BeginEdit for the same reason as ChooseFromPopupSoon above.
    QTimer::singleShot(10, [command] { ChooseFirstEntry(command); });
    m_grid->BeginEdit(row);
    QVERIFY(*command >= 0);
    QCOMPARE(int(meter->GetValue(k)), *command);
    QCOMPARE(m_window->notifications, 1);
}

void TestParameterGrid::bitEditorCommit() {
    // 0x5 sets bits 0 and 2; clicking box 1 makes 0x7, shown as "on,on,on,off" with bit 0 first.
    m_card->SetValue(Row::Out4, 0x5);
    m_grid->Refresh(false);
    const int row = RowOf(Row::Out4);
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->ValueCell(row).center());
    CEditBits* editor = m_grid->EditHost().BitEditor(4);
    QVERIFY(editor->isVisible());
    // The bit editor opens at the top-left corner of the value cell.
    QCOMPARE(editor->pos(), m_grid->ValueCell(row).topLeft());
    QVERIFY(editor->Box(0)->isChecked() && editor->Box(2)->isChecked() && !editor->Box(1)->isChecked());
    QTest::mouseClick(editor->Box(1), Qt::LeftButton);
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    QCOMPARE(m_card->GetValue(Row::Out4), 0x7u);
    QCOMPARE(m_grid->RowItem(row)->text(CParameterListCtrl::ValueColumn), QStringLiteral("on,on,on,off"));
    QCOMPARE(m_window->notifications, 1);
    QVERIFY(m_grid->hasFocus());
}

void TestParameterGrid::bitEditorClosesWhenAnotherRowIsClicked() {
    const int row = RowOf(Row::Out8);
    m_grid->BeginEdit(row);
    CEditBits* editor = m_grid->EditHost().BitEditor(8);
    QVERIFY(editor->isVisible());
    // A box is toggled but never confirmed, so the stored value must stay 0.
    QTest::mouseClick(editor->Box(0), Qt::LeftButton);
    // A click on the name of another row: the editor goes within its watch interval, silently.
    const QRect other = m_grid->visualItemRect(m_grid->RowItem(RowOf(Row::Dipsw)));
    // The click is 5 pixels inside the other row, on its name rather than its value.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, QPoint(other.left() + 5, other.center().y()));
    // The 300 ms timeout bounds how long the watch interval may take to close the editor.
    QTRY_VERIFY_WITH_TIMEOUT(!editor->isVisible(), 300);
    QCOMPARE(m_card->GetValue(Row::Out8), 0u);
    QCOMPARE(m_window->notifications, 0);
}

void TestParameterGrid::bitEditorEscapeChangesNothing() {
    m_grid->BeginEdit(RowOf(Row::Out16));
    CEditBits* editor = m_grid->EditHost().BitEditor(16);
    QTest::mouseClick(editor->Box(3), Qt::LeftButton);
    // Escape goes to the focused widget, which lies inside the bit editor.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QVERIFY(m_grid->hasFocus());
    QCOMPARE(m_card->GetValue(Row::Out16), 0u);
    QCOMPARE(m_window->notifications, 0);
}

void TestParameterGrid::refreshRewritesOnlyChangedCells() {
    // The dataChanged arguments are top-left index, bottom-right index and roles; an empty role
    // list means every role, so it counts as a text change.
    QSignalSpy changes(m_grid->model(), &QAbstractItemModel::dataChanged);
    m_grid->SelectRow(RowOf(Row::Gain));
    m_grid->BeginEdit(-1, QLatin1Char('9'));
    QTest::keyClick(m_grid->EditHost().TextBox(), Qt::Key_Return);
    int textChanges = 0;
    for (const QList<QVariant>& change : changes) {
        const QList<int> roles = change.at(2).value<QList<int>>();
        if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) {
            ++textChanges;
            QCOMPARE(change.at(0).toModelIndex().column(), int(CParameterListCtrl::ValueColumn));
            QCOMPARE(
                change.at(0).toModelIndex().row(),
                m_grid->RowItem(RowOf(Row::Gain))->parent()->indexOfChild(m_grid->RowItem(RowOf(Row::Gain))));
        }
    }
    // Committing one value must rewrite the display text of that single cell and nothing else.
    QCOMPARE(textChanges, 1);
}

void TestParameterGrid::showCardClosesOpenEditors() {
    m_grid->BeginEdit(RowOf(Row::Out32));
    QVERIFY(m_grid->EditHost().BitEditor(32)->isVisible());
    auto other = std::make_shared<GridTestCard>();
    m_grid->ShowCard(other);
    QCOMPARE(OpenEditor(), nullptr);
    QVERIFY(m_grid->hasFocus());
    // The previous card may go: the grid holds the one it shows.
    m_card.reset();
    // The grid still holds the new card after the fixture drops its reference to the old one;
    // cleanup's later reset of m_card then has nothing left to release.
    QCOMPARE(m_grid->GetCard().get(), other.get());
}

void TestParameterGrid::monitorModeClicksAndSpin() {
    m_grid->SetMonitorMode(true);
    m_grid->ShowCard(m_card);
    const int adjust = RowOf(Row::Adjust);
    const int live = RowOf(Row::Live);
    // A single click opens nothing; a double click opens the editor.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, m_grid->ValueCell(adjust).center());
    QCOMPARE(OpenEditor(), nullptr);
    QVERIFY(m_grid->Spin()->isVisible());
    const QRect rowRect = m_grid->visualItemRect(m_grid->RowItem(adjust));
    // The spin sits at the right end of the row: for a row whose right edge is 599 and a SpinWidth
    // of 30, it starts at x 570.
    QCOMPARE(m_grid->Spin()->geometry(),
             QRect(rowRect.right() + 1 - CParameterListCtrl::SpinWidth, rowRect.top(),
                   CParameterListCtrl::SpinWidth, rowRect.height()));
    // The arrow keys press the halves of the spin: one step each, clamped at the limits.
    QTest::keyClick(m_grid, Qt::Key_Left);
    // Adjust is expected to start at 5. From 4, eight steps right would reach 12, so reading 10
    // shows the clamp at the upper limit.
    QCOMPARE(m_card->GetValue(Row::Adjust), 4u);
    for (int i = 0; i < 8; ++i) {
        QTest::keyClick(m_grid, Qt::Key_Right);
    }
    QCOMPARE(m_card->GetValue(Row::Adjust), 10u);
    QCOMPARE(m_grid->RowItem(adjust)->text(CParameterListCtrl::ValueColumn), QStringLiteral("10"));
    // Clicking the spin's left half steps down like Left and leaves the focus on the grid.
    QTest::mouseClick(m_grid->Spin()->LeftHalf(), Qt::LeftButton);
    QCOMPARE(m_card->GetValue(Row::Adjust), 9u);
    QVERIFY(m_grid->hasFocus());
    // A row without live adjustment has no spin.
    m_grid->SelectRow(live);
    QVERIFY(!m_grid->Spin()->isVisible());
    DoubleClick(m_grid->viewport(), m_grid->ValueCell(live).center());
    QCOMPARE(OpenEditor(), m_grid->EditHost().TextBox());
    // Moving the focus away hides the spin.
    m_window->elsewhere->setFocus();
    QVERIFY(!m_grid->Spin()->isVisible());
}

// The monitor refreshes its grid every cycle: the spin stays hidden while the focus is elsewhere,
// and comes back with the focus.
void TestParameterGrid::spinOnlyWhileTheGridHasTheFocus() {
    m_grid->SetMonitorMode(true);
    m_grid->ShowCard(m_card);
    m_grid->SelectRow(RowOf(Row::Adjust));
    QVERIFY(m_grid->Spin()->isVisible());
    m_window->elsewhere->setFocus();
    QVERIFY(!m_grid->Spin()->isVisible());
    for (const bool rebuild : {false, true}) {
        m_grid->Refresh(rebuild);
        // Neither a plain refresh nor a rebuild may bring the spin back while the grid lacks the
        // focus.
        QVERIFY(!m_grid->Spin()->isVisible());
    }
    // A row selected while the focus is elsewhere gets its spin once the grid has the focus.
    m_grid->SelectRow(RowOf(Row::Live));
    m_grid->SelectRow(RowOf(Row::Adjust));
    QVERIFY(!m_grid->Spin()->isVisible());
    m_grid->setFocus();
    QVERIFY(m_grid->Spin()->isVisible());
}

void TestParameterGrid::shade_data() {
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QColor>("shaded");
    // The expected colours fit a channel sum of 384 or more counting as light and each channel
    // being scaled by 1−factor, or 1+factor when dark, then truncated and capped at 255. For
    // example, 255 × 0.9 = 229.5 gives 229, 250 × 1.05 = 262.5 is capped to 255, and 128 × 0.9
    // gives 115.
    QTest::newRow("light colours get darker") << QColor(255, 255, 255) << 0.1 << QColor(229, 229, 229);
    QTest::newRow("dark colours get lighter") << QColor(100, 0, 250) << 0.05 << QColor(105, 0, 255);
    QTest::newRow("sum 384 counts as light") << QColor(128, 128, 128) << 0.1 << QColor(115, 115, 115);
    QTest::newRow("lighter is limited at 255") << QColor(250, 10, 10) << 0.1 << QColor(255, 11, 11);
}

void TestParameterGrid::shade() {
    QFETCH(QColor, colour);
    QFETCH(double, factor);
    QFETCH(QColor, shaded);
    QCOMPARE(CParameterListCtrl::Shade(colour, factor), shaded);
}

QTEST_MAIN(TestParameterGrid)
#include "tst_parametergrid.moc"
