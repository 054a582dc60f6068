/*
 * Tests the parsing of command lines and slot texts with no node involved. CCommandLine splits
 * words into a command, its arguments, the options given and an error key. CSlotSelection turns a
 * slot list into a transfer mask, and a single slot into its number. QTest feeds each row of a
 * _data function, one at a time, to the test of the same name.
 */
#include "cli/CCommandLine.h"
#include "cli/CSlotSelection.h"

#include <QTest>

class TestCliArguments : public QObject {
    Q_OBJECT
private slots:
    void commandLine_data();
    void commandLine();
    void slotList_data();
    void slotList();
    void slot_data();
    void slot();
};

void TestCliArguments::commandLine_data() {
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("arguments");
    // "name=value" for every option given, in order of first appearance.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("error");

    // Options may stand before or after the command. A switch such as --json is listed with an
    // empty value.
    QTest::newRow("options anywhere")
        << QStringList{"--json", "show", "a.xml", "--lang", "Japanese"} << "show" << QStringList{"a.xml"}
        << QStringList{"json=", "lang=Japanese"} << "";
    // The value may follow an equals sign or come as the next word. -o is the short form reported
    // as output.
    QTest::newRow("value after equals sign and short form")
        << QStringList{"upload", "--port=/dev/ttyUSB0", "-o", "node.xml"} << "upload" << QStringList{}
        << QStringList{"port=/dev/ttyUSB0", "output=node.xml"} << "";
    // Words such as -5 and -.5 are taken as arguments, not as options.
    QTest::newRow("negative number is an argument")
        << QStringList{"set", "f.xml", "0", "gain", "-5"} << "set" << QStringList{"f.xml", "0", "gain", "-5"}
        << QStringList{} << "";
    QTest::newRow("negative fraction is an argument")
        << QStringList{"set", "f.xml", "0", "bias", "-.5"} << "set"
        << QStringList{"f.xml", "0", "bias", "-.5"} << QStringList{} << "";
    // After --, even a word spelled like a known option is an argument.
    QTest::newRow("double dash ends the options")
        << QStringList{"set", "f.xml", "--", "0", "k", "--json"} << "set"
        << QStringList{"f.xml", "0", "k", "--json"} << QStringList{} << "";
    // An option given twice is listed once, with the value of its last appearance.
    QTest::newRow("last value wins") << QStringList{"monitor", "--count", "1", "--count", "3"} << "monitor"
                                     << QStringList{} << QStringList{"count=3"} << "";
    QTest::newRow("value may look like an option") << QStringList{"upload", "-o", "-x.xml"} << "upload"
                                                   << QStringList{} << QStringList{"output=-x.xml"} << "";
    QTest::newRow("unknown long option") << QStringList{"show", "--bogus", "f.xml"} << "show"
                                         << QStringList{"f.xml"} << QStringList{} << "cli.unknownoption";
    // With -x as the only word, no command is found and Command is empty.
    QTest::newRow("unknown short option")
        << QStringList{"-x"} << "" << QStringList{} << QStringList{} << "cli.unknownoption";
    QTest::newRow("missing value") << QStringList{"upload", "--port"} << "upload" << QStringList{}
                                   << QStringList{} << "cli.missingvalue";
    QTest::newRow("value given to a switch") << QStringList{"show", "--json=1", "f.xml"} << "show"
                                             << QStringList{"f.xml"} << QStringList{} << "cli.novalueoption";
}

void TestCliArguments::commandLine() {
    QFETCH(QStringList, words);
    QFETCH(QString, command);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, options);
    QFETCH(QString, error);

    const CCommandLine line(words);
    QCOMPARE(line.Command(), command);
    QCOMPARE(line.Arguments(), arguments);
    QCOMPARE(line.ErrorKey(), error);
    // Options are compared only for rows that expect no error.
    if (error.isEmpty()) {
        QStringList given;
        for (const QString& name : line.GivenOptions()) {
            given << name + u'=' + line.Value(name);
        }
        QCOMPARE(given, options);
    }
}

void TestCliArguments::slotList_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint64>("mask");

    // Position 0 is the communication card (slot 63) and slot n is position n+1. So "0-3,63" sets
    // bits 1 to 4 plus bit 0, giving 0x1F, and " 5 , 7" sets bits 6 and 8.
    QTest::newRow("all") << "all" << true << quint64(CSlotSelection::All);
    QTest::newRow("communication card is position 0") << "63" << true << quint64(1);
    QTest::newRow("slot 0 is position 1") << "0" << true << quint64(2);
    QTest::newRow("slot 31 is position 32") << "31" << true << (quint64(1) << 32);
    QTest::newRow("range and communication card") << "0-3,63" << true << quint64(0x1F);
    QTest::newRow("blanks around items") << " 5 , 7" << true << quint64((1 << 6) | (1 << 8));
    QTest::newRow("slot 32 does not exist") << "32" << false << quint64(0);
    QTest::newRow("range past slot 31") << "30-32" << false << quint64(0);
    QTest::newRow("range backwards") << "3-1" << false << quint64(0);
    // 63 is valid alone but cannot end a range, because it lies beyond slot 31.
    QTest::newRow("range with the communication card") << "0-63" << false << quint64(0);
    QTest::newRow("empty item") << "1,,2" << false << quint64(0);
    QTest::newRow("empty text") << "" << false << quint64(0);
    QTest::newRow("sign") << "+1" << false << quint64(0);
}

void TestCliArguments::slotList() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint64, mask);
    // result starts with bits already set, so a valid parse must replace the mask, not add bits to
    // it.
    TransferMask result = 0xDEAD;
    QCOMPARE(CSlotSelection::ParseList(text, result), valid);
    if (valid) {
        QCOMPARE(quint64(result), mask);
    }
}

void TestCliArguments::slot_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("slot");

    QTest::newRow("communication card") << "63" << 63;
    QTest::newRow("first I/O slot") << "0" << 0;
    QTest::newRow("last I/O slot") << "31" << 31;
    QTest::newRow("between") << "32" << -1;
    QTest::newRow("adapter address") << "64" << -1;
    QTest::newRow("negative") << "-1" << -1;
    QTest::newRow("hexadecimal") << "0x3" << -1;
    // Only plain ASCII decimal digits are accepted; a full-width form of a digit is refused.
    QTest::newRow("full-width digit") << QString::fromUtf8("\xEF\xBC\x93") << -1;
}

void TestCliArguments::slot() {
    QFETCH(QString, text);
    QFETCH(int, slot);
    // result starts at -1 and is compared in every row, so a refused text must leave it at -1.
    int result = -1;
    QCOMPARE(CSlotSelection::ParseSlot(text, result), slot >= 0);
    QCOMPARE(result, slot);
}

QTEST_GUILESS_MAIN(TestCliArguments)
#include "tst_cliarguments.moc"
