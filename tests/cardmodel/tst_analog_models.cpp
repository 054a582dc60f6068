// Every analog model once: what a fresh card shows, that its configuration-file fragment restores
// every parameter word, and what each of its monitor rows shows once live values have been read.

#include "AnalogTestSupport.h"

#include "cardmodel/CardTables.h"
#include "foundation/CXmlReaderWriter.h"

using namespace AnalogTest;

// The three data functions share AddEveryModel, so each test runs once per model under the same
// row names. Each test fetches only the columns it uses.
class TestAnalogModels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // QtTest calls a slot's _data function to fill the rows before running the slot once per row.
    void freshDefaults_data() { AddEveryModel(); }
    void freshDefaults();
    void fileRoundTrip_data() { AddEveryModel(); }
    void fileRoundTrip();
    void monitorRows_data() { AddEveryModel(); }
    void monitorRows();

private:
    static void AddEveryModel();
    QTemporaryDir m_dir;
};

// The expected texts below come from the language file loaded into the temporary directory. The
// directory is a member, so it lasts through every test function.
void TestAnalogModels::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(LoadTestLanguage(m_dir));
}

// One row per model. "defaults": "group/key=text" of a fresh card. Monitor rows: every channel c
// gets the live values 100 (c + 1), 5000 and -(c + 1); "value" is the expected text of each row
// with # standing for c + 1, "label" the label every row shows on a fresh card.
void TestAnalogModels::AddEveryModel() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QStringList>("defaults");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

    // Each list samples a model's rows rather than naming every one. Later rows extend these
    // shared lists with keys from their higher channels or from the common group.
    const QStringList volts{"ch01/zbase=-10.00 (V)", "ch01/fbase=10.00 (V)", "ch01/bias=0.00 (%)",
                            "ch01/gain=1.0000",      "ch01/zscale=0",        "ch01/fscale=10000",
                            "ch02/zbase=-10.00 (V)", "common/tmout=1.0 (s)", "common/dipsw=?0"};
    const QStringList milliamperes{"ch01/zbase=-20.00 (mA)", "ch01/fbase=20.00 (mA)", "ch01/bias=0.00 (%)",
                                   "ch01/gain=1.0000",       "ch01/fscale=10000",     "ch02/fbase=20.00 (mA)",
                                   "common/tmout=1.0 (s)"};
    const QString voltLabel = "-10.00 (V), 10.00 (V)";
    // For channel 2, the live words 200, 5000 and -2 become "2.00 (V), 50.00 (%), -2": the first
    // two values show two decimals and the third shows none.
    const QString voltValue = "#.00 (V), 50.00 (%), -#";
    const QString currentLabel = "-20.00 (mA), 20.00 (mA)";
    const QString currentValue = "#.00 (mA), 50.00 (%), -#";
    const QStringList voltOutputs =
        volts + QStringList{"ch02/invdat=0", "ch02/errdat=-500", "common/errprc=?0"};
    const QStringList zeroBased{"ch01/zbase=0.00 (mA)", "ch01/fbase=20.00 (mA)", "ch02/invdat=0",
                                "ch02/errdat=-500", "common/tmout=1.0 (s)"};

    // clang-format off
    QTest::newRow("A102") << "VX-A102" << volts << voltLabel << voltValue;
    QTest::newRow("A112") << "VX-A112" << milliamperes << currentLabel << currentValue;
    QTest::newRow("A104") << "VX-A104" << volts + QStringList{"ch04/fbase=10.00 (V)", "common/mavg=Off"} << voltLabel << voltValue;
    QTest::newRow("A114") << "VX-A114" << milliamperes + QStringList{"ch04/zbase=-20.00 (mA)", "common/mavg=Off"} << currentLabel << currentValue;
    QTest::newRow("A115") << "VX-A115" << milliamperes + QStringList{"ch04/zbase=-20.00 (mA)"} << currentLabel << currentValue;
    QTest::newRow("A108") << "VX-A108" << volts + QStringList{"ch08/zbase=-10.00 (V)"} << voltLabel << voltValue;
    QTest::newRow("A118") << "VX-A118" << milliamperes + QStringList{"ch08/fbase=20.00 (mA)"} << currentLabel << currentValue;
    QTest::newRow("A124") << "VX-A124" << QStringList{"ch01/zbase=-10.00 (V)", "ch01/fbase=10.00 (V)", "ch04/fbase=10.00 (V)", "ch04/gain=1.0000"}
                          << voltLabel << voltValue;
    QTest::newRow("A126") << "VX-A126" << QStringList{"ch01/zbase=-20.00 (mA)", "ch16/fbase=20.00 (mA)", "ch16/bias=0.00 (%)", "common/tmout=1.0 (s)"}
                          << currentLabel << currentValue;
    // For A134 the label is the range's list text, and the value shows a single figure with three
    // decimals: 100 reads "0.100 (A)".
    QTest::newRow("A134") << "VX-A134" << QStringList{"ch01/ch=5 A", "ch01/zbase=0.000 (A)", "ch01/fbase=0.000 (A)", "ch01/cut=1.0 (%)",
                                                      "ch04/gain=1.0000", "ch04/fscale=10000", "common/tmout=1.0 (s)"}
                          << "5 A" << "0.#00 (A)";
    QTest::newRow("A144") << "VX-A144" << QStringList{"ch01/ch=R0", "ch01/zbase=0.00 (degC)", "ch04/fbase=0.00 (degC)", "ch04/bo=?0",
                                                      "common/unit=?0", "common/limit=?0", "common/dipsw=?0"}
                          << "R0" << "#0.0 (degC)";
    QTest::newRow("A152") << "VX-A152" << QStringList{"ch01/ch=T0", "ch02/zbase=0.00 (degC)", "ch02/bias=0.00 (%)",
                                                      "common/unit=?0", "common/cjc=?0"}
                          << "T0" << "#0.0 (degC)";
    // In its fresh 100 kHz range, A161 shows the live frequency with one decimal, so 100 reads
    // "10.0 (kHz)".
    QTest::newRow("A161") << "VX-A161" << QStringList{"ch01/zbase=0.0 (kHz)", "ch01/fbase=100.0 (kHz)", "ch01/cut=0.1 (kHz)",
                                                      "ch01/zscale=0", "ch01/fscale=10000", "ch01/avg=1", "ch01/dlvl=50.0 (%)",
                                                      "common/tmout=1.0 (s)"}
                          << "0.0 (kHz), 100.0 (kHz)" << "#0.0 (kHz), 50.00 (%), -#";
    QTest::newRow("Q202") << "VX-Q202" << voltOutputs << voltLabel << voltValue;
    QTest::newRow("Q204") << "VX-Q204" << voltOutputs + QStringList{"ch04/errdat=-500"} << voltLabel << voltValue;
    QTest::newRow("Q205") << "VX-Q205" << voltOutputs + QStringList{"ch04/invdat=0"} << voltLabel << voltValue;
    // Q212 and Q213 share one data set. Their zero-based outputs start at 0.00 mA.
    QTest::newRow("Q212") << "VX-Q212" << zeroBased << "0.00 (mA), 20.00 (mA)" << currentValue;
    QTest::newRow("Q213") << "VX-Q213" << zeroBased << "0.00 (mA), 20.00 (mA)" << currentValue;
    QTest::newRow("Q214") << "VX-Q214" << zeroBased + QStringList{"ch04/fbase=20.00 (mA)"} << "0.00 (mA), 20.00 (mA)" << currentValue;
    // clang-format on
}

// Each entry splits at the first '=' into a path and the expected text, and the path splits at the
// first '/' into group and key. A missing row fails with the path as its message.
void TestAnalogModels::freshDefaults() {
    QFETCH(QString, model);
    QFETCH(QStringList, defaults);

    const CardRef card = Make(model);
    QCOMPARE(card->GetModelName(), model);
    // A fresh card has no valid status and no version text.
    QVERIFY(!card->IsStatusValid());
    QCOMPARE(card->GetVersionText(), QString());
    for (const QString& entry : defaults) {
        const QString path = entry.section(u'=', 0, 0);
        const int index = Row(*card, path.section(u'/', 0, 0).toLatin1().constData(),
                              path.section(u'/', 1).toLatin1().constData());
        QVERIFY2(index >= 0, qPrintable(path));
        QCOMPARE(card->GetValueTextWithUnit(index), entry.section(u'=', 1));
    }
    // A fresh card has no modified registers and no live values.
    for (int address = 0; address < RegisterImage::Size; ++address) {
        QVERIFY(!card->IsModified(address));
    }
    for (const MonitorRowDescriptor& row : card->GetMonitorTable()) {
        for (const int address : row.valueAddresses) {
            QCOMPARE(card->GetRegister(address), 0);
        }
    }
}

void TestAnalogModels::fileRoundTrip() {
    QFETCH(QString, model);

    // Every parameter word gets a value of its own, negative ones included, that no default has.
    const CardRef saved = Make(model);
    // Alternating signs by index parity and growing multiples make every word differ. Index 3 on a
    // 16-bit row stores -(37·3+11) = -122, and index 2 on a 32-bit row stores 200013. Even for
    // A126's 131 rows, the 16-bit values stay below 37·130+11 = 4821.
    for (int index = 0; index < saved->GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = saved->GetDescriptor(index);
        if (!row.IsValueRow()) {
            continue;
        }
        if (row.Is32Bit()) {
            saved->SetRegister32(row.address, (index % 2 ? -1 : 1) * (100003 * index + 7));
        } else {
            saved->SetRegister(row.address, (index % 2 ? -1 : 1) * (37 * index + 11));
        }
    }
    // Many of these values lie outside a row's own limits, so the word comparison after loading
    // requires LoadXml to restore them unchanged rather than clamp them.
    CXmlReaderWriter xml;
    // SaveXml writes into an existing element, so the document and its slot element are made
    // first. The saved "type" text then chooses the card to load into, as reading a file would.
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    saved->SaveXml(xml, QStringLiteral("/root/slot"));
    QCOMPARE(xml.GetText(QStringLiteral("/root/slot/type")), model);

    const CardRef loaded = Make(xml.GetText(QStringLiteral("/root/slot/type")));
    QCOMPARE(loaded->GetTypeCode(), saved->GetTypeCode());
    // The version text can change how some words are read, as the moving-average tests in
    // tst_analog_ranges.cpp show. With this version every word must come back.
    loaded->LoadXml(xml, QStringLiteral("/root/slot"), QStringLiteral("3.22"));
    QCOMPARE(Words(*loaded), Words(*saved));
    // Loading leaves no register marked modified, just like a fresh card.
    for (int address = 0; address < RegisterImage::Size; ++address) {
        QVERIFY(!loaded->IsModified(address));
    }
}

// Each channel's three live registers start at ChannelLive(channel). SetStatusValid marks them as
// read, which a fresh card is not.
void TestAnalogModels::monitorRows() {
    QFETCH(QString, model);
    QFETCH(QString, label);
    QFETCH(QString, value);

    const CardRef card = Make(model);
    const int rows = card->GetMonitorRowCount();
    QVERIFY(rows > 0);
    // Monitor row r belongs to channel r here, so row r gets 100·(r+1) as its first live value.
    for (int channel = 0; channel < rows; ++channel) {
        const int live = CardTables::ChannelLive(channel);
        card->SetRegister(live, 100 * (channel + 1));
        card->SetRegister(live + 1, 5000);
        card->SetRegister(live + 2, -(channel + 1));
    }
    card->SetStatusValid(true);
    for (int row = 0; row < rows; ++row) {
        CMonitorUnit unit;
        card->GetMonitorRow(row, unit);
        QCOMPARE(unit.kind, int(CMonitorUnit::ValueText));
        QCOMPARE(unit.label, label);
        QCOMPARE(unit.valueText, QString(value).replace(u'#', QString::number(row + 1)));
    }
    // Rows beyond the table show nothing.
    CMonitorUnit beyond;
    // The index one past the last row yields Nothing instead of failing.
    card->GetMonitorRow(rows, beyond);
    QCOMPARE(beyond.kind, int(CMonitorUnit::Nothing));
}

QTEST_GUILESS_MAIN(TestAnalogModels)
#include "tst_analog_models.moc"
