#pragma once

#include "simulator/DemoNode.h"
#include "simulator/PseudoTerminal.h"
#include "simulator/SimNode.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <thread>
#include <vector>

// Faults the simulator injects into its answers, drawn from a seeded random generator (the same
// seed and the same request sequence give the same faults). Rates are probabilities 0..1.
struct SimFaults {
    double dropRate = 0;   // per answer byte: the byte is not sent
    double flipRate = 0;   // per answer byte: one random bit is inverted
    double insertRate = 0; // per answer byte: a random extra byte is sent before it
    double delayRate = 0;  // per answer byte: a pause of delayMs before it
    int delayMs = 300;
    double wrongEchoRate = 0; // per answer: an echo byte (address, function, register, count) is wrong
    int statusCode =
        -1; // >= 0: answers carry this adapter status (with statusRate) instead of the real answer
    double statusRate = 1.0;
    int accessStatus = -1;  // >= 0: register answers carry this access status
    double silenceRate = 0; // per request: no answer at all
    // Per answer: the whole answer is held back until a seeded time of lateMinMs..lateMaxMs after
    // its request, past the tool's answer time-out. The node answers one request at a time, so a
    // request that comes meanwhile is answered after the late answer.
    double lateRate = 0;
    int lateMinMs = 1050;
    int lateMaxMs = 1300;
};

struct SimOptions {
    bool pace = false; // send answer bytes at the pace of 9600 baud 8N1 (about 1.04 ms each)
    std::uint64_t seed = 1;
    SimFaults faults;
    QString recordFile;     // every frame seen, one line each: description, tab, hexadecimal bytes
    bool createLink = true; // leave a link in the per-user runtime folder for the port list
    QString label;          // name of the link and of the port list entry (default "vxnode-sim")
    QString linkFolder;     // default: SimulatorLinks::Folder()
    int answerDelayMs = 0;  // the device's think time before every answer
};

// One frame the simulator received.
struct RecordedFrame {
    QByteArray raw;     // STX .. CRC as received
    bool valid = false; // ETX and CRC right
    // The request in the words of AdpFrameDecoder::DescribeRequest ("ReadMultiple 5 2 1",
    // "WriteMultiple 5 1 1 0001", "ReadItem 63 9", "Text 63 D1", "Unknown <hex payload>"), or
    // "Invalid".
    QString description;
    std::int64_t atMs = 0; // when the frame was complete, in milliseconds since the simulator was made
    QByteArray answer;     // the bytes sent back, faults included (empty when nothing was sent)
    bool late = false;     // the answer was held back past the tool's time-out (SimFaults::lateRate)
};

// The simulated ADP adapter with its node on a pseudo-terminal: reads request frames, answers them
// from the SimNode, injects faults, paces, records. Runs on its own thread (Start/Stop) or on the
// calling thread (Run). The node, the faults and the records may be used from any thread through
// the methods below.
class NodeSimulator {
public:
    explicit NodeSimulator(const SimOptions& options = {});
    ~NodeSimulator();
    NodeSimulator(const NodeSimulator&) = delete;
    NodeSimulator& operator=(const NodeSimulator&) = delete;

    // Opens the pseudo-terminal, the record file and the link; false with ErrorText().
    bool Open();
    QString ErrorText() const { return m_error; }
    QString DevicePath() const { return m_pty.DevicePath(); }
    // The link in the runtime folder (empty without one) and the label it carries.
    QString LinkPath() const { return m_linkPath; }
    QString Label() const { return m_label; }

    void Start();
    void Stop();
    // Serves requests on the calling thread until stop becomes true (or the line fails).
    void Run(const std::atomic<bool>& stop);

    // Thread-safe access to the node.
    template <class F> auto WithNode(F&& f) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return f(m_node);
    }
    void SetFaults(const SimFaults& faults);
    SimFaults Faults() const;
    // Restarts the random generator.
    void Reseed(std::uint64_t seed);
    void SetPace(bool pace);
    void SetAnswerDelay(int milliseconds);
    // Test hook: for each valid request, may return the raw bytes to send instead of the node's
    // answer (nullopt: answer normally). Bytes from the hook are sent as they are, without faults.
    void SetAnswerOverride(std::function<std::optional<QByteArray>(const QByteArray& requestPayload)> hook);
    // Sends raw bytes on the line now.
    void InjectRaw(const QByteArray& bytes);

    // Milliseconds since the simulator was made (the clock of RecordedFrame::atMs).
    std::int64_t ElapsedMs() const;
    // True while a request is being answered (including paced or delayed answer bytes).
    bool IsAnswering() const { return m_answering.load(); }

    std::vector<RecordedFrame> Frames() const;
    QStringList FrameDescriptions() const;
    void ClearFrames();
    int RequestCount() const;

private:
    void Serve(const std::atomic<bool>& stop);
    // Answers one frame, marked as answering while it runs.
    void ProcessFrame(const QByteArray& frame, const std::atomic<bool>& stop);
    void Answer(const QByteArray& frame, const std::atomic<bool>& stop);
    QByteArray ApplyAnswerFaults(const QByteArray& payload, bool registerAnswer, bool& silent);
    void Transmit(const QByteArray& bytes, const std::vector<int>& delays, bool pace,
                  const std::atomic<bool>& stop);
    void Record(const RecordedFrame& frame);
    // Adds the bytes sent back to the frame recorded last.
    void KeepAnswer(const QByteArray& bytes, bool late);
    bool CreateLink();
    void RemoveLink();
    double Draw();

    SimOptions m_options;
    PseudoTerminal m_pty;
    QString m_error;
    QString m_linkPath;
    QString m_label;
    QFile m_record;

    mutable std::mutex m_mutex; // node, faults, options, generator, records, hook
    SimNode m_node;
    std::mt19937_64 m_random;
    std::vector<RecordedFrame> m_frames;
    std::function<std::optional<QByteArray>(const QByteArray&)> m_override;
    std::int64_t m_startMs = 0;

    std::mutex m_writeMutex; // the line
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_answering{false};
};
