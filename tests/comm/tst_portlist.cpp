/*
 * Checks how PortList assembles its rows of display names and open paths. Every build starts with
 * sixteen numbered entries COM1 to COM16; ApplyInstrumentationEntry and ApplyInstallationEntry
 * rename or add COM rows, the second overriding the first when applied in that order. Linux system
 * ports take over numbered rows or are appended behind them, followed by one row per live
 * simulator link found in a folder. SimulatorLinks names, scans and prunes those links, which
 * NodeSimulator creates on Open and removes when destroyed, and SetUpEnvironment points the live
 * link folder into a temporary directory.
 */
#include "comm/CommFixture.h"
#include "comm/PortList.h"
#include "comm/SimulatorLinks.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// The port list: default entries, the two enumeration passes with their rules, and the
// running simulated nodes.
class TestPortList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void defaultEntriesWithoutHardware();
    void rowsOutsideTheList();
    void windowsPaths();
    void instrumentationRule_data();
    void instrumentationRule();
    void installationRule_data();
    void installationRule();
    void installationPassDecides();
    void systemPortsOnLinux();
    void simulatorLinks();
    void staleAndForeignLinksAreSkipped();
    void sharedLabelsShowTheirDevice();
    void linkNames_data();
    void linkNames();
    void liveListIncludesARunningSimulator();

private:
    // Temporary directory given to SetUpEnvironment; the live-list test checks that the link
    // folder lies inside it.
    QTemporaryDir m_dir;
};

void TestPortList::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(commtest::SetUpEnvironment(m_dir));
}

void TestPortList::defaultEntriesWithoutHardware() {
    PortList list;
    // Empty Sources means no system ports and no simulator folder, so only the sixteen defaults
    // remain.
    list.BuildPortList(PortList::Sources{});
    QCOMPARE(list.GetCount(), 16);
    for (int row = 0; row < 16; ++row) {
        QCOMPARE(list.GetPortDisplayName(row), QStringLiteral("COM%1").arg(row + 1));
        // Row r is COM r+1; away from Windows ComPath counts from zero, so COM1 opens /dev/ttyS0
        // and COM16 /dev/ttyS15.
        QCOMPARE(list.GetPortPath(row), PortList::ComPath(row + 1));
    }
#ifndef Q_OS_WIN
    QCOMPARE(list.GetPortPath(0), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(list.GetPortPath(15), QStringLiteral("/dev/ttyS15"));
#endif
    QCOMPARE(list.FindDisplayName(QStringLiteral("COM3")), 2);
    // Lookup is by exact display name and gives -1 when absent; COM17 lies beyond the defaults.
    QCOMPARE(list.FindDisplayName(QStringLiteral("COM17")), -1);
}

void TestPortList::rowsOutsideTheList() {
    PortList list;
    // Before any build the list is empty, and rows out of range, negative or past the end, give
    // empty strings rather than failing.
    QCOMPARE(list.GetPortPath(0), QString());
    list.BuildPortList(PortList::Sources{});
    QCOMPARE(list.GetPortPath(-1), QString());
    QCOMPARE(list.GetPortPath(16), QString());
    QCOMPARE(list.GetPortDisplayName(16), QString());
}

void TestPortList::windowsPaths() {
    QCOMPARE(PortList::WindowsComPath(1), QStringLiteral("COM1"));
    QCOMPARE(PortList::WindowsComPath(9), QStringLiteral("COM9"));
    QCOMPARE(PortList::WindowsComPath(10), QStringLiteral("\\\\.\\COM10"));
    QCOMPARE(PortList::WindowsComPath(12), QStringLiteral("\\\\.\\COM12"));
}

void TestPortList::instrumentationRule_data() {
    QTest::addColumn<QString>("deviceId");
    QTest::addColumn<QVariant>("name");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("displayName");
    // Instrumentation rule, as these rows show: the id must be COM plus digits in any case, with
    // an optional trailing colon and a number of at least 1, and the name gets " (COMn)" in upper
    // case appended unless it already contains that text.
    QTest::newRow("name gets the port")
        << "COM5" << QVariant("USB Serial Port") << true << 4 << "USB Serial Port (COM5)";
    QTest::newRow("name with the port unchanged")
        << "COM5" << QVariant("Communications Port (COM5)") << true << 4 << "Communications Port (COM5)";
    QTest::newRow("name not a string") << "COM5" << QVariant() << true << 4 << " (COM5)";
    QTest::newRow("lower case") << "com7" << QVariant("Modem") << true << 6 << "Modem (COM7)";
    QTest::newRow("colon allowed") << "COM3:" << QVariant("Port") << true << 2 << "Port (COM3)";
    QTest::newRow("two digits") << "COM12" << QVariant("Adapter") << true << 11 << "Adapter (COM12)";
    // The containment check is a plain substring test: COM1 is found inside COM15, so nothing is
    // appended.
    QTest::newRow("a longer port contains a shorter one")
        << "COM1" << QVariant("Port COM15") << true << 0 << "Port COM15";
    // Rejected ids return false and leave the default name of the row.
    QTest::newRow("LPT ignored") << "LPT1" << QVariant("Printer") << false << 0 << "COM1";
    QTest::newRow("too short") << "COM" << QVariant("x") << false << 0 << "COM1";
    QTest::newRow("letter after digits") << "COM3A" << QVariant("x") << false << 2 << "COM3";
    QTest::newRow("port zero") << "COM0" << QVariant("x") << false << 0 << "COM1";
}

void TestPortList::instrumentationRule() {
    QFETCH(QString, deviceId);
    QFETCH(QVariant, name);
    QFETCH(bool, applied);
    QFETCH(int, row);
    QFETCH(QString, displayName);
    PortList list;
    list.AddDefaultEntries();
    const std::optional<QString> text =
        name.isValid() ? std::optional<QString>(name.toString()) : std::nullopt;
    // The pass only renames: the count stays 16 whether or not the entry applied, and the row
    // keeps its default open path.
    QCOMPARE(list.ApplyInstrumentationEntry(deviceId, text), applied);
    QCOMPARE(list.GetCount(), 16);
    QCOMPARE(list.GetPortDisplayName(row), displayName);
    QCOMPARE(list.GetPortPath(row), PortList::ComPath(row + 1));
}

void TestPortList::installationRule_data() {
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QVariant>("friendlyName");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("displayName");
    QTest::newRow("friendly name as it is")
        << "COM3" << QVariant("Prolific USB-to-Serial") << true << 2 << "Prolific USB-to-Serial";
    QTest::newRow("no friendly name") << "COM4" << QVariant() << true << 3 << "";
    // A port past the sixteen defaults is appended as the next row, 16, not placed at row 19.
    QTest::newRow("port 20 beyond the defaults") << "COM20" << QVariant("Far") << true << 16 << "Far";
    QTest::newRow("letter after digits") << "COM3A" << QVariant("x") << false << 2 << "COM3";
    QTest::newRow("colon not allowed here") << "COM3:" << QVariant("x") << false << 2 << "COM3";
    QTest::newRow("not COM") << "LPT1" << QVariant("x") << false << 0 << "COM1";
}

void TestPortList::installationRule() {
    QFETCH(QString, portName);
    QFETCH(QVariant, friendlyName);
    QFETCH(bool, applied);
    QFETCH(int, row);
    QFETCH(QString, displayName);
    PortList list;
    list.AddDefaultEntries();
    const std::optional<QString> text =
        friendlyName.isValid() ? std::optional<QString>(friendlyName.toString()) : std::nullopt;
    QCOMPARE(list.ApplyInstallationEntry(portName, text), applied);
    QCOMPARE(list.GetPortDisplayName(row), displayName);
}

void TestPortList::installationPassDecides() {
    PortList list;
    list.AddDefaultEntries();
    // Applied in this order the installation entry wins, replacing the same row rather than adding
    // a second COM12.
    QVERIFY(list.ApplyInstrumentationEntry(QStringLiteral("COM12"), QStringLiteral("USB Serial Port")));
    QCOMPARE(list.GetPortDisplayName(11), QStringLiteral("USB Serial Port (COM12)"));
    QVERIFY(list.ApplyInstallationEntry(QStringLiteral("COM12"), QStringLiteral("FTDI Adapter (COM12)")));
    QCOMPARE(list.GetPortDisplayName(11), QStringLiteral("FTDI Adapter (COM12)"));
    QCOMPARE(list.GetCount(), 16);
}

void TestPortList::systemPortsOnLinux() {
#ifdef Q_OS_WIN
    QSKIP("Linux device names");
#else
    PortList::Sources sources;
    // Each entry gives device name, device path, description and stable path, left empty where
    // unknown.
    sources.systemPorts = {
        {QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0"), QStringLiteral("FT232R USB UART"),
         QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0")},
        {QStringLiteral("ttyS1"), QStringLiteral("/dev/ttyS1"), QString(), QString()},
        {QStringLiteral("ttyACM0"), QStringLiteral("/dev/ttyACM0"), QString(), QString()},
        {QStringLiteral("ttyS4"), QStringLiteral("/dev/ttyS4"), QStringLiteral("16550A UART"), QString()},
    };
    PortList list;
    list.BuildPortList(sources);
    // 16 defaults plus two: ttyS1 and ttyS4 land on the numbered rows COM2 and COM5, since ttySn
    // is COM n+1, while ttyACM0 and ttyUSB0 are appended.
    QCOMPARE(list.GetCount(), 18);
    QCOMPARE(list.GetPortDisplayName(0), QStringLiteral("COM1"));
    // A numbered row takes the system path and shows the description, or the path when there is
    // none, followed by (COMn).
    QCOMPARE(list.GetPortDisplayName(1), QStringLiteral("/dev/ttyS1 (COM2)"));
    QCOMPARE(list.GetPortPath(1), QStringLiteral("/dev/ttyS1"));
    QCOMPARE(list.GetPortDisplayName(4), QStringLiteral("16550A UART (COM5)"));
    QCOMPARE(list.GetPortPath(4), QStringLiteral("/dev/ttyS4"));
    // Other devices behind the numbered entries, in the order of their paths.
    QCOMPARE(list.GetPortDisplayName(16), QStringLiteral("/dev/ttyACM0"));
    QCOMPARE(list.GetPortPath(16), QStringLiteral("/dev/ttyACM0"));
    // A USB adapter shows its description and is opened by its stable path, which survives
    // replugging (the device name may change).
    QCOMPARE(list.GetPortDisplayName(17), QStringLiteral("FT232R USB UART (ttyUSB0)"));
    QCOMPARE(list.GetPortPath(17),
             QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1-if00-port0"));
#endif
}

void TestPortList::simulatorLinks() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SimOptions options;
    options.label = QStringLiteral("alpha");
    options.linkFolder = folder.path();
    auto first = std::make_unique<NodeSimulator>(options);
    QVERIFY2(first->Open(), qPrintable(first->ErrorText()));
    // Same label in the same folder: the second simulator is given a -2 suffix.
    NodeSimulator second(options);
    QVERIFY2(second.Open(), qPrintable(second.ErrorText()));
    QCOMPARE(first->Label(), QStringLiteral("alpha"));
    QCOMPARE(second.Label(), QStringLiteral("alpha-2"));
    // The link in the folder is a symlink whose target is the simulator's device.
    QCOMPARE(QFileInfo(first->LinkPath()).symLinkTarget(), first->DevicePath());

    PortList::Sources sources;
    sources.simulatorFolder = folder.path();
    sources.systemPorts = {{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0"), QString(), QString()}};
    PortList list;
    list.BuildPortList(sources);
    // 16 defaults, the one system port at row 16, then the two simulators at 17 and 18, opened
    // through their links.
    QCOMPARE(list.GetCount(), 19);
    QCOMPARE(list.GetPortDisplayName(16), QStringLiteral("/dev/ttyUSB0"));
    QCOMPARE(list.GetPortDisplayName(17), QStringLiteral("alpha"));
    QCOMPARE(list.GetPortPath(17), first->LinkPath());
    QCOMPARE(list.GetPortDisplayName(18), QStringLiteral("alpha-2"));
    QCOMPARE(list.GetPortPath(18), second.LinkPath());

    const QString link = first->LinkPath();
    // Destroying the simulator removes its link; the next build starts afresh, drops to 18 rows
    // and moves alpha-2 up to 17.
    first.reset();
    QVERIFY(!QFileInfo(link).isSymLink());
    list.BuildPortList(sources);
    QCOMPARE(list.GetCount(), 18);
    QCOMPARE(list.GetPortDisplayName(17), QStringLiteral("alpha-2"));
}

void TestPortList::staleAndForeignLinksAreSkipped() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const qint64 pid = QCoreApplication::applicationPid();
    // A live one, one of a process that is gone, one whose device is gone, and other files.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), folder.filePath(SimulatorLinks::LinkName("live", pid))));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("gone.999999999"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/pts/does-not-exist"),
                        folder.filePath(SimulatorLinks::LinkName("nodevice", pid))));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("nopid"))));
    QFile plain(folder.filePath(SimulatorLinks::LinkName("plainfile", pid)));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QList<SimulatorLinks::Entry> entries = SimulatorLinks::Scan(folder.path());
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.at(0).label, QStringLiteral("live"));
    QCOMPARE(entries.at(0).pid, pid);
    QCOMPARE(entries.at(0).target, QStringLiteral("/dev/null"));
    // A folder that does not exist gives an empty list rather than an error.
    QVERIFY(SimulatorLinks::Scan(folder.path() + QStringLiteral("/missing")).isEmpty());
    // Only the link of the process that is gone is removed.
    QCOMPARE(SimulatorLinks::RemoveStale(folder.path()), 1);
    // QDir::System is in the filter so the nodevice link, whose target is missing, is listed too;
    // it, nopid and the plain file all survive RemoveStale.
    QCOMPARE(QDir(folder.path()).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name),
             (QStringList{SimulatorLinks::LinkName("live", pid), SimulatorLinks::LinkName("nodevice", pid),
                          "nopid", SimulatorLinks::LinkName("plainfile", pid)}));
    // A second run finds nothing more to remove.
    QCOMPARE(SimulatorLinks::RemoveStale(folder.path()), 0);
    // A simulator starting in the folder clears it of such links, too.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), folder.filePath(QStringLiteral("killed.999999999"))));
    SimOptions options;
    options.linkFolder = folder.path();
    NodeSimulator simulator(options);
    // Opening a new simulator in the folder prunes such links as well.
    QVERIFY(simulator.Open());
    QVERIFY(!QFileInfo(folder.filePath(QStringLiteral("killed.999999999"))).isSymLink());
}

void TestPortList::sharedLabelsShowTheirDevice() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const qint64 pid = QCoreApplication::applicationPid();
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), folder.filePath(SimulatorLinks::LinkName("beta", pid))));
    // Two links share the label beta; pid 1 is a running process, so both are kept, each row shows
    // its target to tell them apart, and the pid 1 link comes first.
    QVERIFY(QFile::link(QStringLiteral("/dev/zero"), folder.filePath(SimulatorLinks::LinkName("beta", 1))));
    PortList::Sources sources;
    sources.simulatorFolder = folder.path();
    PortList list;
    list.BuildPortList(sources);
    QCOMPARE(list.GetCount(), 18);
    QCOMPARE(list.GetPortDisplayName(16), QStringLiteral("beta (/dev/zero)"));
    QCOMPARE(list.GetPortDisplayName(17), QStringLiteral("beta (/dev/null)"));
}

void TestPortList::linkNames_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "node1"
                           << "node1.42";
    // An empty label falls back to vxnode-sim; dots, slashes and blanks each become underscores.
    QTest::newRow("empty") << ""
                           << "vxnode-sim.42";
    QTest::newRow("dots, slashes and blanks") << "my node/a.b"
                                              << "my_node_a_b.42";
}

void TestPortList::linkNames() {
    QFETCH(QString, label);
    QFETCH(QString, name);
    QCOMPARE(SimulatorLinks::LinkName(label, 42), name);
}

void TestPortList::liveListIncludesARunningSimulator() {
    // SetUpEnvironment in initTestCase has moved the link folder under m_dir, so the link made
    // here lands in the temporary directory.
    QVERIFY(SimulatorLinks::Folder().startsWith(m_dir.path()));
    QString linkPath;
    {
        commtest::SimulatedNode node({}, QStringLiteral("livenode"));
        QVERIFY2(node.ok, qPrintable(node->ErrorText()));
        linkPath = node->LinkPath();
        QVERIFY(linkPath.startsWith(SimulatorLinks::Folder() + QLatin1Char('/')));
        PortList list;
        // Without Sources the build reads the real machine, so only lower bounds and substrings
        // are checked: the host may add system ports and descriptions.
        list.BuildPortList();
        QVERIFY(list.GetCount() >= 17);
        const int row = list.FindDisplayName(QStringLiteral("livenode"));
        QVERIFY(row >= 16);
        QCOMPARE(list.GetPortPath(row), linkPath);
        for (int r = 0; r < 16; ++r) {
            QVERIFY(list.GetPortDisplayName(r).contains(QStringLiteral("COM%1").arg(r + 1)));
        }
    }
    // Leaving the block destroys the node, which removes its link, and a fresh build no longer
    // lists it.
    QVERIFY(!QFileInfo(linkPath).isSymLink());
    PortList list;
    list.BuildPortList();
    QCOMPARE(list.FindDisplayName(QStringLiteral("livenode")), -1);
}

QTEST_GUILESS_MAIN(TestPortList)
#include "tst_portlist.moc"
