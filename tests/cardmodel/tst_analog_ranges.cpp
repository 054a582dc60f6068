// Voltage and current inputs and outputs with fixed ranges: choosing a range sets the bases, the
// bases stay ordered within the range, units follow the range on the mixed inputs, and the moving
// average depends on the firmware and the configuration file version.

#include "AnalogTestSupport.h"

#include "cardmodel/CQuestionPrompter.h"
#include "cardmodel/CardTables.h"
#include "foundation/CXmlReaderWriter.h"

using namespace AnalogTest;

namespace {

// Answers every question with a fixed answer and records the texts.
class ScriptedPrompter : public CQuestionPrompter {
public:
    explicit ScriptedPrompter(bool answer) : m_answer(answer) {}
    // Records the question text and the offered default, then returns the fixed answer whatever
    // was asked.
    bool AskYesNo(const QString& text, bool defaultYes) override {
        questions << text;
        defaults << defaultYes;
        return m_answer;
    }
    // averagingAndFirmware reads these lists to check how many questions were asked and what each
    // said.
    QStringList questions;
    QList<bool> defaults;

private:
    bool m_answer;
};

// Channels are counted from 0: channel 0 gives the key of the first channel group.
QByteArray ChannelGroup(int channel) {
    return QByteArray(CardTables::ChannelGroupKey(channel));
}

} // namespace

class TestAnalogRanges : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void rangeSetsBases_data();
    void rangeSetsBases();
    void baseLimits_data();
    void baseLimits();
    void unitsFollowRange_data();
    void unitsFollowRange();
    void averagingAndFirmware_data();
    void averagingAndFirmware();
    void averagingAndFileVersion_data();
    void averagingAndFileVersion();

private:
    QTemporaryDir m_dir;
};

void TestAnalogRanges::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(LoadTestLanguage(m_dir));
}

// The prompter is installed process-wide, so it is removed after each test function. Otherwise the
// next test's cards would still ask this test's prompter.
void TestAnalogRanges::cleanup() {
    CQuestionPrompter::Install(nullptr);
}

// Channels are counted from 0. Base words carry two decimals: A102 range 0 gives -1000..1000,
// which is -10.00..10.00 V, and Q212 range 0 gives 0.00..20.00 mA.
void TestAnalogRanges::rangeSetsBases_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("zbase");
    QTest::addColumn<int>("fbase");

    QTest::newRow("A102 -10..10 V") << "VX-A102" << 1 << 0 << -1000 << 1000;
    QTest::newRow("A112 -1..1 mA") << "VX-A112" << 0 << 1 << -100 << 100;
    QTest::newRow("A112 back to -20..20 mA") << "VX-A112" << 1 << 0 << -2000 << 2000;
    QTest::newRow("A124 current range") << "VX-A124" << 3 << 1 << -2000 << 2000;
    QTest::newRow("A126 last channel voltage range") << "VX-A126" << 15 << 1 << -1000 << 1000;
    QTest::newRow("Q204 -1..1 V") << "VX-Q204" << 2 << 1 << -100 << 100;
    QTest::newRow("Q212 0..20 mA") << "VX-Q212" << 1 << 0 << 0 << 2000;
    QTest::newRow("Q214 0..20 mA") << "VX-Q214" << 3 << 0 << 0 << 2000;
}

void TestAnalogRanges::rangeSetsBases() {
    QFETCH(QString, model);
    QFETCH(int, channel);
    QFETCH(int, range);
    QFETCH(int, zbase);
    QFETCH(int, fbase);

    const CardRef card = Make(model);
    const QByteArray group = ChannelGroup(channel);
    // The neighbour gets bases of its own, which must survive the range change on the tested
    // channel.
    const int neighbour = channel == 0 ? 1 : 0;
    const QByteArray neighbourGroup = ChannelGroup(neighbour);
    // Bases left somewhere inside the range before the range is chosen.
    card->SetRegister(Address(*card, group, "zbase"), 7);
    card->SetRegister(Address(*card, group, "fbase"), 9);
    card->SetRegister(Address(*card, neighbourGroup, "zbase"), 3);
    card->SetRegister(Address(*card, neighbourGroup, "fbase"), 5);

    // SetValue on the ch row resets the bases. The earlier 7 and 9 lie inside every listed range,
    // yet they are still replaced.
    card->SetValue(Row(*card, group, "ch"), range);

    QCOMPARE(card->GetRegister(Address(*card, group, "ch")), range);
    // The cast reads the word as signed, so negative bases such as -1000 compare correctly.
    QCOMPARE(qint16(card->GetRegister(Address(*card, group, "zbase"))), zbase);
    QCOMPARE(qint16(card->GetRegister(Address(*card, group, "fbase"))), fbase);
    QCOMPARE(card->GetRegister(Address(*card, neighbourGroup, "zbase")), 3);
    QCOMPARE(card->GetRegister(Address(*card, neighbourGroup, "fbase")), 5);
}

// The errors show the limits. The zero base runs from the range bottom to one step below the full
// base, and the full base runs from one step above the zero base to the range top. With the full
// base at 500, the zero base may reach 4.99 but not 5; with the zero base at -200, the full base
// must be at least -1.99.
void TestAnalogRanges::baseLimits_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("range"); // range word as read from a device or file
    QTest::addColumn<int>("zbase");
    QTest::addColumn<int>("fbase");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("error");

    // clang-format off
    QTest::newRow("zbase one step below fbase") << "VX-A102" << 0 << 0 << -1000 << 500 << "zbase" << "4.99" << 499 << "";
    QTest::newRow("zbase equal to fbase") << "VX-A102" << 0 << 0 << -1000 << 500 << "zbase" << "5" << 0 << "Zero base: -10.00 .. 4.99";
    QTest::newRow("zbase below range") << "VX-A102" << 1 << 0 << -1000 << 500 << "zbase" << "-10.01" << 0 << "Zero base: -10.00 .. 4.99";
    QTest::newRow("fbase equal to zbase") << "VX-A102" << 0 << 0 << -200 << 1000 << "fbase" << "-2.00" << 0 << "Full base: -1.99 .. 10.00";
    QTest::newRow("fbase top of range") << "VX-A102" << 0 << 0 << -200 << 500 << "fbase" << "10.00" << 1000 << "";
    QTest::newRow("small current range") << "VX-A112" << 1 << 1 << -100 << 100 << "zbase" << "-1.01" << 0 << "Zero base: -1.00 .. 0.99";
    // On A126, range 1 is volts and range 0 is milliamperes; A124 is the other way round.
    QTest::newRow("voltage range of a mixed input") << "VX-A126" << 9 << 1 << -1000 << 1000 << "fbase" << "10.01" << 0 << "Full base: -9.99 .. 10.00";
    QTest::newRow("current range of a mixed input") << "VX-A126" << 9 << 0 << -1000 << 1000 << "fbase" << "20.00" << 2000 << "";
    QTest::newRow("A124 current range") << "VX-A124" << 2 << 1 << -1000 << 1000 << "fbase" << "20" << 2000 << "";
    QTest::newRow("A124 voltage range") << "VX-A124" << 2 << 0 << -1000 << 1000 << "fbase" << "10.01" << 0 << "Full base: -9.99 .. 10.00";
    QTest::newRow("zero-based output below 0 mA") << "VX-Q212" << 1 << 0 << 0 << 2000 << "zbase" << "-0.01" << 0 << "Zero base: 0.00 .. 19.99";
    QTest::newRow("zero-based output above 20 mA") << "VX-Q212" << 0 << 0 << 0 << 2000 << "fbase" << "20.01" << 0 << "Full base: 0.01 .. 20.00";
    // Range word 5 is no listed A112 range, so only the row's own ±20.00 limits apply. 15 is taken
    // even though the full base is 0.
    QTest::newRow("unlisted range: only the row limits") << "VX-A112" << 0 << 5 << 0 << 0 << "zbase" << "15" << 1500 << "";
    QTest::newRow("unlisted range: row limits hold") << "VX-A112" << 0 << 5 << 0 << 0 << "zbase" << "20.01" << 0 << "Zero base: -20.00 .. 20.00";
    // "1,5" is refused as no number, because a comma is not read as a decimal separator.
    QTest::newRow("typed text that is no number") << "VX-A102" << 0 << 0 << -1000 << 1000 << "zbase" << "1,5" << 0 << "number expected";
    // clang-format on
}

// Range and bases are written with SetRegister, so nothing resets them before the text is typed.
void TestAnalogRanges::baseLimits() {
    QFETCH(QString, model);
    QFETCH(int, channel);
    QFETCH(int, range);
    QFETCH(int, zbase);
    QFETCH(int, fbase);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, stored);
    QFETCH(QString, error);

    const CardRef card = Make(model);
    const QByteArray group = ChannelGroup(channel);
    card->SetRegister(Address(*card, group, "ch"), range);
    card->SetRegister(Address(*card, group, "zbase"), zbase);
    card->SetRegister(Address(*card, group, "fbase"), fbase);
    const int index = Row(*card, group, key.toLatin1().constData());
    const QList<quint16> before = Words(*card);

    // An accepted text writes the row's register and marks it modified. A refused text changes no
    // word and sets no modified flag.
    QCOMPARE(ErrorOf([&] { card->SetValueText(index, text); }), error);
    if (error.isEmpty()) {
        QCOMPARE(qint16(card->GetRegister(card->GetDescriptor(index).address)), stored);
        QVERIFY(card->IsModified(card->GetDescriptor(index).address));
    } else {
        QCOMPARE(Words(*card), before);
        QVERIFY(!card->IsModified(card->GetDescriptor(index).address));
    }
}

// Range -1 keeps the fresh card's range, which is volts on A124 and milliamperes on A126. The live
// word 1234 reads 12.34 in the range's unit.
void TestAnalogRanges::unitsFollowRange_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("range"); // -1: the fresh card's range
    QTest::addColumn<QString>("zbaseText");
    QTest::addColumn<QString>("monitorText");

    QTest::newRow("A124 fresh: volts") << "VX-A124" << 0 << -1 << "-10.00 (V)"
                                       << "12.34 (V), 50.00 (%), -3";
    QTest::newRow("A124 current range") << "VX-A124" << 3 << 1 << "-20.00 (mA)"
                                        << "12.34 (mA), 50.00 (%), -3";
    QTest::newRow("A126 fresh: milliamperes") << "VX-A126" << 15 << -1 << "-20.00 (mA)"
                                              << "12.34 (mA), 50.00 (%), -3";
    QTest::newRow("A126 voltage range") << "VX-A126" << 12 << 1 << "-10.00 (V)"
                                        << "12.34 (V), 50.00 (%), -3";
    QTest::newRow("A112 fixed unit") << "VX-A112" << 1 << 1 << "-1.00 (mA)"
                                     << "12.34 (mA), 50.00 (%), -3";
}

void TestAnalogRanges::unitsFollowRange() {
    QFETCH(QString, model);
    QFETCH(int, channel);
    QFETCH(int, range);
    QFETCH(QString, zbaseText);
    QFETCH(QString, monitorText);

    const CardRef card = Make(model);
    const QByteArray group = ChannelGroup(channel);
    if (range >= 0) {
        card->SetValue(Row(*card, group, "ch"), range);
    }
    const int live = CardTables::ChannelLive(channel);
    card->SetRegister(live, 1234);
    card->SetRegister(live + 1, 5000);
    card->SetRegister(live + 2, -3);
    card->SetStatusValid(true);

    QCOMPARE(card->GetValueTextWithUnit(Row(*card, group, "zbase")), zbaseText);
    // Only the part after the first space is compared, so "-20.00 (mA)" checks that fbase also
    // shows "(mA)".
    QCOMPARE(card->GetValueTextWithUnit(Row(*card, group, "fbase")).section(u' ', 1),
             zbaseText.section(u' ', 1));
    CMonitorUnit unit;
    card->GetMonitorRow(channel, unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::ValueText));
    QCOMPARE(unit.valueText, monitorText);

    // A range word the card does not know shows no unit instead of a wrong one.
    card->SetRegister(Address(*card, group, "ch"), 9);
    // Only A124 and A126 take their unit from the range word. The other models keep a fixed unit
    // and are not checked here.
    const bool perChannelUnit = model == "VX-A124" || model == "VX-A126";
    if (perChannelUnit) {
        QVERIFY(!card->GetValueTextWithUnit(Row(*card, group, "zbase")).contains(u'('));
        QCOMPARE(card->GetMonitorUnitText(channel, 0), QString());
    }
}

// The row names read firmware as hundredths: 200 is 2.00 and 199 is 1.99. The question joins the
// slot text, card name, row label and list text, and missing texts stay empty, as the A118 and
// A126 rows show.
void TestAnalogRanges::averagingAndFirmware_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("register61");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("aborts");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("question");

    // clang-format off
    QTest::newRow("old firmware, average on, answer no") << "VX-A104" << 120 << 1 << false << true << true << false << "Slot 3 A104: Moving average = On?";
    QTest::newRow("old firmware, average on, answer yes") << "VX-A104" << 120 << 1 << true << true << false << false << "Slot 3 A104: Moving average = On?";
    QTest::newRow("old firmware, average off") << "VX-A104" << 120 << 0 << false << false << false << false << "";
    QTest::newRow("firmware 2.00") << "VX-A104" << 200 << 1 << false << false << false << true << "";
    QTest::newRow("A114 firmware 1.99") << "VX-A114" << 199 << 1 << false << true << true << false << "Slot 3 A114: Moving average = On?";
    QTest::newRow("A118 firmware 1.99, no texts") << "VX-A118" << 199 << 1 << false << true << true << false << "Slot 3 :  = ?";
    QTest::newRow("A126 firmware 1.99, no list text") << "VX-A126" << 199 << 1 << false << true << true << false << "Slot 3 A126: Averaging = ?";
    QTest::newRow("A108 takes the average on any firmware") << "VX-A108" << 120 << 1 << false << false << false << true << "";
    QTest::newRow("output: register 61 is error processing") << "VX-Q202" << 120 << 1 << false << false << false << true << "";
    // clang-format on
}

// The prompter is installed before the card is made and is used through the card's calls below.
void TestAnalogRanges::averagingAndFirmware() {
    QFETCH(QString, model);
    QFETCH(int, firmware);
    QFETCH(int, register61);
    QFETCH(bool, answerYes);
    QFETCH(bool, asks);
    QFETCH(bool, aborts);
    QFETCH(bool, writable);
    QFETCH(QString, question);

    auto prompter = std::make_shared<ScriptedPrompter>(answerYes);
    CQuestionPrompter::Install(prompter);
    const CardRef card = Make(model);
    card->SetRegister(61, register61);

    // A question is asked only for the averaging models whose register 61 is nonzero under
    // firmware 1.20 or 1.99, except A108. Answering no makes ConfirmUnsupported return true. The
    // default offered is always no.
    QCOMPARE(card->ConfirmUnsupported(QStringLiteral("Slot 3"), firmware), aborts);
    QCOMPARE(prompter->questions.size(), asks ? 1 : 0);
    if (asks) {
        QCOMPARE(prompter->questions[0], question);
        QCOMPARE(prompter->defaults[0], false);
    }
    // Under old firmware, row 61 stays unwritable even when the average is off or the answer was
    // yes.
    QCOMPARE(card->IsWritable(card->FindDescriptor(61), firmware), writable);
    // Every other row goes to any firmware.
    for (int index = 0; index < card->GetDescriptorCount(); ++index) {
        if (card->GetDescriptor(index).address != 61) {
            QVERIFY(card->IsWritable(index, firmware));
        }
    }
}

// Whether the saved average survives depends on the file version and the model. A126 drops it from
// 1.19 but keeps it from 1.20 and 3.18, A104 drops it from 1.9, and A108 keeps it from 1.19.
void TestAnalogRanges::averagingAndFileVersion_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("fileVersion");
    QTest::addColumn<int>("loadedAverage");

    QTest::newRow("A126 file 1.19") << "VX-A126"
                                    << "1.19" << 0;
    QTest::newRow("A126 file 1.20") << "VX-A126"
                                    << "1.20" << 1;
    QTest::newRow("A126 file 3.18") << "VX-A126"
                                    << "3.18" << 1;
    QTest::newRow("A104 file 1.9") << "VX-A104"
                                   << "1.9" << 0;
    QTest::newRow("A108 file 1.19") << "VX-A108"
                                    << "1.19" << 1;
}

void TestAnalogRanges::averagingAndFileVersion() {
    QFETCH(QString, model);
    QFETCH(QString, fileVersion);
    QFETCH(int, loadedAverage);

    const CardRef saved = Make(model);
    // Register 60 is saved alongside to show that loading drops only the average, not its
    // neighbour.
    saved->SetRegister(61, 1);
    saved->SetRegister(60, 55);
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    saved->SaveXml(xml, QStringLiteral("/root/slot"));

    const CardRef loaded = Make(model);
    loaded->LoadXml(xml, QStringLiteral("/root/slot"), fileVersion);
    // A dropped average reads 0 after loading.
    QCOMPARE(loaded->GetRegister(61), loadedAverage);
    QCOMPARE(loaded->GetRegister(60), 55);
}

QTEST_GUILESS_MAIN(TestAnalogRanges)
#include "tst_analog_ranges.moc"
