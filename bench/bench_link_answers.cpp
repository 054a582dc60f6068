// How soon the adapter link decides about an answer: a good one, the refused ones that are found
// as soon as they are complete, and the ones that end only by the 1000 ms answer time-out; and how
// long the next exchange waits when it follows a refused or a missing answer.
//
//   bench_link_answers [rounds]
//
// Each figure is the median over the rounds of one register read against the simulated node,
// whose answers are sent at once (not paced).
#include "comm/AdpProtocol.h"
#include "comm/CADPCOMInterface.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceManager.h"
#include "simulator/NodeSimulator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

struct Kind {
    const char* name;
    // The bytes the node sends back for the request (empty: nothing).
    QByteArray (*answer)(const QByteArray& good);
};

QByteArray Good(const QByteArray& good) {
    return good;
}
QByteArray WrongStart(const QByteArray& good) {
    QByteArray bytes = good;
    bytes[0] = 0x55;
    return bytes;
}
QByteArray CrcError(const QByteArray& good) {
    QByteArray bytes = good;
    bytes[bytes.size() - 1] = static_cast<char>(bytes.at(bytes.size() - 1) ^ 0x01);
    return bytes;
}
QByteArray WrongEcho(const QByteArray&) {
    return CADPCOMInterface::BuildFrame(QByteArray("\x06\x00\x83\x02\x01\x00\x00\x38", 8));
}
QByteArray AdapterStatus(const QByteArray&) {
    return CADPCOMInterface::BuildFrame(QByteArray("\x05\x05", 2));
}
QByteArray Truncated(const QByteArray& good) {
    return good.chopped(1);
}
QByteArray Nothing(const QByteArray&) {
    return {};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    QTemporaryDir dir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    CResourceManager::GetResourceDatabase().CreateEmpty();

    SimOptions options;
    options.createLink = false;
    NodeSimulator simulator(options);
    if (!simulator.Open()) {
        std::fprintf(stderr, "bench_link_answers: %s\n", qPrintable(simulator.ErrorText()));
        return 1;
    }
    simulator.Start();
    PortSettings settings;
    settings.portName = simulator.DevicePath();
    settings.portDisplayName = QStringLiteral("vxnode-sim");

    const QByteArray good = CADPCOMInterface::BuildFrame(QByteArray("\x05\x00\x83\x02\x01\x00\x00\x38", 8));
    const Kind kinds[] = {
        {"good answer", Good},
        {"wrong start byte", WrongStart},
        {"CRC error", CrcError},
        {"wrong address echo", WrongEcho},
        {"adapter status", AdapterStatus},
        {"one byte short (time-out)", Truncated},
        {"no answer (time-out)", Nothing},
    };
    std::printf("%-28s %12s %22s\n", "answer", "decided in", "next exchange after it");
    for (const Kind& kind : kinds) {
        std::vector<double> decided;
        std::vector<double> next;
        for (int round = 0; round < rounds; ++round) {
            CADPCOMInterface link;
            link.SetSettings(settings);
            link.Connect();
            const QByteArray answer = kind.answer(good);
            simulator.SetAnswerOverride(
                [answer](const QByteArray&) { return std::optional<QByteArray>(answer); });
            QElapsedTimer clock;
            clock.start();
            try {
                link.ReadMultiple(5, 2, 1);
            } catch (const CPrivateException&) {
            }
            decided.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            simulator.SetAnswerOverride(
                [good](const QByteArray&) { return std::optional<QByteArray>(good); });
            clock.restart();
            try {
                link.ReadMultiple(5, 2, 1);
            } catch (const CPrivateException&) {
            }
            next.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
            link.Disconnect();
        }
        std::printf("%-28s %9.1f ms %19.1f ms\n", kind.name, Median(decided), Median(next));
    }
    simulator.Stop();
    return 0;
}
