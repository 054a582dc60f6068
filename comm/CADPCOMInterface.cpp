/*
 * Speaks the adapter protocol over a serial port: it builds request payloads, wraps them in
 * frames, writes them, reads the answer frame, checks it and turns every failure into a
 * CPrivateException naming the operation, address, register or item and count. Each exchange runs
 * SendFrame, ReceiveFrame and then the header and shape checks; lineState becomes Settled only
 * when an answer was taken whole and right, and otherwise the next SendFrame first runs SettleLine
 * to drain a late or leftover answer. Cancellation is shared through cancelRequested and
 * closingWrite under cancelMutex: between BeginClosingWrite and EndClosingWrite a cancel does not
 * abort pending I/O, which happens at EndClosingWrite instead.
 */
#include "comm/CADPCOMInterface.h"

#include "comm/AdpProtocol.h"
#include "comm/CModbusCRC.h"
#include "foundation/CPrivateException.h"

#include <QElapsedTimer>
#include <algorithm>
#include <exception>

namespace {
// The inner message is cut to this length in the composed failure text; the trace gets it whole.
constexpr qsizetype MaxInnerText = 1023;

inline unsigned char Byte(const QByteArray& data, qsizetype index) {
    return static_cast<unsigned char>(data.at(index));
}
} // namespace

CADPCOMInterface::CADPCOMInterface() {
    // The port settings are loaded once here; Connect opens the port with them.
    settings.LoadPortSettings();
}

CADPCOMInterface::~CADPCOMInterface() = default;

void CADPCOMInterface::Connect() {
    serial.Open(settings);
    // SettleLine changes the read time-out, so ReceiveFrame sets it back before each answer.
    serial.SetReadTimeout(Adp::AnswerTimeoutMs);
}

void CADPCOMInterface::Disconnect() {
    serial.Close();
}

void CADPCOMInterface::RequestCancel() {
    // The lock keeps the flag and the I/O abort from interleaving with the start or end of a
    // closing write.
    const std::lock_guard<std::mutex> lock(cancelMutex);
    cancelRequested.store(true);
    if (!closingWrite.load()) {
        serial.CancelIo();
    }
}

void CADPCOMInterface::BeginClosingWrite() {
    // A wait cancelled before this point is reset by the purge before the closing frame.
    const std::lock_guard<std::mutex> lock(cancelMutex);
    closingWrite.store(true);
}

void CADPCOMInterface::EndClosingWrite() {
    const std::lock_guard<std::mutex> lock(cancelMutex);
    closingWrite.store(false);
    // A cancel that came during the closing write aborts the pending I/O only now.
    if (cancelRequested.load()) {
        serial.CancelIo();
    }
}

bool CADPCOMInterface::IsCancelActive() const {
    // During a closing write a cancel is not reported, so the closing frame and its answer run to
    // the end.
    return cancelRequested.load() && !closingWrite.load();
}

void CADPCOMInterface::ThrowIfCancelled() const {
    if (IsCancelActive()) {
        throw CPrivateException();
    }
}

void CADPCOMInterface::ThrowKey(FailureKind kind, const char* key) const {
    throw CPrivateException(kind, FormatMessageText(QString::fromLatin1(key)));
}

QByteArray CADPCOMInterface::BuildFrame(const QByteArray& payload) {
    QByteArray frame;
    // Frame of STX, low 8 bits of the payload size, payload, ETX and CRC; a 4-byte payload gives 9
    // bytes.
    frame.reserve(payload.size() + Adp::FrameOverhead);
    frame.append(Adp::Stx);
    frame.append(static_cast<char>(payload.size() & 0xFF));
    frame.append(payload);
    frame.append(Adp::Etx);
    CModbusCRC crc;
    // The CRC covers STX through ETX and is appended low byte first.
    crc.Update(frame);
    frame.append(static_cast<char>(crc.GetLow()));
    frame.append(static_cast<char>(crc.GetHigh()));
    return frame;
}

QByteArray CADPCOMInterface::ReadMultipleRequest(int address, int firstRegister, int count) {
    QByteArray payload;
    // Only the low 8 bits of address, register and count are sent.
    payload.append(static_cast<char>(address & 0xFF));
    payload.append(static_cast<char>(Adp::ReadFunction));
    payload.append(static_cast<char>(firstRegister & 0xFF));
    payload.append(static_cast<char>(count & 0xFF));
    return payload;
}

QByteArray CADPCOMInterface::WriteMultipleRequest(int address, int firstRegister, int count,
                                                  const std::uint16_t* values) {
    QByteArray payload;
    payload.append(static_cast<char>(address & 0xFF));
    payload.append(static_cast<char>(Adp::WriteFunction));
    payload.append(static_cast<char>(firstRegister & 0xFF));
    payload.append(static_cast<char>(count & 0xFF));
    for (int k = 0; k < count; ++k) {
        // Each value goes high byte first: 0x1234 is sent as 12 34.
        payload.append(static_cast<char>(values[k] >> 8));
        payload.append(static_cast<char>(values[k] & 0xFF));
    }
    return payload;
}

QByteArray CADPCOMInterface::ReadItemRequest(int address, int item) {
    QByteArray payload;
    payload.append(static_cast<char>(address & 0xFF));
    payload.append(Adp::ItemRequest);
    // Two decimal digits of the item: 9 gives "09", 123 gives "23"; the added 10 keeps a negative
    // remainder in 0..9.
    payload.append(static_cast<char>('0' + ((item / 10) % 10 + 10) % 10));
    payload.append(static_cast<char>('0' + (item % 10 + 10) % 10));
    payload.append(Adp::Cr);
    return payload;
}

QByteArray CADPCOMInterface::TextCommandRequest(int address, const QString& text) {
    QByteArray payload;
    payload.append(static_cast<char>(address & 0xFF));
    // The first byte of each character's form in the 8-bit code page (Latin-1; others become '?').
    for (const QChar c : text) {
        payload.append(c.unicode() <= 0xFF ? static_cast<char>(c.unicode()) : '?');
    }
    payload.append(Adp::Cr);
    return payload;
}

void CADPCOMInterface::SendFrame(const QByteArray& payload) {
    // Checked again after settling, since that wait can take long and a cancel may arrive
    // meanwhile.
    ThrowIfCancelled();
    if (lineState != LineState::Settled) {
        SettleLine();
        ThrowIfCancelled();
    }
    const QByteArray frame = BuildFrame(payload);
    // Reset so that it reflects only the answer to this frame.
    answerHeard = false;
    // The trace is told before the purge; the purge then drops any stale bytes of both directions
    // before the new request.
    trace.BeforePurge(serial);
    serial.Purge(CSerialIO::PurgeAll);
    // Until its answer is taken, the line may still bring it.
    lineState = LineState::AnswerMissing;
    trace.Request(frame);
    serial.Write(frame.constData(), static_cast<int>(frame.size()));
}

void CADPCOMInterface::SettleLine() {
    // The node answers one request at a time: an answer that missed its time-out still comes, and
    // would arrive while the next request waits, looking like its answer (an item answer does not
    // even name its item). So the link waits for it first and throws it away, and with it any bytes
    // that follow a refused answer. A closing write also waits: a cancel earlier than it must not
    // cut this wait short.
    if (closingWrite.load()) {
        serial.Purge(CSerialIO::PurgeTxAbort | CSerialIO::PurgeRxAbort);
    }
    // After a missing answer the first read waits LateAnswerWaitMs for it; otherwise only
    // LineQuietMs of silence is needed.
    std::uint32_t wait = lineState == LineState::AnswerMissing ? LateAnswerWaitMs : LineQuietMs;
    QElapsedTimer clock;
    clock.start();
    char sink[64];
    // The first read ends with the first byte, the later ones when the line has been quiet; a line
    // that keeps chattering is left after one more answer time-out.
    int count = 1;
    QByteArray discarded;
    // The whole wait is bounded by the late-answer wait plus one answer time-out.
    while (clock.elapsed() < static_cast<qint64>(LateAnswerWaitMs + Adp::AnswerTimeoutMs)) {
        serial.SetReadTimeout(wait);
        // The first read asks for one byte, the later ones for a whole sink.
        const int got = serial.Read(sink, count);
        if (got > 0) {
            discarded.append(sink, got);
        }
        // A read that brings nothing means the line is quiet; an active cancel also ends the wait.
        if (got == 0 || (cancelRequested.load() && !closingWrite.load())) {
            break;
        }
        wait = LineQuietMs;
        count = static_cast<int>(sizeof sink);
    }
    trace.Discarded(discarded);
    // Settled even when the time bound ended the loop.
    lineState = LineState::Settled;
}

QByteArray CADPCOMInterface::ReceiveFrame() {
    serial.SetReadTimeout(Adp::AnswerTimeoutMs);
    ThrowIfCancelled();
    char header[2] = {0, 0};
    // STX and the length byte first, each within the answer time-out.
    const int headerBytes = serial.Read(header, 2);
    answerHeard = headerBytes > 0;
    if (headerBytes < 2) {
        // lineState stays AnswerMissing, so the next request first waits for this answer to arrive
        // late.
        trace.ShortAnswer(QByteArray(header, std::max(headerBytes, 0)), IsCancelActive());
        ThrowKey(FailureKind::Timeout, "adpcom.timeout");
    }
    if (header[0] != Adp::Stx) {
        trace.BadFrame(QByteArray(header, 2), QStringLiteral("wrong start byte"));
        ThrowKey(FailureKind::BadAnswer, "adpcom.invres");
    }
    const int length = static_cast<unsigned char>(header[1]);
    ThrowIfCancelled();
    // Payload, ETX and two CRC bytes; a length of 6 reads 9 bytes.
    QByteArray block(length + 3, '\0');
    const int blockBytes = serial.Read(block.data(), length + 3);
    if (blockBytes < length + 3) {
        trace.ShortAnswer(QByteArray(header, 2) + block.left(std::max(blockBytes, 0)), IsCancelActive());
        ThrowKey(FailureKind::Timeout, "adpcom.timeout");
    }
    // The answer came whole: whatever is wrong with it, nothing more of it is owed.
    lineState = LineState::AnswerRefused;
    // ETX sits right after the payload.
    if (block.at(length) != Adp::Etx) {
        trace.BadFrame(QByteArray(header, 2) + block, QStringLiteral("wrong end byte"));
        ThrowKey(FailureKind::BadAnswer, "adpcom.invres");
    }
    CModbusCRC crc;
    // Over the header and the whole block including the CRC bytes, a matching CRC leaves zero.
    crc.Update(reinterpret_cast<const std::uint8_t*>(header), 2);
    crc.Update(block);
    if (crc.GetValue() != 0) {
        trace.BadFrame(QByteArray(header, 2) + block, QStringLiteral("CRC error"));
        ThrowKey(FailureKind::BadAnswer, "adpcom.crcerr");
    }
    trace.Answer(header, block);
    // Only the payload goes back, without ETX and CRC.
    return block.left(length);
}

void CADPCOMInterface::CheckAnswerHeader(int address, const QByteArray& answer, bool text) const {
    // Shorter answers pass here; each caller refuses them by its own length check.
    if (answer.size() < 2) {
        return;
    }
    if (Byte(answer, 0) != static_cast<unsigned char>(address & 0xFF)) {
        ThrowKey(FailureKind::BadAnswer, "adpcom.invres");
    }
    const unsigned char status = Byte(answer, 1);
    // The redundant-pair status gets its own message; any other non-zero status is reported with
    // its code.
    if (status == Adp::RedundantStatus) {
        ThrowKey(FailureKind::AdapterStatus, "adpcom.redundantfail");
    }
    if (status != Adp::StatusOk) {
        throw CPrivateException(
            FailureKind::AdapterStatus,
            FormatMessageText(QStringLiteral("adpcom.errcode"), {static_cast<long long>(status)}));
    }
    // The size of at least 2 makes the last index valid.
    if (text && Byte(answer, answer.size() - 1) != static_cast<unsigned char>(Adp::Cr)) {
        ThrowKey(FailureKind::BadAnswer, "adpcom.invres");
    }
}

QString CADPCOMInterface::AnswerText(const QByteArray& answer) const {
    // Text between the status and the final CR, cut at the first zero byte, e.g. payload 05 00 41
    // 42 00 43 0D gives "AB".
    QByteArray bytes = answer.mid(2, answer.size() - 3);
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0) {
        bytes.truncate(zero);
    }
    return QString::fromLatin1(bytes);
}

void CADPCOMInterface::Fail(const char* operation, int address, int number, int count,
                            const CPrivateException& inner) const {
    const QString text = FormatMessageText(QStringLiteral("adpcom.comfail"),
                                           {QString::fromLatin1(operation), static_cast<long long>(address),
                                            static_cast<long long>(number), static_cast<long long>(count),
                                            inner.message().left(MaxInnerText)});
    // With an active cancel, ThrowIfCancelled replaces the failure by the cancellation exception;
    // the trace still records both.
    trace.Failure(IsCancelActive(), inner.message());
    ThrowIfCancelled();
    throw CPrivateException(text, inner);
}

void CADPCOMInterface::ReadMultiple(int address, int firstRegister, int count, std::uint16_t* destination) {
    try {
        SendFrame(ReadMultipleRequest(address, firstRegister, count));
        const QByteArray answer = ReceiveFrame();
        CheckAnswerHeader(address, answer, false);
        // The answer length follows the count: count 3 needs 12 bytes.
        if (answer.size() != 6 + 2 * static_cast<qsizetype>(count)) {
            ThrowKey(FailureKind::BadAnswer, "adpcom.invres");
        }
        // The echo must match the read function and the low 8 bits of register and count.
        if (Byte(answer, 0) != static_cast<unsigned char>(address & 0xFF) ||
            Byte(answer, 1) != Adp::StatusOk || Byte(answer, 2) != Adp::ReadEcho ||
            Byte(answer, 3) != static_cast<unsigned char>(firstRegister & 0xFF) ||
            Byte(answer, 4) != static_cast<unsigned char>(count & 0xFF)) {
            ThrowKey(FailureKind::BadAnswer, "adpcom.invres");
        }
        if (Byte(answer, 5) != Adp::AccessOk) {
            // A refused access is an adapter status failure, not a bad answer.
            ThrowKey(FailureKind::AdapterStatus, "adpcom.adpfail");
        }
        for (int k = 0; k < count; ++k) {
            destination[k] =
                static_cast<std::uint16_t>(Byte(answer, 6 + 2 * k) * 256 + Byte(answer, 7 + 2 * k));
        }
        // Only a complete and correct answer settles the line; after a refused one lineState stays
        // AnswerRefused and the next request waits for quiet first.
        lineState = LineState::Settled;
    } catch (const CPrivateException& e) {
        Fail("ReadMultiple", address, firstRegister, count, e);
    } catch (const std::exception& e) {
        // Any other standard exception becomes Unspecified, so callers see only CPrivateException.
        Fail("ReadMultiple", address, firstRegister, count,
             CPrivateException(FailureKind::Unspecified, QString::fromLocal8Bit(e.what())));
    }
}

std::vector<std::uint16_t> CADPCOMInterface::ReadMultiple(int address, int firstRegister, int count) {
    // A negative count gives an empty vector.
    std::vector<std::uint16_t> values(static_cast<std::size_t>(std::max(count, 0)));
    ReadMultiple(address, firstRegister, count, values.data());
    return values;
}

void CADPCOMInterface::WriteMultiple(int address, int firstRegister, int count, const std::uint16_t* values) {
    try {
        SendFrame(WriteMultipleRequest(address, firstRegister, count, values));
        const QByteArray answer = ReceiveFrame();
        CheckAnswerHeader(address, answer, false);
        // A write answer carries only the six header bytes.
        if (answer.size() != 6) {
            ThrowKey(FailureKind::BadAnswer, "adpcom.invres");
        }
        if (Byte(answer, 0) != static_cast<unsigned char>(address & 0xFF) ||
            Byte(answer, 1) != Adp::StatusOk || Byte(answer, 2) != Adp::WriteEcho ||
            Byte(answer, 3) != static_cast<unsigned char>(firstRegister & 0xFF) ||
            Byte(answer, 4) != static_cast<unsigned char>(count & 0xFF)) {
            ThrowKey(FailureKind::BadAnswer, "adpcom.invres");
        }
        if (Byte(answer, 5) != Adp::AccessOk) {
            ThrowKey(FailureKind::AdapterStatus, "adpcom.adpfail");
        }
        lineState = LineState::Settled;
    } catch (const CPrivateException& e) {
        Fail("WriteMultiple", address, firstRegister, count, e);
    } catch (const std::exception& e) {
        Fail("WriteMultiple", address, firstRegister, count,
             CPrivateException(FailureKind::Unspecified, QString::fromLocal8Bit(e.what())));
    }
}

void CADPCOMInterface::WriteMultiple(int address, int firstRegister,
                                     const std::vector<std::uint16_t>& values) {
    WriteMultiple(address, firstRegister, static_cast<int>(values.size()), values.data());
}

// Has no handler of its own; ReadItem and WriteItem wrap its failures.
QString CADPCOMInterface::TextExchange(int address, const QByteArray& request) {
    SendFrame(request);
    const QByteArray answer = ReceiveFrame();
    if (answer.size() < 2) {
        // Refused here because CheckAnswerHeader lets answers under two bytes pass.
        ThrowKey(FailureKind::BadAnswer, "adpcom.invres");
    }
    CheckAnswerHeader(address, answer, true);
    lineState = LineState::Settled;
    return AnswerText(answer);
}

QString CADPCOMInterface::ReadItem(int address, int item) {
    try {
        return TextExchange(address, ReadItemRequest(address, item));
    } catch (const CPrivateException& e) {
        // An item failure is reported with the item as number and a count of 1.
        Fail("Item", address, item, 1, e);
    } catch (const std::exception& e) {
        Fail("Item", address, item, 1,
             CPrivateException(FailureKind::Unspecified, QString::fromLocal8Bit(e.what())));
    }
}

QString CADPCOMInterface::WriteItem(int address, int item, const QString& text) {
    // The item read runs outside the try below, so its failure surfaces with ReadItem's own
    // message before any text is sent.
    ReadItem(address, item);
    try {
        // The returned text is that of the text command's answer, not of the item read.
        return TextExchange(address, TextCommandRequest(address, text));
    } catch (const CPrivateException& e) {
        Fail("Item", address, item, 1, e);
    } catch (const std::exception& e) {
        Fail("Item", address, item, 1,
             CPrivateException(FailureKind::Unspecified, QString::fromLocal8Bit(e.what())));
    }
}
