/*
 * Tests the in-place value editors that CParEdit hosts: the text box, the drop-down, the bit
 * editors of 4 to 32 points, the slot set editor and menu commands. Owner is a window that builds
 * the host, attaches itself as its observer and appends one GetResult to results for each
 * notification. Each test drives an editor by mouse or keyboard, then checks how many results
 * arrived and their kind, text, value and move. The elsewhere line edit is where focus is sent to
 * test an editor losing focus. init builds a fresh environment and owner for every test, after
 * loading the English language file.
 */
#include "UiTestEnvironment.h"
#include "cardmodel/MenuNode.h"
#include "ui/CParEdit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// The owner of the editor host: records every result the host reports.
class Owner : public QWidget, public CObserver {
public:
    // The host is created before the owner attaches, and Update accepts only notifications whose
    // subject is this host.
    Owner() {
        resize(500, 400);
        host.Create(this);
        host.Attach(this);
        elsewhere = new QLineEdit(this);
        // Placed near the bottom of the 400 px window, away from editors opened at 10,10, so a
        // focus change to it is a move out of the editor.
        elsewhere->setGeometry(0, 370, 100, 24);
    }
    // One notification adds one entry, so results.size() is the number of reports the host made.
    void Update(CObservable* subject) override {
        if (subject == &host) {
            results.push_back(host.GetResult());
        }
    }
    CParEdit host;
    QLineEdit* elsewhere;
    std::vector<CParEdit::Result> results;
};

} // namespace

class TestValueEditors : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void textBoxEndings_data();
    void textBoxEndings();
    void textBoxLosingFocusCancels();
    void dropDownChoiceIsReported();
    void dropDownDismissedCancels();
    void dropDownClosedByClickElsewhere();
    void bitEditorReportsTickedBoxes_data();
    void bitEditorReportsTickedBoxes();
    void bitEditorKeyboard();
    void bitEditorEscapeCancels();
    void bitEditorClosesSilentlyWhenFocusLeaves();
    void slotSetEditorBoxes_data();
    void slotSetEditorBoxes();
    void menuCommandIsReportedInSixteenBits();

private:
    void Open(QWidget* editor);
    std::unique_ptr<UiTestEnvironment> m_env;
    std::unique_ptr<Owner> m_owner;
};

void TestValueEditors::init() {
    m_env = std::make_unique<UiTestEnvironment>();
    // The language file is loaded before the owner and its editors are built.
    UiTestEnvironment::LoadLanguage(QStringLiteral("UiTestEnglish.lng"));
    m_owner = std::make_unique<Owner>();
    m_owner->show();
    // Key clicks and focus changes need an active window; without it the later focus checks would
    // fail.
    QVERIFY(QTest::qWaitForWindowActive(m_owner.get()));
}

void TestValueEditors::cleanup() {
    // Destroyed in the reverse of the order they were created in.
    m_owner.reset();
    m_env.reset();
}

// Every test opens its editor this way: at 10,10, shown, then focused.
void TestValueEditors::Open(QWidget* editor) {
    editor->move(10, 10);
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

void TestValueEditors::textBoxEndings_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("move");
    // The move reported for each key: 0 for either Enter, 1 for Down, 2 for Up.
    QTest::newRow("Enter stays") << int(Qt::Key_Return) << 0;
    QTest::newRow("keypad Enter stays") << int(Qt::Key_Enter) << 0;
    QTest::newRow("Down goes to the next row") << int(Qt::Key_Down) << 1;
    QTest::newRow("Up goes to the previous row") << int(Qt::Key_Up) << 2;
}

void TestValueEditors::textBoxEndings() {
    QFETCH(int, key);
    QFETCH(int, move);
    CEditText* box = m_owner->host.TextBox();
    box->setText(QStringLiteral("old"));
    Open(box);
    // Selecting everything first makes the typed text replace "old".
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("12.5"));
    QTest::keyClick(box, Qt::Key(key));
    QCOMPARE(m_owner->results.size(), size_t{1});
    const CParEdit::Result& result = m_owner->results.front();
    QCOMPARE(result.result, int(CParEdit::TextAccepted));
    QCOMPARE(result.text, QStringLiteral("12.5"));
    QCOMPARE(result.move, move);
    // The keys end the edit; they do not reach the edit control.
    QCOMPARE(box->text(), QStringLiteral("12.5"));
    QVERIFY(box->isVisible());
}

void TestValueEditors::textBoxLosingFocusCancels() {
    CEditText* box = m_owner->host.TextBox();
    Open(box);
    QTest::keyClicks(box, QStringLiteral("7"));
    m_owner->elsewhere->setFocus(Qt::MouseFocusReason);
    // Losing focus hides the box and reports Cancelled with move 0; the typed "7" is not reported.
    QVERIFY(!box->isVisible());
    QCOMPARE(m_owner->results.size(), size_t{1});
    QCOMPARE(m_owner->results.front().result, int(CParEdit::Cancelled));
    QCOMPARE(m_owner->results.front().move, 0);
}

void TestValueEditors::dropDownChoiceIsReported() {
    CEditComboBox* combo = m_owner->host.DropDown();
    // Each item carries data (3 and 5); the report gives the chosen item's data, not its row. Down
    // from row 0 picks "0 to 10 V", so 5 is reported.
    combo->addItem(QStringLiteral("4 to 20 mA"), 3);
    combo->addItem(QStringLiteral("0 to 10 V"), 5);
    combo->setCurrentIndex(0);
    Open(combo);
    combo->showPopup();
    // The popup opens asynchronously, so visibility is awaited instead of checked at once.
    QTRY_VERIFY(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Down);
    QTest::keyClick(combo->view(), Qt::Key_Return);
    QTRY_COMPARE(m_owner->results.size(), size_t{1});
    QCOMPARE(m_owner->results.front().result, int(CParEdit::ValueAccepted));
    QCOMPARE(m_owner->results.front().value, 5);
    QVERIFY(!combo->isVisible());
    // Nothing further arrives once the list has closed.
    QTest::qWait(20);
    QCOMPARE(m_owner->results.size(), size_t{1});
}

void TestValueEditors::dropDownDismissedCancels() {
    CEditComboBox* combo = m_owner->host.DropDown();
    combo->addItem(QStringLiteral("only"), 9);
    Open(combo);
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    QTest::keyClick(combo->view(), Qt::Key_Escape);
    QTRY_COMPARE(m_owner->results.size(), size_t{1});
    QCOMPARE(m_owner->results.front().result, int(CParEdit::Cancelled));
    QVERIFY(!combo->isVisible());
}

void TestValueEditors::dropDownClosedByClickElsewhere() {
    CEditComboBox* combo = m_owner->host.DropDown();
    combo->addItem(QStringLiteral("first"), 1);
    combo->addItem(QStringLiteral("second"), 2);
    Open(combo);
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    // A click outside the open list closes it without a choice.
    QWidget* list = combo->view()->window();
    // The click lands 50 px beyond the popup's bottom-right corner, outside its area.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(list->width() + 50, list->height() + 50));
    QTRY_VERIFY(!combo->view()->isVisible());
    QTRY_COMPARE(m_owner->results.size(), size_t{1});
    QCOMPARE(m_owner->results.front().result, int(CParEdit::Cancelled));
    QVERIFY(!combo->isVisible());
}

void TestValueEditors::bitEditorReportsTickedBoxes_data() {
    QTest::addColumn<int>("points");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("toggle");
    QTest::addColumn<uint>("reported");
    QTest::newRow("4 points, unchanged") << 4 << 0x0005u << -1 << 0x0005u;
    // With 4 points only bits 0 to 3 count: 0xFFF5 is reported as 0x5.
    QTest::newRow("4 points, bits above the points dropped") << 4 << 0xFFF5u << -1 << 0x0005u;
    QTest::newRow("4 points, last box ticked") << 4 << 0x0000u << 3 << 0x0008u;
    QTest::newRow("8 points, box cleared") << 8 << 0x00FFu << 0 << 0x00FEu;
    // Clicking box 15 sets bit 15 next to the existing bit 0: 0x0001 becomes 0x8001.
    QTest::newRow("16 points, top box") << 16 << 0x0001u << 15 << 0x8001u;
    // Box 31 is the top bit of a 32-bit value, so the columns are unsigned.
    QTest::newRow("32 points, top box") << 32 << 0x00000000u << 31 << 0x80000000u;
    QTest::newRow("32 points, all set") << 32 << 0xFFFFFFFFu << -1 << 0xFFFFFFFFu;
}

void TestValueEditors::bitEditorReportsTickedBoxes() {
    QFETCH(int, points);
    QFETCH(uint, value);
    QFETCH(int, toggle);
    QFETCH(uint, reported);
    CEditBits* editor = m_owner->host.BitEditor(points);
    QVERIFY(editor != nullptr);
    editor->SetValue(value);
    Open(editor);
    for (int bit = 0; bit < points; ++bit) {
        // Each box is ticked exactly when its bit is set; for 0xFFF5 with 4 points the boxes read
        // ticked, clear, ticked, clear.
        QCOMPARE(editor->Box(bit)->isChecked(), ((value >> bit) & 1u) != 0);
    }
    QVERIFY(editor->Box(0)->hasFocus());
    // The editor is watching while it is open, and stops once it closes, as checked after OK.
    QVERIFY(editor->IsWatching());
    if (toggle >= 0) {
        QTest::mouseClick(editor->Box(toggle), Qt::LeftButton);
    }
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    QVERIFY(!editor->isVisible());
    QVERIFY(!editor->IsWatching());
    QCOMPARE(m_owner->results.size(), size_t{1});
    QCOMPARE(m_owner->results.front().result, int(CParEdit::ValueAccepted));
    QCOMPARE(static_cast<uint>(m_owner->results.front().value), reported);
}

void TestValueEditors::bitEditorKeyboard() {
    CEditBits* editor = m_owner->host.BitEditor(8);
    editor->SetValue(0);
    Open(editor);
    // Space ticks the box with the focus, the arrows move between boxes, Tab stays inside.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QVERIFY(editor->Box(2)->hasFocus());
    // From box 2, five Tabs reach box 7 and the sixth reaches OK, so OK follows the last box in
    // the tab order.
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QVERIFY(editor->OkButton()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(editor->Box(0)->hasFocus());
    // Return on a box accepts the value just as OK does, reporting 0x05.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(m_owner->results.size(), size_t{1});
    QCOMPARE(m_owner->results.front().value, 0x05);
}

void TestValueEditors::bitEditorEscapeCancels() {
    CEditBits* editor = m_owner->host.BitEditor(16);
    editor->SetValue(0x1234);
    Open(editor);
    QTest::mouseClick(editor->Box(0), Qt::LeftButton);
    // Box 0 was toggled, but Escape reports Cancelled with no new value.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!editor->isVisible());
    QVERIFY(!editor->IsWatching());
    QCOMPARE(m_owner->results.size(), size_t{1});
    QCOMPARE(m_owner->results.front().result, int(CParEdit::Cancelled));
}

void TestValueEditors::bitEditorClosesSilentlyWhenFocusLeaves() {
    CEditBits* editor = m_owner->host.BitEditor(4);
    editor->SetValue(0x3);
    Open(editor);
    m_owner->elsewhere->setFocus(Qt::MouseFocusReason);
    // The editor does not close at the moment focus leaves; it closes within 300 ms and, unlike
    // the text box, reports nothing.
    QVERIFY(editor->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!editor->isVisible(), 300);
    QVERIFY(!editor->IsWatching());
    QCOMPARE(m_owner->results.size(), size_t{0});
}

void TestValueEditors::slotSetEditorBoxes_data() {
    QTest::addColumn<uint>("value");
    QTest::addColumn<uint>("mask");
    QTest::addColumn<int>("focusBox");
    QTest::addColumn<uint>("enabled");
    QTest::newRow("mask -1: every slot usable, focus on slot 0")
        << 0x00000006u << 0xFFFFFFFFu << 0 << 0xFFFFFFFFu;
    // Focus goes to the lowest slot in the mask, slot 8, and not to slot 0, which is usable only
    // because it is ticked.
    QTest::newRow("set slots outside the mask stay usable") << 0x80000001u << 0x0000FF00u << 8 << 0x8000FF01u;
    // With an empty mask, focus goes to the lowest usable slot; here that is slot 4, the only
    // ticked one.
    QTest::newRow("empty mask: focus on the first usable box") << 0x00000010u << 0u << 4 << 0x00000010u;
}

void TestValueEditors::slotSetEditorBoxes() {
    QFETCH(uint, value);
    QFETCH(uint, mask);
    QFETCH(int, focusBox);
    QFETCH(uint, enabled);
    CEditScanMap* editor = m_owner->host.ScanMapEditor();
    editor->SetValue(value);
    editor->SetMask(mask);
    Open(editor);
    for (int slot = 0; slot < 32; ++slot) {
        QCOMPARE(editor->Box(slot)->isChecked(), ((value >> slot) & 1u) != 0);
        QCOMPARE(editor->Box(slot)->isEnabled(), ((enabled >> slot) & 1u) != 0);
    }
    QVERIFY(editor->Box(focusBox)->hasFocus());
    QTest::mouseClick(editor->OkButton(), Qt::LeftButton);
    // Disabled boxes keep their tick and count.
    QCOMPARE(m_owner->results.size(), size_t{1});
    // The reported value includes ticked boxes that are disabled, so OK returns the value
    // unchanged.
    QCOMPARE(static_cast<uint>(m_owner->results.front().value), value);
}

void TestValueEditors::menuCommandIsReportedInSixteenBits() {
    // Only the low 16 bits are reported: 0x1ABCD becomes 0xABCD, with move 0.
    m_owner->host.OnMenuCommand(0x1ABCD);
    QCOMPARE(m_owner->results.size(), size_t{1});
    QCOMPARE(m_owner->results.front().result, int(CParEdit::ValueAccepted));
    QCOMPARE(m_owner->results.front().value, 0xABCD);
    QCOMPARE(m_owner->results.front().move, 0);
}

QTEST_MAIN(TestValueEditors)
#include "tst_valueeditors.moc"
