// The pulse/frequency input: decimals and unit of the frequency rows and of the measured frequency
// follow the range, a new range resets the bases, and typed frequencies are read in the range's
// resolution.

#include "AnalogTestSupport.h"

using namespace AnalogTest;

// A161 has a single channel. Its range word is register 20 and its live words are 10..12.
class TestAnalogPulse : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void frequencyFollowsRange_data();
    void frequencyFollowsRange();
    void newRangeResetsBases();
    void typedFrequency_data();
    void typedFrequency();

private:
    QTemporaryDir m_dir;
};

void TestAnalogPulse::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(LoadTestLanguage(m_dir));
}

// In every row, the full base word stays 1000 and the low cut word stays 1; only decimals and unit
// change. Over the three ranges of each unit, 1000 reads 100.0, 10.00 and 1.000. Range words 7 and
// 0x8000 name no listed range and show like range 5, in Hz with three decimals.
void TestAnalogPulse::frequencyFollowsRange_data() {
    QTest::addColumn<int>("range"); // range word as read from a device or file
    QTest::addColumn<QString>("fbase");
    QTest::addColumn<QString>("cut");
    QTest::addColumn<QString>("monitor");

    QTest::newRow("100 kHz") << 0 << "100.0 (kHz)"
                             << "0.1 (kHz)"
                             << "50.0 (kHz), 25.00 (%), -3";
    QTest::newRow("10 kHz") << 1 << "10.00 (kHz)"
                            << "0.01 (kHz)"
                            << "5.00 (kHz), 25.00 (%), -3";
    QTest::newRow("1 kHz") << 2 << "1.000 (kHz)"
                           << "0.001 (kHz)"
                           << "0.500 (kHz), 25.00 (%), -3";
    QTest::newRow("100 Hz") << 3 << "100.0 (Hz)"
                            << "0.1 (Hz)"
                            << "50.0 (Hz), 25.00 (%), -3";
    QTest::newRow("10 Hz") << 4 << "10.00 (Hz)"
                           << "0.01 (Hz)"
                           << "5.00 (Hz), 25.00 (%), -3";
    QTest::newRow("1 Hz") << 5 << "1.000 (Hz)"
                          << "0.001 (Hz)"
                          << "0.500 (Hz), 25.00 (%), -3";
    QTest::newRow("100 mHz") << 6 << "100.0 (mHz)"
                             << "0.1 (mHz)"
                             << "50.0 (mHz), 25.00 (%), -3";
    QTest::newRow("unknown range") << 7 << "1.000 (Hz)"
                                   << "0.001 (Hz)"
                                   << "0.500 (Hz), 25.00 (%), -3";
    QTest::newRow("range word with bit 15") << 0x8000 << "1.000 (Hz)"
                                            << "0.001 (Hz)"
                                            << "0.500 (Hz), 25.00 (%), -3";
}

// SetRegister writes the range word the way a device or file would, without the reset that
// SetValue performs, so the bases keep their fresh words.
void TestAnalogPulse::frequencyFollowsRange() {
    QFETCH(int, range);
    QFETCH(QString, fbase);
    QFETCH(QString, cut);
    QFETCH(QString, monitor);

    const CardRef card = Make(QStringLiteral("VX-A161"));
    card->SetRegister(20, range);
    QCOMPARE(card->GetValueTextWithUnit(Row(*card, "ch01", "fbase")), fbase);
    QCOMPARE(card->GetValueTextWithUnit(Row(*card, "ch01", "cut")), cut);
    // Rows without markers keep their own decimals and unit.
    QCOMPARE(card->GetValueTextWithUnit(Row(*card, "ch01", "dlvl")), QStringLiteral("50.0 (%)"));

    // The live word 500 reads 50.0 in the 100 kHz range and 0.500 in the 1 kHz range. The word
    // 2500 stays 25.00 % in every range.
    card->SetRegister(10, 500);
    card->SetRegister(11, 2500);
    card->SetRegister(12, -3);
    card->SetStatusValid(true);
    CMonitorUnit unit;
    card->GetMonitorRow(0, unit);
    // The label joins the zbase and fbase texts, so it follows the range like the rows themselves.
    QCOMPARE(unit.label,
             QStringLiteral("%1, %2").arg(card->GetValueTextWithUnit(Row(*card, "ch01", "zbase")), fbase));
    QCOMPARE(unit.valueText, monitor);
}

// SetValue with range 4 (10 Hz) clears register 21 and puts 1000 in register 23, the top of the
// new range, shown as 10.00 (Hz). The words set before are discarded.
void TestAnalogPulse::newRangeResetsBases() {
    const CardRef card = Make(QStringLiteral("VX-A161"));
    card->SetRegister(21, 100);
    card->SetRegister(23, 200);
    card->SetValue(Row(*card, "ch01", "ch"), 4);
    QCOMPARE(card->GetRegister(20), 4);
    QCOMPARE(card->GetRegister(21), 0);
    QCOMPARE(card->GetRegister(23), 1000);
    QCOMPARE(card->GetValueTextWithUnit(Row(*card, "ch01", "fbase")), QStringLiteral("10.00 (Hz)"));

    // A range outside the list is refused and changes nothing.
    const QList<quint16> before = Words(*card);
    // ErrorOf returns the error text raised by the call, or an empty text if none. Range 7 gives
    // an error and leaves every word as it was.
    QVERIFY(!ErrorOf([&] { card->SetValue(Row(*card, "ch01", "ch"), 7); }).isEmpty());
    QCOMPARE(Words(*card), before);
}

// The stored word is the typed value scaled by the range's decimals. "100.0" with one decimal
// gives 1000, "1" with three decimals gives 1000, and "2.5" in the 10 Hz range with two decimals
// gives 250.
void TestAnalogPulse::typedFrequency_data() {
    QTest::addColumn<int>("range");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("error");

    QTest::newRow("100 kHz full base") << 0 << "fbase"
                                       << "100.0" << 1000 << "";
    QTest::newRow("1 kHz full base") << 2 << "fbase"
                                     << "1" << 1000 << "";
    // In the 1 kHz range, "1.001" would need the word 1001, one step above the 1.000 limit, so it
    // is refused.
    QTest::newRow("1 kHz full base too high") << 2 << "fbase"
                                              << "1.001" << 0 << "Full base: 0.000 .. 1.000";
    QTest::newRow("low cut below its minimum") << 0 << "cut"
                                               << "0.05" << 0 << "Low cut: 0.1 .. 50.0";
    QTest::newRow("low cut in 10 Hz range") << 4 << "cut"
                                            << "2.5" << 250 << "";
    QTest::newRow("detection level below 15 %") << 0 << "dlvl"
                                                << "14.9" << 0 << "Detection level: 15.0 .. 100.0";
}

void TestAnalogPulse::typedFrequency() {
    QFETCH(int, range);
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(int, stored);
    QFETCH(QString, error);

    const CardRef card = Make(QStringLiteral("VX-A161"));
    // The range word is set directly, so the bases keep their fresh words and only the limits and
    // decimals follow the range.
    card->SetRegister(20, range);
    const int index = Row(*card, "ch01", key.toLatin1().constData());
    const QList<quint16> before = Words(*card);
    QCOMPARE(ErrorOf([&] { card->SetValueText(index, text); }), error);
    if (error.isEmpty()) {
        QCOMPARE(int(card->GetRegister(card->GetDescriptor(index).address)), stored);
    } else {
        // A refused text leaves every word unchanged, not just the row's own register.
        QCOMPARE(Words(*card), before);
    }
}

QTEST_GUILESS_MAIN(TestAnalogPulse)
#include "tst_analog_pulse.moc"
