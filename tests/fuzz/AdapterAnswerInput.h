#pragma once

// The input form of the adapter answer fuzz target, shared by the target and by the program that
// turns recorded simulator traffic into seeds. An input is a run of transactions; each is
//
//   operation (1 byte: 0 ReadMultiple, 1 WriteMultiple, 2 ReadItem, 3 WriteItem; taken modulo 4)
//   address (1 byte), register or item (1 byte), count (1 byte)
//   per exchange of the transaction (WriteItem has two: the item read, then the text command):
//     answer length (2 bytes, high byte first), then that many answer bytes
//
// A missing tail reads as zero bytes and empty answers.

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace adapterfuzz {

enum Operation : std::uint8_t { ReadMultipleOp = 0, WriteMultipleOp = 1, ReadItemOp = 2, WriteItemOp = 3 };

// Longest answer an input carries for one exchange.
constexpr int MaxAnswer = 1024;

inline int ExchangesOf(int operation) {
    return operation == WriteItemOp ? 2 : 1;
}

// Reads the input front to back.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    bool AtEnd() const { return m_pos >= m_size; }
    std::uint8_t Byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    QByteArray Answer() {
        int length = Byte() << 8;
        length |= Byte();
        length = length > MaxAnswer ? MaxAnswer : length;
        const std::size_t available = m_pos < m_size ? m_size - m_pos : 0;
        const std::size_t take =
            static_cast<std::size_t>(length) < available ? static_cast<std::size_t>(length) : available;
        QByteArray bytes(reinterpret_cast<const char*>(m_data + m_pos), static_cast<qsizetype>(take));
        m_pos += take;
        return bytes;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

// Writes one transaction of the input form.
inline QByteArray Transaction(int operation, int address, int number, int count,
                              const QByteArray& firstAnswer, const QByteArray& secondAnswer = {}) {
    QByteArray out;
    out.append(static_cast<char>(operation));
    out.append(static_cast<char>(address));
    out.append(static_cast<char>(number));
    out.append(static_cast<char>(count));
    for (const QByteArray* answer : {&firstAnswer, &secondAnswer}) {
        if (answer == &secondAnswer && ExchangesOf(operation) < 2) {
            break;
        }
        out.append(static_cast<char>((answer->size() >> 8) & 0xFF));
        out.append(static_cast<char>(answer->size() & 0xFF));
        out.append(*answer);
    }
    return out;
}

} // namespace adapterfuzz
