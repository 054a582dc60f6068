#pragma once

// Helpers shared by the analog card tests: the test language, card creation and finding rows by
// their group and key.

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

namespace AnalogTest {

// Copies the test language into dir and loads it as the program's language.
inline bool LoadTestLanguage(const QTemporaryDir& dir) {
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = dir.path();
    ProgramIdentity::Set(identity);
    const QString target = dir.filePath(QStringLiteral("TestAnalog.lng"));
    if (!QFile::exists(target) &&
        !QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/TestAnalog.lng"), target)) {
        return false;
    }
    CResourceDatabase& db = CResourceManager::GetResourceDatabase();
    db.CreateEmpty();
    db.Load(QStringLiteral("TestAnalog.lng"));
    return true;
}

inline CardRef Make(const QString& model) {
    return CIOCardType().CreateByName(model);
}

// Index of the row with that key in the group (e.g. "ch02", "zbase"); -1 when there is none.
inline int Row(const CCardInterface& card, const char* group, const char* key) {
    bool inGroup = false;
    for (int i = 0; i < card.GetDescriptorCount(); ++i) {
        const ParameterDescriptor& row = card.GetDescriptor(i);
        if (row.type == ParameterType::Group) {
            inGroup = qstrcmp(row.key, group) == 0;
        } else if (inGroup && qstrcmp(row.key, key) == 0) {
            return i;
        }
    }
    return -1;
}

// Register of the row with that key in the group.
inline int Address(const CCardInterface& card, const char* group, const char* key) {
    const int index = Row(card, group, key);
    return index < 0 ? -1 : card.GetDescriptor(index).address;
}

// Runs the action; the message of the application exception it raised, or an empty text.
inline QString ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const CPrivateException& e) {
        return e.message().isEmpty() ? QStringLiteral("<cancel>") : e.message();
    }
    return {};
}

// Every word of the register image, to show that a rejected value left it unchanged.
inline QList<quint16> Words(const CCardInterface& card) {
    QList<quint16> words;
    for (int address = 0; address < RegisterImage::Size; ++address) {
        words << card.GetRegister(address);
    }
    return words;
}

} // namespace AnalogTest
