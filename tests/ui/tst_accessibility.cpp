// The windows of both programs as assistive technology and the keyboard meet them, in each
// shipped language: every control has a name, the lists say what their columns hold, the monitor
// list gives the texts it draws, check boxes act on their state whatever changes it, message boxes
// carry their kind, and the tab order follows the reading order.
#include "WindowsOfBothPrograms.h"
#include "launcher/CTOOLDECKDlg.h"
#include "monitor/CMonitorThread.h"
#include "ui/CCardButton.h"
#include "ui/CEditDO8.h"
#include "ui/CEditText.h"
#include "ui/CParameterListCtrl.h"
#include "ui/CSlotList.h"
#include "ui/SETDlg.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace windowstest;

namespace {

bool IsControl(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
        return true;
    default:
        return false;
    }
}

// The controls of the accessibility tree below a window that are shown and have no name.
QStringList UnnamedControls(QAccessibleInterface* node) {
    QStringList unnamed;
    if (node == nullptr || node->state().invisible) {
        return unnamed;
    }
    const QAccessible::Role role = node->role();
    if (IsControl(role)) {
        if (node->text(QAccessible::Name).trimmed().isEmpty()) {
            QObject* object = node->object();
            unnamed.append(object != nullptr ? QString::fromLatin1(object->metaObject()->className())
                                             : QString::number(role));
        }
        // The cells of lists are their texts; the lists are checked on their own.
        if (role == QAccessible::Table || role == QAccessible::Tree || role == QAccessible::List) {
            return unnamed;
        }
    }
    for (int i = 0; i < node->childCount(); ++i) {
        unnamed += UnnamedControls(node->child(i));
    }
    return unnamed;
}

QStringList UnnamedControls(QWidget* window) {
    return UnnamedControls(QAccessible::queryAccessibleInterface(window));
}

// The widgets Tab visits, from the first, until it comes round again.
QList<QWidget*> TabChain(QWidget* window, QWidget* first) {
    QList<QWidget*> chain;
    QWidget* widget = first;
    do {
        if ((widget->focusPolicy() & Qt::TabFocus) && widget->isVisibleTo(window) && widget->isEnabled() &&
            widget->window() == window && !chain.contains(widget)) {
            chain.append(widget);
        }
        widget = widget->nextInFocusChain();
    } while (widget != first && widget != nullptr);
    return chain;
}

// Presses the toggle action of a control as assistive technology does.
void Toggle(QWidget* control) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible != nullptr && accessible->actionInterface() != nullptr);
    QVERIFY(
        accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
}

// The heading a screen reader announces with a cell of the column: its column header cell.
QString ColumnTitle(QWidget* view, int column) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface* cell = accessible->tableInterface()->cellAt(0, column);
    if (cell == nullptr || cell->tableCellInterface() == nullptr) {
        return {};
    }
    // The header cells come unregistered, made for this call: the caller disposes of them.
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    const QString title = headers.isEmpty() ? QString() : headers.first()->text(QAccessible::Name);
    for (QAccessibleInterface* header : headers) {
        QAccessible::deleteAccessibleInterface(QAccessible::registerAccessibleInterface(header));
    }
    return title;
}

QString CellName(QWidget* view, int row, int column) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
    return cell != nullptr ? cell->text(QAccessible::Name) : QStringLiteral("(no cell)");
}

QString Text(const char* key) {
    return CResourceManager::GetResourceDatabase().GetMessageText(QLatin1String(key));
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_env.SetUp()); }
    void mainWindow_data() { AddLanguageRows(); }
    void mainWindow();
    void allOnOffActsOnItsState_data() { AddLanguageRows(); }
    void allOnOffActsOnItsState();
    void monitorWindow_data() { AddLanguageRows(); }
    void monitorWindow();
    void loopTestBoxActsOnItsState();
    void launcherAndEditors_data() { AddLanguageRows(); }
    void launcherAndEditors();
    void messageBoxesCarryTheirKind_data();
    void messageBoxesCarryTheirKind();

private:
    Environment m_env;
};

void TestAccessibility::mainWindow() {
    QFETCH(QString, language);
    QVERIFY(UseLanguage(false, language));
    SETDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // An analog input in slot 0: its DIP-switch rows are locked while the switches are in force.
    dialog.SlotList()->SelectRow(SlotOrder::IndexOf(0));
    QVERIFY(dialog.PlaceCard(SETDlg::CardCommandBase + 2)); // VX-A102
    QVERIFY(UnnamedControls(&dialog).isEmpty());

    QCOMPARE(dialog.SlotList()->accessibleName(), Text("acc.slotlist"));
    QCOMPARE(dialog.Grid()->accessibleName(), Text("acc.grid"));
    QCOMPARE(ColumnTitle(dialog.SlotList(), 0), Text("cli.colslot"));
    QCOMPARE(ColumnTitle(dialog.SlotList(), 1), Text("cli.colcard"));
    QCOMPARE(ColumnTitle(dialog.Grid(), 0), Text("cli.colparameter"));
    QCOMPARE(ColumnTitle(dialog.Grid(), 1), Text("cli.colvalue"));
    // The card button reads as one line, without the drawn indent and line break.
    const QString cardName =
        QAccessible::queryAccessibleInterface(dialog.CardButton())->text(QAccessible::Name);
    QCOMPARE(cardName, dialog.Grid()->GetCard()->GetCardName().GetLongName());
    QVERIFY(!cardName.startsWith(QLatin1Char(' ')) && !cardName.contains(QLatin1Char('\n')));

    // Each parameter row tells its value; a locked row also why, and which row to change.
    const CParameterListCtrl* grid = dialog.Grid();
    const CardRef card = grid->GetCard();
    int locked = 0;
    for (int row = 0; row < grid->RowCount(); ++row) {
        const int k = grid->DescriptorOfRow(row);
        const QString description = grid->RowItem(row)->data(0, Qt::AccessibleDescriptionRole).toString();
        QVERIFY2(description.contains(card->GetValueTextWithUnit(k)), qPrintable(description));
        if (card->IsLocked(k)) {
            ++locked;
            QVERIFY2(description.contains(Text("lockedrow").section(QLatin1Char('%'), 0, 0)),
                     qPrintable(description));
            QVERIFY(grid->RowItem(row)->toolTip(0).contains(grid->RowItem(row)->text(0)));
        }
    }
    QVERIFY(locked > 0);

    // Reading order: the port and the device commands, the files, the slots, the card, its parameters.
    const QList<QWidget*> expected{dialog.PortBox(),
                                   dialog.Button(SETDlg::UploadId),
                                   dialog.Button(SETDlg::DownloadId),
                                   dialog.Button(SETDlg::MonitorId),
                                   dialog.Button(SETDlg::OpenFileId),
                                   dialog.Button(SETDlg::SaveFileId),
                                   dialog.AllOnOffBox(),
                                   dialog.SlotList(),
                                   dialog.CardButton(),
                                   dialog.Grid()};
    QList<QWidget*> chain = TabChain(&dialog, dialog.PortBox());
    chain.erase(std::remove_if(chain.begin(), chain.end(), [&](QWidget* w) { return !expected.contains(w); }),
                chain.end());
    QCOMPARE(chain, expected);
}

void TestAccessibility::allOnOffActsOnItsState() {
    QFETCH(QString, language);
    QVERIFY(UseLanguage(false, language));
    SETDlg dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    CSlotList* slotList = dialog.SlotList();
    QVERIFY(slotList->GetTransferMask() != 0);
    // Through the accessibility action, as through a click: every row follows the box.
    Toggle(dialog.AllOnOffBox());
    QVERIFY(!dialog.AllOnOffBox()->isChecked());
    QCOMPARE(slotList->GetTransferMask(), TransferMask{0});
    Toggle(dialog.AllOnOffBox());
    for (int row = 0; row < slotList->rowCount(); ++row) {
        QVERIFY(slotList->IsTicked(row));
    }
    // And from the keyboard.
    dialog.AllOnOffBox()->setFocus();
    QTest::keyClick(dialog.AllOnOffBox(), Qt::Key_Space);
    QCOMPARE(slotList->GetTransferMask(), TransferMask{0});
}

void TestAccessibility::monitorWindow() {
    QFETCH(QString, language);
    QVERIFY(UseLanguage(false, language));
    DemoMonitor monitor;
    QVERIFY(monitor.node.ok);
    QVERIFY(monitor.WaitForCycle());
    CMonitorListCtrl* list = monitor.dialog.List();
    list->selectRow(SlotOrder::IndexOf(0));
    QTRY_VERIFY(monitor.dialog.Grid()->isVisible());
    QVERIFY(UnnamedControls(&monitor.dialog).isEmpty());
    QCOMPARE(list->accessibleName(), Text("acc.monitorlist"));
    QCOMPARE(ColumnTitle(list, CMonitorListCtrl::FirstValueColumn),
             CResourceManager::FormatMessageText(QStringLiteral("acc.colvalue"), {1LL}));

    // Every cell gives what the row draws: slot, card and version, values, lamps in words.
    const QString on = Text("acc.on");
    const QString off = Text("acc.off");
    for (int row = 0; row < list->rowCount(); ++row) {
        const CMonitorListCtrl::RowView& view = list->View(row);
        QCOMPARE(CellName(list, row, CMonitorListCtrl::NumberColumn), view.caption);
        const QString type = CellName(list, row, CMonitorListCtrl::TypeColumn);
        QVERIFY(type.contains(view.name) && type.contains(view.version));
        for (int cell = 0; cell < CMonitorListCtrl::ValueColumnCount; ++cell) {
            const auto& unit = view.cells[static_cast<size_t>(cell)];
            const QString name = CellName(list, row, CMonitorListCtrl::FirstValueColumn + cell);
            if (!unit) {
                QVERIFY(name.isEmpty());
            } else if (unit->kind == CMonitorUnit::ValueText) {
                QVERIFY2(name.contains(unit->label) && name.contains(unit->valueText), qPrintable(name));
            } else if (unit->kind == CMonitorUnit::BitLamps) {
                QCOMPARE(name.count(on + QLatin1Char(',')) + name.count(off + QLatin1Char(',')) + 1,
                         unit->bitCount);
            } else if (unit->kind == CMonitorUnit::Lamps) {
                for (const MonitorLamp& lamp : unit->lamps) {
                    QVERIFY2(name.contains(lamp.text + QLatin1Char(' ') + (lamp.on ? on : off)),
                             qPrintable(name));
                }
            }
        }
    }
    // The demo node's cards are all named.
    QVERIFY(CellName(list, SlotOrder::IndexOf(0), CMonitorListCtrl::TypeColumn)
                .startsWith(QStringLiteral("VX-")));
    QVERIFY(!CellName(list, SlotOrder::IndexOf(0), CMonitorListCtrl::FirstValueColumn).isEmpty());

    // Reading order: the list, the grid below it, the loop test box beside the grid.
    QList<QWidget*> chain = TabChain(&monitor.dialog, list);
    const QList<QWidget*> expected{list, monitor.dialog.Grid(), monitor.dialog.LoopTestBox()};
    chain.erase(std::remove_if(chain.begin(), chain.end(), [&](QWidget* w) { return !expected.contains(w); }),
                chain.end());
    QCOMPARE(chain, expected);
}

void TestAccessibility::loopTestBoxActsOnItsState() {
    QVERIFY(UseLanguage(false, QStringLiteral("English.lng")));
    DemoMonitor monitor;
    QVERIFY(monitor.node.ok);
    QVERIFY(monitor.WaitForCycle());
    QCheckBox* box = monitor.dialog.LoopTestBox();
    QTRY_VERIFY(box->isEnabled());
    // Switched through the accessibility action: the adapter's loop test follows, and the box
    // keeps its tick over the next scans.
    Toggle(box);
    QVERIFY(box->isChecked());
    QVERIFY(monitor.dialog.List()->IsLoopTestOn());
    QVERIFY(monitor.dialog.List()->GetWriteLink() != nullptr);
    QVERIFY(monitor.WaitForCycle());
    QTest::qWait(300);
    QVERIFY(box->isChecked());

    // From the keyboard: Space on a cell of bit lamps toggles the lamp under the cursor, Right
    // moves the cursor; Enter on an analog output's value opens its text box.
    CMonitorListCtrl* list = monitor.dialog.List();
    const int discrete = SlotOrder::IndexOf(9); // VX-B514
    auto bits = [list, discrete] {
        return list->View(discrete).cells[0] ? list->View(discrete).cells[0]->bits : -1;
    };
    list->setFocus();
    list->setCurrentIndex(list->model()->index(discrete, CMonitorListCtrl::FirstValueColumn));
    const int before = bits();
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(bits() ^ before, 1);
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(list->GetLampCursor(), 1);
    QTest::keyClick(list, Qt::Key_Space);
    QCOMPARE(bits() ^ before, 3);
    list->setCurrentIndex(list->model()->index(SlotOrder::IndexOf(5), CMonitorListCtrl::FirstValueColumn));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(list->EditHost().TextBox()->isVisible());
    list->CancelEdit();

    Toggle(box);
    QVERIFY(!box->isChecked());
    QVERIFY(!monitor.dialog.List()->IsLoopTestOn());
    QVERIFY(m_env.messages.isEmpty());
}

void TestAccessibility::launcherAndEditors() {
    QFETCH(QString, language);
    {
        QVERIFY(UseLanguage(true, language));
        CTOOLDECKDlg launcher;
        QVERIFY(launcher.Initialize());
        launcher.show();
        QVERIFY(QTest::qWaitForWindowExposed(&launcher));
        QVERIFY(UnnamedControls(&launcher).isEmpty());
        // The tools first, then the tool shown, then the commands, as the window reads.
        QList<QPushButton*> buttons = launcher.findChildren<QPushButton*>();
        QWidget* first = nullptr;
        for (const auto& entry : CTOOLDECKDlg::StandardToolTable()) {
            for (QPushButton* button : buttons) {
                if (first == nullptr && button->isVisible() &&
                    button->property(CResourceDatabase::ControlIdProperty).toInt() == entry.buttonId) {
                    first = button;
                }
            }
        }
        QVERIFY(first != nullptr);
        const QList<QWidget*> chain = TabChain(&launcher, first);
        QList<int> ids;
        for (QWidget* widget : chain) {
            ids.append(widget->property(CResourceDatabase::ControlIdProperty).toInt());
        }
        const QList<int> commands{CTOOLDECKDlg::IdStart, CTOOLDECKDlg::IdFieldbus,
                                  CTOOLDECKDlg::IdPreferences, CTOOLDECKDlg::IdExit};
        QVERIFY2(ids.mid(ids.size() - commands.size()) == commands,
                 qPrintable(QVariant::fromValue(ids).toString()));
        for (int i = 1; i < ids.indexOf(CTOOLDECKDlg::IdStart); ++i) {
            // Tools, arrows and the about entry stand before the commands.
            QVERIFY(!commands.contains(ids.at(i)));
        }
    }
    QVERIFY(UseLanguage(false, language));
    CEditDO8 editor(nullptr);
    editor.show();
    editor.setFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    QTRY_VERIFY(!editor.Box(0)->accessibleName().isEmpty());
    QVERIFY(UnnamedControls(&editor).isEmpty());
}

void TestAccessibility::messageBoxesCarryTheirKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("key");
    QTest::newRow("error") << 0 << "acc.error";
    QTest::newRow("plain") << 1 << "acc.information";
    QTest::newRow("question") << 2 << "acc.question";
    QTest::newRow("warning") << 3 << "acc.warning";
}

void TestAccessibility::messageBoxesCarryTheirKind() {
    QFETCH(int, kind);
    QFETCH(QString, key);
    QVERIFY(UseLanguage(false, QStringLiteral("Japanese.lng")));
    CMessageBox::SetHandler({});
    CMessageBox::SetQuestionHandler({});
    QString name;
    QString description;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box != nullptr);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(box);
        name = accessible->text(QAccessible::Name);
        description = accessible->text(QAccessible::Description);
        box->done(0);
    });
    const QString text = QStringLiteral("message");
    switch (kind) {
    case 0:
        CMessageBox::Error(nullptr, text);
        break;
    case 1:
        CMessageBox::Plain(nullptr, text);
        break;
    default:
        CMessageBox::AskYesNo(nullptr, kind == 2 ? CMessageBox::Icon::Question : CMessageBox::Icon::Warning,
                              text, true);
        break;
    }
    m_env.RecordMessages();
    QVERIFY2(name.startsWith(CResourceManager::GetResourceDatabase().GetMessageText(key)), qPrintable(name));
    QCOMPARE(description, text);
}

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
