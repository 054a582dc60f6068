// Builds the measurement menu of the VX-E801 power meter many times and prints the time per build.
// The texts come from the product's English power meter texts, so every caption is a real look-up.
//
//   bench_e801_menu [builds]      (default 200 builds per input type)

#include "cardmodel/cards/CCardE801.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// A language file made of the power meter texts, written into dir; false when they are missing.
bool WriteLanguage(const QTemporaryDir& dir) {
    QFile fragment(QStringLiteral(VX_SOURCE_DIR "/resources/VXSET/fragments/power.English.xml"));
    if (!fragment.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QByteArray text = fragment.readAll();
    const qsizetype begin = text.indexOf("<fragment>");
    const qsizetype end = text.lastIndexOf("</fragment>");
    if (begin < 0 || end < begin) {
        return false;
    }
    const qsizetype inner = begin + qsizetype(sizeof("<fragment>") - 1);
    QFile language(dir.filePath(QStringLiteral("Bench.lng")));
    if (!language.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    language.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><root><application>VXSET</application>"
                   "<filetype>language</filetype><language>Bench</language>");
    language.write(text.mid(inner, end - inner));
    language.write("</root>");
    return true;
}

int CountEntries(const MenuNode& node) {
    int count = 0;
    for (const MenuNode& child : node.children) {
        count += child.children.empty() ? 1 : CountEntries(child);
    }
    return count;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int builds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;

    QTemporaryDir dir;
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = dir.path();
    ProgramIdentity::Set(identity);
    CResourceDatabase& texts = CResourceManager::GetResourceDatabase();
    texts.CreateEmpty();
    if (dir.isValid() && WriteLanguage(dir)) {
        try {
            texts.Load(QStringLiteral("Bench.lng"));
        } catch (const CPrivateException& e) {
            std::printf("language not loaded: %s\n", e.what());
        }
    } else {
        std::printf("power meter texts not found; captions stay empty\n");
    }

    CCardE801 card(88);
    card.SetModelName(QStringLiteral("VX-E801"));
    for (const int inputType : {0, 1, 3, 5, 16, 17}) {
        card.SetRegister(21, inputType);
        int entries = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < builds; ++i) {
            entries = CountEntries(card.BuildMeasurementMenu());
        }
        const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
        std::printf("input type %2d: %4d entries, %d builds, %.3f ms per build\n", inputType, entries, builds,
                    elapsed.count() / builds);
    }
    return 0;
}
