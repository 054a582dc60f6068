#pragma once

#include "cardmodel/CCardInterface.h"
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
        const QString target = m_dir.filePath(fixture);
        QFile::remove(target);
        if (!QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/") + fixture, target)) {
            return false;
        }
        return LoadCopied(fixture);
    }

    // Loads the product texts of one card family in one language ("English", "Japanese"): the
    // family's fragment file under resources/VXSET/fragments when there is one, otherwise the
    // language file those fragments are merged into.
    bool LoadProductTexts(const QString& family, const QString& language) {
        const QString resources = QStringLiteral(VX_SOURCE_DIR "/resources/VXSET/");
        QFile fragment(resources + QStringLiteral("fragments/%1.%2.xml").arg(family, language));
        QByteArray content;
        if (fragment.open(QIODevice::ReadOnly)) {
            content = fragment.readAll();
            content.replace("<fragment>",
                            "<root><application>VXSET</application><filetype>language</filetype>"
                            "<language>" +
                                language.toUtf8() + "</language>");
            content.replace("</fragment>", "</root>");
        } else {
            QFile merged(resources + language + QStringLiteral(".lng"));
            if (!merged.open(QIODevice::ReadOnly)) {
                return false;
            }
            content = merged.readAll();
        }
        const QString name = QStringLiteral("Product%1%2.lng").arg(family, language);
        QFile target(m_dir.filePath(name));
        if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            target.write(content) != content.size()) {
            return false;
        }
        target.close();
        return LoadCopied(name);
    }

    // Keys of a card's texts that the loaded language lacks: long and short name, every row key,
    // every list text within the row's limits, every fixed monitor label and lamp text.
    static QStringList MissingTexts(const CCardInterface& card) {
        const CResourceDatabase& database = CResourceManager::GetResourceDatabase();
        const QString model = card.GetModelName();
        QStringList missing;
        auto check = [&](const char* key) {
            if (key != nullptr && database.GetParameterText(model, QString::fromLatin1(key)).isEmpty()) {
                missing << QString::fromLatin1(key);
            }
        };
        if (!card.GetCardName().GetLongName().startsWith(model + QStringLiteral(" - "))) {
            missing << QStringLiteral("lname");
        }
        check("sname");
        for (const ParameterDescriptor& row : card.GetDescriptors()) {
            check(row.key);
            if (row.type != ParameterType::List) {
                continue;
            }
            for (std::int64_t value = row.minimum; value <= row.maximum; ++value) {
                const QString listKey = QString::fromLatin1(row.listKey);
                if (database.GetListItemText(model, listKey, static_cast<int>(value)).isEmpty()) {
                    missing << QStringLiteral("%1[%2]").arg(listKey).arg(value);
                }
            }
        }
        for (const MonitorRowDescriptor& row : card.GetMonitorTable()) {
            check(row.labelKey);
            for (const auto& keys : row.lampKeys) {
                check(keys[0]);
                check(keys[1]);
            }
        }
        return missing;
    }

private:
    bool LoadCopied(const QString& fileName) {
        ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
        identity.moduleDirectory = m_dir.path();
        ProgramIdentity::Set(identity);
        CResourceDatabase& database = CResourceManager::GetResourceDatabase();
        database.CreateEmpty();
        try {
            database.Load(fileName);
        } catch (const CPrivateException& error) {
            qWarning("%s", qPrintable(error.message()));
            return false;
        }
        return true;
    }

    QTemporaryDir m_dir;
};
