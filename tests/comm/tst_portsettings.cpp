/*
 * Checks PortSettings, which holds the chosen port and line parameters but stores only the port
 * choice in user-scope QSettings under NORVEL, VXSET, group ComSettings. LoadPortSettings reads
 * COMPort, COMPortName and COMPortDisplayName and resets the line fields to their defaults, while
 * SavePortSettings writes just those three keys. The Get methods map baud, data-bit and stop-bit
 * indexes through small tables, with a default for any index outside them, and a 64-bit transfer
 * mask is kept as two 32-bit halves.
 */
#include "comm/PortSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// The stored port choice: profile section "ComSettings" of NORVEL/VXSET.
class TestPortSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void defaults();
    void loadReadsTheThreeValuesAndFixesTheLine();
    void saveWritesTheThreeValues();
    void unreadableNumberGivesZero();
    void lookUps_data();
    void lookUps();
    void transferMask();

private:
    QTemporaryDir m_dir;
};

void TestPortSettings::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Points the user-scope paths of both formats at the temporary folder, so file-based profiles
    // are written there.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

void TestPortSettings::init() {
    // Runs before every test, so each starts from an empty profile.
    QSettings(QSettings::UserScope, "NORVEL", "VXSET").clear();
}

void TestPortSettings::defaults() {
    PortSettings settings;
    QCOMPARE(settings.portNumberIndex, 0);
    QCOMPARE(settings.portName, QString());
    QCOMPARE(settings.portDisplayName, QString());
    // Default indexes 3 and 1 give 9600 baud and 8 data bits; parity and stop bits start at code
    // 0.
    QCOMPARE(settings.baudIndex, 3);
    QCOMPARE(settings.dataBitsIndex, 1);
    QCOMPARE(settings.parity, 0);
    QCOMPARE(settings.stopBitsIndex, 0);
    QCOMPARE(settings.GetBaudRate(), 9600);
    QCOMPARE(settings.GetDataBits(), 8);
    QCOMPARE(settings.GetParity(), 0);
    QCOMPARE(settings.GetStopBits(), 0);
    // An empty profile leaves the port number at 0 and both names empty.
    settings.LoadPortSettings();
    QCOMPARE(settings.portNumberIndex, 0);
    QCOMPARE(settings.portName, QString());
    QCOMPARE(settings.portDisplayName, QString());
}

void TestPortSettings::loadReadsTheThreeValuesAndFixesTheLine() {
    {
        QSettings profile(QSettings::UserScope, "NORVEL", "VXSET");
        profile.setValue("ComSettings/COMPort", 11);
        profile.setValue("ComSettings/COMPortName", "\\\\.\\COM12");
        profile.setValue("ComSettings/COMPortDisplayName", "USB Serial Port (COM12)");
    }
    PortSettings settings;
    settings.baudIndex = 0;
    settings.dataBitsIndex = 0;
    settings.parity = 2;
    settings.stopBitsIndex = 1;
    // The line fields set above are put back to defaults on load, since the profile holds no line
    // parameters.
    settings.LoadPortSettings();
    QCOMPARE(settings.portNumberIndex, 11);
    QCOMPARE(settings.portName, QStringLiteral("\\\\.\\COM12"));
    QCOMPARE(settings.portDisplayName, QStringLiteral("USB Serial Port (COM12)"));
    QCOMPARE(settings.GetBaudRate(), 9600);
    QCOMPARE(settings.GetDataBits(), 8);
    QCOMPARE(settings.GetParity(), 0);
    QCOMPARE(settings.GetStopBits(), 0);
}

void TestPortSettings::saveWritesTheThreeValues() {
    PortSettings settings;
    settings.portNumberIndex = 4;
    settings.portName = QStringLiteral("/dev/ttyUSB0");
    settings.portDisplayName = QStringLiteral("FT232R USB UART (ttyUSB0)");
    settings.baudIndex = 5;
    settings.SavePortSettings();
    QSettings profile(QSettings::UserScope, "NORVEL", "VXSET");
    QCOMPARE(profile.value("ComSettings/COMPort").toInt(), 4);
    QCOMPARE(profile.value("ComSettings/COMPortName").toString(), settings.portName);
    QCOMPARE(profile.value("ComSettings/COMPortDisplayName").toString(), settings.portDisplayName);
    // Only the ComSettings group exists and it has exactly three keys; baudIndex 5 was not stored,
    // so the loaded copy is back at 3.
    QCOMPARE(profile.childGroups(), QStringList{"ComSettings"});
    profile.beginGroup("ComSettings");
    QCOMPARE(profile.childKeys().size(), 3);
    PortSettings loaded;
    loaded.LoadPortSettings();
    QCOMPARE(loaded.portNumberIndex, 4);
    QCOMPARE(loaded.portName, settings.portName);
    QCOMPARE(loaded.portDisplayName, settings.portDisplayName);
    QCOMPARE(loaded.baudIndex, 3);
}

void TestPortSettings::unreadableNumberGivesZero() {
    // A value that does not convert to a number loads as 0, replacing the 7 set before.
    QSettings(QSettings::UserScope, "NORVEL", "VXSET").setValue("ComSettings/COMPort", "junk");
    PortSettings settings;
    settings.portNumberIndex = 7;
    settings.LoadPortSettings();
    QCOMPARE(settings.portNumberIndex, 0);
}

void TestPortSettings::lookUps_data() {
    QTest::addColumn<int>("baudIndex");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("dataBitsIndex");
    QTest::addColumn<int>("dataBits");
    QTest::addColumn<int>("stopBitsIndex");
    QTest::addColumn<int>("stopBits");
    // Baud table by index: 1200, 2400, 4800, 9600, 19200, 38400; data bits 7 then 8; stop-bit
    // codes 0 then 2.
    QTest::newRow("first entries") << 0 << 1200 << 0 << 7 << 0 << 0;
    QTest::newRow("second entries") << 1 << 2400 << 1 << 8 << 1 << 2;
    QTest::newRow("4800") << 2 << 4800 << 1 << 8 << 0 << 0;
    QTest::newRow("19200") << 4 << 19200 << 1 << 8 << 0 << 0;
    QTest::newRow("38400") << 5 << 38400 << 1 << 8 << 0 << 0;
    // Any index outside a table, negatives included, yields the defaults 9600, 8 and 0.
    QTest::newRow("outside the tables: defaults") << 6 << 9600 << 2 << 8 << 2 << 0;
    QTest::newRow("negative: defaults") << -1 << 9600 << -1 << 8 << -1 << 0;
}

void TestPortSettings::lookUps() {
    QFETCH(int, baudIndex);
    QFETCH(int, baud);
    QFETCH(int, dataBitsIndex);
    QFETCH(int, dataBits);
    QFETCH(int, stopBitsIndex);
    QFETCH(int, stopBits);
    PortSettings settings;
    settings.baudIndex = baudIndex;
    settings.dataBitsIndex = dataBitsIndex;
    settings.stopBitsIndex = stopBitsIndex;
    QCOMPARE(settings.GetBaudRate(), baud);
    QCOMPARE(settings.GetDataBits(), dataBits);
    QCOMPARE(settings.GetStopBits(), stopBits);
}

void TestPortSettings::transferMask() {
    PortSettings settings;
    QCOMPARE(settings.GetTransferMask(), std::uint64_t(0));
    // 0x1'8000'0003 splits into the low half 0x8000'0003 and the high half 1; a plain copy
    // rebuilds the same 64-bit value.
    settings.SetTransferMask(0x1'8000'0003ull);
    QCOMPARE(settings.transferMaskLow, 0x8000'0003u);
    QCOMPARE(settings.transferMaskHigh, 1u);
    PortSettings copy = settings;
    QCOMPARE(copy.GetTransferMask(), 0x1'8000'0003ull);
}

QTEST_GUILESS_MAIN(TestPortSettings)
#include "tst_portsettings.moc"
