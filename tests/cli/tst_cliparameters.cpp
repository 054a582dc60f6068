// Finding and changing parameters by name as "vxset-cli set" does, and the rows and values that
// "show" and "diff" report, on test cards with every kind of row.
#include "CliTestSupport.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CConfigurationDiff.h"
#include "cardmodel/CParameterRows.h"
#include "cli/CConfigurationView.h"
#include "cli/CParameterEditor.h"
#include "cli/CTextTable.h"
#include "foundation/CPrivateException.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <pugixml.hpp>

// Tests CParameterEditor, CConfigurationView, CTextTable and CConfigurationDiff against
// CliTestCard and CliTestComCard, whose expected rows, items, limits and messages are fixed below.
class TestCliParameters : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void findRow_data();
    void findRow();
    void setValue_data();
    void setValue();
    void slotSet_data();
    void slotSet();
    void jsonValuesAreThoseOfTheFile();
    void jsonShape();
    void tableLeavesOutEmptySlotsAndIndentsGroups();
    void displayWidth_data();
    void displayWidth();
    void differences();
    void cardDifferenceHidesParameters();

private:
    // Builds a node with a communication card at position 0 and the given card in slot 2.
    static CCardSlot Node(const std::shared_ptr<CliTestCard>& card);
    // Holds the loaded language and the values.xml saved by jsonValuesAreThoseOfTheFile.
    QTemporaryDir m_dir;
};

void TestCliParameters::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(LoadCliLanguage(m_dir.path()));
}

CCardSlot TestCliParameters::Node(const std::shared_ptr<CliTestCard>& card) {
    CCardSlot node;
    // The node is reset before its cards are placed.
    node.Reset();
    node.SetCard(0, std::make_shared<CliTestComCard>());
    node.SetCard(SlotOrder::IndexOf(2), card);
    return node;
}

// Each row expects either a row index or an error message; index -1 goes with a message.
void TestCliParameters::findRow_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("error");

    // A key that occurs once is found without its group.
    QTest::newRow("unique key") << "gain" << int(CliTestCard::Ch1Gain) << "";
    // A group prefix picks one of the keys that repeat.
    QTest::newRow("key of the second group") << "ch02/range" << int(CliTestCard::Ch2Range) << "";
    // An at sign addresses a row by its item number; item 40 is the second channel's range.
    QTest::newRow("item address") << "@40" << int(CliTestCard::Ch2Range) << "";
    // A key found in more than one group is refused, and the message lists the qualified names to
    // choose from.
    QTest::newRow("key that repeats in groups")
        << "range" << -1 << "Slot 02 (T1) has several \"range\": ch01/range, ch02/range.";
    QTest::newRow("unknown key") << "nothing" << -1 << "Slot 02 (T1) has no parameter \"nothing\".";
    QTest::newRow("group heading") << "ch01" << -1 << "Slot 02 (T1) has no parameter \"ch01\".";
    // Rows not saved in the file, such as the live-only trim, and group headings cannot be
    // addressed.
    QTest::newRow("live-only row") << "trim" << -1 << "Slot 02 (T1) has no parameter \"trim\".";
    QTest::newRow("key in another group")
        << "common/range" << -1 << "Slot 02 (T1) has no parameter \"common/range\".";
    QTest::newRow("address without a row") << "@999" << -1 << "Slot 02 (T1) has no parameter \"@999\".";
    QTest::newRow("address that is no number") << "@x" << -1 << "Slot 02 (T1) has no parameter \"@x\".";
    // Matching of keys is exact, so "Gain" does not find "gain".
    QTest::newRow("keys are case-sensitive") << "Gain" << -1 << "Slot 02 (T1) has no parameter \"Gain\".";
}

void TestCliParameters::findRow() {
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, error);
    CliTestCard card;
    try {
        // "Slot 02" is only the label used in messages; FindRow returns the row index or throws
        // CPrivateException, and a throw when no error was expected fails at the message
        // comparison.
        QCOMPARE(CParameterEditor::FindRow(card, QStringLiteral("Slot 02"), name), index);
        QVERIFY(error.isEmpty());
    } catch (const CPrivateException& exception) {
        QCOMPARE(exception.message(), error);
    }
}

void TestCliParameters::setValue_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    // When set, DIP switch row Dipsw is given 1 before the edit, which frees the first channel's
    // cut for editing.
    QTest::addColumn<bool>("software");
    // The value as the file stores it afterwards, or the message when the card refuses.
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("error");

    using C = CliTestCard;
    // A list row accepts the item text in any case or the item's stored value; 5 stands for "0 to
    // 10 V", and a refused entry leaves the default 3.
    QTest::newRow("list item by text") << int(C::Ch1Range) << "0 to 10 V" << false << qint64(5) << "";
    QTest::newRow("list item in other case") << int(C::Ch1Range) << "0 TO 10 v" << false << qint64(5) << "";
    QTest::newRow("list item by its value") << int(C::Ch1Range) << "5" << false << qint64(5) << "";
    QTest::newRow("no such list item") << int(C::Ch1Range) << "7" << false << qint64(3)
                                       << "\"7\" is not a choice of Range: 4 to 20 mA, 0 to 10 V.";
    // One decimal place is stored scaled: 4.2 becomes 42, and 12.5 is outside 0.0 to 5.0, so the
    // value stays 0.
    QTest::newRow("decimals") << int(C::Ch1Cut) << "4.2" << true << qint64(42) << "";
    QTest::newRow("above the limit") << int(C::Ch1Cut) << "12.5" << true << qint64(0)
                                     << "Low cut: the value must lie between 0.0 and 5.0.";
    // Without software setting, the first channel's cut is refused, but the cut four rows further
    // on accepts 1.5 and stores 15.
    QTest::newRow("locked by the DIP switches")
        << int(C::Ch1Cut) << "4.2" << false << qint64(0) << "Low cut is set by the DIP switches.";
    QTest::newRow("same key, other group, not locked")
        << int(C::Ch1Cut + 4) << "1.5" << false << qint64(15) << "";
    // Gain accepts negative numbers down to -32000; -32001 and non-numbers are refused.
    QTest::newRow("negative number") << int(C::Ch1Gain) << "-5" << false << qint64(-5) << "";
    QTest::newRow("not a number") << int(C::Ch1Gain) << "abc" << false << qint64(0) << "Not an integer.";
    QTest::newRow("below the limit") << int(C::Ch1Gain) << "-32001" << false << qint64(0)
                                     << "Gain: the value must lie between -32000 and 32000.";
    QTest::newRow("32-bit number") << int(C::Count) << "100000" << false << qint64(100000) << "";
    // Bits listed as on and off start at the lowest bit: on for bits 0, 2 and 7 gives 1 + 4 + 128
    // = 0x85.
    QTest::newRow("bits as shown") << int(C::Mask) << "on,off,on,off,off,off,off,on" << false << qint64(0x85)
                                   << "";
    QTest::newRow("bits as a number") << int(C::Mask) << "0x0F" << false << qint64(15) << "";
    // A list of two for an eight-bit row is refused with the same message as a non-number.
    QTest::newRow("too few bits") << int(C::Mask) << "on,off" << false << qint64(0) << "Not an integer.";
}

void TestCliParameters::setValue() {
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(bool, software);
    QFETCH(qint64, value);
    QFETCH(QString, error);
    CliTestCard card;
    if (software) {
        card.SetValue(CliTestCard::Dipsw, 1);
    }
    try {
        CParameterEditor::SetValue(card, index, text);
        // Reaching this line means the edit was accepted, which must have been expected.
        QVERIFY2(error.isEmpty(), qPrintable(error));
    } catch (const CPrivateException& exception) {
        QCOMPARE(exception.message(), error);
    }
    // A refused value leaves the card unchanged.
    QCOMPARE(qint64(CParameterRows::FileValue(card, index)), value);
}

// The communication card's Scan row holds a set of slots 0 to 31 as bits of a 32-bit value, shown
// back as ranges.
void TestCliParameters::slotSet_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("shown");

    // "0-2,5" sets bits 0, 1, 2 and 5: 1 + 2 + 4 + 32 = 0x27.
    QTest::newRow("ranges as shown") << "0-2,5" << qint64(0x27) << "0-2,5";
    // All 32 bits set read back as -1 in the signed value.
    QTest::newRow("every slot") << "0-31" << qint64(-1) << "0-31";
    QTest::newRow("no slot") << "" << qint64(0) << "";
    // A hexadecimal text is taken as the mask itself: 0xFF00 is slots 8 to 15.
    QTest::newRow("hexadecimal number") << "0x0000FF00" << qint64(0xFF00) << "8-15";
    // A lone decimal number names a slot, not a mask: 31 sets only bit 31, which is negative as a
    // 32-bit value.
    QTest::newRow("single number is a slot") << "31" << qint64(std::int32_t(0x80000000)) << "31";
    // Refused texts keep the default, every slot, shown as "0-31".
    QTest::newRow("slot 32 is refused") << "32" << qint64(-1) << "0-31";
    QTest::newRow("backward range is refused") << "5-3" << qint64(-1) << "0-31";
}

void TestCliParameters::slotSet() {
    QFETCH(QString, text);
    QFETCH(qint64, value);
    QFETCH(QString, shown);
    CliTestComCard card;
    try {
        CParameterEditor::SetValue(card, CliTestComCard::Scan, text);
    } catch (const CPrivateException& exception) {
        // The only refusal these rows expect is "Not an integer."; rows that are accepted never
        // reach here.
        QCOMPARE(exception.message(), QStringLiteral("Not an integer."));
    }
    QCOMPARE(qint64(CParameterRows::FileValue(card, CliTestComCard::Scan)), value);
    QCOMPARE(card.GetValueText(CliTestComCard::Scan), shown);
}

void TestCliParameters::jsonValuesAreThoseOfTheFile() {
    auto card = std::make_shared<CliTestCard>();
    card->SetValue(CliTestCard::Ch1Gain, -5);
    card->SetValue(CliTestCard::Count, 100000);
    card->SetValue(CliTestCard::Mask, 0xFF);
    CCardSlot node = Node(card);
    const QString path = m_dir.filePath(QStringLiteral("values.xml"));
    // The node is saved first so that the JSON can be checked against what was really written.
    node.Save(path);

    pugi::xml_document document;
    QVERIFY(document.load_file(path.toLocal8Bit().constData()));
    // Picks the element for slot 2 under the root.
    const pugi::xml_node slot = document.select_node("/root/slot[@no='2']").node();
    // slots[3] is slot 2, since the list starts with the communication card (63) and then slots 0,
    // 1 and 2.
    const QJsonArray parameters =
        CConfigurationView::ToJson(node, QStringLiteral("3.22"))[QStringLiteral("slots")][3]
            .toObject()[QStringLiteral("parameters")]
            .toArray();
    // One entry per element the file carries, in the same order, with the same number.
    QStringList fromFile;
    // Collects item=value pairs in the order of the file.
    for (const pugi::xml_node parameter : slot.children("parameter")) {
        fromFile << QStringLiteral("%1=%2").arg(parameter.attribute("item").value(), parameter.text().get());
    }
    QStringList fromJson;
    for (const QJsonValue& parameter : parameters) {
        fromJson << QStringLiteral("%1=%2")
                        .arg(parameter[QStringLiteral("item")].toInt())
                        .arg(parameter[QStringLiteral("value")].toInteger());
    }
    // Same entries, same order, same numbers in the file and in the JSON.
    QCOMPARE(fromJson, fromFile);
    // Item 22 is the first channel's gain and item 60 the 32-bit count, so negative and large
    // values both survive.
    QVERIFY(fromJson.contains(QStringLiteral("22=-5")));
    QVERIFY(fromJson.contains(QStringLiteral("60=100000")));
}

void TestCliParameters::jsonShape() {
    const CCardSlot node = Node(std::make_shared<CliTestCard>());
    const QJsonObject json = CConfigurationView::ToJson(node, QStringLiteral("1.20"));
    QCOMPARE(json[QStringLiteral("application")].toString(), QStringLiteral("VXSET"));
    QCOMPARE(json[QStringLiteral("version")].toString(), QStringLiteral("1.20"));
    const QJsonArray slotList = json[QStringLiteral("slots")].toArray();
    // Unlike the monitor's JSON, every position is listed: the communication card (63) and all 32
    // slots, empty ones included.
    QCOMPARE(slotList.size(), 33);
    QCOMPARE(slotList[0][QStringLiteral("slot")].toInt(), 63);
    QCOMPARE(slotList[1][QStringLiteral("slot")].toInt(), 0);
    QCOMPARE(slotList[32][QStringLiteral("slot")].toInt(), 31);
    // An empty slot shows the model "null" and no parameters.
    QCOMPARE(slotList[1][QStringLiteral("model")].toString(), QStringLiteral("null"));
    QCOMPARE(slotList[1][QStringLiteral("parameters")].toArray().size(), 0);

    const QJsonObject card = slotList[3].toObject();
    QCOMPARE(card[QStringLiteral("model")].toString(), QStringLiteral("VX-T1"));
    QCOMPARE(card[QStringLiteral("name")].toString(), QStringLiteral("T1"));
    QStringList keys;
    for (const QJsonValue& parameter : card[QStringLiteral("parameters")].toArray()) {
        keys << parameter[QStringLiteral("group")].toString() + u'/' +
                    parameter[QStringLiteral("key")].toString();
    }
    // Table order; group headings and the live-only row are not in the file.
    QCOMPARE(keys, (QStringList{"common/dipsw", "ch01/range", "ch01/cut", "ch01/gain", "ch02/range",
                                "ch02/cut", "ch02/count", "ch02/mask"}));
    // parameters[2] is ch01/cut, item 21, a 16-bit number whose default 0 reads "0.0 (mA)" with
    // one decimal.
    const QJsonObject cut = card[QStringLiteral("parameters")][2].toObject();
    QCOMPARE(cut[QStringLiteral("item")].toInt(), 21);
    QCOMPARE(cut[QStringLiteral("type")].toString(), QStringLiteral("Number16"));
    QCOMPARE(cut[QStringLiteral("text")].toString(), QStringLiteral("0.0 (mA)"));
    // The range is a list row whose default value 3 reads "4 to 20 mA".
    const QJsonObject range = card[QStringLiteral("parameters")][1].toObject();
    QCOMPARE(range[QStringLiteral("type")].toString(), QStringLiteral("List"));
    QCOMPARE(range[QStringLiteral("value")].toInt(), 3);
    QCOMPARE(range[QStringLiteral("text")].toString(), QStringLiteral("4 to 20 mA"));
    // parameters[6] is ch02/count, the 32-bit number.
    QCOMPARE(card[QStringLiteral("parameters")][6][QStringLiteral("type")].toString(),
             QStringLiteral("Number32"));
}

void TestCliParameters::tableLeavesOutEmptySlotsAndIndentsGroups() {
    const QString table = CConfigurationView::ToTable(Node(std::make_shared<CliTestCard>()));
    const QStringList lines = table.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("Slot     Card  Parameter  Value"));
    // Empty slots are left out; a group heading such as "Common" gets its own line, and the rows
    // under it are indented by two spaces.
    QCOMPARE(lines.value(1), QStringLiteral("Comm     TC    Scan       0-31"));
    QCOMPARE(lines.value(2), QStringLiteral("Comm     TC    Time-out   0 (ms)"));
    QCOMPARE(lines.value(3), QStringLiteral("Slot 02  T1    Common"));
    QCOMPARE(lines.value(4), QStringLiteral("Slot 02  T1      Setting  DIP switch"));
    QCOMPARE(lines.value(6), QStringLiteral("Slot 02  T1      Range    4 to 20 mA"));
    // Header, two communication rows and eleven lines for slot 2 make 14.
    QCOMPARE(lines.size(), 14);
    QVERIFY(!table.contains(QStringLiteral("Slot 00")));
}

void TestCliParameters::displayWidth_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::newRow("ASCII") << "Slot 03" << 7;
    // Each katakana counts two columns: 4 × 2 + space + two digits = 11.
    QTest::newRow("Japanese") << QStringLiteral("スロット 03") << 11;
    // The ideograph and both full-width brackets count two each, the two letters one each: 2 + 2 +
    // 1 + 1 + 2 = 8.
    QTest::newRow("ideographs and full-width sign") << QStringLiteral("値（mA）") << 8;
    // A combining mark adds no width, so e plus the acute accent is one column.
    QTest::newRow("combining mark") << QStringLiteral("e\u0301") << 1;
    QTest::newRow("empty") << "" << 0;
}

void TestCliParameters::displayWidth() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QCOMPARE(CTextTable::DisplayWidth(text), width);
}

void TestCliParameters::differences() {
    auto a = std::make_shared<CliTestCard>();
    auto b = std::make_shared<CliTestCard>();
    b->SetValue(CliTestCard::Ch2Range, 5);
    b->SetValue(CliTestCard::Ch1Gain, -7);
    b->SetValue(CliTestCard::Trim, 99); // live-only: not in the file, not a difference
    // Comparing a node with itself gives no differences.
    const CConfigurationDiff same(Node(a), Node(a));
    QVERIFY(same.IsEmpty());

    const CConfigurationDiff diff(Node(a), Node(b));
    const QJsonArray json = diff.ToJson(QStringLiteral("first"), QStringLiteral("second"));
    // Two differences, ordered as the table orders rows, so the first channel's gain precedes the
    // second channel's range whatever order they were set in.
    QCOMPARE(json.size(), 2);
    const QJsonObject gain = json[0].toObject();
    QCOMPARE(gain[QStringLiteral("slot")].toInt(), 2);
    QCOMPARE(gain[QStringLiteral("key")].toString(), QStringLiteral("gain"));
    QCOMPARE(gain[QStringLiteral("group")].toString(), QStringLiteral("ch01"));
    QCOMPARE(gain[QStringLiteral("item")].toInt(), 22);
    // Each side holds the value and the shown text under the label passed to ToJson.
    QCOMPARE(gain[QStringLiteral("first")][QStringLiteral("value")].toInt(), 0);
    QCOMPARE(gain[QStringLiteral("second")][QStringLiteral("value")].toInt(), -7);
    QCOMPARE(gain[QStringLiteral("second")][QStringLiteral("text")].toString(), QStringLiteral("-7"));
    QCOMPARE(json[1][QStringLiteral("key")].toString(), QStringLiteral("range"));
    QCOMPARE(json[1][QStringLiteral("group")].toString(), QStringLiteral("ch02"));
    QCOMPARE(json[1][QStringLiteral("second")][QStringLiteral("text")].toString(),
             QStringLiteral("0 to 10 V"));

    const QStringList lines =
        CConfigurationView::DiffTable(diff, QStringLiteral("a.xml"), QStringLiteral("b.xml")).split(u'\n');
    // The file names become the column titles, and each parameter is shown as group caption and
    // name.
    QCOMPARE(lines.value(0), QStringLiteral("Slot     Parameter          a.xml       b.xml"));
    QCOMPARE(lines.value(1), QStringLiteral("Slot 02  Channel 1 / Gain   0           -7"));
    QCOMPARE(lines.value(2), QStringLiteral("Slot 02  Channel 2 / Range  4 to 20 mA  0 to 10 V"));

    // The marks of a compare view: one slot, two rows, found by their table rows.
    const int position = SlotOrder::IndexOf(2);
    // Both differences lie in one slot, so the counts are one slot and two parameters.
    QCOMPARE(diff.DifferingSlotCount(), 1);
    QCOMPARE(diff.DifferingParameterCount(), 2);
    QCOMPARE(diff.DifferingPositions(), TransferMask{1} << position);
    // Both nodes hold a T1 card in slot 2, so only parameters differ there.
    QVERIFY(!diff.IsCardDifferent(position));
    // Find looks up an entry by position and row index and returns null for a row that does not
    // differ.
    QVERIFY(diff.Find(position, CliTestCard::Ch1Gain) != nullptr);
    QVERIFY(diff.Find(position, CliTestCard::Ch1Range) == nullptr);
    // Positions outside the mask are not compared.
    const CConfigurationDiff unticked(Node(a), Node(b),
                                      CConfigurationDiff::AllPositions & ~(TransferMask{1} << position));
    QVERIFY(unticked.IsEmpty());
}

void TestCliParameters::cardDifferenceHidesParameters() {
    CCardSlot first = Node(std::make_shared<CliTestCard>());
    CCardSlot second = Node(std::make_shared<CliTestCard>());
    // The second node keeps only the communication card, so slot 2 is empty there.
    second.Reset();
    second.SetCard(0, std::make_shared<CliTestComCard>());
    const CConfigurationDiff diff(first, second);
    // A changed card type yields one entry for the slot, with no entries for its parameters.
    QCOMPARE(diff.Differences().size(), size_t(1));
    const QJsonObject entry = diff.ToJson(QStringLiteral("file"), QStringLiteral("node"))[0].toObject();
    QCOMPARE(entry[QStringLiteral("slot")].toInt(), 2);
    QCOMPARE(entry[QStringLiteral("key")].toString(), QStringLiteral("type"));
    // The type entry belongs to no item, so item is null.
    QVERIFY(entry[QStringLiteral("item")].isNull());
    QCOMPARE(entry[QStringLiteral("file")][QStringLiteral("value")].toString(), QStringLiteral("VX-T1"));
    QCOMPARE(entry[QStringLiteral("node")][QStringLiteral("value")].toString(), QStringLiteral("null"));
    // The value holds the model name and the text the card name.
    QCOMPARE(entry[QStringLiteral("file")][QStringLiteral("text")].toString(), QStringLiteral("T1"));
}

QTEST_GUILESS_MAIN(TestCliParameters)
#include "tst_cliparameters.moc"
