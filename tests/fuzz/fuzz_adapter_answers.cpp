// Feeds arbitrary bytes to the adapter link as the device's answers: frame reassembly and every
// answer check of the four transactions. The link reads from an in-process peer, so an input runs
// a whole sequence of transactions without a device or a time-out.
//
// Beyond "no crash", every transaction is judged against an independent reading of its answer:
// a well-formed, matching answer must be taken with exactly its values, and anything else must be
// refused with the link's failure text. A corrupted answer taken as good, or a good one refused,
// aborts the run.
#include "AdapterAnswerInput.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"

#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <vector>

using namespace adapterfuzz;

namespace {

// Aborting makes the fuzzer treat the input as a crash and keep it, with the reason printed first.
[[noreturn]] void Violation(const char* what) {
    std::fprintf(stderr, "adapter answer check violated: %s\n", what);
    std::abort();
}

// CRC-16/MODBUS computed bit by bit, independently of the link's table-driven one.
std::uint16_t BitwiseCrc(const QByteArray& bytes) {
    // Starts at 0xFFFF and uses the reflected polynomial 0xA001, shifting out the low bit of each
    // byte first.
    std::uint16_t crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
        }
    }
    return crc;
}

int At(const QByteArray& bytes, qsizetype index) {
    return static_cast<std::uint8_t>(bytes.at(index));
}

// The payload of a well-formed frame at the start of the answer, or nullopt.
std::optional<QByteArray> FramePayload(const QByteArray& answer) {
    // The frame is STX 0x02, a length byte, that many payload bytes, ETX 0x03, and two CRC bytes:
    // length + 5 bytes in all. Bytes after the frame are ignored.
    if (answer.size() < 2 || At(answer, 0) != 0x02) {
        return std::nullopt;
    }
    const int length = At(answer, 1);
    // Running the CRC over the frame including its own trailing CRC bytes gives 0 when they match.
    // For example, with length 6, ETX sits at index 8, the CRC at 9 and 10, and 11 bytes are
    // checked.
    if (answer.size() < length + 5 || At(answer, 2 + length) != 0x03 ||
        BitwiseCrc(answer.left(length + 5)) != 0) {
        return std::nullopt;
    }
    return answer.mid(2, length);
}

// The register values a register answer must yield, or nullopt when it must be refused.
std::optional<std::vector<std::uint16_t>> ExpectedRegisters(const QByteArray& answer, int address, int echo,
                                                            int reg, int count, bool carriesValues) {
    // The payload is address, 0, echo (0x83 for reads, 0x90 for writes), register, count, 0, then
    // for reads count big-endian values. For example, count 2 needs 10 bytes, and the value bytes
    // 0x01 0x02 give 258.
    const std::optional<QByteArray> payload = FramePayload(answer);
    if (!payload || payload->size() != 6 + (carriesValues ? 2 * count : 0)) {
        return std::nullopt;
    }
    const QByteArray& p = *payload;
    if (At(p, 0) != (address & 0xFF) || At(p, 1) != 0 || At(p, 2) != echo || At(p, 3) != (reg & 0xFF) ||
        At(p, 4) != (count & 0xFF) || At(p, 5) != 0) {
        return std::nullopt;
    }
    std::vector<std::uint16_t> values;
    for (int k = 0; carriesValues && k < count; ++k) {
        values.push_back(static_cast<std::uint16_t>(At(p, 6 + 2 * k) * 256 + At(p, 7 + 2 * k)));
    }
    return values;
}

// The text an item answer must yield, or nullopt when it must be refused.
std::optional<QString> ExpectedText(const QByteArray& answer, int address) {
    // The payload is address, 0, the text, then CR 0x0D. Three bytes allow an empty text. The text
    // stops at its first NUL: 05 00 'A' 'B' 00 'C' 0D gives "AB".
    const std::optional<QByteArray> payload = FramePayload(answer);
    if (!payload || payload->size() < 3) {
        return std::nullopt;
    }
    const QByteArray& p = *payload;
    if (At(p, 0) != (address & 0xFF) || At(p, 1) != 0 || At(p, p.size() - 1) != 0x0D) {
        return std::nullopt;
    }
    QByteArray text = p.mid(2, p.size() - 3);
    const qsizetype zero = text.indexOf('\0');
    if (zero >= 0) {
        text.truncate(zero);
    }
    return QString::fromLatin1(text);
}

// Holds the answers queued for the current transaction; the peer hands them out front first.
struct Exchange {
    std::deque<QByteArray> answers;
    int requests = 0;
};

// Built once per process and kept for every input. Settings are redirected to a temporary folder,
// and the resource database is loaded with CommVXSET.lng before the link is made.
CADPCOMInterface& Link() {
    static QTemporaryDir settings;
    static CADPCOMInterface* link = [] {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.path());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settings.path());
        ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
        identity.moduleDirectory = QStringLiteral(VX_TEST_DATA_DIR "/lang");
        ProgramIdentity::Set(identity);
        CResourceDatabase& db = CResourceManager::GetResourceDatabase();
        db.CreateEmpty();
        db.Load(QStringLiteral("CommVXSET.lng"));
        return new CADPCOMInterface;
    }();
    return *link;
}

// For item transactions the prefix is "Item failed (", whichever of ReadItem or WriteItem ran.
void CheckFailure(const CPrivateException& error, const char* operation) {
    if (!error.message().startsWith(QLatin1String(operation) + QLatin1String(" failed ("))) {
        Violation("a failure left the transaction without the link's failure text");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CADPCOMInterface& link = Link();
    Exchange exchange;
    // Each request the link sends receives the next queued answer. Once the queue is empty, the
    // peer returns an empty answer.
    link.GetSerial().OpenPeer([&exchange](const QByteArray&) {
        ++exchange.requests;
        if (exchange.answers.empty()) {
            return QByteArray();
        }
        QByteArray answer = exchange.answers.front();
        exchange.answers.pop_front();
        return answer;
    });

    Reader input(data, size);
    // At most 64 transactions run per input, stopping early when the input is used up.
    for (int transaction = 0; transaction < 64 && !input.AtEnd(); ++transaction) {
        const int operation = input.Byte() % 4;
        const int address = input.Byte();
        const int number = input.Byte();
        const int countByte = input.Byte();
        // Drops answers the previous transaction left unconsumed, for example after an early
        // refusal.
        exchange.answers.clear();
        for (int k = 0; k < ExchangesOf(operation); ++k) {
            exchange.answers.push_back(input.Answer());
        }
        // Copies the answers before the link consumes the queue, so the independent check still
        // sees them.
        const std::vector<QByteArray> answers(exchange.answers.begin(), exchange.answers.end());

        switch (operation) {
        case ReadMultipleOp: {
            // A read count is kept to 0–124.
            const int count = countByte % 125;
            const auto expected = ExpectedRegisters(answers[0], address, 0x83, number, count, true);
            // One extra slot preset to 0xA5A5 shows whether the link wrote beyond count values.
            std::vector<std::uint16_t> values(static_cast<std::size_t>(count) + 1, 0xA5A5);
            try {
                link.ReadMultiple(address, number, count, values.data());
                if (!expected) {
                    Violation("ReadMultiple took an answer that must be refused");
                }
                for (int k = 0; k < count; ++k) {
                    if (values[static_cast<std::size_t>(k)] != (*expected)[static_cast<std::size_t>(k)]) {
                        Violation("ReadMultiple gave other values than its answer carries");
                    }
                }
                if (values[static_cast<std::size_t>(count)] != 0xA5A5) {
                    Violation("ReadMultiple wrote past its destination");
                }
            } catch (const CPrivateException& error) {
                if (expected) {
                    Violation("ReadMultiple refused a good answer");
                }
                CheckFailure(error, "ReadMultiple");
            }
            break;
        }
        case WriteMultipleOp: {
            // A write count is kept to 0–125. The values written are fixed, because only the
            // answer check is judged.
            const int count = countByte % 126;
            const std::vector<std::uint16_t> values(static_cast<std::size_t>(count), 0x1234);
            const auto expected = ExpectedRegisters(answers[0], address, 0x90, number, count, false);
            try {
                link.WriteMultiple(address, number, count, values.data());
                if (!expected) {
                    Violation("WriteMultiple took an answer that must be refused");
                }
            } catch (const CPrivateException& error) {
                if (expected) {
                    Violation("WriteMultiple refused a good answer");
                }
                CheckFailure(error, "WriteMultiple");
            }
            break;
        }
        case ReadItemOp:
        case WriteItemOp: {
            // Item numbers fold to 0–99.
            const int item = number % 100;
            std::optional<QString> expected = ExpectedText(answers[0], address);
            // The second answer decides WriteItem's result only when the first, the item read, is
            // good. Otherwise the whole transaction must be refused.
            if (operation == WriteItemOp && expected) {
                expected = ExpectedText(answers[1], address);
            }
            try {
                const QString text =
                    operation == ReadItemOp
                        ? link.ReadItem(address, item)
                        : link.WriteItem(address, item, QStringLiteral("D%1").arg(countByte));
                if (!expected) {
                    Violation("an item transaction took an answer that must be refused");
                }
                if (text != *expected) {
                    Violation("an item transaction gave another text than its answer carries");
                }
            } catch (const CPrivateException& error) {
                if (expected) {
                    Violation("an item transaction refused a good answer");
                }
                CheckFailure(error, "Item");
            }
            break;
        }
        }
    }
    // Disconnects after each input, so the next input opens a fresh peer with its own queue.
    link.Disconnect();
    return 0;
}
