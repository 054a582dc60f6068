/*
 * Serves a simulated ADP node on a pseudo-terminal. Serve gathers bytes, cuts them into frames by
 * their length byte and hands each to Answer. Answer records the frame, takes the answer from the
 * override hook or the SimNode, applies the configured faults, then sleeps and calls Transmit.
 * Node, options, generator, hook and records are guarded by m_mutex, which is held only while the
 * answer is built, so the sleeps and writes never hold it. The line is guarded by m_writeMutex
 * alone. Open must succeed before Start or Run.
 */
#include "simulator/NodeSimulator.h"

#include "comm/AdpFrameDecoder.h"
#include "comm/AdpProtocol.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CModbusCRC.h"
#include "comm/SimulatorLinks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <chrono>
#include <unistd.h>

namespace {
// A frame started but not completed within this time is dropped.
constexpr std::int64_t PartialFrameTimeoutMs = 500;
// One character of 9600 baud 8N1: 10 bits.
constexpr std::chrono::nanoseconds ByteTime(10'000'000'000LL / 9600);

// Steady clock in milliseconds; only differences are used (frame times against m_startMs, the
// partial-frame time-out), so its epoch never matters.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The cast gives 0..255 even where char is signed; otherwise a length byte of 0xC8 would read as
// -56 instead of 200.
inline int Byte(const QByteArray& data, qsizetype index) {
    return static_cast<unsigned char>(data.at(index));
}

// Checks stop before each slice of at most 10 ms, so Stop ends a long late or delayed answer
// within about 10 ms. It returns at once when until has already passed or stop is already set.
void SleepInterruptible(std::chrono::steady_clock::time_point until, const std::atomic<bool>& stop) {
    while (!stop.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until) {
            return;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(until - now, std::chrono::milliseconds(10)));
    }
}
} // namespace

// Seeding from options.seed makes the same seed and request sequence draw the same faults.
// m_startMs is the zero of RecordedFrame::atMs and ElapsedMs.
NodeSimulator::NodeSimulator(const SimOptions& options) : m_options(options), m_random(options.seed) {
    m_startMs = NowMs();
}

NodeSimulator::~NodeSimulator() {
    // The serving thread is joined first, so nothing writes to the line or the records after the
    // link and descriptors are gone.
    Stop();
    RemoveLink();
    m_pty.Close();
    if (m_record.isOpen()) {
        m_record.close();
    }
}

bool NodeSimulator::Open() {
    if (!m_pty.Open()) {
        m_error = m_pty.ErrorText();
        return false;
    }
    // Without a record file name, nothing is written; frames are still kept in memory.
    if (!m_options.recordFile.isEmpty()) {
        m_record.setFileName(m_options.recordFile);
        if (!m_record.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
            m_error = QStringLiteral("cannot write %1: %2").arg(m_options.recordFile, m_record.errorString());
            m_pty.Close();
            return false;
        }
    }
    // On a later failure the pty is closed again; m_error holds the reason.
    if (m_options.createLink && !CreateLink()) {
        m_pty.Close();
        return false;
    }
    return true;
}

// Tries the label, then label-2, label-3 and so on up to label-999, each made into a link name
// with the process id, and links the first free name to the slave device path.
bool NodeSimulator::CreateLink() {
    const QString folder = m_options.linkFolder.isEmpty() ? SimulatorLinks::Folder() : m_options.linkFolder;
    if (!QDir().mkpath(folder)) {
        m_error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    SimulatorLinks::RemoveStale(folder); // left behind by simulators that were killed
    const QString base = m_options.label.isEmpty() ? QStringLiteral("vxnode-sim") : m_options.label;
    const qint64 pid = QCoreApplication::applicationPid();
    for (int n = 1; n < 1000; ++n) {
        const QString label = n == 1 ? base : base + QStringLiteral("-%1").arg(n);
        const QString path = folder + QLatin1Char('/') + SimulatorLinks::LinkName(label, pid);
        const QFileInfo info(path);
        // An existing file or live link makes the loop try the next suffix; only a dangling link
        // is taken over.
        if (info.isSymLink() || info.exists()) {
            // Ours from an earlier run of a process with the same id, or taken in this process.
            if (info.isSymLink() && !QFileInfo::exists(info.symLinkTarget())) {
                QFile::remove(path);
            } else {
                continue;
            }
        }
        // If the link cannot be made, the loop simply tries the next suffix.
        if (QFile::link(m_pty.DevicePath(), path)) {
            m_linkPath = path;
            // Keeps the link name up to its first dot as the label.
            m_label = SimulatorLinks::LinkName(label, pid).section(QLatin1Char('.'), 0, 0);
            return true;
        }
    }
    m_error = QStringLiteral("cannot create a link in %1").arg(folder);
    return false;
}

void NodeSimulator::RemoveLink() {
    // Clearing the path makes a second call do nothing.
    if (!m_linkPath.isEmpty()) {
        QFile::remove(m_linkPath);
        m_linkPath.clear();
    }
}

void NodeSimulator::Start() {
    // A running thread is left alone; after Stop has joined it, Start launches a new one.
    if (m_thread.joinable()) {
        return;
    }
    // Reset before the thread starts, so a stop flag left set by an earlier Stop does not end the
    // new thread at once.
    m_stop.store(false);
    m_thread = std::thread([this] { Serve(m_stop); });
}

void NodeSimulator::Stop() {
    // Serve looks at the flag at least every 20 ms (the read time-out), and sleeps look every 10
    // ms, so the join returns soon.
    m_stop.store(true);
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void NodeSimulator::Run(const std::atomic<bool>& stop) {
    // Uses the caller's flag, not m_stop, so Stop does not end a Run.
    Serve(stop);
}

void NodeSimulator::Serve(const std::atomic<bool>& stop) {
    QByteArray buffer;
    std::int64_t lastByteMs = NowMs();
    while (!stop.load()) {
        // Appends to buffer, which carries an incomplete frame over to the next read. A result of
        // -1 means the master failed and serving ends.
        const int n = m_pty.ReadAvailable(buffer, 20);
        if (n < 0) {
            return;
        }
        const std::int64_t now = NowMs();
        if (n > 0) {
            lastByteMs = now;
        } else if (!buffer.isEmpty() && now - lastByteMs > PartialFrameTimeoutMs) {
            // No byte for over 500 ms with bytes pending: the fragment can no longer complete, so
            // it is dropped and the next start byte begins afresh.
            buffer.clear();
        }
        // Take every complete frame; bytes before a start byte are line noise.
        for (;;) {
            const qsizetype start = buffer.indexOf(Adp::Stx);
            if (start < 0) {
                buffer.clear();
                break;
            }
            buffer.remove(0, start);
            // The length byte at index 1 is needed before the frame size is known.
            if (buffer.size() < 2) {
                break;
            }
            // A frame is STX, length, payload, ETX and two CRC bytes; a length of 6 gives 11
            // bytes. A damaged length byte makes the loop wait for bytes that may never come,
            // until the time-out above clears them.
            const qsizetype total = Byte(buffer, 1) + 5;
            if (buffer.size() < total) {
                break;
            }
            const QByteArray frame = buffer.left(total);
            buffer.remove(0, total);
            // Answering runs on this thread before the next read, so requests that arrive
            // meanwhile wait in the pty and are answered afterwards.
            ProcessFrame(frame, stop);
        }
    }
}

void NodeSimulator::ProcessFrame(const QByteArray& frame, const std::atomic<bool>& stop) {
    m_answering.store(true);
    Answer(frame, stop);
    m_answering.store(false);
}

void NodeSimulator::Answer(const QByteArray& frame, const std::atomic<bool>& stop) {
    // Taken first so that a late answer is timed from the arrival of the request.
    const auto received = std::chrono::steady_clock::now();
    RecordedFrame record;
    record.raw = frame;
    record.atMs = NowMs() - m_startMs;
    const qsizetype length = Byte(frame, 1);
    // Needs ETX right after the payload and a CRC over the whole frame, its own CRC bytes
    // included, that comes out 0.
    record.valid = frame.at(2 + length) == Adp::Etx && CModbusCRC::Compute(frame) == 0;
    const QByteArray payload = frame.mid(2, length);
    record.description = record.valid ? AdpFrameDecoder::DescribeRequest(payload) : QStringLiteral("Invalid");
    // Invalid frames are recorded too, as "Invalid", and get no answer.
    Record(record);
    if (!record.valid) {
        return; // a device ignores a damaged request
    }

    QByteArray toSend;
    std::vector<int> delays;
    bool pace = false;
    int answerDelay = 0;
    int lateMs = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Copied so that they can be used after the lock is released.
        pace = m_options.pace;
        answerDelay = m_options.answerDelayMs;
        const SimFaults& faults = m_options.faults;
        if (faults.lateRate > 0 && Draw() < faults.lateRate) {
            // The max makes a maximum below the minimum give exactly the minimum; with 1050 and
            // 1000, every late answer waits 1050 ms.
            lateMs = std::uniform_int_distribution<int>(
                faults.lateMinMs, std::max(faults.lateMinMs, faults.lateMaxMs))(m_random);
        }
        std::optional<QByteArray> raw;
        if (m_override) {
            raw = m_override(payload);
        }
        // Hook bytes go out as they are, unframed and with no delays; the late hold-back drawn
        // above still applies.
        if (raw) {
            toSend = *raw;
            delays.assign(static_cast<std::size_t>(toSend.size()), 0);
        } else {
            const std::optional<QByteArray> answer = m_node.HandleRequest(payload, NowMs() - m_startMs);
            // No answer from the node: nothing is sent and the recorded answer stays empty.
            if (!answer) {
                return;
            }
            // Read or write requests not ending in CR count as register requests; this picks the
            // answer layout that ApplyAnswerFaults works on.
            const bool registerAnswer =
                payload.size() >= 2 &&
                (Byte(payload, 1) == Adp::ReadFunction || Byte(payload, 1) == Adp::WriteFunction) &&
                !payload.endsWith(Adp::Cr);
            bool silent = false;
            const QByteArray faulted = ApplyAnswerFaults(*answer, registerAnswer, silent);
            // Returns before KeepAnswer, so the recorded answer stays empty.
            if (silent) {
                return;
            }
            // Byte faults on the framed answer.
            const QByteArray framed = CADPCOMInterface::BuildFrame(faulted);
            const SimFaults& f = m_options.faults;
            std::uniform_int_distribution<int> anyByte(0, 255);
            std::uniform_int_distribution<int> anyBit(0, 7);
            // Each byte appended to toSend gets one entry in delays, so both stay the same length.
            // An inserted byte goes before the original with no delay, and a dropped byte's delay
            // is lost with it.
            for (const char c : framed) {
                int delay = 0;
                if (f.insertRate > 0 && Draw() < f.insertRate) {
                    toSend.append(static_cast<char>(anyByte(m_random)));
                    delays.push_back(0);
                }
                if (f.delayRate > 0 && Draw() < f.delayRate) {
                    delay = f.delayMs;
                }
                if (f.dropRate > 0 && Draw() < f.dropRate) {
                    continue;
                }
                char out = c;
                if (f.flipRate > 0 && Draw() < f.flipRate) {
                    out = static_cast<char>(out ^ (1 << anyBit(m_random)));
                }
                toSend.append(out);
                delays.push_back(delay);
            }
        }
    }
    // Kept before any sleep, so the record shows the answer and its late flag even when stop cuts
    // the sleep short.
    KeepAnswer(toSend, lateMs > 0);
    if (answerDelay > 0) {
        SleepInterruptible(std::chrono::steady_clock::now() + std::chrono::milliseconds(answerDelay), stop);
    }
    if (lateMs > 0) {
        // The late time counts from receipt, not from the end of the answer delay. With lateMs
        // 1100 and a 200 ms answer delay, the answer leaves about 1100 ms after the request.
        SleepInterruptible(received + std::chrono::milliseconds(lateMs), stop);
    }
    Transmit(toSend, delays, pace, stop);
}

double NodeSimulator::Draw() {
    // Gives a value in [0, 1), so a rate of 1 always hits. The caller must hold m_mutex because
    // m_random is shared.
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
}

QByteArray NodeSimulator::ApplyAnswerFaults(const QByteArray& payload, bool registerAnswer, bool& silent) {
    const SimFaults& f = m_options.faults;
    silent = false;
    // Silence is decided first; a silent answer draws nothing more.
    if (f.silenceRate > 0 && Draw() < f.silenceRate) {
        silent = true;
        return {};
    }
    QByteArray answer = payload;
    // A statusRate of 1 or more skips the draw, which changes the sequence of later draws compared
    // with a rate below 1.
    if (f.statusCode >= 0 && (f.statusRate >= 1.0 || Draw() < f.statusRate)) {
        // The status answer keeps only the first byte of the node's answer, followed by the status
        // byte. A CR is added unless it answers a register request.
        answer = payload.left(1);
        answer.append(static_cast<char>(f.statusCode & 0xFF));
        if (!registerAnswer) {
            answer.append('\r');
        }
        return answer;
    }
    // Needs at least six bytes, so a shorter register answer keeps its own byte.
    if (registerAnswer && f.accessStatus >= 0 && answer.size() >= 6) {
        answer[5] = static_cast<char>(f.accessStatus & 0xFF);
    }
    if (f.wrongEchoRate > 0 && Draw() < f.wrongEchoRate) {
        // Byte 1 is never chosen. Non-register or short answers always get byte 0, and XOR 1 makes
        // the chosen byte differ only in its lowest bit.
        static constexpr int RegisterEchoes[] = {0, 2, 3, 4};
        int index = 0;
        if (registerAnswer && answer.size() >= 5) {
            index = RegisterEchoes[std::uniform_int_distribution<int>(0, 3)(m_random)];
        }
        answer[index] = static_cast<char>(answer.at(index) ^ 0x01);
    }
    return answer;
}

void NodeSimulator::Transmit(const QByteArray& bytes, const std::vector<int>& delays, bool pace,
                             const std::atomic<bool>& stop) {
    // next is the earliest time the next byte may go.
    auto next = std::chrono::steady_clock::now();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (stop.load()) {
            return;
        }
        const int delay = i < static_cast<qsizetype>(delays.size()) ? delays[static_cast<std::size_t>(i)] : 0;
        if (delay > 0) {
            // A delay counts from the later of the schedule and now, so it is never swallowed by
            // time already lost.
            next = std::max(next, std::chrono::steady_clock::now()) + std::chrono::milliseconds(delay);
        }
        if (pace || delay > 0) {
            SleepInterruptible(next, stop);
        }
        if (pace) {
            // The whole answer bytes go out one at a time at the line's pace.
            std::lock_guard<std::mutex> lock(m_writeMutex);
            m_pty.WriteAll(bytes.constData() + i, 1);
            // ByteTime is 10 bits at 9600 baud, about 1.04 ms, so an 11-byte answer takes about
            // 11.5 ms.
            next += ByteTime;
            continue;
        }
        // Without pacing, send everything up to the next delayed byte at once.
        qsizetype end = i + 1;
        // Collects bytes up to the next one with a delay. With delays {0,0,0,300,0}, three bytes
        // are written, then after 300 ms the last two.
        while (end < bytes.size() &&
               (end >= static_cast<qsizetype>(delays.size()) || delays[static_cast<std::size_t>(end)] == 0)) {
            ++end;
        }
        {
            std::lock_guard<std::mutex> lock(m_writeMutex);
            m_pty.WriteAll(bytes.constData() + i, static_cast<int>(end - i));
        }
        // The loop's ++i then lands on the delayed byte.
        i = end - 1;
        // Restarts the schedule after the write, so the next delay counts from here.
        next = std::chrono::steady_clock::now();
    }
}

void NodeSimulator::Record(const RecordedFrame& frame) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Every frame is kept in memory, and each record line is flushed so the file stays current
    // while the simulator runs.
    m_frames.push_back(frame);
    if (m_record.isOpen()) {
        m_record.write(
            (frame.description + QLatin1Char('\t') + AdpFrameDecoder::Hex(frame.raw) + QLatin1Char('\n'))
                .toUtf8());
        m_record.flush();
    }
}

void NodeSimulator::KeepAnswer(const QByteArray& bytes, bool late) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Attaches the answer to the frame recorded last, which is the one being answered. If
    // ClearFrames ran in between, the list may be empty and nothing is kept.
    if (!m_frames.empty()) {
        m_frames.back().answer = bytes;
        m_frames.back().late = late;
    }
}

void NodeSimulator::SetFaults(const SimFaults& faults) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Answer reads the faults under the same lock, so new faults apply from the next request.
    m_options.faults = faults;
}

SimFaults NodeSimulator::Faults() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_options.faults;
}

void NodeSimulator::Reseed(std::uint64_t seed) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.seed = seed;
    // Following draws repeat the sequence of a simulator made with this seed.
    m_random.seed(seed);
}

void NodeSimulator::SetPace(bool pace) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.pace = pace;
}

void NodeSimulator::SetAnswerDelay(int milliseconds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_options.answerDelayMs = milliseconds;
}

void NodeSimulator::SetAnswerOverride(std::function<std::optional<QByteArray>(const QByteArray&)> hook) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The hook is called while m_mutex is held, so it must not call a method that takes m_mutex
    // (WithNode, Frames and the like); the mutex is not recursive.
    m_override = std::move(hook);
}

void NodeSimulator::InjectRaw(const QByteArray& bytes) {
    // m_writeMutex keeps these bytes from landing inside a group of answer bytes; they can still
    // fall between paced bytes.
    std::lock_guard<std::mutex> lock(m_writeMutex);
    m_pty.WriteAll(bytes);
}

std::int64_t NodeSimulator::ElapsedMs() const {
    return NowMs() - m_startMs;
}

std::vector<RecordedFrame> NodeSimulator::Frames() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_frames;
}

QStringList NodeSimulator::FrameDescriptions() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    QStringList list;
    for (const RecordedFrame& frame : m_frames) {
        list.append(frame.description);
    }
    return list;
}

void NodeSimulator::ClearFrames() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_frames.clear();
}

int NodeSimulator::RequestCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Counts every recorded frame, invalid ones included, until ClearFrames.
    return static_cast<int>(m_frames.size());
}
