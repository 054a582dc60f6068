// The request sequences that only some cards make, as the simulated node records them: the power
// meters' status reads, upload and live write-back with its read-back, the temperature
// controller's reads over its eight units, and the communication card that adds its MAC address.
#include "TransferFixture.h"

#include <QTest>

using namespace transfertest;

namespace {

// Positions of the cards in the node of this test.
// Each of these cards spans eight units.
constexpr int E801Slot = 0;
constexpr int E802Slot = 8;
constexpr int H702Slot = 16;

CCardSlot Node() {
    const CIOCardType io;
    CCardSlot node;
    node.Reset();
    node.SetCard(0, CCOMCardType().CreateByName(QStringLiteral("VX-L50")));
    node.SetCard(SlotOrder::IndexOf(E801Slot), io.CreateByName(QStringLiteral("VX-E801")));
    node.SetCard(SlotOrder::IndexOf(E802Slot), io.CreateByName(QStringLiteral("VX-E802")));
    node.SetCard(SlotOrder::IndexOf(H702Slot), io.CreateByName(QStringLiteral("VX-H702")));
    return node;
}

QString Read(int unit, int reg, int count) {
    return QStringLiteral("ReadMultiple %1 %2 %3").arg(unit).arg(reg).arg(count);
}

// The base status read of a card of eight units.
QStringList BaseStatus(int slot) {
    QStringList reads{Read(slot, 6, 1),   Read(slot, 10, 10), Read(slot, 20, 20),
                      Read(slot, 40, 20), Read(slot, 63, 1),  Read(slot, 90, 1)};
    for (int unit = slot + 1; unit <= slot + 7; ++unit) {
        reads << Read(unit, 10, 10) << Read(unit, 20, 20) << Read(unit, 40, 20);
    }
    return reads;
}

// The base upload of a card of eight units.
QStringList BaseUpload(int slot) {
    QStringList reads{Read(slot, 6, 1), Read(slot, 20, 20), Read(slot, 40, 20), Read(slot, 60, 20)};
    for (int unit = slot + 1; unit <= slot + 7; ++unit) {
        reads << Read(unit, 20, 20) << Read(unit, 40, 20);
    }
    return reads;
}

} // namespace

class TestCardSequences : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(SetUp(m_dir)); }
    void requestSequence_data();
    void requestSequence();

private:
    QTemporaryDir m_dir;
};

void TestCardSequences::requestSequence_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("expected");

    // Its own status read: the first unit without status and live values, the whole second unit.
    QTest::newRow("E801 status") << E801Slot << "status"
                                 << QStringList{Read(0, 20, 20), Read(0, 40, 20), Read(0, 90, 1),
                                                Read(1, 10, 10), Read(1, 20, 20), Read(1, 40, 20),
                                                Read(1, 60, 20), Read(1, 80, 14)};
    // The live values of the second unit, then the base upload.
    QTest::newRow("E801 upload") << E801Slot << "upload"
                                 << QStringList{Read(1, 10, 10)} + BaseUpload(E801Slot);
    // The live write-back of the marked reset word (image word 208: register 8 of the second
    // unit), framed by setting mode, and the reset word read back from the first unit after it.
    QTest::newRow("E801 live write-back")
        << E801Slot << "write-back"
        << QStringList{QStringLiteral("WriteMultiple 0 1 1 0001"), Read(0, 90, 1),
                       QStringLiteral("WriteMultiple 1 8 1 0001"), QStringLiteral("WriteMultiple 0 1 1 0000"),
                       Read(0, 8, 1)};
    QTest::newRow("E802 status") << E802Slot << "status"
                                 << QStringList{Read(E802Slot, 10, 20), Read(E802Slot, 30, 2)} +
                                        BaseStatus(E802Slot);
    // The live values and loop registers of the first unit, then the base status read.
    const QStringList h702Status =
        QStringList{Read(H702Slot, 60, 20), Read(H702Slot, 80, 10)} + BaseStatus(H702Slot);
    // The live values and loop registers of units 1 to 7, then the base upload.
    QStringList h702Upload;
    for (int unit = H702Slot + 1; unit <= H702Slot + 7; ++unit) {
        h702Upload << Read(unit, 10, 10) << Read(unit, 60, 20) << Read(unit, 80, 20);
    }
    h702Upload << BaseUpload(H702Slot);
    QTest::newRow("H702 status, units 1 to 7") << H702Slot << "status" << h702Status;
    QTest::newRow("H702 upload, units 1 to 7") << H702Slot << "upload" << h702Upload;
    // The MAC address in two items, then the version item of every communication card.
    QTest::newRow("L50 status") << int(SlotOrder::CommunicationSlot) << "status"
                                << QStringList{QStringLiteral("ReadItem 63 27"),
                                               QStringLiteral("ReadItem 63 28"),
                                               QStringLiteral("ReadItem 63 90")};
}

void TestCardSequences::requestSequence() {
    QFETCH(int, slot);
    QFETCH(QString, operation);
    QFETCH(QStringList, expected);
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    const CCardSlot node = Node();
    Serve(simulated, node);
    const CardRef card = node.GetCard(slot);
    QVERIFY(card);

    CADPCOMInterface link;
    link.SetSettings(simulated.Settings());
    link.Connect();
    if (operation == QLatin1String("write-back")) {
        // The monitor writes the card it has read, with the reset word chosen in its grid.
        card->ReadStatus(slot, link);
        int reset = -1;
        for (int index = 0; index < card->GetDescriptorCount(); ++index) {
            if (QLatin1String(card->GetDescriptor(index).key) == QLatin1String("reset")) {
                reset = index;
            }
        }
        QVERIFY(reset >= 0);
        card->SetValue(reset, 1);
        simulated->ClearFrames();
        card->Download(slot, link, true);
    } else if (operation == QLatin1String("upload")) {
        card->Upload(slot, link);
    } else {
        card->ReadStatus(slot, link);
    }
    link.Disconnect();
    QCOMPARE(simulated->FrameDescriptions(), expected);
}

QTEST_GUILESS_MAIN(TestCardSequences)
#include "tst_cardsequences.moc"
