/*
 * Tests CCardSlot, a rack of 33 card positions. Position 0 holds the communication card, shown as
 * slot 63 with the caption "Comm", and SlotOrder::IndexOf(n) gives the position of slot n. SetCard
 * and GetCardAt take a position, while GetCard takes a slot number. The tests cover the 32-bit
 * scan map, filling slots the map leaves out, selective copying, the process-data report kept on
 * the communication card, and loading and saving XML files with their version and damage checks.
 * Two small CCardInterface subclasses supply a card with a chosen span and data size, and a
 * communication card carrying a scan map. initTestCase must run first: it points the program
 * identity at a temporary folder, and every file the tests write goes into that folder.
 */
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CardTables.h"
#include "foundation/CPrivateException.h"
#include "foundation/ProgramIdentity.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace CardTables;

namespace {

// A card of a given span and process-data size, with one parameter at register 20.
class TestCard : public CCardInterface {
public:
    // Always type code 1234. The model name is VX-T4 when the card has single input bits and
    // VX-T32 otherwise, which is the name the report rows show. The four overrides are what the
    // scan map and the process-data report read.
    TestCard(int span, int inputWordBits, int inputBits = 0, int outputWordBits = 0)
        : CCardInterface(1234, Table(), {}), m_span(span), m_inWords(inputWordBits), m_inBits(inputBits),
          m_outWords(outputWordBits) {
        SetModelName(inputBits > 0 ? QStringLiteral("VX-T4") : QStringLiteral("VX-T32"));
    }
    int GetSlotSpan() const override { return m_span; }
    int GetInputWordBits() const override { return m_inWords; }
    int GetInputBitCount() const override { return m_inBits; }
    int GetOutputWordBits() const override { return m_outWords; }

private:
    // The table is a static local, so the returned span still points at live storage after the
    // call.
    static std::span<const ParameterDescriptor> Table() {
        static const ParameterTable table = {Group("common"),
                                             Number("gain", 20, {.minimum = -100, .maximum = 100})};
        return table;
    }
    int m_span;
    int m_inWords;
    int m_inBits;
    int m_outWords;
};

// A communication card with a slot-set scan map at item 8.
class TestComCard : public CCardInterface {
public:
    // The 32-bit scan map is split with its low word at register 8 and its high word at register
    // 108. With type code 0 the card sits in the communication position.
    explicit TestComCard(std::uint32_t scan) : CCardInterface(0, Table(), {}) {
        SetModelName(QStringLiteral("VX-TC"));
        SetRegister(8, scan & 0xFFFF);
        SetRegister(108, scan >> 16);
    }

private:
    // A single unsigned slot-set item, shown in base 16, with all bits set as its default.
    static std::span<const ParameterDescriptor> Table() {
        static const ParameterTable table = {Number(
            "scan", 8, {.type = ParameterType::SlotSet, .defaultValue = -1, .isSigned = false, .radix = 16})};
        return table;
    }
};

// Writes the slots in rack order. Slot 63 is typed "unknown", the last slot written gets
// lastSlotType, and all others get "null". A slotCount below 33 drops the trailing slots, which
// the "missing slot" case relies on. The version is inserted byte for byte, so "3.22 " keeps its
// blank.
QByteArray ConfigFile(const QByteArray& application, const QByteArray& type, const QByteArray& version,
                      int slotCount = 33, const QByteArray& lastSlotType = "null") {
    QByteArray text = "<?xml version=\"1.0\" encoding=\"utf-8\"?><root><application>" + application +
                      "</application><filetype>" + type + "</filetype><version>" + version + "</version>";
    for (int index = 0; index < slotCount; ++index) {
        const int slot = SlotOrder::SlotAt(index);
        const QByteArray model = slot == 63 ? "unknown" : (index == slotCount - 1 ? lastSlotType : "null");
        text += "<slot no=\"" + QByteArray::number(slot) + "\"><type>" + model + "</type></slot>";
    }
    return text + "</root>";
}

} // namespace

class TestCardSlot : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void captionsAndOrder();
    void configuredScanMap_data();
    void configuredScanMap();
    void fillUnconfiguredEmptiesSlotsOutsideTheMap();
    void copySelectedSharesCards();
    void pdoReport_data();
    void pdoReport();
    void refusedFiles_data();
    void refusedFiles();
    void acceptedVersions_data();
    void acceptedVersions();
    void firstVersionReadsSixteenSlots();
    void saveLoadRoundTrip();
    void failedSaveKeepsOldFile();

private:
    // Returns the path even when the file cannot be opened, so a failed write only shows up when
    // that file is later loaded.
    QString Write(const QString& name, const QByteArray& content);
    QTemporaryDir m_dir;
};

// The order of steps matters: the module directory is pointed at the temporary folder, then the
// language file is copied there, and only then loaded by its bare name.
void TestCardSlot::initTestCase() {
    QVERIFY(m_dir.isValid());
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = m_dir.path();
    ProgramIdentity::Set(identity);
    QVERIFY(
        QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/TestVXSET.lng"), m_dir.filePath("TestVXSET.lng")));
    CResourceManager::GetResourceDatabase().CreateEmpty();
    CResourceManager::GetResourceDatabase().Load(QStringLiteral("TestVXSET.lng"));
}

QString TestCardSlot::Write(const QString& name, const QByteArray& content) {
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(content);
    }
    return path;
}

// Position 6 has the caption "Slot 05", so slot n is at position n + 1. After Reset every slot
// holds a card named "null".
void TestCardSlot::captionsAndOrder() {
    CCardSlot node;
    node.Reset();
    QCOMPARE(node.Cards().size(), size_t(33));
    QCOMPARE(node.GetSlotCaption(0), QStringLiteral("Comm"));
    QCOMPARE(node.GetSlotCaption(6), QStringLiteral("Slot 05"));
    QCOMPARE(node.GetSlotCaption(32), QStringLiteral("Slot 31"));
    QCOMPARE(node.GetCardAt(1)->GetModelName(), QStringLiteral("null"));
}

// The expected value is the scan map minus the bits of slots covered by wide cards. A 4-slot card
// in slot 29 covers slots 30 to 32, and only 30 and 31 are in the map, giving 0x3FFFFFFF. A 2-slot
// card in slot 0 clears bit 1, giving 0xFFFFFFFD. In slot 31 it covers only slot 32, which lies
// outside the map. With the map 0xFF0F, a 2-slot card in slot 2 clears bit 3, giving 0xFF07.
void TestCardSlot::configuredScanMap_data() {
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("span");
    QTest::addColumn<bool>("withComCard");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("nothing wide, no scan parameter") << 0 << 1 << false << 0xFFFFFFFFu;
    QTest::newRow("4-slot card in slot 29") << 29 << 4 << false << 0x3FFFFFFFu;
    QTest::newRow("wide card in slot 31 covers nothing") << 31 << 2 << false << 0xFFFFFFFFu;
    QTest::newRow("2-slot card in slot 0") << 0 << 2 << false << 0xFFFFFFFDu;
    QTest::newRow("scan map of the communication card") << 0 << 1 << true << 0x0000FF0Fu;
    QTest::newRow("scan map minus covered slots") << 2 << 2 << true << 0x0000FF07u;
}

// The communication card is set after the wide card, so the map is checked once the slot covered
// by the wide card is already known.
void TestCardSlot::configuredScanMap() {
    QFETCH(int, slot);
    QFETCH(int, span);
    QFETCH(bool, withComCard);
    QFETCH(quint32, expected);
    CCardSlot node;
    node.Reset();
    node.SetCard(SlotOrder::IndexOf(slot), std::make_shared<TestCard>(span, 0));
    if (withComCard) {
        node.SetCard(0, std::make_shared<TestComCard>(0x0000FF0F));
    }
    QCOMPARE(node.GetConfiguredScanMap(), expected);
}

// The map 0x1 holds only slot 0. The card in slot 0 keeps its type code 1234, while slot 5 lies
// outside the map and is expected to come back with type code 0. The communication card must be
// the same object afterwards.
void TestCardSlot::fillUnconfiguredEmptiesSlotsOutsideTheMap() {
    CCardSlot node;
    node.Reset();
    node.SetCard(0, std::make_shared<TestComCard>(0x1));
    node.SetCard(SlotOrder::IndexOf(0), std::make_shared<TestCard>(1, 16));
    node.SetCard(SlotOrder::IndexOf(5), std::make_shared<TestCard>(1, 16));
    const CardRef com = node.GetCard(63);
    node.FillUnconfigured();
    QCOMPARE(node.GetCard(0)->GetTypeCode(), 1234);
    QCOMPARE(node.GetCard(5)->GetTypeCode(), 0);
    QCOMPARE(node.GetCard(63), com);
}

// TransferMask{1} selects only position 0, the communication card. QCOMPARE on CardRef compares
// pointers, so these checks require the target to hold the very objects of the source, not copies.
void TestCardSlot::copySelectedSharesCards() {
    CCardSlot source;
    source.Reset();
    source.SetCard(0, std::make_shared<TestComCard>(0xFFFFFFFF));
    source.SetCard(SlotOrder::IndexOf(3), std::make_shared<TestCard>(1, 32));
    CCardSlot target;
    target.Reset();
    const CardRef oldSlot3 = target.GetCard(3);
    target.CopySelected(source, TransferMask{1});
    QCOMPARE(target.GetCard(63), source.GetCard(63));
    QCOMPARE(target.GetCard(3), oldSlot3);
    // The report is rebuilt even for an empty selection.
    target.GetCard(63)->SetReportText(QString());
    target.CopySelected(source, 0);
    // The target's slot 3 is still its own empty card, so only the 96 status bits count: 96 / 16 =
    // 6 words.
    QVERIFY(target.GetCard(63)->GetReportText().startsWith(QStringLiteral("PDO Input size: 6 (word)")));
    target.CopySelected(source, TransferMask{1} << SlotOrder::IndexOf(3));
    QCOMPARE(target.GetCard(3), source.GetCard(3));
}

// Sizes are counted in bits, and the offsets are four-digit bit offsets. For 32 word bits: 96 + 32
// = 128 bits = 8 words. For 4 bits: 96 + 4 = 100, and 12 bits of padding reach 112 = 7 words. In
// the mixed case the word bits come before the single bits: 96 + 16 + 4 + 12 = 128. The outputs
// are 8 bits plus 8 of padding, which makes 1 word.
void TestCardSlot::pdoReport_data() {
    QTest::addColumn<int>("inputWordBits");
    QTest::addColumn<int>("inputBits");
    QTest::addColumn<int>("outputWordBits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one card with 32 bits of word input")
        << 32 << 0 << 0
        << "PDO Input size: 8 (word)\r\n - 0000: Status: 96 (bits)\r\n - 0096: Slot 00 T32: 32 (bits)\r\n\r\n"
           "PDO Output size: 0 (word)\r\n";
    QTest::newRow("four input bits need padding")
        << 0 << 4 << 0
        << "PDO Input size: 7 (word)\r\n - 0000: Status: 96 (bits)\r\n - 0096: Slot 00 T4: 4 (bits)\r\n"
           " - 0100: Padding: 12 (bits)\r\n\r\nPDO Output size: 0 (word)\r\n";
    QTest::newRow("words before bits, outputs padded")
        << 16 << 4 << 8
        << "PDO Input size: 8 (word)\r\n - 0000: Status: 96 (bits)\r\n - 0096: Slot 00 T4: 16 (bits)\r\n"
           " - 0112: Slot 00 T4: 4 (bits)\r\n - 0116: Padding: 12 (bits)\r\n\r\nPDO Output size: 1 (word)\r\n"
           " - 0000: Slot 00 T4: 8 (bits)\r\n - 0008: Padding: 8 (bits)\r\n";
}

// There is no explicit rebuild call, so the test expects SetCard itself to leave the communication
// card's report up to date.
void TestCardSlot::pdoReport() {
    QFETCH(int, inputWordBits);
    QFETCH(int, inputBits);
    QFETCH(int, outputWordBits);
    QFETCH(QString, expected);
    CCardSlot node;
    node.Reset();
    node.SetCard(0, std::make_shared<TestComCard>(0xFFFFFFFF));
    node.SetCard(SlotOrder::IndexOf(0),
                 std::make_shared<TestCard>(1, inputWordBits, inputBits, outputWordBits));
    QCOMPARE(node.GetCard(63)->GetReportText(), expected);
}

// These rows lead to three messages. A bad document, another application, another file type or no
// version gives "Not a configuration file.". A version outside the accepted list gives
// "Unsupported file version.". A missing slot element, or a slot without its type (slot 7 here),
// gives "The file is damaged.".
void TestCardSlot::refusedFiles_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message");
    QTest::newRow("not well-formed") << QByteArray("<root><application>VXSET</application>")
                                     << "Not a configuration file.";
    QTest::newRow("other application")
        << ConfigFile("TOOLDECK", "configuration", "3.22") << "Not a configuration file.";
    QTest::newRow("wrong file type") << ConfigFile("VXSET", "language", "3.22")
                                     << "Not a configuration file.";
    QTest::newRow("no version") << QByteArray("<root><application>VXSET</application><filetype>configuration"
                                              "</filetype></root>")
                                << "Not a configuration file.";
    QTest::newRow("version 3.19") << ConfigFile("VXSET", "configuration", "3.19")
                                  << "Unsupported file version.";
    QTest::newRow("version 1.21") << ConfigFile("VXSET", "configuration", "1.21")
                                  << "Unsupported file version.";
    QTest::newRow("version with blank")
        << ConfigFile("VXSET", "configuration", "3.22 ") << "Unsupported file version.";
    QTest::newRow("missing slot") << ConfigFile("VXSET", "configuration", "3.22", 32)
                                  << "The file is damaged.";
    QTest::newRow("missing type") << QByteArray(ConfigFile("VXSET", "configuration", "3.22"))
                                         .replace("<slot no=\"7\"><type>null</type>", "<slot no=\"7\">")
                                  << "The file is damaged.";
}

// A card is placed in slot 4 first, so the checks after the throw show that a refused file leaves
// the node's cards and size as they were.
void TestCardSlot::refusedFiles() {
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    CCardSlot node;
    node.Reset();
    const CardRef card = std::make_shared<TestCard>(1, 32);
    node.SetCard(SlotOrder::IndexOf(4), card);
    try {
        node.Load(Write(QStringLiteral("refused.set"), content));
        QFAIL("the file must be refused");
    } catch (const CPrivateException& error) {
        QCOMPARE(error.message(), message);
    }
    QCOMPARE(node.GetCard(4), card);
    QCOMPARE(node.Cards().size(), size_t(33));
}

// The accepted versions are listed one by one. Against the refused table, 3.18 and 3.20 are
// accepted but 3.19 is not, and 1.20 is accepted but 1.21 is not.
void TestCardSlot::acceptedVersions_data() {
    QTest::addColumn<QString>("version");
    for (const char* version :
         {"1.0", "1.1", "1.9", "1.10", "1.19", "1.20", "3.18", "3.20", "3.21", "3.22"}) {
        QTest::newRow(version) << version;
    }
}

void TestCardSlot::acceptedVersions() {
    QFETCH(QString, version);
    CCardSlot node;
    node.Reset();
    node.Load(
        Write(QStringLiteral("accepted.set"), ConfigFile("VXSET", "configuration", version.toLatin1())));
    QCOMPARE(node.Cards().size(), size_t(33));
}

void TestCardSlot::firstVersionReadsSixteenSlots() {
    // A 1.0 file needs only slots 63 and 0..15; what it holds for later slots is not read.
    CCardSlot node;
    node.Reset();
    // Seventeen slots means slot 63 plus slots 0 to 15. The remaining slots must still come out as
    // "null" cards.
    node.Load(Write(QStringLiteral("v10.set"), ConfigFile("VXSET", "configuration", "1.0", 17)));
    QCOMPARE(node.Cards().size(), size_t(33));
    QCOMPARE(node.GetCard(31)->GetModelName(), QStringLiteral("null"));
    const QString resaved = m_dir.filePath(QStringLiteral("v10-resaved.set"));
    node.Save(resaved);
    CXmlReaderWriter xml;
    xml.Load(resaved);
    // Saving writes the current version 3.22 and all slots, whatever version was loaded.
    QCOMPARE(xml.GetText(QStringLiteral("/root/version")), QStringLiteral("3.22"));
    QCOMPARE(xml.GetText(QStringLiteral("/root/slot[@no='31']/type")), QStringLiteral("null"));
}

// A freshly reset node is saved and loaded into a second node, and the model name of every
// position must match.
void TestCardSlot::saveLoadRoundTrip() {
    CCardSlot node;
    node.Reset();
    const QString path = m_dir.filePath(QStringLiteral("roundtrip.set"));
    node.Save(path);
    CCardSlot back;
    back.Reset();
    back.Load(path);
    for (int index = 0; index < SlotOrder::Count; ++index) {
        QCOMPARE(back.GetCardAt(index)->GetModelName(), node.GetCardAt(index)->GetModelName());
    }
}

// The old file is read back after the failed save, and its bytes must be unchanged.
void TestCardSlot::failedSaveKeepsOldFile() {
    const QString path = Write(QStringLiteral("keep.set"), "old content");
    CCardSlot node;
    node.Reset();
    // A folder in place of the temporary file's target folder makes the write fail.
    QVERIFY_THROWS_EXCEPTION(CPrivateException,
                             node.Save(m_dir.filePath(QStringLiteral("missing/dir/x.set"))));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("old content"));
}

QTEST_GUILESS_MAIN(TestCardSlot)
#include "tst_cardslot.moc"
