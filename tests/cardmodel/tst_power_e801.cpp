/*
 * Drives the multi-circuit power meter card model through its register image, with the test
 * language loaded into a temporary directory. Each output map has three setting registers (item
 * code, word length, scale) starting at 210, and an output value starting at 260 that is written
 * as 32 bits. The helpers below turn a map number into those addresses and into its monitor row.
 * The tests write registers either directly or through SetValue, which applies the card's change
 * rules, then read back registers, locks, monitor rows, texts, list values, popup menus and saved
 * XML. A scripted prompter answers the input-type question, and cleanup removes it after each test
 * function.
 */
#include "PowerTestSupport.h"

#include "cardmodel/cards/CCardE801.h"
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

using PowerTest::Row;

// The multi-circuit power meter: map units and decimals, dependent values, locks, the input type
// question, display texts, list values, the measurement menu and the file fragment.
class TestPowerE801 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void mapUnits_data();
    void mapUnits();
    void sysinfo_data();
    void sysinfo();
    void monitorRowsWaitForStatus();
    void doubleLengthMapTakesTheNextMap();
    void measChange_data();
    void measChange();
    void inputTypeChange_data();
    void inputTypeChange();
    void inputTypeZeroClearsCtLocation();
    void ctSensorIsShared();
    void locks_data();
    void locks();
    void displayTexts_data();
    void displayTexts();
    void listValues_data();
    void listValues();
    void measurementMenu();
    void menuFollowsInputTypeLanguageAndCopies();
    void fileFragmentRoundTrip();

private:
    QTemporaryDir m_dir;
};

namespace {

// Register of the input type; a new card holds 3 there.
constexpr int InputType = 21;
// Map n has its settings at 210 + 3n, 211 + 3n and 212 + 3n, and its output at 260 + 2n. Map 5
// therefore uses 225, 226 and 227, with its output at 270.
int Meas(int map) {
    return 210 + 3 * map;
}
int Word(int map) {
    return 211 + 3 * map;
}
int Scale(int map) {
    return 212 + 3 * map;
}
int Output(int map) {
    return 260 + 2 * map;
}
// Monitor row of a map: two maps per block of four rows.
int MonitorRow(int map) {
    return map / 2 * 4 + map % 2;
}

// The model name set here is what SaveXml writes as the slot type, as checked in
// fileFragmentRoundTrip.
std::unique_ptr<CCardE801> NewCard() {
    auto card = std::make_unique<CCardE801>(88);
    card->SetModelName(QStringLiteral("VX-E801"));
    return card;
}

QStringList Captions(const MenuNode& node) {
    QStringList captions;
    for (const MenuNode& child : node.children) {
        captions << child.caption;
    }
    return captions;
}

// Submenu entries appear here as well, with whatever command they carry.
QList<int> Commands(const MenuNode& node) {
    QList<int> commands;
    for (const MenuNode& child : node.children) {
        commands << child.command;
    }
    return commands;
}

// Returns the first direct child with the caption, leaf or submenu, or null when there is none.
const MenuNode* Child(const MenuNode& node, const QString& caption) {
    for (const MenuNode& child : node.children) {
        if (child.caption == caption) {
            return &child;
        }
    }
    return nullptr;
}

// Snapshot of the whole register image, so two cards can be compared word for word.
std::vector<std::uint16_t> Words(const CCardInterface& card) {
    std::vector<std::uint16_t> words;
    for (int a = 0; a < RegisterImage::Size; ++a) {
        words.push_back(card.GetRegister(a));
    }
    return words;
}

} // namespace

void TestPowerE801::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(PowerTest::LoadLanguage(m_dir));
}

// Removes the scripted prompter, so its queued answers cannot reach a later test function.
void TestPowerE801::cleanup() {
    CQuestionPrompter::Install(nullptr);
}

// The scale moves the decimal point and can switch the unit. For volts with value 12345: scale 0
// gives 123.45 V (V/100), scale 1 gives 1234.5 V (V/10), scale 3 gives 123.45 kV, and scale 5
// gives 12345 kV. A scale beyond the list is treated as 5. A code of 0, or a code missing from the
// catalogue, shows the bare value with an empty unit.
void TestPowerE801::mapUnits_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("monitorText");
    QTest::addColumn<QString>("gridUnit");

    QTest::newRow("volts") << 32809 << 0 << 12345 << "123.45 (V)"
                           << "V/100";
    QTest::newRow("volts, scale 1") << 32809 << 1 << 12345 << "1234.5 (V)"
                                    << "V/10";
    QTest::newRow("volts, scale 3: kilovolts") << 32809 << 3 << 12345 << "123.45 (kV)"
                                               << "kV/100";
    QTest::newRow("volts, scale 5") << 32809 << 5 << 12345 << "12345 (kV)"
                                    << "kV";
    QTest::newRow("scale beyond the list counts as 5") << 32809 << 40000 << 12345 << "12345 (kV)"
                                                       << "kV";
    QTest::newRow("milliamperes") << 32801 << 0 << 1500 << "1500 (mA)"
                                  << "mA";
    QTest::newRow("milliamperes, scale 1: amperes") << 32801 << 1 << 1500 << "15.00 (A)"
                                                    << "A/100";
    QTest::newRow("kWh, scale 3: MWh") << 32897 << 3 << 123456 << "1234.56 (MWh)"
                                       << "MWh/100";
    QTest::newRow("kWh, 32-bit value") << 32897 << 0 << 100000000 << "1000000.00 (kWh)"
                                       << "kWh/100";
    QTest::newRow("negative power factor") << 32779 << 0 << -9500 << "-0.9500 (PF)"
                                           << "PF/10000";
    QTest::newRow("unit without text") << 32921 << 0 << 123 << "1.23"
                                       << "1/100";
    QTest::newRow("no item") << 0 << 0 << 7 << "7"
                             << "";
    QTest::newRow("code not in the catalogue") << 12345 << 2 << 7 << "7"
                                               << "";
}

void TestPowerE801::mapUnits() {
    QFETCH(int, code);
    QFETCH(int, scale);
    QFETCH(int, value);
    // Map 5 lies in the second block of monitor rows.
    const int map = 5;
    auto card = NewCard();
    card->SetRegister(Meas(map), code);
    card->SetRegister(Scale(map), scale);
    card->SetRegister32(Output(map), value);
    // Without a valid status, monitor rows return Nothing (see monitorRowsWaitForStatus).
    card->SetStatusValid(true);

    CMonitorUnit unit;
    card->GetMonitorRow(MonitorRow(map), unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::ValueText));
    QCOMPARE(unit.label, QString());
    QTEST(unit.valueText, "monitorText");
    QTEST(card->GetUnitText(Row(*card, Meas(map))), "gridUnit");
}

// Bits 0 to 6 of the status each add their number, from 1 to 7, to the text. A status of 5 sets
// bits 0 and 2 and gives "13". Higher bits are ignored, so 0xFF05 also gives "13", and 0x80 leaves
// "Error No." with no digits.
void TestPowerE801::sysinfo_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("no error") << 0 << "No error";
    QTest::newRow("bits 0 and 2") << 5 << "Error No.13";
    QTest::newRow("all seven") << 0x7F << "Error No.1234567";
    QTest::newRow("upper bits are not numbered") << 0xFF05 << "Error No.13";
    QTest::newRow("only upper bits") << 0x80 << "Error No.";
}

void TestPowerE801::sysinfo() {
    QFETCH(int, status);
    auto card = NewCard();
    // The System row, row 3, is read from register 293.
    card->SetRegister(293, status);
    card->SetStatusValid(true);
    CMonitorUnit unit;
    card->GetMonitorRow(3, unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::ValueText));
    QCOMPARE(unit.label, QStringLiteral("System"));
    QTEST(unit.valueText, "text");
}

void TestPowerE801::monitorRowsWaitForStatus() {
    auto card = NewCard();
    card->SetRegister(293, 5);
    // Even with register 293 already set, rows 0 and 3 stay Nothing with empty texts until the
    // status becomes valid.
    for (const int row : {0, 3}) {
        CMonitorUnit unit;
        card->GetMonitorRow(row, unit);
        QCOMPARE(unit.kind, int(CMonitorUnit::Nothing));
        QVERIFY(unit.label.isEmpty() && unit.valueText.isEmpty());
    }
    card->SetStatusValid(true);
    CMonitorUnit unit;
    card->GetMonitorRow(0, unit);
    QCOMPARE(unit.label, QStringLiteral("Map 0"));
    CMonitorUnit empty;
    card->GetMonitorRow(2, empty);
    QCOMPARE(empty.kind, int(CMonitorUnit::Nothing));
}

void TestPowerE801::doubleLengthMapTakesTheNextMap() {
    auto card = NewCard();
    card->SetStatusValid(true);
    card->SetRegister(Meas(1), 32809);
    card->SetRegister32(Output(1), 12345);
    // Word length 3 on map 0 takes over map 1. Map 1's three settings lock, while map 0's settings
    // and map 2's item stay open.
    card->SetValue(Row(*card, Word(0)), 3);

    for (const int address : {Meas(1), Word(1), Scale(1)}) {
        QVERIFY(card->IsLocked(Row(*card, address)));
    }
    for (const int address : {Meas(0), Word(0), Scale(0), Meas(2)}) {
        QVERIFY(!card->IsLocked(Row(*card, address)));
    }
    CMonitorUnit second;
    // The stale label shows that GetMonitorRow overwrites the label: the taken map's row must come
    // back with an empty label and empty text.
    second.label = QStringLiteral("stale");
    card->GetMonitorRow(MonitorRow(1), second);
    QCOMPARE(second.kind, int(CMonitorUnit::ValueText));
    QCOMPARE(second.label, QString());
    QCOMPARE(second.valueText, QString());
    CMonitorUnit first;
    card->GetMonitorRow(MonitorRow(0), first);
    QCOMPARE(first.label, QStringLiteral("Map 0"));

    // Setting the word length back to 0 unlocks map 1, and its row shows its own value again as
    // 123.45 (V).
    card->SetValue(Row(*card, Word(0)), 0);
    QVERIFY(!card->IsLocked(Row(*card, Meas(1))));
    CMonitorUnit shown;
    card->GetMonitorRow(MonitorRow(1), shown);
    QCOMPARE(shown.label, QStringLiteral("Map 1"));
    QCOMPARE(shown.valueText, QStringLiteral("123.45 (V)"));
}

// The columns give the word and scale before the item is set, and the word and scale expected
// after it. Energy and hour codes force the word to 2 unless it is already 3. Hertz turns word 2
// into 0 and caps the scale at 2, so 2/4 becomes 0/2. The power-factor scale is capped at 3 and
// the percent scale at 1. Code 0 clears word 2 but keeps the scale. An unknown code changes
// nothing.
void TestPowerE801::measChange_data() {
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("scale");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("expectedWord");
    QTest::addColumn<int>("expectedScale");

    QTest::newRow("energy over 16-bit word") << 1 << 0 << 32897 << 2 << 0;
    QTest::newRow("energy over 32-bit word") << 0 << 0 << 32897 << 2 << 0;
    QTest::newRow("energy keeps double length") << 3 << 5 << 32897 << 3 << 5;
    QTest::newRow("hours count as energy") << 1 << 0 << 32915 << 2 << 0;
    QTest::newRow("hertz over counter word, scale lowered") << 2 << 4 << 32781 << 0 << 2;
    QTest::newRow("power factor: scale up to 3") << 0 << 5 << 32779 << 0 << 3;
    QTest::newRow("percent: scale up to 1") << 1 << 3 << 34057 << 1 << 1;
    QTest::newRow("volts keep word and scale") << 1 << 5 << 32809 << 1 << 5;
    QTest::newRow("no measurement leaves the counter word") << 2 << 5 << 0 << 0 << 5;
    QTest::newRow("unknown code changes nothing") << 2 << 5 << 12345 << 2 << 5;
}

void TestPowerE801::measChange() {
    QFETCH(int, word);
    QFETCH(int, scale);
    QFETCH(int, code);
    auto card = NewCard();
    card->SetRegister(Word(4), word);
    card->SetRegister(Scale(4), scale);
    // SetValue, unlike SetRegister, applies the change rules to map 4's word and scale, while the
    // item register keeps the code exactly as given.
    card->SetValue(Row(*card, Meas(4)), code);
    QCOMPARE(int(card->GetRegister(Meas(4))), code);
    QTEST(int(card->GetRegister(Word(4))), "expectedWord");
    QTEST(int(card->GetRegister(Scale(4))), "expectedScale");
}

// answers are queued in the prompter, and an empty queue answers with the default. asked tells
// whether the question must appear, error gives the expected exception text, and mapsCleared tells
// whether every map must end up zeroed.
void TestPowerE801::inputTypeChange_data() {
    QTest::addColumn<int>("map0Code");
    QTest::addColumn<int>("newType");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("mapsCleared");

    QTest::newRow("item missing for the type, No")
        << 32809 << 0 << QList<bool>{false} << true << "Input type kept." << false;
    QTest::newRow("item missing, default answer is No")
        << 32809 << 0 << QList<bool>{} << true << "Input type kept." << false;
    QTest::newRow("item missing, Yes clears all maps")
        << 32809 << 0 << QList<bool>{true} << true << "" << true;
    QTest::newRow("item exists for the type") << 32815 << 0 << QList<bool>{} << false << "" << false;
    QTest::newRow("unknown code asks too") << 12345 << 5 << QList<bool>{true} << true << "" << true;
    // Type 18 is rejected as out of range before any question is asked, and the message starts
    // with the name of the lowest type.
    QTest::newRow("type out of range is a range error")
        << 32809 << 18 << QList<bool>{true} << false << "Input type: 1P2W x4 .. " << false;
}

void TestPowerE801::inputTypeChange() {
    QFETCH(int, map0Code);
    QFETCH(int, newType);
    QFETCH(QList<bool>, answers);
    QFETCH(QString, error);
    QFETCH(bool, mapsCleared);
    auto prompter = std::make_shared<PowerTest::ScriptedPrompter>();
    prompter->answers.assign(answers.begin(), answers.end());
    CQuestionPrompter::Install(prompter);

    auto card = NewCard();
    QCOMPARE(int(card->GetRegister(InputType)), 3);
    // Map 5 gets 32815, an item that also exists for type 0. Keeping the maps must leave both map
    // 0 and map 5 exactly as set, while clearing must zero all three settings of every map.
    card->SetRegister(Meas(0), map0Code);
    card->SetRegister(Meas(5), 32815);
    card->SetRegister(Word(5), 1);
    card->SetRegister(Scale(5), 2);

    QString raised;
    try {
        card->SetValue(Row(*card, InputType), newType);
    } catch (const CPrivateException& e) {
        raised = e.message();
    }
    QCOMPARE(raised, error);
    QTEST(!prompter->questions.isEmpty(), "asked");
    if (!prompter->questions.isEmpty()) {
        QCOMPARE(prompter->questions, QStringList{QStringLiteral("Clear the output maps?")});
        QCOMPARE(prompter->defaults.front(), false);
    }
    // The type changes only when no exception was raised. Answering No raises "Input type kept.",
    // and the register stays at 3.
    QCOMPARE(int(card->GetRegister(InputType)), error.isEmpty() ? newType : 3);
    if (mapsCleared) {
        for (int map = 0; map < CCardE801::MapCount; ++map) {
            QCOMPARE(card->GetRegister(Meas(map)), 0);
            QCOMPARE(card->GetRegister(Word(map)), 0);
            QCOMPARE(card->GetRegister(Scale(map)), 0);
        }
    } else {
        QCOMPARE(int(card->GetRegister(Meas(0))), map0Code);
        QCOMPARE(card->GetRegister(Meas(5)), 32815);
        QCOMPARE(card->GetRegister(Word(5)), 1);
        QCOMPARE(card->GetRegister(Scale(5)), 2);
    }
}

void TestPowerE801::inputTypeZeroClearsCtLocation() {
    auto card = NewCard();
    const int ctLocations[4] = {39, 40, 41, 42};
    // Type 16 leaves the four CT location registers open. They are set to 0, 1, 2 and 0, so 41
    // holds 2 and survives the change to type 17.
    card->SetValue(Row(*card, InputType), 16);
    for (int i = 0; i < 4; ++i) {
        card->SetValue(Row(*card, ctLocations[i]), i % 3);
    }
    card->SetValue(Row(*card, InputType), 17);
    QCOMPARE(card->GetRegister(41), 2);
    // Changing to type 0 zeroes all four CT locations.
    card->SetValue(Row(*card, InputType), 0);
    for (const int address : ctLocations) {
        QCOMPARE(card->GetRegister(address), 0);
    }
}

void TestPowerE801::ctSensorIsShared() {
    auto card = NewCard();
    // Writing 23 copies the value to 31 but not to 37. Writing 34 then copies to 37 and leaves 31
    // alone.
    card->SetValue(Row(*card, 23), 3);
    QCOMPARE(card->GetRegister(31), 3);
    QCOMPARE(card->GetRegister(37), 0);
    card->SetValue(Row(*card, 34), 2);
    QCOMPARE(card->GetRegister(37), 2);
    QCOMPARE(card->GetRegister(31), 3);
}

// The lock state depends on the input type, the value written at 23 and the mode at 47. A nonzero
// value at 23 locks 22 and 30 but not 33, and 48 is open only when the mode is 1.
void TestPowerE801::locks_data() {
    QTest::addColumn<int>("inputType");
    QTest::addColumn<int>("ctSensorA");
    QTest::addColumn<int>("measMode");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("locked");

    QTest::newRow("3P4W: CT a primary") << 5 << 0 << 0 << 22 << false;
    QTest::newRow("3P4W: sensor a") << 5 << 0 << 0 << 23 << false;
    QTest::newRow("3P4W: conversion a") << 5 << 0 << 0 << 50 << false;
    QTest::newRow("3P4W: CT location a") << 5 << 0 << 0 << 39 << true;
    QTest::newRow("3P4W: circuit b low cut") << 5 << 0 << 0 << 32 << true;
    QTest::newRow("3P4W: circuit c CT primary") << 5 << 0 << 0 << 33 << true;
    QTest::newRow("3P4W: circuit c conversion") << 5 << 0 << 0 << 54 << true;
    QTest::newRow("1P3W: circuit c in use") << 1 << 0 << 0 << 33 << false;
    QTest::newRow("1P3W: circuit d unused") << 1 << 0 << 0 << 36 << true;
    QTest::newRow("1P2W: CT b primary") << 0 << 0 << 0 << 30 << false;
    QTest::newRow("1P2W: sensor b follows a") << 0 << 0 << 0 << 31 << true;
    QTest::newRow("1P2W: sensor d follows c") << 0 << 0 << 0 << 37 << true;
    QTest::newRow("1P2W: CT location a") << 0 << 0 << 0 << 39 << true;
    QTest::newRow("sensor chosen: CT a primary") << 0 << 2 << 0 << 22 << true;
    QTest::newRow("sensor chosen: CT b primary") << 0 << 2 << 0 << 30 << true;
    QTest::newRow("sensor chosen: CT c primary") << 0 << 2 << 0 << 33 << false;
    QTest::newRow("1P2W on 1P3W: CT location a") << 16 << 0 << 0 << 39 << false;
    QTest::newRow("1P2W on 1P3W: CT location d") << 16 << 0 << 0 << 42 << false;
    QTest::newRow("1P3W+1P2W: CT location a") << 17 << 0 << 0 << 39 << true;
    QTest::newRow("1P3W+1P2W: CT location c") << 17 << 0 << 0 << 41 << false;
    QTest::newRow("1P3W+1P2W: CT location d") << 17 << 0 << 0 << 42 << false;
    QTest::newRow("1P3W+1P2W: circuit b unused") << 17 << 0 << 0 << 30 << true;
    QTest::newRow("type without entry: all circuits") << 2 << 0 << 0 << 36 << false;
    QTest::newRow("simple PF while measured") << 3 << 0 << 0 << 48 << true;
    QTest::newRow("simple PF in simple mode") << 3 << 0 << 1 << 48 << false;
    QTest::newRow("input type") << 5 << 0 << 0 << InputType << false;
    QTest::newRow("time-out") << 5 << 0 << 0 << 60 << false;
}

void TestPowerE801::locks() {
    QFETCH(int, inputType);
    QFETCH(int, ctSensorA);
    QFETCH(int, measMode);
    QFETCH(int, address);
    auto card = NewCard();
    // The input type is written straight into the register, so it is changed without the question
    // and the map clearing. 23 and 47 go through SetValue, so their dependent settings are
    // updated.
    card->SetRegister(InputType, inputType);
    card->SetValue(Row(*card, 23), ctSensorA);
    card->SetValue(Row(*card, 47), measMode);
    const int row = Row(*card, address);
    QVERIFY(row >= 0);
    QTEST(card->IsLocked(row), "locked");
}

void TestPowerE801::displayTexts_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");

    // The codes are formatted as the texts shown in the grid for the row at each address.
    QTest::newRow("common item") << Meas(0) << 32809 << "U12";
    QTest::newRow("circuit item") << Meas(0) << 49185 << "Circuit A Current";
    // A code read as a signed word names the same item: 49185 - 65536 = -16351.
    QTest::newRow("code as signed word") << Meas(0) << -16351 << "Circuit A Current";
    QTest::newRow("no measurement") << Meas(0) << 0 << "None";
    QTest::newRow("unknown code") << Meas(0) << 12345 << "?12345";
    QTest::newRow("double length, even map") << Word(0) << 3 << "Double";
    // Double length is offered only on an even map, so value 3 on map 1 has no text.
    QTest::newRow("double length, odd map") << Word(1) << 3 << "";
    QTest::newRow("16-bit, odd map") << Word(1) << 1 << "16-bit";
    QTest::newRow("scale") << Scale(1) << 2 << "1/100";
    QTest::newRow("input type") << InputType << 3 << "3P3W x2";
}

void TestPowerE801::displayTexts() {
    QFETCH(int, address);
    QFETCH(int, value);
    auto card = NewCard();
    QTEST(card->FormatValue(Row(*card, address), value), "text");
}

// The list offered for the word and scale rows depends on map 0's item. Energy allows only words 2
// and 3, and other items leave out 2. Scales run from 0 up to 2 for hertz, 3 for power factor, 1
// for percent, and 5 for the rest, which matches the caps in measChange.
void TestPowerE801::listValues_data() {
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("code");
    QTest::addColumn<QList<int>>("values");

    QTest::newRow("word, no item") << Word(0) << 0 << QList<int>{0, 1, 2, 3};
    QTest::newRow("word, energy item") << Word(0) << 32897 << QList<int>{2, 3};
    QTest::newRow("word, other item") << Word(0) << 32809 << QList<int>{0, 1, 3};
    QTest::newRow("scale, no item") << Scale(0) << 0 << QList<int>{0, 1, 2, 3, 4, 5};
    QTest::newRow("scale, hertz") << Scale(0) << 32781 << QList<int>{0, 1, 2};
    QTest::newRow("scale, power factor") << Scale(0) << 32779 << QList<int>{0, 1, 2, 3};
    QTest::newRow("scale, percent") << Scale(0) << 34057 << QList<int>{0, 1};
    QTest::newRow("scale, kWh") << Scale(0) << 32897 << QList<int>{0, 1, 2, 3, 4, 5};
}

void TestPowerE801::listValues() {
    QFETCH(int, address);
    QFETCH(int, code);
    auto card = NewCard();
    card->SetRegister(Meas(0), code);
    const int row = Row(*card, address);
    QList<int> values;
    // 20 is only a cap; the list ends at the first negative value.
    for (int item = 0; item < 20; ++item) {
        const int value = card->GetListValue(row, item);
        if (value < 0) {
            break;
        }
        values << value;
    }
    QTEST(values, "values");
}

void TestPowerE801::measurementMenu() {
    auto card = NewCard();
    MenuNode menu;
    // Only item rows offer a popup menu; the word and input-type rows return false.
    QVERIFY(!card->GetPopupMenu(Row(*card, Word(0)), menu));
    QVERIFY(!card->GetPopupMenu(Row(*card, InputType), menu));
    QVERIFY(card->GetPopupMenu(Row(*card, Meas(15)), menu));
    QCOMPARE(Captions(menu), (QStringList{"None", "Instantaneous", "Energy", "THD", "Harmonics", "Max/min"}));
    QCOMPARE(menu.children.front().command, 0);
    const MenuNode* instantaneous = Child(menu, QStringLiteral("Instantaneous"));
    QVERIFY(instantaneous != nullptr);
    const MenuNode* common = Child(*instantaneous, QStringLiteral("Common"));
    QVERIFY(common != nullptr);
    QCOMPARE(Commands(*common), (QList<int>{32781, 32809, 32811, 32813, 32815, 32817, 32819}));
    QCOMPARE(common->children[1].caption, QStringLiteral("U12"));

    // A chosen command is stored as the map's item.
    card->SetValue(Row(*card, Meas(15)), common->children[1].command);
    QCOMPARE(card->GetValueTextWithUnit(Row(*card, Meas(15))), QStringLiteral("U12 (V/100)"));
}

void TestPowerE801::menuFollowsInputTypeLanguageAndCopies() {
    auto card = NewCard();
    // Returns an empty list when the Instantaneous or Common submenu is missing, so a missing
    // branch fails the comparisons below.
    auto commonItems = [&card] {
        MenuNode menu;
        card->GetPopupMenu(Row(*card, Meas(0)), menu);
        const MenuNode* instantaneous = Child(menu, QStringLiteral("Instantaneous"));
        const MenuNode* common = instantaneous ? Child(*instantaneous, QStringLiteral("Common")) : nullptr;
        return common ? Commands(*common) : QList<int>{};
    };
    // Input type 3 gives seven common items, and type 0 leaves only 32781 and 32815.
    QCOMPARE(commonItems().size(), 7);
    card->SetValue(Row(*card, InputType), 0);
    QCOMPARE(commonItems(), (QList<int>{32781, 32815}));

    // A file load changes the input type without the change hook.
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    auto other = NewCard();
    other->SetValue(Row(*other, InputType), 1);
    other->SaveXml(xml, QStringLiteral("/root/slot"));
    card->LoadXml(xml, QStringLiteral("/root/slot"), QStringLiteral("3.22"));
    // A loaded type of 1 gives four common items, so the menu follows the register even when
    // LoadXml wrote it.
    QCOMPARE(commonItems(), (QList<int>{32781, 32813, 32815, 32819}));

    // The copy of a card offers the same menu.
    auto copy = NewCard();
    copy->CopyFrom(*card);
    MenuNode original;
    MenuNode copied;
    card->GetPopupMenu(Row(*card, Meas(0)), original);
    copy->GetPopupMenu(Row(*copy, Meas(0)), copied);
    QCOMPARE(Captions(copied), Captions(original));
    QCOMPARE(Captions(copied.children[1]), Captions(original.children[1]));

    // Another language gives the captions of that language.
    QFile fixture(QStringLiteral(VX_TEST_DATA_DIR "/lang/TestPower.lng"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    QByteArray other_language = fixture.readAll();
    // The copied fixture differs only in its language name and in the m_null text, so the first
    // top caption shows which language the menu used.
    other_language.replace("<language>Test Power</language>", "<language>Test Power 2</language>");
    other_language.replace("<text name=\"m_null\">None</text>", "<text name=\"m_null\">Keine</text>");
    QFile second(m_dir.filePath(QStringLiteral("TestPower2.lng")));
    QVERIFY(second.open(QIODevice::WriteOnly | QIODevice::Truncate));
    second.write(other_language);
    second.close();
    CResourceManager::GetResourceDatabase().Load(QStringLiteral("TestPower2.lng"));
    MenuNode translated;
    card->GetPopupMenu(Row(*card, Meas(0)), translated);
    // The usual language is loaded again before the comparison, because a failing QCOMPARE returns
    // at once and would leave the other language active for later tests.
    CResourceManager::GetResourceDatabase().Load(QStringLiteral("TestPower.lng"));
    QCOMPARE(translated.children.front().caption, QStringLiteral("Keine"));
}

void TestPowerE801::fileFragmentRoundTrip() {
    auto card = NewCard();
    // 24 and 56 are set from text, so the round trip checks the parsed values. 208 is set to 5 and
    // must not be written to the file.
    card->SetValueText(Row(*card, 24), QStringLiteral("400000"));
    card->SetValueText(Row(*card, 56), QStringLiteral("99.999"));
    card->SetValue(Row(*card, Meas(3)), 49185);
    card->SetValue(Row(*card, Meas(7)), 32897);
    card->SetValue(Row(*card, Scale(7)), 4);
    card->SetValue(Row(*card, 208), 5);

    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    card->SaveXml(xml, QStringLiteral("/root/slot"));
    QCOMPARE(xml.GetText(QStringLiteral("/root/slot/type")), QStringLiteral("VX-E801"));
    // Map 3's item register is 210 + 9 = 219, and it is saved as the signed word -16351, which is
    // 49185 - 65536.
    QCOMPARE(xml.GetText(QStringLiteral("/root/slot/parameter[@item='219']")), QStringLiteral("-16351"));
    bool resetSaved = true;
    // Reading a path that is not in the document raises CPrivateException, and catching it is how
    // the missing 208 entry is proved.
    try {
        xml.GetText(QStringLiteral("/root/slot/parameter[@item='208']"));
    } catch (const CPrivateException&) {
        resetSaved = false;
    }
    QVERIFY(!resetSaved);

    auto loaded = NewCard();
    loaded->LoadXml(xml, QStringLiteral("/root/slot"), QStringLiteral("3.22"));
    card->SetRegister(208, 0); // the reset command is not part of the file
    // Apart from the cleared 208, the loaded card must match the saved card in every register.
    QVERIFY(Words(*loaded) == Words(*card));
    QCOMPARE(loaded->GetValueText(Row(*loaded, 24)), QStringLiteral("400000"));
    QCOMPARE(loaded->GetRegister(Meas(3)), 49185);
}

QTEST_GUILESS_MAIN(TestPowerE801)
#include "tst_power_e801.moc"
