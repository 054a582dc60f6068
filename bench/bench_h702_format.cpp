// Formatting speed of the temperature controller card: every parameter value with its unit and
// every monitor row of a VX-H702, as the grid and the monitor show them, many times over.
//
//   bench_h702_format [passes] [language file]
//   bench_h702_format --show [language file]     prints the texts of one pass instead
//
// Without a language file the card's English texts are used, with the common unit texts.
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"
#include "cardmodel/CMonitorUnit.h"
#include "foundation/CPrivateException.h"
#include "foundation/ProgramIdentity.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

namespace {

// A language file made of the card's English fragment and the unit texts its rows show.
bool WriteLanguageFile(const QString& path) {
    // Builds the language file in memory and writes it to path; false when the fragment cannot be
    // loaded or the result cannot be saved. The header elements come first, then one message
    // element holding the unit texts, then the fragment's rows.
    pugi::xml_document fragment;
    if (!fragment.load_file(VX_SOURCE_DIR "/resources/VXSET/fragments/h702.English.xml")) {
        return false;
    }
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("root");
    root.append_child("application").text().set("VXSET");
    root.append_child("filetype").text().set("language");
    root.append_child("language").text().set("English");
    pugi::xml_node messages = root.append_child("message");
    // Each pair is a text name and its shown text; each becomes a text element with a name
    // attribute under the message element.
    const char* const units[][2] = {{"unitv", "V"},     {"unitp", "%"},     {"unitma", "mA"},
                                    {"unitdegc", "°C"}, {"unitdegf", "°F"}, {"unitsec", "s"},
                                    {"unitmv", "mV"},   {"unitohm", "Ω"},   {"unita", "A"}};
    for (const auto& unit : units) {
        pugi::xml_node text = messages.append_child("text");
        text.append_attribute("name") = unit[0];
        text.text().set(unit[1]);
    }
    // Only the children of the fragment's root element are copied, so its own root element is
    // dropped and its rows sit directly beside the header.
    for (const pugi::xml_node child : fragment.document_element().children()) {
        root.append_copy(child);
    }
    return document.save_file(path.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    // --show is recognised only as the first argument. Any other first argument is read as the
    // pass count: a non-number such as "abc" gives atoi 0, which max raises to 1 pass.
    const bool show = argc > 1 && std::strcmp(argv[1], "--show") == 0;
    const int passes = argc > 1 && !show ? std::max(1, std::atoi(argv[1])) : 200;

    QTemporaryDir dir;
    QString folder = dir.path();
    QString fileName = QStringLiteral("English.lng");
    // A second argument names an existing language file: its folder and name are used as they are
    // and nothing is written. Otherwise the file is written into the temporary folder, and failure
    // ends the program with 1.
    if (argc > 2) {
        const QFileInfo given(QString::fromLocal8Bit(argv[2]));
        folder = given.absolutePath();
        fileName = given.fileName();
    } else if (!dir.isValid() || !WriteLanguageFile(dir.filePath(fileName))) {
        std::fprintf(stderr, "cannot prepare the language file\n");
        return 1;
    }
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = folder;
    ProgramIdentity::Set(identity);
    // The database is emptied before the load; a failing load throws CPrivateException, whose text
    // is printed before the program ends with 1.
    try {
        CResourceManager::GetResourceDatabase().CreateEmpty();
        CResourceManager::GetResourceDatabase().Load(fileName);
    } catch (const CPrivateException& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }

    const CardRef card = CIOCardType().CreateByCode(80);
    // Each pair is a register address and the word stored there before any text is read.
    card->SetStatusValid(true);
    // Live values as a running card reports them: both loops running in auto with an alarm,
    // loop 1 retransmitted on output 1.
    for (const auto& [address, word] : {std::pair{60, 0x1003},
                                        {61, 2513},
                                        {62, 2500},
                                        {63, 4250},
                                        {64, 0},
                                        {70, 0x0083},
                                        {71, 1802},
                                        {72, 1800},
                                        {73, 10000},
                                        {74, -2000},
                                        {40, 123},
                                        {45, 0},
                                        {680, 18}}) {
        card->SetRegister(address, word);
    }

    // Both counts are read once, after the registers are set; every pass then walks these fixed
    // counts.
    const int rows = card->GetDescriptorCount();
    const int monitorRows = card->GetMonitorRowCount();
    qsizetype characters = 0;
    // Adding up the text lengths gives each pass a result that is printed. The total keeps growing
    // over the warm-up and all timed passes: 1000 characters a pass with 200 passes prints 201000.
    // Only the first lamp's text is counted here, while --show prints three.
    auto pass = [&] {
        for (int index = 0; index < rows; ++index) {
            characters += card->GetValueTextWithUnit(index).size();
        }
        for (int row = 0; row < monitorRows; ++row) {
            CMonitorUnit unit;
            card->GetMonitorRow(row, unit);
            characters += unit.label.size() + unit.valueText.size() + unit.lamps[0].text.size();
        }
    };

    // Prints the parameter names and values once, then every monitor row with all three lamp
    // texts, and ends without timing.
    if (show) {
        for (int index = 0; index < rows; ++index) {
            std::printf("%3d %s: %s\n", index, qUtf8Printable(card->GetParameterName(index)),
                        qUtf8Printable(card->GetValueTextWithUnit(index)));
        }
        for (int row = 0; row < monitorRows; ++row) {
            CMonitorUnit unit;
            card->GetMonitorRow(row, unit);
            std::printf("monitor %2d %s: %s %s %s %s\n", row, qUtf8Printable(unit.label),
                        qUtf8Printable(unit.valueText), qUtf8Printable(unit.lamps[0].text),
                        qUtf8Printable(unit.lamps[1].text), qUtf8Printable(unit.lamps[2].text));
        }
        return 0;
    }

    // The warm-up pass runs before the clock starts, but its characters still count in the printed
    // total.
    pass(); // warm-up
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) {
        pass();
    }
    // The elapsed time is in milliseconds as a double: 50 ms over 200 passes prints 0.250 ms per
    // pass.
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("VX-H702 formatting: %d parameter rows and %d monitor rows per pass\n", rows, monitorRows);
    std::printf("%d passes in %.1f ms: %.3f ms per pass (%lld characters)\n", passes, elapsed.count(),
                elapsed.count() / passes, static_cast<long long>(characters));
    return 0;
}
