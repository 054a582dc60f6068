#pragma once

#include "foundation/CPrivateException.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Loads one language fixture of tests/data/lang into the program's shared language database, from
// a temporary folder that stands for the executable's folder.
class TestCardLanguage {
public:
    // False when the fixture could not be copied or loaded.
    bool Load(const QString& fixture) {
        if (!m_dir.isValid()) {
            return false;
        }
        ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
        identity.moduleDirectory = m_dir.path();
        ProgramIdentity::Set(identity);
        const QString target = m_dir.filePath(fixture);
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/") + fixture, target)) {
            return false;
        }
        CResourceDatabase& database = CResourceManager::GetResourceDatabase();
        database.CreateEmpty();
        try {
            database.Load(fixture);
        } catch (const CPrivateException& error) {
            qWarning("%s", qPrintable(error.message()));
            return false;
        }
        return true;
    }

private:
    QTemporaryDir m_dir;
};
