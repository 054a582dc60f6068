#pragma once

// Shared set-up of the power meter tests: the language fixture in a folder of its own, row look-up
// by register address and a prompter that answers questions from a script.

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CQuestionPrompter.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

namespace PowerTest {

// Copies the language fixture into dir and loads it into the program's language database.
inline bool LoadLanguage(const QTemporaryDir& dir, const QString& name = QStringLiteral("TestPower.lng")) {
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = dir.path();
    ProgramIdentity::Set(identity);
    const QString target = dir.filePath(name);
    if (!QFile::exists(target) &&
        !QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/TestPower.lng"), target)) {
        return false;
    }
    CResourceManager::GetResourceDatabase().CreateEmpty();
    CResourceManager::GetResourceDatabase().Load(name);
    return true;
}

// Index of the first value row at that register address (group rows carry address 0 too).
inline int Row(const CCardInterface& card, int address) {
    for (int i = 0; i < card.GetDescriptorCount(); ++i) {
        if (card.GetDescriptor(i).IsValueRow() && card.GetDescriptor(i).address == address) {
            return i;
        }
    }
    return -1;
}

// Answers yes/no questions from a script (the default button once the script is used up) and
// keeps what it was asked.
class ScriptedPrompter : public CQuestionPrompter {
public:
    bool AskYesNo(const QString& text, bool defaultYes) override {
        questions << text;
        defaults.push_back(defaultYes);
        if (answers.empty()) {
            return defaultYes;
        }
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::deque<bool> answers;
    QStringList questions;
    std::vector<bool> defaults;
};

} // namespace PowerTest
