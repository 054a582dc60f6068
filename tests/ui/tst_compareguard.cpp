// Compare with the node against a simulated node on a real pseudo-terminal, and the question that
// guards changed work when the window closes, another file is opened or an upload replaces the
// configuration.
#include "DeviceTestEnvironment.h"
#include "cardmodel/CConfigurationDiff.h"
#include "transfer/TransferFixture.h"
#include "ui/CParameterListCtrl.h"
#include "ui/CSlotList.h"
#include "ui/CSystemPortListSource.h"
#include "ui/SETDlg.h"

#include <QLabel>
#include <QTest>

using namespace transfertest;

namespace {

int FindKey(const CCardInterface& card, const char* key) {
    for (int k = 0; k < card.GetDescriptorCount(); ++k) {
        if (card.GetDescriptor(k).IsValueRow() &&
            QLatin1String(card.GetDescriptor(k).key) == QLatin1String(key)) {
            return k;
        }
    }
    return -1;
}

// The main window on the simulated nodes of the test, with the file to open supplied by the test.
class GuardDialog : public SETDlg {
public:
    GuardDialog()
        : SETDlg(std::make_unique<CSystemPortListSource>(DeviceTestEnvironment::SimulatorPorts())) {}
    QString openPath;
    int openDialogs = 0;

protected:
    QString ChooseOpenFile() override {
        ++openDialogs;
        return openPath;
    }
};

} // namespace

class TestCompareGuard : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_env.SetUp()); }
    void init() { m_env.Reset(); }
    void cleanup() { m_env.TearDown(); }
    void compareMarksWhereTheNodeDiffers();
    void unsavedChangesGuard_data();
    void unsavedChangesGuard();

private:
    DeviceTestEnvironment m_env;
};

void TestCompareGuard::compareMarksWhereTheNodeDiffers() {
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    // The node carries another discrete output card in slot 3 and another bias in slot 24.
    CCardSlot node = SampleConfiguration();
    node.SetCard(SlotOrder::IndexOf(3), CIOCardType().CreateByCode(7));
    const int bias = FindKey(*node.GetCard(24), "bias");
    QVERIFY(bias >= 0);
    node.GetCard(24)->SetValueText(bias, QStringLiteral("12.34"));
    Serve(simulated, node);

    GuardDialog dialog;
    dialog.Slots() = SampleConfiguration();
    dialog.RefreshSlots();
    const std::map<int, CardRef> before = dialog.Slots().Cards();
    const QString biasBefore = dialog.Slots().GetCard(24)->GetValueTextWithUnit(bias);
    dialog.OnCompare();
    QCOMPARE(m_env.messages.size(), 0);

    // Exactly the two differences, and the configuration is as it was.
    const CConfigurationDiff* diff = dialog.Comparison();
    QVERIFY(diff != nullptr);
    QCOMPARE(diff->Differences().size(), size_t(2));
    QVERIFY(diff->IsCardDifferent(SlotOrder::IndexOf(3)));
    QVERIFY(diff->Find(SlotOrder::IndexOf(24), bias) != nullptr);
    QCOMPARE(dialog.Slots().Cards(), before);
    QVERIFY(!dialog.IsModified());
    // The firmware versions the node reported are known now (the report names them).
    QVERIFY(dialog.Slots().GetCard(24)->GetVersionText().startsWith(QLatin1String("Ver.")));
    QCOMPARE(dialog.Slots().GetCard(63)->GetVersionText(),
             dialog.ComparedNode()->GetCard(63)->GetVersionText());
    for (int row = 0; row < SlotOrder::Count; ++row) {
        const bool marked = row == SlotOrder::IndexOf(3) || row == SlotOrder::IndexOf(24);
        QVERIFY2(dialog.SlotList()->IsMarked(row) == marked, qPrintable(QString::number(row)));
    }
    QVERIFY(dialog.CompareSummary()->isVisible() || !dialog.isVisible());
    QCOMPARE(dialog.CompareSummary()->text(),
             DeviceTestEnvironment::Text(QStringLiteral("compare.summary"), {2LL, 1LL, 33LL}));

    // The grid marks the one row and shows the node's value beside the file's.
    dialog.SlotList()->SelectRow(SlotOrder::IndexOf(24));
    CParameterListCtrl* grid = dialog.Grid();
    QVERIFY(grid->IsComparing());
    int marked = 0;
    for (int row = 0; row < grid->RowCount(); ++row) {
        if (grid->DescriptorOfRow(row) == bias) {
            QVERIFY(grid->IsDifferent(row));
            QVERIFY(
                grid->RowItem(row)->text(CParameterListCtrl::NodeColumn).startsWith(QLatin1String("12.34")));
            QCOMPARE(grid->RowItem(row)->text(CParameterListCtrl::ValueColumn), biasBefore);
        }
        marked += grid->IsDifferent(row) ? 1 : 0;
    }
    QCOMPARE(marked, 1);

    // An edit that makes the row match clears its marks at once.
    dialog.Slots().GetCard(24)->SetValueText(bias, QStringLiteral("12.34"));
    dialog.Update(grid);
    QCOMPARE(dialog.Comparison()->Differences().size(), size_t(1));
    QVERIFY(!dialog.SlotList()->IsMarked(SlotOrder::IndexOf(24)));
    QVERIFY(dialog.SlotList()->IsMarked(SlotOrder::IndexOf(3)));
    QCOMPARE(grid->IsDifferent(0), false);
    QVERIFY(dialog.IsModified());

    // Opening a file ends the compare view.
    const QString file = m_env.Path(QStringLiteral("compared.set"));
    QVERIFY(dialog.SaveFile(file));
    QVERIFY(dialog.OpenFile(file));
    QVERIFY(dialog.Comparison() == nullptr);
    QVERIFY(!grid->IsComparing());
    QVERIFY(!dialog.SlotList()->IsMarked(SlotOrder::IndexOf(3)));
}

void TestCompareGuard::unsavedChangesGuard_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("answer");
    for (const char* action : {"close", "open", "upload"}) {
        QTest::addRow("%s, save", action) << action << int(CMessageBox::SaveChoice::Save);
        QTest::addRow("%s, discard", action) << action << int(CMessageBox::SaveChoice::Discard);
        QTest::addRow("%s, cancel", action) << action << int(CMessageBox::SaveChoice::Cancel);
    }
}

void TestCompareGuard::unsavedChangesGuard() {
    QFETCH(QString, action);
    QFETCH(int, answer);
    const auto choice = static_cast<CMessageBox::SaveChoice>(answer);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    Serve(simulated, SampleConfiguration());

    // The file in use holds an empty node; another file holds a card in slot 0.
    const QString inUse = m_env.Path(QStringLiteral("in-use.set"));
    const QString other = m_env.Path(QStringLiteral("other.set"));
    CCardSlot otherNode;
    otherNode.Reset();
    otherNode.SetCard(SlotOrder::IndexOf(0), CIOCardType().CreateByCode(1));
    otherNode.Save(other);
    GuardDialog dialog;
    dialog.openPath = other;
    QVERIFY(dialog.SaveFile(inUse));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Nothing changed: nothing is asked.
    QVERIFY(dialog.MaySetAside());
    QCOMPARE(m_env.saveQuestions.size(), 0);

    // A change: a card in slot 5, and the title carries the mark.
    dialog.Slots().SetCard(SlotOrder::IndexOf(5), CIOCardType().CreateByCode(5));
    dialog.SetModified(true);
    QVERIFY(dialog.isWindowModified());
    m_env.saveAnswer = choice;

    bool proceeded = false;
    if (action == QLatin1String("close")) {
        proceeded = dialog.close();
        QCOMPARE(dialog.isVisible(), !proceeded);
    } else if (action == QLatin1String("open")) {
        dialog.OnOpenFile();
        proceeded = dialog.GetFilePath() == QFileInfo(other).absoluteFilePath();
        // The file dialog comes only after the question allows it.
        QCOMPARE(dialog.openDialogs, proceeded ? 1 : 0);
    } else {
        dialog.OnUpload();
        proceeded = dialog.Slots().GetCard(0)->GetTypeCode() == 56;
        // Read from the node: a change until saved, also after the old change was saved.
        QVERIFY(dialog.IsModified());
        // An upload tells the firmware versions too.
        QCOMPARE(dialog.Slots().GetCard(0)->GetVersionText().startsWith(QLatin1String("Ver.")), proceeded);
    }
    QCOMPARE(m_env.saveQuestions.size(), 1);
    QVERIFY(m_env.saveQuestions.front().contains(QStringLiteral("in-use.set")));
    QCOMPARE(proceeded, choice != CMessageBox::SaveChoice::Cancel);
    QCOMPARE(m_env.messages.size(), 0);
    // Save writes the change to the file in use before going on; the others leave the file alone.
    CCardSlot saved;
    saved.Load(inUse);
    QCOMPARE(saved.GetCard(5)->GetTypeCode(), choice == CMessageBox::SaveChoice::Save ? 5 : 0);
    if (choice == CMessageBox::SaveChoice::Cancel) {
        QVERIFY(dialog.IsModified());
        QCOMPARE(dialog.Slots().GetCard(5)->GetTypeCode(), 5);
    }
}

QTEST_MAIN(TestCompareGuard)
#include "tst_compareguard.moc"
