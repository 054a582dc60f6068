// Current and temperature inputs whose zero and full base 0 mean "the whole range": limits that
// follow range and unit, bases cleared by a new range or unit, locked rows, decimals and units that
// follow range and unit, and the monitor row that shrinks while no base is set.

#include "AnalogTestSupport.h"

#include "cardmodel/CardTables.h"

using namespace AnalogTest;

namespace {

// Maps a 0-based channel index to its group key. The tests below pair index 0 with the "ch01" rows
// and index 1 with "ch02".
QByteArray ChannelGroup(int channel) {
    return QByteArray(CardTables::ChannelGroupKey(channel));
}

// Sets a channel's range and bases and, for the temperature inputs (unit >= 0), the card's unit,
// without any of the card's own rules.
void Prepare(CCardInterface& card, int channel, int unit, int range, int zbase, int fbase) {
    const QByteArray group = ChannelGroup(channel);
    // A negative unit skips the unit register. This is for the card without one (A134), matching
    // the -1 in the data.
    if (unit >= 0) {
        card.SetRegister(Address(card, "common", "unit"), unit);
    }
    card.SetRegister(Address(card, group, "ch"), range);
    // Bases are signed 32-bit values (the data uses -23600 and -100000), so they go through
    // SetRegister32, while range and unit are single words.
    card.SetRegister32(Address(card, group, "zbase"), zbase);
    card.SetRegister32(Address(card, group, "fbase"), fbase);
}

} // namespace

class TestAnalogScaledBase : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void baseLimits_data();
    void baseLimits();
    void typedBasesFollowDecimals_data();
    void typedBasesFollowDecimals();
    void newRangeOrUnitClearsBases_data();
    void newRangeOrUnitClearsBases();
    void locks_data();
    void locks();
    void displayFollowsRangeAndUnit_data();
    void displayFollowsRangeAndUnit();

private:
    // Passed to LoadTestLanguage in initTestCase. It must stay alive for the whole run, so it is a
    // member rather than a local.
    QTemporaryDir m_dir;
};

void TestAnalogScaledBase::initTestCase() {
    // A failed check in initTestCase makes Qt Test skip every other test of the class.
    QVERIFY(m_dir.isValid());
    QVERIFY(LoadTestLanguage(m_dir));
}

void TestAnalogScaledBase::baseLimits_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("unit"); // -1: the card has no unit parameter
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("zbase");
    QTest::addColumn<int>("fbase");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("error");

    // clang-format off
    QTest::newRow("A134 zbase at the range top less the span") << "VX-A134" << 0 << -1 << 2 << 0 << 0 << "zbase" << 9900 << "";
    // Range 2 tops out at 100.00, and the two bases must stay 100 raw steps apart. With fbase
    // unset, the largest zbase is 100.00 - 1.00 = 99.00 (raw 9900); 9901 is one step over.
    QTest::newRow("A134 zbase above it") << "VX-A134" << 0 << -1 << 2 << 0 << 0 << "zbase" << 9901 << "Zero base: 0.00 or 0.00 .. 99.00";
    // A base of 0 is the "not set" value and passes without a check, so the stored 500 is replaced
    // by 0.
    QTest::newRow("A134 zbase 0 means not set") << "VX-A134" << 1 << -1 << 2 << 500 << 0 << "zbase" << 0 << "";
    // Range 1 tops out at 50.00, so zbase may reach 49.00. The floor is the range bottom 0.00,
    // which rules out -1.
    QTest::newRow("A134 zbase negative") << "VX-A134" << 2 << -1 << 1 << 0 << 0 << "zbase" << -1 << "Zero base: 0.00 or 0.00 .. 49.00";
    // A set fbase of 50.00 takes the place of the range top: zbase may reach 5000 - 100 = 4900, so
    // 4901 fails.
    QTest::newRow("A134 zbase below a set fbase") << "VX-A134" << 3 << -1 << 2 << 0 << 5000 << "zbase" << 4901 << "Zero base: 0.00 or 0.00 .. 49.00";
    // Range 0 shows three decimals. The gap is still 100 raw steps, so the top 5.000 gives a limit
    // of 4.900 (raw 4900).
    QTest::newRow("A134 5 A range in thousandths") << "VX-A134" << 0 << -1 << 0 << 0 << 0 << "zbase" << 4901 << "Zero base: 0.000 or 0.000 .. 4.900";
    // With no zbase, the fbase floor is 1.00, which is the 100-step gap above the range bottom;
    // the ceiling is 600.00.
    QTest::newRow("A134 fbase above the range") << "VX-A134" << 0 << -1 << 5 << 0 << 0 << "fbase" << 60001 << "Full base: 0.00 or 1.00 .. 600.00";
    QTest::newRow("A134 fbase at the range top") << "VX-A134" << 0 << -1 << 5 << 0 << 0 << "fbase" << 60000 << "";
    // With zbase at 300.00 the fbase floor moves to 301.00, so 30099 is refused.
    QTest::newRow("A134 fbase too close to zbase") << "VX-A134" << 0 << -1 << 5 << 30000 << 0 << "fbase" << 30099 << "Full base: 0.00 or 301.00 .. 600.00";
    // Temperature limits follow the unit as well as the range: range 2 in unit 1 tops out at
    // 1040.00, and 104000 is the largest fbase accepted.
    QTest::newRow("A144 degF range 2 top") << "VX-A144" << 2 << 1 << 2 << 0 << 0 << "fbase" << 104000 << "";
    QTest::newRow("A144 degF range 2 above") << "VX-A144" << 2 << 1 << 2 << 0 << 0 << "fbase" << 104001 << "Full base: 0.00 or -391.80 .. 1040.00";
    // 3314 is one step below 33.15, the bottom of range 0 in unit 2.
    QTest::newRow("A144 kelvin below range") << "VX-A144" << 0 << 2 << 0 << 0 << 0 << "zbase" << 3314 << "Zero base: 0.00 or 33.15 .. 1172.15";
    // zbase exactly at the bottom of range 3 is accepted, even though it is negative.
    QTest::newRow("A144 degC bottom of range 3") << "VX-A144" << 3 << 0 << 3 << 0 << 0 << "zbase" << -23600 << "";
    // Range 4 of this card is unscaled, so no limit applies and 999999 is stored as given.
    QTest::newRow("A144 unscaled range has no limits") << "VX-A144" << 1 << 0 << 4 << 0 << 0 << "zbase" << 999999 << "";
    QTest::newRow("A152 range 13 top") << "VX-A152" << 1 << 0 << 13 << 0 << 0 << "fbase" << 300000 << "";
    QTest::newRow("A152 range 4 bottom") << "VX-A152" << 0 << 0 << 4 << 0 << 0 << "zbase" << 2399 << "Zero base: 0.00 or 24.00 .. 1919.00";
    // 438081 is one step above the 4380.80 top of range 7 in unit 1.
    QTest::newRow("A152 degF range 7 top") << "VX-A152" << 0 << 1 << 7 << 0 << 0 << "fbase" << 438081 << "Full base: 0.00 or -60.60 .. 4380.80";
    // Unit word 3 and range word 14 (next row) are outside the card's tables. No limits are
    // checked for them, and any value is stored.
    QTest::newRow("A152 unknown unit word is not checked") << "VX-A152" << 0 << 3 << 0 << 0 << 0 << "zbase" << 999999 << "";
    QTest::newRow("A152 unknown range word is not checked") << "VX-A152" << 0 << 0 << 14 << 0 << 0 << "fbase" << -999999 << "";
    // clang-format on
}

void TestAnalogScaledBase::baseLimits() {
    QFETCH(QString, model);
    QFETCH(int, channel);
    QFETCH(int, unit);
    QFETCH(int, range);
    QFETCH(int, zbase);
    QFETCH(int, fbase);
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(QString, error);

    const CardRef card = Make(model);
    Prepare(*card, channel, unit, range, zbase, fbase);
    const int index = Row(*card, ChannelGroup(channel), key.toLatin1().constData());
    // The whole register image is kept, so a refused value can be shown to leave every word
    // unchanged, not only the target row.
    const QList<quint16> before = Words(*card);

    // The text ErrorOf yields for the call is compared with the expected message; an empty text
    // means the value was accepted.
    QCOMPARE(ErrorOf([&] { card->SetValue(index, value); }), error);
    if (error.isEmpty()) {
        // Read back through qint32, so that negative bases compare equal to the signed data.
        QCOMPARE(qint32(card->GetValue(index)), value);
    } else {
        QCOMPARE(Words(*card), before);
    }
}

void TestAnalogScaledBase::typedBasesFollowDecimals_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");

    // Typed text is scaled by the row's decimals, and those follow the range. "4.9" with three
    // decimals on range 0 gives 4900, and with two on range 3 gives 490.
    QTest::newRow("A134 5 A range") << "VX-A134" << -1 << 0 << "4.9" << 4900;
    QTest::newRow("A134 200 A range") << "VX-A134" << -1 << 3 << "4.9" << 490;
    // With two decimals, -12.5 is stored as -1250.
    QTest::newRow("A144 degrees") << "VX-A144" << 0 << 0 << "-12.5" << -1250;
}

void TestAnalogScaledBase::typedBasesFollowDecimals() {
    QFETCH(QString, model);
    QFETCH(int, unit);
    QFETCH(int, range);
    QFETCH(QString, text);
    QFETCH(int, stored);

    const CardRef card = Make(model);
    Prepare(*card, 0, unit, range, 0, 0);
    const int index = Row(*card, "ch01", "fbase");
    // Unlike Prepare, SetValueText goes through the card's own parsing.
    card->SetValueText(index, text);
    QCOMPARE(qint32(card->GetValue(index)), stored);
    // The typed value must also flag its register address as modified.
    QVERIFY(card->IsModified(card->GetDescriptor(index).address));
}

void TestAnalogScaledBase::newRangeOrUnitClearsBases_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<bool>>("cleared"); // per channel

    // "ch02" is channel index 1, so a new range there clears only entry 1 of the list.
    QTest::newRow("A134 range of channel 2") << "VX-A134"
                                             << "ch02"
                                             << "ch" << 3 << QList<bool>{false, true, false, false};
    QTest::newRow("A144 range of channel 4") << "VX-A144"
                                             << "ch04"
                                             << "ch" << 1 << QList<bool>{false, false, false, true};
    // A unit change reaches every channel of the card, so all four entries are true.
    QTest::newRow("A144 unit") << "VX-A144"
                               << "common"
                               << "unit" << 1 << QList<bool>{true, true, true, true};
    // A152 has two channels, so only two entries are checked.
    QTest::newRow("A152 unit") << "VX-A152"
                               << "common"
                               << "unit" << 2 << QList<bool>{true, true};
    // Changing a row that is neither range nor unit, here burn-out, must leave every base as it
    // was.
    QTest::newRow("A152 burn-out leaves bases") << "VX-A152"
                                                << "ch01"
                                                << "bo" << 1 << QList<bool>{false, false};
}

void TestAnalogScaledBase::newRangeOrUnitClearsBases() {
    QFETCH(QString, model);
    QFETCH(QString, group);
    QFETCH(QString, key);
    QFETCH(int, value);
    QFETCH(QList<bool>, cleared);

    const CardRef card = Make(model);
    // Each channel gets its own nonzero bases, offset by its index, so a base cleared or copied on
    // the wrong channel is caught. The list length sets how many channels are filled and checked.
    for (int channel = 0; channel < cleared.size(); ++channel) {
        card->SetRegister32(Address(*card, ChannelGroup(channel), "zbase"), -100000 - channel);
        card->SetRegister32(Address(*card, ChannelGroup(channel), "fbase"), 200000 + channel);
    }
    // This change goes through SetValue, so the card's rules run, unlike the direct register
    // writes above.
    card->SetValue(Row(*card, group.toLatin1().constData(), key.toLatin1().constData()), value);

    for (int channel = 0; channel < cleared.size(); ++channel) {
        const qint32 zbase = qint32(card->GetRegister32(Address(*card, ChannelGroup(channel), "zbase")));
        const qint32 fbase = qint32(card->GetRegister32(Address(*card, ChannelGroup(channel), "fbase")));
        // A cleared channel has both bases at 0, the "not set" value; the others keep their own
        // values.
        QCOMPARE(zbase, cleared[channel] ? 0 : -100000 - channel);
        QCOMPARE(fbase, cleared[channel] ? 0 : 200000 + channel);
    }
}

void TestAnalogScaledBase::locks_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("softwareSetting"); // word 0: 1 software setting, 0 DIP switches
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("zbase");
    QTest::addColumn<int>("fbase");
    QTest::addColumn<QStringList>("locked");

    const QStringList none;
    // The four scaling rows lock while both bases are 0.
    const QStringList scaling{"bias", "gain", "zscale", "fscale"};
    // clang-format off
    QTest::newRow("A134 no base set") << "VX-A134" << 1 << 2 << 0 << 0 << scaling;
    // Either base set on its own is enough to free the scaling rows.
    QTest::newRow("A134 zbase set") << "VX-A134" << 1 << 2 << 100 << 0 << none;
    QTest::newRow("A134 fbase set") << "VX-A134" << 1 << 2 << 0 << 9000 << none;
    // Under DIP switches the range, both bases and the scaling rows lock, whatever the bases hold.
    QTest::newRow("A134 DIP switches") << "VX-A134" << 0 << 2 << 100 << 9000 << QStringList{"ch", "zbase", "fbase", "bias", "gain", "zscale", "fscale"};
    QTest::newRow("A134 range 4 is scaled") << "VX-A134" << 1 << 4 << 100 << 0 << none;
    // On A144's unscaled range 4 the bases, the scaling rows and burn-out all lock.
    QTest::newRow("A144 unscaled range") << "VX-A144" << 1 << 4 << 0 << 0 << QStringList{"zbase", "fbase", "bias", "gain", "zscale", "fscale", "bo"};
    QTest::newRow("A144 range 3") << "VX-A144" << 1 << 3 << 100 << 0 << none;
    // A152's unscaled range 13 locks the bases and burn-out. The zbase of 100 keeps the scaling
    // rows free.
    QTest::newRow("A152 unscaled range") << "VX-A152" << 1 << 13 << 100 << 0 << QStringList{"zbase", "fbase", "bo"};
    // Range 12 is scaled, and with no base set its scaling rows lock.
    QTest::newRow("A152 range 12") << "VX-A152" << 1 << 12 << 0 << 0 << scaling;
    // clang-format on
}

void TestAnalogScaledBase::locks() {
    QFETCH(QString, model);
    QFETCH(int, softwareSetting);
    QFETCH(int, range);
    QFETCH(int, zbase);
    QFETCH(int, fbase);
    QFETCH(QStringList, locked);

    const CardRef card = Make(model);
    // The setting source is written straight to register 0 before Prepare, so the lock state
    // reflects source, range and bases together.
    card->SetRegister(0, softwareSetting);
    Prepare(*card, 0, -1, range, zbase, fbase);

    // A Group row precedes its member rows, and group tracks the current one. Rows before the
    // first group have an empty group and are not checked.
    QString group;
    for (int index = 0; index < card->GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = card->GetDescriptor(index);
        if (row.type == ParameterType::Group) {
            group = QString::fromLatin1(row.key);
            continue;
        }
        // The rows of the first channel as listed; the common rows stay free (the "dipsw" row is
        // how the setting source is shown, it is never locked).
        if (group == "ch01") {
            // Each ch01 row must be locked exactly when its key is in the expected list. The key
            // is printed on failure.
            QVERIFY2(card->IsLocked(index) == locked.contains(QString::fromLatin1(row.key)), row.key);
        } else if (group == "common") {
            QVERIFY2(!card->IsLocked(index), row.key);
        }
    }
    // The other channels keep their own state: no base set there, so their scaling is locked.
    QVERIFY(card->IsLocked(Row(*card, "ch02", "bias")));
}

void TestAnalogScaledBase::displayFollowsRangeAndUnit_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("range");
    QTest::addColumn<int>("zbase");
    QTest::addColumn<int>("fbase");
    // The channel's three live registers, in column order: the measured value, a percent in
    // hundredths (-5 shows as -0.05 (%)), and a raw count.
    QTest::addColumn<QList<int>>("live");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

    // clang-format off
    QTest::newRow("A134 unscaled 5 A range") << "VX-A134" << -1 << 0 << 0 << 0 << QList<int>{4321, 100, 1}
        << "5 A" << "4.321 (A)";
    // With fbase set, the label adds both bases and the value adds the percent and count. The
    // first value reads unsigned (60000 as 600.00); the other two read signed.
    QTest::newRow("A134 scaled 600 A range, unsigned current") << "VX-A134" << -1 << 5 << 0 << 10000 << QList<int>{60000, -5, -3}
        << "600 A, 0.00 (A), 100.00 (A)" << "600.00 (A), -0.05 (%), -3";
    // The label shows the bases in the range's decimals, so fbase 0 shows as 0.000.
    QTest::newRow("A134 scaled 5 A range") << "VX-A134" << -1 << 0 << 1000 << 0 << QList<int>{4321, 100, 1}
        << "5 A, 1.000 (A), 0.000 (A)" << "4.321 (A), 1.00 (%), 1";
    // The live value has one decimal here (-2405 as -240.5), while the bases use two.
    QTest::newRow("A144 degC unscaled") << "VX-A144" << 0 << 1 << 0 << 0 << QList<int>{-2405, 0, 0}
        << "R1" << "-240.5 (degC)";
    // On degF range 2 the live value has no decimals (1600 as 1600), while the bases keep two.
    QTest::newRow("A144 degF scaled") << "VX-A144" << 1 << 2 << -100 << 0 << QList<int>{1600, 5000, 7}
        << "R2, -1.00 (degF), 0.00 (degF)" << "1600 (degF), 50.00 (%), 7";
    QTest::newRow("A144 kelvin") << "VX-A144" << 2 << 0 << 0 << 150000 << QList<int>{2731, 0, 0}
        << "R0, 0.00 (K), 1500.00 (K)" << "273.1 (K), 0.00 (%), 0";
    // Unit word 7 has no unit text, so the bracketed unit is dropped, but the percent keeps its
    // (%).
    QTest::newRow("A144 unknown unit word") << "VX-A144" << 7 << 0 << 0 << 100 << QList<int>{2731, 0, 0}
        << "R0, 0.00, 1.00" << "273.1, 0.00 (%), 0";
    QTest::newRow("A152 range by value") << "VX-A152" << 0 << 13 << 0 << 0 << QList<int>{30000, 0, 0}
        << "T13" << "3000.0 (degC)";
    // Range 9 has no text, so the label falls back to "?" and the number.
    QTest::newRow("A152 range without text") << "VX-A152" << 0 << 9 << 0 << 0 << QList<int>{300, 0, 0}
        << "?9" << "30.0 (degC)";
    // clang-format on
}

void TestAnalogScaledBase::displayFollowsRangeAndUnit() {
    QFETCH(QString, model);
    QFETCH(int, unit);
    QFETCH(int, range);
    QFETCH(int, zbase);
    QFETCH(int, fbase);
    QFETCH(QList<int>, live);
    QFETCH(QString, label);
    QFETCH(QString, value);

    const CardRef card = Make(model);
    // Channel index 1, so the live registers and monitor row below belong to the second channel.
    Prepare(*card, 1, unit, range, zbase, fbase);
    // ChannelLive gives the first of the channel's three consecutive live registers.
    const int first = CardTables::ChannelLive(1);
    for (int column = 0; column < 3; ++column) {
        card->SetRegister(first + column, live[column]);
    }

    CMonitorUnit before;
    // Before SetStatusValid the row stays Nothing, even though the live registers already hold
    // values.
    card->GetMonitorRow(1, before);
    QCOMPARE(before.kind, int(CMonitorUnit::Nothing)); // no live values read yet

    // Only after the status is marked valid does GetMonitorRow build a ValueText row.
    card->SetStatusValid(true);
    CMonitorUnit row;
    card->GetMonitorRow(1, row);
    QCOMPARE(row.kind, int(CMonitorUnit::ValueText));
    QCOMPARE(row.label, label);
    QCOMPARE(row.valueText, value);
}

QTEST_GUILESS_MAIN(TestAnalogScaledBase)
#include "tst_analog_scaledbase.moc"
