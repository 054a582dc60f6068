// Communication cards: catalogue answers, the serial card's time-out rule and slot map, the network
// settings and MAC address of the TCP/IP card, and the report display.
#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/TestCardLanguage.h"
#include "cardmodel/cards/CCardL10.h"
#include "cardmodel/cards/CCardL20.h"
#include "cardmodel/cards/CCardL21.h"
#include "cardmodel/cards/CCardL30.h"
#include "cardmodel/cards/CCardL31.h"
#include "cardmodel/cards/CCardL40.h"
#include "cardmodel/cards/CCardL41.h"
#include "cardmodel/cards/CCardL42.h"
#include "cardmodel/cards/CCardL50.h"
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"

#include <QTest>
#include <typeinfo>

// Registers the type_info pointer so it can be used as a data column, letting the catalogue check
// the concrete class each factory builds.
Q_DECLARE_METATYPE(const std::type_info*)

namespace {

// Returns the message of a CPrivateException, or an empty string when the edit succeeds. In the
// tables an empty error column therefore means success. Other exceptions are not caught.
template <typename Edit> QString Failure(Edit edit) {
    try {
        edit();
    } catch (const CPrivateException& error) {
        return error.message();
    }
    return {};
}

// Packs each register with its modified mark in bit 16, so comparing two images catches both a
// changed value and a changed mark.
std::vector<std::uint32_t> Image(const CCardInterface& card) {
    std::vector<std::uint32_t> image(RegisterImage::Size);
    for (int address = 0; address < RegisterImage::Size; ++address) {
        image[static_cast<size_t>(address)] =
            card.GetRegister(address) | (card.IsModified(address) ? 0x10000u : 0u);
    }
    return image;
}

// The rows of the two cards with settings: L10 and L50.
enum L10Row { L10Rtu, L10Timeout, L10Common, L10Scan };
// The enumerators follow the order of the descriptors, matching the keys "rtu timeout common scan"
// and "tcpip ipadrs ipmask ipgw timeout".
enum L50Row { L50Tcpip, L50Address, L50Mask, L50Gateway, L50Timeout };

// Each XML test creates a root with a single slot element, and this path points at it.
const QString SlotPath = QStringLiteral("/root/slot");

} // namespace

class TestCommCards : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function, not once, so each test starts with the language file loaded
    // afresh.
    void init() { QVERIFY(m_language.Load(QStringLiteral("TestCommCards.lng"))); }
    void catalogue_data();
    void catalogue();
    void itemRows_data();
    void itemRows();
    void freshSerialCard();
    void timeout_data();
    void timeout();
    void slotMap();
    void networkSettings_data();
    void networkSettings();
    void macAddressRow();
    void fileRoundTrip();
    void productTexts_data();
    void productTexts();

private:
    TestCardLanguage m_language;
};

// Each row gives the type code, the model name, the concrete class, the descriptor count, the
// number of monitor rows, the descriptor keys joined by spaces, and whether the card shows the
// report.
void TestCommCards::catalogue_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("model");
    QTest::addColumn<const std::type_info*>("type");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("monitorRows");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("report");

    QTest::newRow("L10") << 0 << "VX-L10" << &typeid(CCardL10) << 4 << 0 << "rtu timeout common scan"
                         << false;
    QTest::newRow("L20") << 3 << "VX-L20" << &typeid(CCardL20) << 1 << 0 << "common" << false;
    QTest::newRow("L21") << 4 << "VX-L21" << &typeid(CCardL21) << 1 << 0 << "common" << false;
    QTest::newRow("L30") << 8 << "VX-L30" << &typeid(CCardL30) << 1 << 0 << "common" << false;
    QTest::newRow("L31") << 9 << "VX-L31" << &typeid(CCardL31) << 1 << 0 << "common" << false;
    QTest::newRow("L40") << 12 << "VX-L40" << &typeid(CCardL40) << 1 << 0 << "common" << true;
    QTest::newRow("L41") << 13 << "VX-L41" << &typeid(CCardL41) << 1 << 0 << "common" << false;
    QTest::newRow("L42") << 14 << "VX-L42" << &typeid(CCardL42) << 1 << 0 << "common" << false;
    QTest::newRow("L50") << 15 << "VX-L50" << &typeid(CCardL50) << 5 << 1
                         << "tcpip ipadrs ipmask ipgw timeout" << false;
}

void TestCommCards::catalogue() {
    QFETCH(int, code);
    QFETCH(QString, model);
    QFETCH(const std::type_info*, type);
    QFETCH(int, rows);
    QFETCH(int, monitorRows);
    QFETCH(QString, keys);
    QFETCH(bool, report);

    // Creating by code and creating by name must give the same dynamic class, code and name;
    // typeid(*card) reads the dynamic type through the pointer.
    for (const CardRef& card : {CCOMCardType().CreateByCode(code), CCOMCardType().CreateByName(model)}) {
        QCOMPARE(QByteArray(typeid(*card).name()), QByteArray(type->name()));
        QCOMPARE(card->GetTypeCode(), code);
        QCOMPARE(card->GetModelName(), model);
    }
    const CardRef card = CCOMCardType().CreateByCode(code);
    QCOMPARE(card->GetDescriptorCount(), rows);
    QCOMPARE(card->GetMonitorRowCount(), monitorRows);
    QStringList actualKeys;
    for (const ParameterDescriptor& row : card->GetDescriptors()) {
        actualKeys << QString::fromLatin1(row.key);
    }
    QCOMPARE(actualKeys.join(u' '), keys);

    // Only the L40 shows the process-data report instead of its (empty) parameter list.
    card->SetReportText(QStringLiteral("PDO Input size: 4 (word)"));
    QCOMPARE(card->ShowsReport(), report);
    QCOMPARE(card->GetReportText(), QStringLiteral("PDO Input size: 4 (word)"));

    // The constant answers are those of every card.
    const QList<int> answers{card->GetSlotSpan(),
                             card->GetSignedOutputCount(),
                             card->GetDiscreteOutputCount(),
                             card->GetUnsignedOutputCount(),
                             card->GetInputWordBits(),
                             card->GetOutputWordBits(),
                             card->GetInputBitCount(),
                             card->GetOutputBitCount()};
    QCOMPARE(answers, (QList<int>{1, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(card->GetDipSwitchLabel(), QStringLiteral("SW4-8"));
}

void TestCommCards::itemRows_data() {
    // What the item transfers rely on: type, item number, item key, radix, decimals, editor mask.
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("itemKey");
    QTest::addColumn<int>("radix");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<int>("editorMask");

    // The timeout has one decimal, so the fresh word 30 reads "3.0". The slot set is shown in base
    // 16 with editor mask -1. The IP addresses use items 20 to 22 with no radix or decimals.
    QTest::newRow("L10 timeout") << "VX-L10" << int(L10Timeout) << int(ParameterType::Item16) << 10
                                 << "TIMEOUT" << 10 << 1 << 0;
    QTest::newRow("L10 scan") << "VX-L10" << int(L10Scan) << int(ParameterType::SlotSet) << 8 << "SCAN" << 16
                              << 0 << -1;
    QTest::newRow("L50 address") << "VX-L50" << int(L50Address) << int(ParameterType::IpAddress) << 20
                                 << "IP_ADDR" << 0 << 0 << 0;
    QTest::newRow("L50 mask") << "VX-L50" << int(L50Mask) << int(ParameterType::IpAddress) << 21 << "SUBNET"
                              << 0 << 0 << 0;
    QTest::newRow("L50 gateway") << "VX-L50" << int(L50Gateway) << int(ParameterType::IpAddress) << 22
                                 << "DEF_GW" << 0 << 0 << 0;
    QTest::newRow("L50 timeout") << "VX-L50" << int(L50Timeout) << int(ParameterType::Item16) << 24
                                 << "TIMEOUT" << 10 << 1 << 0;
}

void TestCommCards::itemRows() {
    QFETCH(QString, model);
    QFETCH(int, row);
    QFETCH(int, type);
    QFETCH(int, item);
    QFETCH(QString, itemKey);
    QFETCH(int, radix);
    QFETCH(int, decimals);
    QFETCH(int, editorMask);

    const CardRef card = CCOMCardType().CreateByName(model);
    const ParameterDescriptor& descriptor = card->GetDescriptor(row);
    QCOMPARE(int(descriptor.type), type);
    QCOMPARE(descriptor.address, item);
    QCOMPARE(QString::fromLatin1(descriptor.listKey), itemKey);
    QCOMPARE(descriptor.radix, radix);
    QCOMPARE(card->GetDecimals(row), decimals);
    QCOMPARE(descriptor.isSigned, 0);
    QCOMPARE(descriptor.flags, 0u);
    QCOMPARE(descriptor.editorMask, editorMask);
    QVERIFY(!card->IsLocked(row));
}

// Item 10 holds tenths of a second: 30 reads as "3.0 (s)". Registers 8 and 108 both hold 0xFFFF,
// which means all 32 slots, shown as "0-31".
void TestCommCards::freshSerialCard() {
    const CardRef card = CCOMCardType().CreateByName(QStringLiteral("VX-L10"));
    QCOMPARE(card->GetRegister(10), 30);
    QCOMPARE(card->GetRegister(8), 0xFFFF);
    QCOMPARE(card->GetRegister(108), 0xFFFF);
    QCOMPARE(card->GetValueTextWithUnit(L10Timeout), QStringLiteral("3.0 (s)"));
    QCOMPARE(card->GetValueTextWithUnit(L10Scan), QStringLiteral("0-31"));
    QCOMPARE(card->GetValueText(L10Rtu), QString());
    // A full slot map is kept in files as the signed 32-bit value of all bits set.
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    card->SaveXml(xml, SlotPath);
    QCOMPARE(xml.GetText(SlotPath + QStringLiteral("/type")), QStringLiteral("VX-L10"));
    // 0xFFFFFFFF read as a signed 32-bit value is -1.
    QCOMPARE(xml.GetText(SlotPath + QStringLiteral("/parameter[@item='8']")), QStringLiteral("-1"));
    QCOMPARE(xml.GetText(SlotPath + QStringLiteral("/parameter[@item='10']")), QStringLiteral("30"));
    // No monitor rows, also once the status is valid.
    card->SetStatusValid(true);
    CMonitorUnit unit;
    card->GetMonitorRow(0, unit);
    QCOMPARE(unit.kind, int(CMonitorUnit::Nothing));
}

// The word column is register 10 (or 24) after the attempt, and 30 is the fresh value, so 30 after
// an error means nothing changed. The L10 allows 0 or 0.2 to 3200.0 in tenths: 0.2 becomes 2 and
// 3200.0 becomes 32000. The L50 takes 0.1 as 1, and above its range it gives the plain range
// message instead of the L10's own.
void TestCommCards::timeout_data() {
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("word");

    const QString serialError = QStringLiteral("rangeerr2|Host time-out|0.0|0.2|3200.0");
    QTest::newRow("L10 0 is no time-out") << "VX-L10"
                                          << "0"
                                          << "" << 0;
    QTest::newRow("L10 0.1") << "VX-L10"
                             << "0.1" << serialError << 30;
    QTest::newRow("L10 shortest") << "VX-L10"
                                  << "0.2"
                                  << "" << 2;
    QTest::newRow("L10 longest") << "VX-L10"
                                 << "3200.0"
                                 << "" << 32000;
    QTest::newRow("L10 above, the card rule first") << "VX-L10"
                                                    << "3200.1" << serialError << 30;
    QTest::newRow("L10 negative") << "VX-L10"
                                  << "-0.2" << serialError << 30;
    QTest::newRow("L10 not a number") << "VX-L10"
                                      << "3 s"
                                      << "inperr" << 30;
    QTest::newRow("L50 0.1 has no special rule") << "VX-L50"
                                                 << "0.1"
                                                 << "" << 1;
    QTest::newRow("L50 above") << "VX-L50"
                               << "3200.1"
                               << "rangeerr|Host time-out|0.0|3200.0" << 30;
}

// On success the item must carry the modified mark; on an error the whole register image, marks
// included, must match the snapshot.
void TestCommCards::timeout() {
    QFETCH(QString, model);
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(int, word);

    const CardRef card = CCOMCardType().CreateByName(model);
    const int row = model == QLatin1String("VX-L10") ? int(L10Timeout) : int(L50Timeout);
    const int item = card->GetDescriptor(row).address;
    const auto before = Image(*card);
    QCOMPARE(Failure([&] { card->SetValueText(row, text); }), error);
    QCOMPARE(card->GetRegister(item), word);
    if (error.isEmpty()) {
        QVERIFY(card->IsModified(item));
    } else {
        QVERIFY(Image(*card) == before);
    }
}

void TestCommCards::slotMap() {
    const CardRef card = CCOMCardType().CreateByName(QStringLiteral("VX-L10"));
    // The slot-map editor sets the map as a number; the time-out rule does not touch it.
    card->SetValue(L10Scan, 0x0000000A);
    QCOMPARE(card->GetValueText(L10Scan), QStringLiteral("1,3"));
    QCOMPARE(card->GetRegister(8), 0x000A);
    QCOMPARE(card->GetRegister(108), 0x0000);
    card->SetValue(L10Scan, 0);
    QCOMPARE(card->GetValueText(L10Scan), QString());
    card->SetValue(L10Scan, 0xFFFFFFFF);
    QCOMPARE(card->GetValueText(L10Scan), QStringLiteral("0-31"));
    // The time-out rule also holds for values set as numbers.
    QCOMPARE(Failure([&] { card->SetValue(L10Timeout, 1); }),
             QStringLiteral("rangeerr2|Host time-out|0.0|0.2|3200.0"));
    card->SetValue(L10Timeout, 0);
    QCOMPARE(card->GetRegister(10), 0);
}

// The fresh column is the text a new card shows. Bad rows give "iperr" for a field above 255, a
// missing field, or a trailing dot.
void TestCommCards::networkSettings_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("fresh");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");

    QTest::newRow("address") << int(L50Address) << "192.168.0.250"
                             << "10.20.30.40"
                             << "";
    QTest::newRow("mask") << int(L50Mask) << "255.255.255.0"
                          << "255.255.0.0"
                          << "";
    QTest::newRow("gateway") << int(L50Gateway) << "192.168.0.1"
                             << "10.20.0.254"
                             << "";
    QTest::newRow("field above 255") << int(L50Address) << "192.168.0.250"
                                     << "192.168.0.256"
                                     << "iperr";
    QTest::newRow("three fields") << int(L50Mask) << "255.255.255.0"
                                  << "255.255.255"
                                  << "iperr";
    QTest::newRow("trailing dot") << int(L50Gateway) << "192.168.0.1"
                                  << "192.168.0.1."
                                  << "iperr";
}

// A refused text must leave every register and mark unchanged.
void TestCommCards::networkSettings() {
    QFETCH(int, row);
    QFETCH(QString, fresh);
    QFETCH(QString, text);
    QFETCH(QString, error);

    const CardRef card = CCOMCardType().CreateByName(QStringLiteral("VX-L50"));
    QCOMPARE(card->GetValueTextWithUnit(row), fresh);
    const auto before = Image(*card);
    QCOMPARE(Failure([&] { card->SetValueText(row, text); }), error);
    if (!error.isEmpty()) {
        QVERIFY(Image(*card) == before);
        return;
    }
    QCOMPARE(card->GetValueText(row), text);
    // Addresses keep their high word 100 items on and carry no modified mark.
    const int item = card->GetDescriptor(row).address;
    const QStringList bytes = text.split(u'.');
    QCOMPARE(int(card->GetRegister(item + 100)), bytes[0].toInt() * 256 + bytes[1].toInt());
    QCOMPARE(int(card->GetRegister(item)), bytes[2].toInt() * 256 + bytes[3].toInt());
    QVERIFY(!card->IsModified(item));
}

void TestCommCards::macAddressRow() {
    const CardRef card = CCOMCardType().CreateByName(QStringLiteral("VX-L50"));
    // SetMacText and GetMacText belong to CCardL50 only, so the card is cast down first.
    auto* l50 = dynamic_cast<CCardL50*>(card.get());
    QVERIFY(l50 != nullptr);

    // The row shows its label before the first status read, with an empty value.
    CMonitorUnit unit;
    // Unlike the card base rows, this row shows its label before the status is valid.
    card->GetMonitorRow(0, unit);
    QCOMPARE(unit.label, QStringLiteral("MAC address"));
    QCOMPARE(unit.kind, int(CMonitorUnit::ValueText));
    QCOMPARE(unit.valueText, QString());

    // The two halves as the device gives them, without a separator of the tool's own.
    l50->SetMacText(QStringLiteral("0080F4") + QStringLiteral("1A2B3C"));
    card->GetMonitorRow(0, unit);
    QCOMPARE(unit.valueText, QStringLiteral("0080F41A2B3C"));

    // There is no other row.
    card->SetStatusValid(true);
    CMonitorUnit other;
    card->GetMonitorRow(1, other);
    QCOMPARE(other.kind, int(CMonitorUnit::Nothing));
    QVERIFY(other.label.isEmpty());

    // The monitor's working copy keeps the MAC address.
    const CardRef copy = CCOMCardType().CreateByName(QStringLiteral("VX-L50"));
    // CopyFrom must carry the MAC text and the valid status as well as the registers.
    copy->CopyFrom(*card);
    QCOMPARE(dynamic_cast<CCardL50*>(copy.get())->GetMacText(), QStringLiteral("0080F41A2B3C"));
    QVERIFY(copy->IsStatusValid());

    // The MAC address is not kept in files.
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
    card->SaveXml(xml, SlotPath);
    const CardRef loaded = CCOMCardType().CreateByName(xml.GetText(SlotPath + QStringLiteral("/type")));
    // The card is rebuilt from the saved type text, so after the load its MAC text must be empty.
    loaded->LoadXml(xml, SlotPath, QStringLiteral("3.22"));
    QCOMPARE(dynamic_cast<CCardL50*>(loaded.get())->GetMacText(), QString());
}

void TestCommCards::fileRoundTrip() {
    const CardRef serial = CCOMCardType().CreateByName(QStringLiteral("VX-L10"));
    serial->SetValueText(L10Timeout, QStringLiteral("12.5"));
    // Bit 31 makes the map negative as a signed 32-bit value, and slots 0 to 3 are set as well.
    // 12.5 s is stored as 125.
    serial->SetValue(L10Scan, 0x8000000F);
    const CardRef network = CCOMCardType().CreateByName(QStringLiteral("VX-L50"));
    network->SetValueText(L50Address, QStringLiteral("172.16.5.9"));
    network->SetValueText(L50Mask, QStringLiteral("255.255.252.0"));
    network->SetValueText(L50Gateway, QStringLiteral("172.16.4.1"));
    network->SetValueText(L50Timeout, QStringLiteral("0.5"));

    for (const CardRef& source : {serial, network}) {
        CXmlReaderWriter xml;
        xml.CreateDocument(QStringLiteral("root"));
        xml.AppendElement(QStringLiteral("/root"), QStringLiteral("slot"));
        source->SaveXml(xml, SlotPath);
        // The target is created from the saved type element, so the file alone decides the class.
        // Each descriptor is then compared both as text and as a raw value.
        const CardRef target = CCOMCardType().CreateByName(xml.GetText(SlotPath + QStringLiteral("/type")));
        target->LoadXml(xml, SlotPath, QStringLiteral("3.22"));
        QCOMPARE(target->GetModelName(), source->GetModelName());
        for (int index = 0; index < source->GetDescriptorCount(); ++index) {
            QCOMPARE(target->GetValueText(index), source->GetValueText(index));
            QCOMPARE(target->GetValue(index), source->GetValue(index));
        }
    }
}

// Two languages times nine models gives 18 rows, each named after its language and model.
void TestCommCards::productTexts_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("model");
    for (const char* language : {"English", "Japanese"}) {
        for (const char* model :
             {"VX-L10", "VX-L20", "VX-L21", "VX-L30", "VX-L31", "VX-L40", "VX-L41", "VX-L42", "VX-L50"}) {
            QTest::addRow("%s %s", language, model)
                << QString::fromLatin1(language) << QString::fromLatin1(model);
        }
    }
}

void TestCommCards::productTexts() {
    // Every text the product shows for these models is there, in both languages.
    QFETCH(QString, language);
    QFETCH(QString, model);
    // Loads the "comm" product texts in the row's language before MissingTexts checks the card.
    QVERIFY(m_language.LoadProductTexts(QStringLiteral("comm"), language));
    const CardRef card = CCOMCardType().CreateByName(model);
    QStringList missing = TestCardLanguage::MissingTexts(*card);
    // The "macadrs" text of the L50 is looked up on its own, and it is added to the list when the
    // lookup comes back empty.
    if (card->GetModelName() == QLatin1String("VX-L50") &&
        CResourceManager::GetResourceDatabase()
            .GetParameterText(card->GetModelName(), QStringLiteral("macadrs"))
            .isEmpty()) {
        missing << QStringLiteral("macadrs");
    }
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("missing texts: ") + missing.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestCommCards)
#include "tst_comm_cards.moc"
