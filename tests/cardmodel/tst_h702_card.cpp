// The two-loop temperature controller card: table layout, catalogue entry, decimals and units that
// follow the loop settings, typed values and their limits, monitor rows and the file fragment.
#include "cardmodel/CIOCardType.h"
#include "cardmodel/cards/CCardH702.h"
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"
#include "foundation/ProgramIdentity.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds a fresh card through the catalogue by type code 80, the code that the factory test below
// pins to the VX-H702 model, so each test starts from an image that holds only the defaults.
CardRef NewCard() {
    return CIOCardType().CreateByCode(80);
}

// Writes (address, word) pairs into the image, as a read from the device would.
void Apply(CCardInterface& card, const QList<int>& pairs) {
    // The loop steps two entries at a time and stops while a pair is still complete, so an odd
    // trailing entry is ignored. Negative words such as -1234 are passed as they are and land in
    // the 16-bit image.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        card.SetRegister(pairs[i], pairs[i + 1]);
    }
}

int RowAt(const CCardInterface& card, int address) {
    // FindDescriptor returns a negative index when no row is mapped to the address. qFatal then
    // stops the whole run, rather than letting a later lookup go out of range.
    const int index = card.FindDescriptor(address);
    if (index < 0) {
        qFatal("no row at register %d", address);
    }
    return index;
}

} // namespace

// Data-driven tests of one card model. Each test builds its own card with NewCard, seeds register
// words with Apply, and then reads rows, typed values, monitor rows or the saved file fragment
// back through the card interface.
class TestH702Card : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void factory_data();
    void factory();
    void shapeAndConstantAnswers();
    void rows_data();
    void rows();

    void displayFollowsLoopSettings_data();
    void displayFollowsLoopSettings();
    void setValue_data();
    void setValue();

    void monitorValues_data();
    void monitorValues();
    void monitorLamps_data();
    void monitorLamps();
    void monitorWaitsForFirstStatusRead();

    void fileFragmentRoundTrip();

private:
    // Holds both the copied language file and the XML written by fileFragmentRoundTrip. It is
    // removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Runs once before every other slot. Labels, model text and error messages are compared as literal
// strings later on, so they all depend on this language file being loaded first.
void TestH702Card::initTestCase() {
    QVERIFY(m_dir.isValid());
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = m_dir.path();
    ProgramIdentity::Set(identity);
    // The language file is copied into the directory that was just set as the module directory,
    // and it is loaded after that by bare file name only.
    QVERIFY(
        QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/TestH702.lng"), m_dir.filePath("TestH702.lng")));
    // The database is emptied before the load, so only the texts from this file are in use when
    // the expected strings are compared.
    CResourceManager::GetResourceDatabase().CreateEmpty();
    CResourceManager::GetResourceDatabase().Load(QStringLiteral("TestH702.lng"));
}

// ---- catalogue, shape and layout ------------------------------------------------------------------

void TestH702Card::factory_data() {
    QTest::addColumn<bool>("byName");
    QTest::newRow("by type code") << false;
    QTest::newRow("by model string") << true;
}

void TestH702Card::factory() {
    QFETCH(bool, byName);
    const CIOCardType factory;
    // Both data rows must reach the same class, so the name lookup and the code lookup are checked
    // to agree on 80 and "VX-H702".
    const CardRef card = byName ? factory.CreateByName(QStringLiteral("VX-H702")) : factory.CreateByCode(80);
    QVERIFY(dynamic_cast<CCardH702*>(card.get()) != nullptr);
    QCOMPARE(card->GetTypeCode(), 80);
    QCOMPARE(card->GetModelName(), QStringLiteral("VX-H702"));
    QCOMPARE(factory.GetModelText(80), QStringLiteral("VX-H702 - Test controller"));
}

// Pins the fixed answers of the card and checks the descriptor table as a whole, so that a row
// added or moved anywhere in the table shows up here.
void TestH702Card::shapeAndConstantAnswers() {
    const CardRef card = NewCard();
    // 212 rows, of which 13 are group headers, as counted at the end of this test.
    QCOMPARE(card->GetDescriptorCount(), 212);
    QCOMPARE(card->GetMonitorRowCount(), 22);
    QCOMPARE(card->GetSlotSpan(), 8);
    QCOMPARE(card->GetInputWordBits(), 256);
    QCOMPARE(card->GetOutputWordBits(), 256);
    QCOMPARE(card->GetInputBitCount(), 0);
    QCOMPARE(card->GetOutputBitCount(), 0);
    QCOMPARE(card->GetSignedOutputCount(), 0);
    QCOMPARE(card->GetDiscreteOutputCount(), 0);
    QCOMPARE(card->GetUnsignedOutputCount(), 0);
    QCOMPARE(card->GetDipSwitchLabel(), QStringLiteral("SW4-8"));

    // Twelve loop, output and CT groups and the common group; every value has its own register and
    // a default inside its limits.
    int groups = 0;
    QSet<int> addresses;
    for (const ParameterDescriptor& row : card->GetDescriptors()) {
        if (row.type == ParameterType::Group) {
            ++groups;
            continue;
        }
        // Group rows are skipped before this point because they all use address 0. Every other row
        // must own a distinct register, or two parameters would overwrite one word in the image.
        QVERIFY2(!addresses.contains(row.address), row.key);
        addresses.insert(row.address);
        // Compares in the signed 64-bit range of the descriptor. A default of -32000 is therefore
        // checked against a minimum of -32000, not against its 16-bit form.
        QVERIFY2(row.defaultValue >= row.minimum && row.defaultValue <= row.maximum, row.key);
        QVERIFY2(row.address > 0 && row.address < 1000, row.key);
    }
    // Twelve groups cover the two loops, outputs and CTs, and one group is the common group at
    // index 210.
    QCOMPARE(groups, 13);
}

void TestH702Card::rows_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("address");
    QTest::addColumn<qint64>("minimum");
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<int>("defaultValue");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("unitCode");
    QTest::addColumn<int>("isSigned");
    QTest::addColumn<uint>("flags");

    // These values mirror the ParameterType enumerators, so that the type column can be compared
    // as a plain int.
    const int group = 0, list = 1, number = 2, extended = 3;
    // The first argument is only the data-row name. The remaining arguments feed the columns in
    // the order they were added above.
    auto row = [](const char* name, int index, const char* key, int type, int address, qint64 minimum,
                  qint64 maximum, int defaultValue, int decimals, int unit, int isSigned, uint flags) {
        QTest::newRow(name) << index << QString::fromLatin1(key) << type << address << minimum << maximum
                            << defaultValue << decimals << unit << isSigned << flags;
    };
    // index name key type address min max default decimals unit signed flags
    row("loop 1 input group", 0, "Loop1Input", group, 0, FullMinimum, FullMaximum, 0, 0, -1, 0, 0);
    row("loop 1 input type", 1, "Input Type", list, 210, 0, 36, 10, 0, -1, 0, 0);
    row("loop 1 input min", 8, "InputMin", extended, 217, -10000, 40000, 40, 1, 102, 1, 0);
    // The decimals and unit of this scale row are not fixed counts. The displayFollowsLoopSettings
    // cases show them following the Decimal and TempUnit words of loop 1.
    row("loop 1 scale max", 11, "InScaleMax", number, 220, -32000, 32000, 1000, 102, 101, 1, 0);
    row("loop 1 filter", 12, "Filter", number, 221, 0, 600, 0, 1, 6, 1, 0);
    row("loop 1 decimal", 13, "Decimal", list, 222, 0, 3, 1, 0, -1, 0, 0);
    row("loop 1 remote SP", 19, "RemoteSP", list, 234, 0, 1, 0, 0, -1, 0, 0);
    row("loop 1 SP low limit", 21, "SPLowLimit", number, 236, -32000, 32000, -32000, 102, 101, 1, 0);
    row("loop 1 AT MV low", 33, "ATMv2", number, 248, -10000, 10000, -10000, 2, 1, 1, 0);
    row("loop 1 command", 34, "Command", list, 81, 0, 24, 0, 0, -1, 0, LiveOnly);
    row("loop 1 MV cooling", 36, "MVC", number, 64, -10500, 10500, 0, 2, 1, 1, LiveOnly);
    row("loop 1 SP", 38, "SP", number, 610, -32000, 32000, 250, 102, 101, 1, 0);
    row("loop 1 integral 1", 42, "I1", number, 614, 0, 3999, 200, 0, 6, 0, 0);
    row("loop 1 derivative 2", 46, "D2", number, 618, 0, 9999, 400, 1, 6, 0, 0);
    row("loop 1 manual reset", 50, "ManualReset", number, 639, 0, 10000, 0, 2, 1, 1, 0);
    row("loop 1 alarm 1 type", 52, "AlarmType1", list, 270, 0, 13, 0, 0, -1, 0, 0);
    row("loop 1 alarm 2 high", 63, "AlarmHigh2", number, 633, -32000, 32000, 0, 102, 101, 1, 0);
    row("loop 1 alarm 3 off delay", 76, "AlarmOffDly3", number, 290, 0, 999, 0, 0, 6, 1, 0);
    row("loop 1 alarm 3 output", 78, "AlarmOut3", list, 292, 0, 2, 0, 0, -1, 0, 0);
    row("loop 2 input group", 79, "Loop2Input", group, 0, FullMinimum, FullMaximum, 0, 0, -1, 0, 0);
    row("loop 2 input type", 80, "Input Type", list, 410, 0, 36, 10, 0, -1, 0, 0);
    row("loop 2 input max", 88, "InputMax", extended, 418, -10000, 40000, 200, 1, 112, 1, 0);
    row("loop 2 filter", 91, "Filter", number, 421, 0, 600, 0, 1, 6, 1, 0);
    row("loop 2 decimal", 92, "Decimal", list, 422, 0, 3, 1, 0, -1, 0, 0);
    // Loop 2 has no remote SP row, so from here on its indices run one lower than the matching
    // loop 1 rows plus 79. For example, loop 1 remote SP sits at 19, but index 97 is Direction.
    row("loop 2 direction, no remote SP", 97, "Direction", list, 433, 0, 1, 0, 0, -1, 0, 0);
    row("loop 2 SP low limit", 98, "SPLowLimit", number, 436, -32000, 32000, -32000, 103, 111, 1, 0);
    row("loop 2 command", 111, "Command", list, 82, 0, 24, 0, 0, -1, 0, LiveOnly);
    row("loop 2 MV heating", 112, "MVH", number, 73, -10500, 10500, 0, 2, 1, 1, LiveOnly);
    row("loop 2 SP", 115, "SP", number, 810, -32000, 32000, 250, 103, 111, 1, 0);
    row("loop 2 alarm 1 low", 130, "AlarmLow1", number, 830, -32000, 32000, 0, 103, 111, 1, 0);
    row("loop 2 alarm 3 output", 155, "AlarmOut3", list, 492, 0, 2, 0, 0, -1, 0, 0);
    row("output 1 assignment", 157, "OutputAssign", list, 680, 0, 63, 16, 0, -1, 0, 0);
    row("output 1 scale low", 160, "OutScaleMin", number, 683, -32000, 32000, 0, 100, 100, 1, 0);
    row("output 1 output max", 163, "OutputMax", number, 686, 0, 1000, 1000, 1, 13, 1, 0);
    row("output 2 assignment", 166, "OutputAssign", list, 880, 0, 63, 32, 0, -1, 0, 0);
    row("output 2 scale high", 170, "OutScaleMax", number, 884, -32000, 32000, 10000, 101, 110, 1, 0);
    row("output 2 direction", 173, "OutputDir", list, 887, 0, 1, 0, 0, -1, 0, 0);
    row("CT 1 type", 175, "CTType", list, 660, 0, 5, 0, 0, -1, 0, 0);
    row("CT 1 heater break", 177, "HBAlarm", list, 250, 0, 1, 0, 0, -1, 0, 0);
    row("CT 1 short-break threshold", 183, "SBAlarmTH", number, 257, 0, 6000, 0, 1, 12, 1, 0);
    row("CT 1 over-current output", 191, "OCAlarmOut", list, 266, 0, 2, 0, 0, -1, 0, 0);
    row("CT 2 assignment", 194, "CTAssign", list, 861, 0, 1, 0, 0, -1, 0, 0);
    row("CT 2 over-current output", 209, "OCAlarmOut", list, 466, 0, 2, 0, 0, -1, 0, 0);
    row("common group", 210, "common", group, 0, FullMinimum, FullMaximum, 0, 0, -1, 0, 0);
    row("time-out in the first unit", 211, "tmout", number, 30, 0, 999, 10, 1, 6, 1, 0);
}

// Checks one descriptor field by field against its table row, then checks that a new card has
// already written that row's default into the image.
void TestH702Card::rows() {
    QFETCH(int, index);
    QFETCH(QString, key);
    QFETCH(int, type);
    QFETCH(int, address);
    QFETCH(qint64, minimum);
    QFETCH(qint64, maximum);
    QFETCH(int, defaultValue);
    QFETCH(int, decimals);
    QFETCH(int, unitCode);
    QFETCH(int, isSigned);
    QFETCH(uint, flags);

    const CardRef card = NewCard();
    const ParameterDescriptor& row = card->GetDescriptor(index);
    QCOMPARE(QString::fromLatin1(row.key), key);
    QCOMPARE(static_cast<int>(row.type), type);
    QCOMPARE(row.address, address);
    QCOMPARE(row.minimum, minimum);
    QCOMPARE(row.maximum, maximum);
    QCOMPARE(row.defaultValue, defaultValue);
    QCOMPARE(row.decimals, decimals);
    QCOMPARE(row.unitCode, unitCode);
    QCOMPARE(row.isSigned, isSigned);
    QCOMPARE(row.flags, flags);
    // List rows need a list key, since their value is an index into a list of items. An empty key
    // would leave nothing to show for the value.
    if (row.type == ParameterType::List) {
        QCOMPARE(QString::fromLatin1(row.listKey).isEmpty(), false);
    }
    if (row.type != ParameterType::Group) {
        // The default is compared as a 16-bit word. A default of -32000, for instance, must read
        // back as 33536, which is 65536 minus 32000.
        QCOMPARE(card->GetRegister(address), static_cast<quint16>(defaultValue));
    }
}

// ---- decimals, units, typed values ----------------------------------------------------------------

void TestH702Card::displayFollowsLoopSettings_data() {
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("expected");

    // Loop 1: "Input Type" 210, "TempUnit" 214, "Decimal" 222; loop 2 the same 200 higher.
    QTest::newRow("SP with loop 1 decimal 2") << QList<int>{222, 2, 610, 2500} << 610 << "25.00 (degC)";
    QTest::newRow("SP in degF") << QList<int>{222, 2, 214, 1, 610, 2500} << 610 << "25.00 (degF)";
    QTest::newRow("SP with decimal 0") << QList<int>{222, 0, 610, 2500} << 610 << "2500 (degC)";
    QTest::newRow("SP default") << QList<int>{} << 610 << "25.0 (degC)";
    // The word -1234, shown with 3 decimals from register 222, becomes -1.234. This checks that
    // the sign is kept when the word is scaled.
    QTest::newRow("negative alarm limit") << QList<int>{222, 3, 630, -1234} << 630 << "-1.234 (degC)";
    QTest::newRow("loop 2 SP follows loop 2 only")
        << QList<int>{222, 0, 214, 0, 422, 3, 414, 1, 810, 2500} << 810 << "2.500 (degF)";
    QTest::newRow("loop 2 dead band") << QList<int>{422, 2, 838, -50} << 838 << "-0.50 (degC)";
    // A Decimal word far outside its list range of 0 to 3 must still produce text. Here it is
    // expected to be shown with nine decimals.
    QTest::newRow("damaged decimal word") << QList<int>{222, 65535, 610, 250} << 610 << "0.000000250 (degC)";

    // Register 217 defaults to 40 with one decimal, so the number stays 4.0. Only the unit changes
    // with the input type word at 210.
    QTest::newRow("input range in mA") << QList<int>{210, 0} << 217 << "4.0 (mA)";
    QTest::newRow("input range in mV") << QList<int>{210, 1} << 217 << "4.0 (mV)";
    QTest::newRow("input range in V") << QList<int>{210, 2} << 218 << "20.0 (V)";
    QTest::newRow("input range in % from 3") << QList<int>{210, 3} << 217 << "4.0 (%)";
    QTest::newRow("input range in % up to 8") << QList<int>{210, 8} << 217 << "4.0 (%)";
    QTest::newRow("input range in ohm") << QList<int>{210, 9} << 217 << "4.0 (ohm)";
    QTest::newRow("input range in mA from 10") << QList<int>{210, 36} << 217 << "4.0 (mA)";
    QTest::newRow("loop 2 input range") << QList<int>{210, 0, 410, 1} << 417 << "4.0 (mV)";
    // 40000 and -10000 are the limits of the extended input range row, so both must display
    // without clipping, as 4000.0 and -1000.0.
    QTest::newRow("input range up to 4000.0") << QList<int>{217, 40000} << 217 << "4000.0 (mA)";
    QTest::newRow("input range down to -1000.0") << QList<int>{217, -10000} << 217 << "-1000.0 (mA)";
    // The input type 2 would show V on the range rows, but scale max 220 takes degC and 2 decimals
    // from the loop, so 1000 reads 10.00.
    QTest::newRow("scaling follows decimal, not input type")
        << QList<int>{210, 2, 222, 2, 220, 1000} << 220 << "10.00 (degC)";

    // Output scale rows carry the decimals and unit of the loop value the output retransmits.
    QTest::newRow("output 1 carries loop 1 MV") << QList<int>{680, 16, 222, 2} << 684 << "10000";
    // Assignments 18 to 21 take loop 1 settings. Register 684 defaults to 10000, so with loop 1
    // Decimal 2 it reads 100.00.
    QTest::newRow("output 1 loop 1 lowest") << QList<int>{680, 18, 222, 2} << 684 << "100.00 (degC)";
    QTest::newRow("output 1 loop 1") << QList<int>{680, 20, 222, 2, 214, 1} << 684 << "100.00 (degF)";
    QTest::newRow("output 1 loop 1 highest") << QList<int>{680, 21, 222, 1} << 684 << "1000.0 (degC)";
    QTest::newRow("output 1 beyond loop 1") << QList<int>{680, 22, 222, 2} << 684 << "10000";
    // Assignments 33 and 37 sit just outside the 34 to 36 range that follows loop 2. The raw 10000
    // is then shown without decimals or unit.
    QTest::newRow("output 1 below loop 2") << QList<int>{680, 33, 422, 2} << 684 << "10000";
    QTest::newRow("output 1 loop 2") << QList<int>{680, 35, 222, 1, 422, 3, 414, 1} << 684 << "10.000 (degF)";
    QTest::newRow("output 1 loop 2 highest") << QList<int>{680, 36, 422, 2} << 684 << "100.00 (degC)";
    QTest::newRow("output 1 beyond loop 2") << QList<int>{680, 37, 422, 2} << 684 << "10000";
    // Output 2 takes its decimals and unit from its own assignment word at 880. Here 19 selects
    // loop 1, while output 1's word at 680 has no effect on this row.
    QTest::newRow("output 2 follows its own assignment")
        << QList<int>{680, 16, 880, 19, 222, 2} << 883 << "0.00 (degC)";
    // Output 2's default assignment of 32 is not one of the loop assignments covered in these
    // cases, so its scale row shows the raw default.
    QTest::newRow("output 2 default") << QList<int>{422, 2} << 884 << "10000";

    // Filter word 5 with one decimal reads 0.5 seconds.
    QTest::newRow("filter in seconds") << QList<int>{221, 5} << 221 << "0.5 (s)";
    QTest::newRow("unsigned integral time") << QList<int>{614, 3999} << 614 << "3999 (s)";
    // Register 238 has no row in the layout table, yet it must be found and shown as a signed word
    // with two decimals: -10500 reads -105.00.
    QTest::newRow("manual MV") << QList<int>{238, -10500} << 238 << "-105.00 (%)";
    QTest::newRow("output range unit") << QList<int>{} << 686 << "100.0 (%out)";
    QTest::newRow("heater-break threshold") << QList<int>{251, 123} << 251 << "12.3 (A)";
    // The time-out default of 10 with one decimal reads 1.0 (s).
    QTest::newRow("time-out") << QList<int>{} << 30 << "1.0 (s)";
}

// Seeds the words in list order. This order matters where a later pair overwrites a register, or
// where a setting must be in place before the value is read.
void TestH702Card::displayFollowsLoopSettings() {
    QFETCH(QList<int>, words);
    QFETCH(int, address);
    QFETCH(QString, expected);
    const CardRef card = NewCard();
    Apply(*card, words);
    QCOMPARE(card->GetValueTextWithUnit(RowAt(*card, address)), expected);
}

void TestH702Card::setValue_data() {
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("expectedWord");
    QTest::addColumn<QString>("error");

    const QString none;
    // Typed text is scaled by the row's one decimal, so "4000.0" becomes the word 40000.
    QTest::newRow("input min 4000.0") << QList<int>{} << 217 << true << "4000.0" << 40000 << none;
    // -1000.0 becomes -10000, which is stored as 0xD8F0 (65536 - 10000 = 55536).
    QTest::newRow("input min -1000.0") << QList<int>{} << 217 << true << "-1000.0" << 0xD8F0 << none;
    QTest::newRow("input min -1000.1")
        << QList<int>{} << 217 << true << "-1000.1" << 0 << "Input min: between -1000.0 and 4000.0";
    QTest::newRow("input min 4000.1")
        << QList<int>{} << 217 << true << "4000.1" << 0 << "Input min: between -1000.0 and 4000.0";

    const QString filterError = QStringLiteral("Filter: 0.0 or between 0.5 and 60.0");
    // The filter accepts 0 or the range 0.5 to 60.0, which is the words 0 or 5 to 600. The value
    // 0.3 falls into the gap between them.
    QTest::newRow("filter 0.3") << QList<int>{} << 221 << true << "0.3" << 0 << filterError;
    QTest::newRow("filter off") << QList<int>{221, 100} << 221 << true << "0" << 0 << none;
    QTest::newRow("filter 0.5") << QList<int>{} << 221 << true << "0.5" << 5 << none;
    QTest::newRow("filter 60.0") << QList<int>{} << 221 << true << "60.0" << 600 << none;
    QTest::newRow("filter 60.1") << QList<int>{} << 221 << true << "60.1" << 0 << filterError;
    // SetValue takes a raw word. The word 4 is 0.4 s, which is also inside the gap, so the same
    // message is raised.
    QTest::newRow("filter as number") << QList<int>{} << 221 << false << "4" << 0 << filterError;
    QTest::newRow("loop 2 filter 0.4") << QList<int>{} << 421 << true << "0.4" << 0 << filterError;
    QTest::newRow("loop 2 filter 1.0") << QList<int>{} << 421 << true << "1.0" << 10 << none;

    // The typed text is read with the decimals the row shows at that moment.
    QTest::newRow("SP with 1 decimal") << QList<int>{} << 610 << true << "25.5" << 255 << none;
    // With 3 decimals, "-1.5" becomes -1500, stored as 0xFA24 (65536 - 1500).
    QTest::newRow("SP with 3 decimals") << QList<int>{222, 3} << 610 << true << "-1.5" << 0xFA24 << none;
    QTest::newRow("SP with 0 decimals") << QList<int>{222, 0} << 610 << true << "2500" << 2500 << none;
    // With 0 decimals a fraction is refused, and the SP word keeps its default of 250.
    QTest::newRow("SP fraction with 0 decimals")
        << QList<int>{222, 0} << 610 << true << "25.5" << 250 << "integer expected";
    QTest::newRow("SP not a number") << QList<int>{} << 610 << true << "abc" << 250 << "number expected";
    QTest::newRow("SP above limit with 2 decimals")
        << QList<int>{222, 2} << 610 << true << "320.01" << 250 << "SP: between -320.00 and 320.00";
    // The default assignment 16 gives the output scale row no decimals, so "12.5" is refused as a
    // fraction. After 680 is set to 20, the row follows loop 1 with its default Decimal of 1, and
    // the same text stores 125.
    QTest::newRow("output scale without loop")
        << QList<int>{} << 683 << true << "12.5" << 0 << "integer expected";
    QTest::newRow("output scale of loop 1") << QList<int>{680, 20} << 683 << true << "12.5" << 125 << none;

    QTest::newRow("unsigned integral time")
        << QList<int>{} << 614 << true << "4000" << 200 << "I1: between 0 and 3999";
    // Typed text also accepts a hex prefix, so "0x10" stores 16.
    QTest::newRow("unsigned integral time in hex") << QList<int>{} << 614 << true << "0x10" << 16 << none;
    QTest::newRow("time-out at register 30") << QList<int>{} << 30 << true << "2.5" << 25 << none;
    // A raw word above the last list item is refused, with the message text exactly as shown, and
    // the word keeps its default of 1.
    QTest::newRow("decimal list above its items")
        << QList<int>{} << 222 << false << "4" << 1 << "Decimal: between 0 and 0.000";
    QTest::newRow("decimal list") << QList<int>{} << 222 << false << "3" << 3 << none;
}

// Checks that a value is either stored and marked modified, or refused with a CPrivateException
// whose message matches. A refused value must leave both the word and its modified mark untouched.
void TestH702Card::setValue() {
    QFETCH(QList<int>, words);
    QFETCH(int, address);
    QFETCH(bool, typed);
    QFETCH(QString, input);
    QFETCH(int, expectedWord);
    QFETCH(QString, error);

    const CardRef card = NewCard();
    Apply(*card, words);
    const int index = RowAt(*card, address);
    const quint16 before = card->GetRegister(address);
    QString raised;
    try {
        if (typed) {
            card->SetValueText(index, input);
        } else {
            // The input is parsed as a plain integer and passed as a raw word, without being
            // scaled by any decimals.
            card->SetValue(index, input.toLongLong());
        }
    } catch (const CPrivateException& failure) {
        raised = failure.message();
    }
    QCOMPARE(raised, error);
    if (error.isEmpty()) {
        QCOMPARE(card->GetRegister(address), static_cast<quint16>(expectedWord));
        QVERIFY(card->IsModified(address));
    } else {
        QCOMPARE(card->GetRegister(address), before);
        QVERIFY(!card->IsModified(address));
    }
    // Register 60 holds loop 1 status bits in the monitor tests. A time-out write must not touch
    // it.
    if (address == 30) {
        QCOMPARE(card->GetRegister(60), quint16(0)); // not where other cards keep their time-out
    }
}

// ---- monitor ----------------------------------------------------------------------------------------

void TestH702Card::monitorValues_data() {
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

    // The PV at 61 is shown with the default Decimal of 1, so 1234 reads 123.4.
    QTest::newRow("loop 1 PV") << QList<int>{61, 1234} << 0 << "L1 PV"
                               << "123.4 (degC)";
    QTest::newRow("loop 1 PV, 3 decimals, degF") << QList<int>{61, -1234, 222, 3, 214, 1} << 0 << "L1 PV"
                                                 << "-1.234 (degF)";
    // The MV rows keep 2 decimals whatever the loop Decimal word says, so -500 reads -5.00 even
    // with 3 set. This row has an empty label.
    QTest::newRow("loop 1 MV heating") << QList<int>{63, -500, 222, 3} << 2 << ""
                                       << "-5.00 (%)";
    // Loop 2 SP at 72 takes Decimal 0 and degF from 422 and 414, and ignores the 3 decimals
    // written to loop 1.
    QTest::newRow("loop 2 SP follows loop 2") << QList<int>{72, 2500, 222, 3, 422, 0, 414, 1} << 9 << "L2 SP"
                                              << "2500 (degF)";
    QTest::newRow("loop 2 MV cooling") << QList<int>{74, 10000} << 11 << ""
                                       << "100.00 (%)";
    // CT currents at 40 and 45 use one decimal, so 123 reads 12.3 A.
    QTest::newRow("CT 1 current") << QList<int>{40, 123} << 16 << "CT1"
                                  << "12.3 (A)";
    QTest::newRow("CT 2 current") << QList<int>{45, 7} << 17 << ""
                                  << "0.7 (A)";
}

// Status is marked valid before the words are applied, because otherwise the monitor rows show
// nothing (see monitorWaitsForFirstStatusRead).
void TestH702Card::monitorValues() {
    QFETCH(QList<int>, words);
    QFETCH(int, row);
    QFETCH(QString, label);
    QFETCH(QString, value);
    const CardRef card = NewCard();
    card->SetStatusValid(true);
    Apply(*card, words);
    CMonitorUnit unit;
    card->GetMonitorRow(row, unit);
    QCOMPARE(unit.kind, CMonitorUnit::ValueText);
    QCOMPARE(unit.label, label);
    QCOMPARE(unit.valueText, value);
}

void TestH702Card::monitorLamps_data() {
    QTest::addColumn<QList<int>>("words");
    QTest::addColumn<int>("row");
    // Text and colour index of each lamp; colour -1 is an empty lamp.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("colours");

    // Lamp texts and colours depend on bits of status registers 60 (loop 1) and 70 (loop 2). Bit
    // 128 turns the first lamp to colour 2 with the text BO.
    QTest::newRow("loop 1 burnout") << QList<int>{60, 128} << 4 << QStringList{"BO", "RemOK", ""}
                                    << QList<int>{2, 0, -1};
    QTest::newRow("loop 1 remote input burnout")
        << QList<int>{60, 256} << 4 << QStringList{"InOK", "RSPBO", ""} << QList<int>{0, 2, -1};
    // 1 | 16 = 17 sets two bits together. The three lamps then show Run, Man and AT.
    QTest::newRow("loop 1 run, manual, tuning")
        << QList<int>{60, 1 | 16} << 6 << QStringList{"Run", "Man", "AT"} << QList<int>{0, 1, 1};
    QTest::newRow("loop 1 stopped, auto")
        << QList<int>{60, 2} << 6 << QStringList{"Stop", "Auto", "NoAT"} << QList<int>{1, 0, 0};
    QTest::newRow("loop 1 alarm 2") << QList<int>{60, 8192} << 7 << QStringList{"ALM1", "ALM2", "ALM3"}
                                    << QList<int>{0, 2, 0};
    // 128 | 256 = 384 sets both burnout bits. Loop 2 has no remote SP, so its row keeps only the
    // first lamp and leaves the other two empty.
    QTest::newRow("loop 2 burnout only")
        << QList<int>{70, 128 | 256} << 12 << QStringList{"BO", "", ""} << QList<int>{2, -1, -1};
    // The bit set in register 60 must not light any lamp of row 15, because that row reads only
    // register 70.
    QTest::newRow("loop 2 alarms read register 70")
        << QList<int>{60, 4096, 70, 16384} << 15 << QStringList{"ALM1", "ALM2", "ALM3"}
        << QList<int>{0, 0, 2};
    // The same words give complementary lamps on rows 20 and 21. Each CT row must therefore take
    // only its own bits from registers 60 and 70.
    QTest::newRow("loop 1 CT alarms")
        << QList<int>{60, 512 | 2048, 70, 1024} << 20 << QStringList{"HB", "SB", "OC"} << QList<int>{2, 0, 2};
    QTest::newRow("loop 2 CT alarms")
        << QList<int>{60, 512 | 2048, 70, 1024} << 21 << QStringList{"HB", "SB", "OC"} << QList<int>{0, 2, 0};
}

void TestH702Card::monitorLamps() {
    QFETCH(QList<int>, words);
    QFETCH(int, row);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, colours);
    const CardRef card = NewCard();
    card->SetStatusValid(true);
    Apply(*card, words);
    CMonitorUnit unit;
    card->GetMonitorRow(row, unit);
    QCOMPARE(unit.kind, CMonitorUnit::Lamps);
    // Every lamp row has three lamps, and all three are checked, including the empty ones.
    for (int lamp = 0; lamp < 3; ++lamp) {
        const MonitorLamp& shown = unit.lamps[static_cast<size_t>(lamp)];
        QCOMPARE(shown.text, texts[lamp]);
        // An empty lamp has no colour index to compare, so only its window background flag is
        // checked.
        if (colours[lamp] < 0) {
            QVERIFY(shown.background.windowBackground);
        } else {
            QCOMPARE(shown.textColour, CMonitorUnit::LampTextColour(colours[lamp]));
            QCOMPARE(shown.background, CMonitorUnit::LampBackgroundColour(colours[lamp]));
        }
    }
}

// Before the first status read is marked valid, a monitor row shows nothing even though a PV word
// has already been written.
void TestH702Card::monitorWaitsForFirstStatusRead() {
    const CardRef card = NewCard();
    card->SetRegister(61, 1234);
    CMonitorUnit unit;
    card->GetMonitorRow(0, unit);
    QCOMPARE(unit.kind, CMonitorUnit::Nothing);
    QVERIFY(unit.valueText.isEmpty());

    // The two spare rows show nothing even with live values read.
    card->SetStatusValid(true);
    // Row 18 stays empty even after status is marked valid, unlike the value rows around it.
    card->GetMonitorRow(18, unit);
    QCOMPARE(unit.kind, CMonitorUnit::Nothing);
}

// ---- configuration file -----------------------------------------------------------------------------

void TestH702Card::fileFragmentRoundTrip() {
    // Writes a card into an XML fragment and loads it into a new card, to check what the file
    // carries and what it leaves out.
    const CardRef source = NewCard();
    // Move every parameter away from its default, to a limit, so each one must make the trip.
    QList<int> liveOnly;
    for (const ParameterDescriptor& row : source->GetDescriptors()) {
        if (row.type == ParameterType::Group) {
            continue;
        }
        if (row.HasFlag(LiveOnly)) {
            liveOnly << row.address;
            source->SetRegister(row.address, 7);
            continue;
        }
        // The row's maximum is chosen unless that is its default; in that case the minimum is
        // used. Every saved value then differs from what a fresh card holds.
        source->SetRegister(row.address, row.defaultValue != row.maximum ? row.maximum : row.minimum);
    }
    // Live-only rows are collected in descriptor order, which is why 63 and 64 come after 81.
    QCOMPARE(liveOnly, (QList<int>{81, 63, 64, 82, 73, 74}));

    // The file goes into the temporary directory, so nothing is left behind after the run.
    const QString path = m_dir.filePath(QStringLiteral("node.xml"));
    {
        CXmlReaderWriter writer;
        writer.CreateDocument(QStringLiteral("root"));
        writer.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
        source->SaveXml(writer, QStringLiteral("/root/slot"));
        writer.Save(path);
    }
    CXmlReaderWriter reader;
    reader.Load(path);
    QCOMPARE(reader.GetText(QStringLiteral("/root/slot/type")), QStringLiteral("VX-H702"));
    // The extended input range word is written as a signed word.
    QCOMPARE(reader.GetText(QStringLiteral("/root/slot/parameter[@item='217']")), QStringLiteral("-25536"));
    // The time-out default of 10 was moved to its maximum of 999. The file stores this as the raw
    // word.
    QCOMPARE(reader.GetText(QStringLiteral("/root/slot/parameter[@item='30']")), QStringLiteral("999"));
    // A live-only parameter has no element in the file. GetText raises CPrivateException when the
    // path matches nothing.
    for (const int address : liveOnly) {
        QVERIFY_THROWS_EXCEPTION(
            CPrivateException,
            reader.GetText(QStringLiteral("/root/slot/parameter[@item='%1']").arg(address)));
    }

    const CardRef loaded = NewCard();
    // Loading reads the fragment under the same slot path that SaveXml wrote it to.
    loaded->LoadXml(reader, QStringLiteral("/root/slot"), QStringLiteral("3.22"));
    for (const ParameterDescriptor& row : loaded->GetDescriptors()) {
        if (row.type == ParameterType::Group) {
            continue;
        }
        // Live-only rows were not saved, so the loaded card keeps 0 for them instead of the 7
        // written to the source.
        const quint16 expected = row.HasFlag(LiveOnly) ? 0 : source->GetRegister(row.address);
        QVERIFY2(loaded->GetRegister(row.address) == expected, row.key);
        // Values read from the file count as the card's own state and are not marked as edits.
        QVERIFY2(!loaded->IsModified(row.address), row.key);
    }
    // The signed word -25536 read from the file becomes 40000 again, which displays as 4000.0.
    QCOMPARE(loaded->GetValueText(RowAt(*loaded, 217)), QStringLiteral("4000.0"));
}

QTEST_GUILESS_MAIN(TestH702Card)
#include "tst_h702_card.moc"
