// Save and load times of a configuration file for a full node of large cards (temperature
// controllers and power meters, eight slots wide each, filling all 32 slots), printed per
// operation.
#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CIOCardType.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    QTemporaryDir dir;
    const CIOCardType io;
    CCardSlot node;
    node.Reset();
    node.SetCard(0, CCOMCardType().CreateByCode(15)); // VX-L50
    // Alternating temperature controllers and power meters: 8 slots each fill all 32 slots.
    const int codes[] = {80, 88, 80, 88};
    for (int i = 0; i < 4; ++i) {
        node.SetCard(SlotOrder::IndexOf(i * 8), io.CreateByCode(codes[i]));
    }
    const QString path = dir.filePath(QStringLiteral("full.set"));

    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        node.Save(path);
    }
    const double saveMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / rounds;
    timer.restart();
    for (int i = 0; i < rounds; ++i) {
        CCardSlot loaded;
        loaded.Load(path);
    }
    const double loadMs = static_cast<double>(timer.nsecsElapsed()) / 1e6 / rounds;
    std::printf("configuration file of a full node (2 x H702, 2 x E801, L50): %lld bytes\n",
                static_cast<long long>(QFileInfo(path).size()));
    std::printf("save: %.2f ms per file, load: %.2f ms per file (%d rounds)\n", saveMs, loadMs, rounds);
    return 0;
}
