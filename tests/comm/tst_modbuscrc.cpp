/*
 * Checks the CRC-16/MODBUS helper and the request and frame builders against fixed byte vectors.
 * CModbusCRC is checked three ways: the static Compute against known checksums and a local bitwise
 * reference, its two 256-entry lookup tables against that reference one step at a time, and an
 * instance fed with Update whose halves, residue and Reset are inspected. CADPCOMInterface builds
 * request payloads, and BuildFrame wraps a payload as STX, length, payload, ETX and the CRC low
 * byte first, so a built frame must checksum to zero.
 */
#include "comm/CADPCOMInterface.h"
#include "comm/CModbusCRC.h"

#include <QTest>

// CRC-16/MODBUS vectors and the frames built from payloads.
class TestModbusCrc : public QObject {
    Q_OBJECT
private slots:
    void vectors_data();
    void vectors();
    void tablesStartAsSpecified();
    void tablesMatchBitwiseComputation();
    void blockWithOwnCrcGivesZero_data();
    void blockWithOwnCrcGivesZero();
    void halvesAndReset();
    void frames_data();
    void frames();
    void requestPayloads_data();
    void requestPayloads();
};

namespace {
// Reference CRC one bit at a time: start at 0xFFFF, XOR each byte into the low end, then shift
// right eight times, XORing 0xA001 whenever the bit shifted out is 1. Empty input returns 0xFFFF
// untouched.
std::uint16_t Bitwise(const QByteArray& data) {
    std::uint16_t crc = 0xFFFF;
    for (const char c : data) {
        crc ^= static_cast<unsigned char>(c);
        for (int i = 0; i < 8; ++i) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}
} // namespace

void TestModbusCrc::vectors_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("crc");
    QTest::newRow("check value") << QByteArray("123456789") << 0x4B37;
    QTest::newRow("empty is the initial value") << QByteArray() << 0xFFFF;
    QTest::newRow("one zero byte") << QByteArray(1, '\0') << 0x40BF;
    QTest::newRow("modbus read request") << QByteArray::fromHex("010300000001") << 0x0A84;
    // These two rows are the STX-to-ETX parts of the frames in frames_data; their checksums 0x5115
    // and 0x8FD7 appear there byte-swapped, as 15 51 and D7 8F.
    QTest::newRow("worked ReadMultiple frame") << QByteArray::fromHex("02040503020103") << 0x5115;
    QTest::newRow("worked ReadItem frame") << QByteArray::fromHex("02053F4930390D03") << 0x8FD7;
}

void TestModbusCrc::vectors() {
    QFETCH(QByteArray, data);
    QFETCH(int, crc);
    QCOMPARE(int(CModbusCRC::Compute(data)), crc);
    QCOMPARE(int(Bitwise(data)), crc);
}

void TestModbusCrc::tablesStartAsSpecified() {
    const auto& first = CModbusCRC::FirstTable();
    const auto& second = CModbusCRC::SecondTable();
    // Index 1 traced bitwise from state 0: 0x0001 shifts out a 1 on all eight steps and ends as
    // 0xC0C1, whose low byte C1 is first[1] and high byte C0 is second[1].
    QCOMPARE(int(first[0]), 0x00);
    QCOMPARE(int(first[1]), 0xC1);
    QCOMPARE(int(first[2]), 0x81);
    QCOMPARE(int(first[3]), 0x40);
    QCOMPARE(int(second[0]), 0x00);
    QCOMPARE(int(second[1]), 0xC0);
    QCOMPARE(int(second[2]), 0xC1);
    QCOMPARE(int(second[3]), 0x01);
    QCOMPARE(int(first[255]), 0x40);
    QCOMPARE(int(second[255]), 0x40);
}

void TestModbusCrc::tablesMatchBitwiseComputation() {
    for (int b = 0; b < 256; ++b) {
        for (int start : {0x0000, 0xFFFF, 0x1234, 0xA5C3}) {
            // One table step from any state equals eight bitwise steps.
            std::uint16_t bitwise = static_cast<std::uint16_t>(start ^ b);
            for (int i = 0; i < 8; ++i) {
                bitwise = (bitwise & 1) ? static_cast<std::uint16_t>((bitwise >> 1) ^ 0xA001)
                                        : static_cast<std::uint16_t>(bitwise >> 1);
            }
            // One table step: the index is the byte XORed with the low state byte, the new low
            // byte is the first table's entry XORed with the old high byte, and the new high byte
            // is the second table's entry alone.
            const auto index = static_cast<std::uint8_t>(b ^ (start & 0xFF));
            const int low = CModbusCRC::FirstTable()[index] ^ (start >> 8);
            const int high = CModbusCRC::SecondTable()[index];
            QCOMPARE(high * 256 + low, int(bitwise));
        }
    }
}

void TestModbusCrc::blockWithOwnCrcGivesZero_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("digits") << QByteArray("123456789");
    QTest::newRow("frame") << QByteArray::fromHex("02053F4930390D03");
    QTest::newRow("all byte values") << [] {
        QByteArray all;
        for (int i = 0; i < 256; ++i) {
            all.append(static_cast<char>(i));
        }
        return all;
    }();
}

// Feeding a block's own CRC back low byte first, as frames carry it, leaves a residue of 0; the
// 256-byte row uses each byte value once.
void TestModbusCrc::blockWithOwnCrcGivesZero() {
    QFETCH(QByteArray, data);
    CModbusCRC crc;
    crc.Update(data);
    const std::uint8_t low = crc.GetLow();
    const std::uint8_t high = crc.GetHigh();
    crc.Update(low);
    crc.Update(high);
    QCOMPARE(int(crc.GetValue()), 0);
}

void TestModbusCrc::halvesAndReset() {
    CModbusCRC crc;
    // A fresh instance holds the initial 0xFFFF; after the check string its halves are 0x4B and
    // 0x37 of 0x4B37, and Reset brings back 0xFFFF.
    QCOMPARE(int(crc.GetHigh()), 0xFF);
    QCOMPARE(int(crc.GetLow()), 0xFF);
    crc.Update(QByteArray("123456789"));
    QCOMPARE(int(crc.GetHigh()), 0x4B);
    QCOMPARE(int(crc.GetLow()), 0x37);
    crc.Reset();
    QCOMPARE(int(crc.GetValue()), 0xFFFF);
}

void TestModbusCrc::frames_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");
    // Worked frame: payload 05 03 02 01 gets 02, length 04, the payload and 03; the CRC of those
    // seven bytes is 0x5115, appended as 15 then 51.
    QTest::newRow("ReadMultiple 5 2 1")
        << CADPCOMInterface::ReadMultipleRequest(5, 2, 1) << QByteArray::fromHex("020405030201031551");
    QTest::newRow("ReadItem 63 9") << CADPCOMInterface::ReadItemRequest(63, 9)
                                   << QByteArray::fromHex("02053F4930390D03D78F");
    // An empty payload still yields 02 00 03 plus its checksum, computed here rather than written
    // out.
    QTest::newRow("empty payload") << QByteArray() << QByteArray::fromHex("020003") + [] {
        const std::uint16_t crc = CModbusCRC::Compute(QByteArray::fromHex("020003"));
        return QByteArray().append(char(crc & 0xFF)).append(char(crc >> 8));
    }();
}

void TestModbusCrc::frames() {
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    const QByteArray built = CADPCOMInterface::BuildFrame(payload);
    QCOMPARE(built.toHex(' '), frame.toHex(' '));
    QCOMPARE(int(CModbusCRC::Compute(built)), 0);
    // Layout: STX, N, payload, ETX, CRC low, CRC high.
    QCOMPARE(built.at(0), '\x02');
    QCOMPARE(int(static_cast<unsigned char>(built.at(1))), int(payload.size()));
    QCOMPARE(built.mid(2, payload.size()), payload);
    QCOMPARE(built.at(2 + payload.size()), '\x03');
}

void TestModbusCrc::requestPayloads_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("expected");
    const std::uint16_t values[] = {0x0001, 0xABCD, 0x1200};
    // ReadMultipleRequest lays out node, a fixed 03 byte, then register and count as single bytes:
    // 31 and 90 become 1F and 5A.
    QTest::newRow("read registers") << CADPCOMInterface::ReadMultipleRequest(31, 90, 1)
                                    << QByteArray::fromHex("1F035A01");
    // 0x1FF and 0x102 are cut to FF and 02 without any range error.
    QTest::newRow("register and count keep their low 8 bits")
        << CADPCOMInterface::ReadMultipleRequest(3, 0x1FF, 0x102) << QByteArray::fromHex("0303FF02");
    // WriteMultipleRequest: node, a fixed 10 byte, register, count, then each 16-bit value high
    // byte first, so 0xABCD goes out as AB CD.
    QTest::newRow("write registers high byte first")
        << CADPCOMInterface::WriteMultipleRequest(5, 1, 3, values)
        << QByteArray::fromHex("051001030001ABCD1200");
    // ReadItemRequest: node, a fixed 49 byte, the item as two ASCII digits with a leading zero,
    // then 0D; item 90 gives 39 30.
    QTest::newRow("item 4 as two digits")
        << CADPCOMInterface::ReadItemRequest(63, 4) << QByteArray::fromHex("3F4930340D");
    QTest::newRow("item 90") << CADPCOMInterface::ReadItemRequest(64, 90)
                             << QByteArray::fromHex("404939300D");
    QTest::newRow("text command") << CADPCOMInterface::TextCommandRequest(63, QStringLiteral("D1"))
                                  << QByteArray::fromHex("3F44310D");
    // Text goes out as Latin-1: é fits as E9, the euro sign does not and becomes 3F; an empty text
    // leaves only the node byte and 0D.
    QTest::newRow("text command Latin-1, other characters become ?")
        << CADPCOMInterface::TextCommandRequest(64, QString::fromUtf8("D\xC3\xA9\xE2\x82\xAC"))
        << QByteArray::fromHex("4044E93F0D");
    QTest::newRow("empty text command")
        << CADPCOMInterface::TextCommandRequest(63, QString()) << QByteArray::fromHex("3F0D");
}

void TestModbusCrc::requestPayloads() {
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, expected);
    QCOMPARE(payload.toHex(' '), expected.toHex(' '));
}

QTEST_GUILESS_MAIN(TestModbusCrc)
#include "tst_modbuscrc.moc"
