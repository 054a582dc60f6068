// The card's fragment of the configuration file, copying a card, and version comparison.
#include "cardmodel/CardBaseTestCard.h"
#include "cardmodel/TestCardLanguage.h"
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"

#include <QTemporaryDir>
#include <QTest>

using namespace TestCardTable;

namespace {

// Every test writes and reads the card under this one slot element.
const QString SlotPath = QStringLiteral("/root/slot");

// A document with one empty slot element.
void NewDocument(CXmlReaderWriter& xml) {
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
}

// Selects a parameter element by its item attribute, which holds the row's register address.
QString ParameterText(const CXmlReaderWriter& xml, int item) {
    return xml.GetText(SlotPath + QStringLiteral("/parameter[@item='%1']").arg(item));
}

} // namespace

class TestCardBaseFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_language.Load(QStringLiteral("TestCardBase.lng"))); }
    void saveWritesSignedValues_data();
    void saveWritesSignedValues();
    void saveSkipsGroupsAndLiveRows();
    void roundTripThroughFile();
    void loadConversions_data();
    void loadConversions();
    void missingElementFails();
    void fileVersionRule_data();
    void fileVersionRule();
    void copyFrom();
    void versionAtLeast_data();
    void versionAtLeast();

private:
    TestCardLanguage m_language;
};

void TestCardBaseFile::saveWritesSignedValues_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<quint32>("raw");
    QTest::addColumn<QString>("text");

    // Values are written as signed integers of the row's width: the word 0xFFFF becomes -1, and
    // 0x8000 becomes -32768 even on the unsigned Hex row.
    QTest::newRow("16-bit word read as signed") << int(N16) << 0xFFFFu << "-1";
    QTest::newRow("unsigned 16-bit row too") << int(Hex) << 0x8000u << "-32768";
    QTest::newRow("number32") << int(N32) << 10000u << "10000";
    QTest::newRow("item32 all ones") << int(I32) << 0xFFFFFFFFu << "-1";
    // 0xC0A80001 is 3232235521; as a signed 32-bit value that is 3232235521 - 4294967296 =
    // -1062731775.
    QTest::newRow("ip address") << int(Ip) << 0xC0A80001u << "-1062731775";
    QTest::newRow("slot set of all slots") << int(Slots) << 0xFFFFFFFFu << "-1";
    // 0x00010002 is 65536 + 2 = 65538, positive, so it is written unchanged.
    QTest::newRow("bits32") << int(B32) << 0x00010002u << "65538";
    QTest::newRow("dip switch word") << int(Dipsw) << 1u << "1";
}

void TestCardBaseFile::saveWritesSignedValues() {
    QFETCH(int, row);
    QFETCH(quint32, raw);
    QFETCH(QString, text);
    CTestCard card;
    // The row's raw bits are put in directly, so the written text depends only on the row's width
    // and sign.
    PutRaw(card, row, raw);
    CXmlReaderWriter xml;
    NewDocument(xml);
    card.SaveXml(xml, SlotPath);
    // The card's model string goes into the type element.
    QCOMPARE(xml.GetText(SlotPath + QStringLiteral("/type")), QStringLiteral("VX-TEST"));
    QCOMPARE(ParameterText(xml, card.GetDescriptor(row).address), text);
}

void TestCardBaseFile::saveSkipsGroupsAndLiveRows() {
    CTestCard card;
    CXmlReaderWriter xml;
    NewDocument(xml);
    card.SaveXml(xml, SlotPath);
    // One element per value row except the live-only one, in table order.
    int written = 0;
    for (int index = 0; index < card.GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = card.GetDescriptor(index);
        if (row.IsValueRow() && !row.HasFlag(LiveOnly)) {
            ++written;
            QCOMPARE(xml.GetText(SlotPath + QStringLiteral("/parameter[%1]/@item").arg(written)),
                     QString::number(row.address));
        }
    }
    // Asking for one element past the last throws, which shows that nothing extra was written.
    QVERIFY_THROWS_EXCEPTION(CPrivateException,
                             xml.GetText(SlotPath + QStringLiteral("/parameter[%1]").arg(written + 1)));
    // The live-only row's address has no element at all.
    QVERIFY_THROWS_EXCEPTION(CPrivateException, ParameterText(xml, card.GetDescriptor(Live).address));
    // Rows on the same register each write their element.
    QCOMPARE(xml.GetText(QStringLiteral("/root/slot/parameter[@item='40'][2]")), QStringLiteral("2"));
}

void TestCardBaseFile::roundTripThroughFile() {
    CTestCard source;
    // Word 0 set to 1 selects the software setting, so none of the edits below is refused because
    // of a lock.
    source.SetRegister(0, 1);
    source.SetValue(Lst, 5);
    source.SetValueText(N32, QStringLiteral("-12.34"));
    source.SetValueText(N16, QStringLiteral("-7"));
    source.SetValueText(N16X, QStringLiteral("5000.0"));
    source.SetValueText(I32, QStringLiteral("DEADBEEF"));
    source.SetValueText(Ip, QStringLiteral("10.1.2.3"));
    source.SetValue(Slots, 0x0000F00F);
    source.SetValue(B32, 0x80000001);
    source.SetValueText(Live, QStringLiteral("77"));
    source.SetValueText(Cut, QStringLiteral("4.2"));

    // QTemporaryDir removes its directory and the file when it goes out of scope at the end of the
    // test.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("node.xml"));
    {
        // The writer lives in its own block, so the reader below is a fresh object that knows only
        // the saved file.
        CXmlReaderWriter xml;
        NewDocument(xml);
        source.SaveXml(xml, SlotPath);
        xml.Save(path);
    }
    CXmlReaderWriter xml;
    xml.Load(path);
    CTestCard target;
    // "3.22" is newer than 1.20, so a version-gated row such as Newer is read as well.
    target.LoadXml(xml, SlotPath, QStringLiteral("3.22"));

    for (int index = 0; index < target.GetDescriptorCount(); ++index) {
        if (index == Live) {
            continue;
        }
        QCOMPARE(target.GetValue(index), source.GetValue(index));
    }
    // Live-only values are not kept; loading calls no hooks and sets no marks.
    QCOMPARE(target.GetValue(Live), 0u);
    QVERIFY(target.changedRows.empty());
    QCOMPARE(target.checkCalls, 0);
    // Every register address is checked, not only those that have rows.
    for (int address = 0; address < RegisterImage::Size; ++address) {
        QVERIFY(!target.IsModified(address));
    }
}

void TestCardBaseFile::loadConversions_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("value");

    // The text is read as a signed integer and cut to the row's width: -1 gives 0xFFFF on a 16-bit
    // row and all ones on a 32-bit one.
    QTest::newRow("-1 restores all ones") << int(N16) << "-1" << 0xFFFFu;
    QTest::newRow("32-bit -1") << int(Slots) << "-1" << 0xFFFFFFFFu;
    QTest::newRow("negative ip value") << int(Ip) << "-1062731775" << 0xC0A80001u;
    // Unparsable text loads as 0 instead of failing, and only leading digits count, so "12xyz"
    // gives 12.
    QTest::newRow("not a number gives 0") << int(N16) << "abc" << 0u;
    QTest::newRow("empty gives 0") << int(Cut) << "" << 0u;
    QTest::newRow("leading digits count") << int(Cut) << "12xyz" << 12u;
    // 65537 is 0x10001; only the low word, 1, is kept.
    QTest::newRow("16-bit row keeps the low word") << int(N16) << "65537" << 1u;
}

void TestCardBaseFile::loadConversions() {
    QFETCH(int, row);
    QFETCH(QString, text);
    QFETCH(quint32, value);

    CTestCard card;
    CXmlReaderWriter xml;
    NewDocument(xml);
    // A default card is saved only to supply the element text for every other row.
    card.SaveXml(xml, SlotPath);
    // A document whose element for this row carries the text under test, placed first.
    CXmlReaderWriter edited;
    edited.CreateDocument(QStringLiteral("root"));
    edited.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    // This element comes first and the saved one for the same address follows; the expected values
    // show that the load takes the first element for an item.
    edited.AppendTextElement(SlotPath, QStringLiteral("parameter"), text, QStringLiteral("item"),
                             QString::number(card.GetDescriptor(row).address));
    for (int index = 0; index < card.GetDescriptorCount(); ++index) {
        const ParameterDescriptor& descriptor = card.GetDescriptor(index);
        if (descriptor.IsValueRow() && !descriptor.HasFlag(LiveOnly)) {
            edited.AppendTextElement(SlotPath, QStringLiteral("parameter"),
                                     ParameterText(xml, descriptor.address), QStringLiteral("item"),
                                     QString::number(descriptor.address));
        }
    }
    card.LoadXml(edited, SlotPath, QStringLiteral("3.22"));
    QCOMPARE(card.GetValue(row), value);
}

void TestCardBaseFile::missingElementFails() {
    CTestCard source;
    CXmlReaderWriter xml;
    NewDocument(xml);
    source.SaveXml(xml, SlotPath);
    // Without the element of "cut" the load fails.
    CXmlReaderWriter partial;
    partial.CreateDocument(QStringLiteral("root"));
    partial.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    for (int index = 0; index < source.GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = source.GetDescriptor(index);
        // Every row but Cut is copied, so only the missing Cut element can cause the failure.
        if (row.IsValueRow() && !row.HasFlag(LiveOnly) && index != Cut) {
            partial.AppendTextElement(SlotPath, QStringLiteral("parameter"), ParameterText(xml, row.address),
                                      QStringLiteral("item"), QString::number(row.address));
        }
    }
    CTestCard target;
    // A missing element is an error, unlike unparsable text, which loads as 0.
    QVERIFY_THROWS_EXCEPTION(CPrivateException, target.LoadXml(partial, SlotPath, QStringLiteral("3.22")));
    // A missing slot element fails as well.
    QVERIFY_THROWS_EXCEPTION(CPrivateException,
                             target.LoadXml(xml, QStringLiteral("/root/slot[2]"), QStringLiteral("3.22")));
}

void TestCardBaseFile::fileVersionRule_data() {
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("withElement");
    QTest::addColumn<quint32>("newer");

    // A fresh card holds 5 in the Newer row; files older than 1.20 leave it there, whether or not
    // they carry the element.
    QTest::newRow("older file keeps the current value") << "1.19" << true << 5u;
    QTest::newRow("older file need not carry it") << "1.19" << false << 5u;
    QTest::newRow("file that carries it") << "1.20" << true << 99u;
}

void TestCardBaseFile::fileVersionRule() {
    QFETCH(QString, version);
    QFETCH(bool, withElement);
    QFETCH(quint32, newer);

    CTestCard source;
    source.SetValue(Newer, 99);
    CXmlReaderWriter xml;
    NewDocument(xml);
    source.SaveXml(xml, SlotPath);
    CXmlReaderWriter file;
    file.CreateDocument(QStringLiteral("root"));
    file.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    for (int index = 0; index < source.GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = source.GetDescriptor(index);
        // The Newer element is left out only when withElement is false.
        if (row.IsValueRow() && !row.HasFlag(LiveOnly) && (withElement || index != Newer)) {
            file.AppendTextElement(SlotPath, QStringLiteral("parameter"), ParameterText(xml, row.address),
                                   QStringLiteral("item"), QString::number(row.address));
        }
    }
    CTestCard target;
    target.LoadXml(file, SlotPath, version);
    QCOMPARE(target.GetValue(Newer), newer);
}

void TestCardBaseFile::copyFrom() {
    // The constructor argument is the card's type code; the copy keeps its own 8 although the
    // source has 7.
    CTestCard source(7);
    source.SetModelName(QStringLiteral("VX-TEST"));
    source.SetStatusValid(true);
    source.SetVersionText(QStringLiteral("Ver.1.20"));
    source.SetReportText(QStringLiteral("report"));
    source.SetValueText(Cut, QStringLiteral("4.2"));
    // A word far from the rows is set to show that the copy takes the whole image, not only the
    // rows' words.
    source.SetRegister(1599, 0xABCD);
    source.extra = QStringLiteral("extra state");

    CTestCard copy(8);
    copy.SetModelName(QStringLiteral("VX-OTHER"));
    copy.CopyFrom(source);
    QVERIFY(copy.IsStatusValid());
    QCOMPARE(copy.GetModelName(), QStringLiteral("VX-TEST"));
    QCOMPARE(copy.GetCardName().GetModel(), QStringLiteral("VX-TEST"));
    QCOMPARE(copy.GetVersionText(), QStringLiteral("Ver.1.20"));
    QCOMPARE(copy.GetReportText(), QStringLiteral("report"));
    QVERIFY(ImageSnapshot(copy) == ImageSnapshot(source));
    // The modified mark set by typing Cut (register 35) is copied along with the values.
    QVERIFY(copy.IsModified(35));
    // CopyFrom also carries the derived card's own state.
    QCOMPARE(copy.extra, QStringLiteral("extra state"));
    QCOMPARE(copy.GetTypeCode(), 8); // the type code is the object's own
}

void TestCardBaseFile::versionAtLeast_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("atLeast");

    QTest::newRow("newer minor") << "1.20"
                                 << "1.19" << true;
    QTest::newRow("equal") << "1.20"
                           << "1.20" << true;
    // Parts are compared as numbers: minor 9 is below 10, although as text "1.9" sorts after
    // "1.10".
    QTest::newRow("minor compared as a number") << "1.9"
                                                << "1.10" << false;
    QTest::newRow("newer major") << "2.0"
                                 << "1.99" << true;
    // The major part decides first, so a missing minor does not matter when the majors differ.
    QTest::newRow("major without minor") << "3"
                                         << "2.99" << true;
    QTest::newRow("older") << "1.19"
                           << "1.20" << false;
    // Empty text counts as 0.0 and so equals "0.0".
    QTest::newRow("empty text is 0.0") << ""
                                       << "0.0" << true;
    QTest::newRow("text that is not a version") << "abc"
                                                << "0.1" << false;
}

void TestCardBaseFile::versionAtLeast() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, atLeast);
    // VersionAtLeast is static and needs no card.
    QCOMPARE(CCardInterface::VersionAtLeast(a, b), atLeast);
}

QTEST_GUILESS_MAIN(TestCardBaseFile)
#include "tst_cardbase_file.moc"
