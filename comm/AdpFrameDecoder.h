#pragma once

#include <QByteArray>
#include <QString>

// Reads adapter frames in the device's own terms, for both ends of the line: the communication
// trace of the tool and the frame record of the simulated node use these words.
//
// Requests: "ReadMultiple A R N", "WriteMultiple A R N V1 V2 ..." (values as four hexadecimal
// digits), "ReadItem A I", "Text A TEXT", "Unknown HEX". Answers: "ReadMultiple A R N status SS
// access AA = V1 V2 ...", "WriteMultiple A R N status SS access AA", "Item A status SS "TEXT"",
// "Answer A status SS" (an answer that carries only a failing adapter status), "Unknown HEX".
// A is the address (slot 0..31, 63 the communication card, 64 the adapter), R the first register,
// N the count, I the item; statuses are two hexadecimal digits.
class AdpFrameDecoder {
public:
    // The payload of a complete frame, or an empty array with the reason (wrong start byte, wrong
    // length, wrong end byte, CRC error) when the bytes are not one.
    static QByteArray Payload(const QByteArray& frame, QString* fault = nullptr);
    // The meaning of a request or answer frame; the reason when the bytes are not a frame.
    static QString DescribeRequestFrame(const QByteArray& frame);
    static QString DescribeAnswerFrame(const QByteArray& frame);
    static QString DescribeRequest(const QByteArray& payload);
    static QString DescribeAnswer(const QByteArray& payload);
    // Why an answer payload does not answer a request payload, in the order the link checks it
    // ("wrong address echo 6 for 5", "wrong echo: register 3 for 2", "adapter status 0x36",
    // "access status 0x01", "wrong length 8 for 6", "no final CR"); empty when it does.
    static QString AnswerFault(const QByteArray& request, const QByteArray& answer);
    // Bytes as upper-case hexadecimal pairs separated by blanks.
    static QString Hex(const QByteArray& bytes);
};
