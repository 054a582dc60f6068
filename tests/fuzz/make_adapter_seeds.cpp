// Records the traffic of a real session against the simulated node (upload of every card, download
// of what was read, a monitor cycle and the loop-test switch) and writes it as seeds for the adapter
// answer fuzz target: each recorded request with the answer the simulator sent back.
// The texts of the item answers become seeds of the GI answer target.
//   make_adapter_seeds <adapter answer folder> <GI answer folder>
#include "AdapterAnswerInput.h"
#include "cardmodel/CCardSlot.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "simulator/NodeSimulator.h"
#include "transfer/CProgressCounter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

using namespace adapterfuzz;

namespace {

void WriteSeed(const QString& folder, const QString& name, const QByteArray& bytes) {
    QFile file(QDir(folder).filePath(name));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        file.write(bytes);
    }
}

int Byte(const QByteArray& data, qsizetype index) {
    return static_cast<unsigned char>(data.at(index));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_adapter_seeds <adapter answer folder> <GI answer folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString giFolder = QString::fromLocal8Bit(argv[2]);
    QDir().mkpath(folder);
    QDir().mkpath(giFolder);
    QTemporaryDir scratch;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = QStringLiteral(VX_TEST_DATA_DIR "/lang");
    ProgramIdentity::Set(identity);
    CResourceManager::GetResourceDatabase().CreateEmpty();
    CResourceManager::GetResourceDatabase().Load(QStringLiteral("CommVXSET.lng"));

    SimOptions options;
    options.createLink = false;
    NodeSimulator simulator(options);
    simulator.WithNode([](SimNode& node) {
        BuildDemoNode(node);
        node.SetLiveMotion(false);
        return 0;
    });
    if (!simulator.Open()) {
        std::fprintf(stderr, "%s\n", qPrintable(simulator.ErrorText()));
        return 1;
    }
    simulator.Start();

    CADPCOMInterface link;
    PortSettings settings;
    settings.portName = simulator.DevicePath();
    link.SetSettings(settings);
    link.Connect();
    const TransferMask all = (TransferMask{1} << SlotOrder::Count) - 1;
    CCardSlot node;
    node.Reset();
    CProgressCounter counter;
    node.UploadNode(link, counter, all);
    node.DownloadNode(link, counter, all);
    CCardSlot live;
    live.Reset();
    live.ScanStep(link, 0);
    for (int step = 1; step < SlotOrder::Count; ++step) {
        live.ScanStep(link);
    }
    live.SetLoopTest(link, true);
    live.SetLoopTest(link, false);
    link.Disconnect();
    simulator.Stop();

    // One transaction per recorded request (an item read followed by a text command to the same
    // address is one WriteItem), in runs of at most sixteen transactions per seed.
    const std::vector<RecordedFrame> frames = simulator.Frames();
    QSet<QByteArray> texts;
    for (const RecordedFrame& frame : frames) {
        // An item answer: STX, length, address, status, text, CR, ETX, CRC.
        if (frame.answer.size() > 7 && Byte(frame.answer, frame.answer.size() - 4) == 0x0D) {
            texts.insert(frame.answer.mid(4, frame.answer.size() - 8));
        }
    }
    int giWritten = 0;
    for (const QByteArray& text : texts) {
        WriteSeed(giFolder, QStringLiteral("answer-%1").arg(giWritten++, 3, 10, QLatin1Char('0')), text);
    }
    QByteArray seed;
    int inSeed = 0;
    int written = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const RecordedFrame& frame = frames[i];
        const QByteArray payload = frame.raw.mid(2, Byte(frame.raw, 1));
        const QStringList words = frame.description.split(u' ');
        if (words.value(0) == QLatin1String("ReadMultiple") ||
            words.value(0) == QLatin1String("WriteMultiple")) {
            const int operation =
                words.value(0) == QLatin1String("ReadMultiple") ? ReadMultipleOp : WriteMultipleOp;
            seed +=
                Transaction(operation, Byte(payload, 0), Byte(payload, 2), Byte(payload, 3), frame.answer);
        } else if (words.value(0) == QLatin1String("ReadItem")) {
            const int item = words.value(2).toInt();
            if (i + 1 < frames.size() && frames[i + 1].description.startsWith(QLatin1String("Text ")) &&
                Byte(frames[i + 1].raw, 2) == Byte(payload, 0)) {
                seed +=
                    Transaction(WriteItemOp, Byte(payload, 0), item, 1, frame.answer, frames[i + 1].answer);
                ++i;
            } else {
                seed += Transaction(ReadItemOp, Byte(payload, 0), item, 1, frame.answer);
            }
        } else {
            continue;
        }
        if (++inSeed == 16) {
            WriteSeed(folder, QStringLiteral("session-%1").arg(written++, 3, 10, QLatin1Char('0')), seed);
            seed.clear();
            inSeed = 0;
        }
    }
    if (!seed.isEmpty()) {
        WriteSeed(folder, QStringLiteral("session-%1").arg(written++, 3, 10, QLatin1Char('0')), seed);
    }
    std::printf("%zu requests recorded; %d adapter answer seeds, %d GI answer seeds\n", frames.size(),
                written, giWritten);
    return 0;
}
