#pragma once

// Shared set-up of the window tests that talk to a simulated node: a private runtime folder (so
// that only the test's own simulated nodes appear in the port list), private settings, the
// program's real language files, and recorders that take the place of message boxes and answer
// questions from a script.

#include "comm/CommFixture.h"
#include "comm/PortList.h"
#include "comm/SimulatorLinks.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "ui/CMessageBox.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <deque>

class DeviceTestEnvironment {
public:
    struct Message {
        CMessageBox::Kind kind;
        QString text;
    };
    struct Question {
        CMessageBox::Icon icon;
        QString text;
    };

    // Call once, from initTestCase.
    bool SetUp() {
        if (!m_dir.isValid()) {
            return false;
        }
        // Private runtime folder and settings.
        if (!commtest::SetUpPrivateFolders(m_dir)) {
            return false;
        }
        ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
        identity.moduleDirectory = QStringLiteral(VX_SOURCE_DIR "/resources/VXSET");
        ProgramIdentity::Set(identity);
        CResourceDatabase& texts = CResourceManager::GetResourceDatabase();
        texts.CreateEmpty();
        texts.Load(QStringLiteral("English.lng"));
        return !texts.GetMessageText(QStringLiteral("downloaderr")).isEmpty();
    }

    // Call from init: fresh recorders and an empty profile.
    void Reset() {
        messages.clear();
        questions.clear();
        answers.clear();
        saveQuestions.clear();
        saveAnswer = CMessageBox::SaveChoice::Discard;
        CMessageBox::SetSaveQuestionHandler([this](const QString& text) {
            saveQuestions.append(text);
            return saveAnswer;
        });
        QSettings(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("VXSET")).clear();
        CMessageBox::SetHandler([this](CMessageBox::Kind kind, const QString& text) {
            messages.append({kind, text});
        });
        CMessageBox::SetQuestionHandler([this](CMessageBox::Icon icon, const QString& text, bool defaultYes) {
            questions.append({icon, text});
            if (answers.empty()) {
                return defaultYes;
            }
            const bool answer = answers.front();
            answers.pop_front();
            return answer;
        });
        choices.clear();
        choiceDefaults.clear();
        CMessageBox::SetChoiceHandler(
            [this](CMessageBox::Icon icon, const QString& text, const QStringList&, int defaultAnswer) {
                questions.append({icon, text});
                choiceDefaults.append(defaultAnswer);
                if (choices.empty()) {
                    return defaultAnswer;
                }
                const int answer = choices.front();
                choices.pop_front();
                return answer;
            });
    }
    // Call from cleanup.
    void TearDown() {
        CMessageBox::SetHandler({});
        CMessageBox::SetQuestionHandler({});
        CMessageBox::SetSaveQuestionHandler({});
        CMessageBox::SetChoiceHandler({});
    }

    // Ports of the test: no system ports, only the simulated nodes of the test's runtime folder.
    static PortList::Sources SimulatorPorts() {
        PortList::Sources sources;
        sources.simulatorFolder = SimulatorLinks::Folder();
        return sources;
    }
    static QString ProfileValue(const QString& key) {
        return QSettings(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("VXSET"))
            .value(key)
            .toString();
    }
    static void SetProfileValue(const QString& key, const QString& value) {
        QSettings(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("VXSET"))
            .setValue(key, value);
    }
    static QString Text(const QString& key, const std::vector<InsertArg>& args = {}) {
        return CResourceManager::FormatMessageText(key, args);
    }
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QList<Message> messages;
    QList<Question> questions;
    std::deque<bool> answers;
    // Questions whether to save a changed configuration, and the answer each gets (Discard unless a
    // test says otherwise, so that changed work never holds up a test about something else).
    QStringList saveQuestions;
    CMessageBox::SaveChoice saveAnswer = CMessageBox::SaveChoice::Discard;
    // Answers to questions with several choices (the default answer when empty), and the default
    // each such question offered.
    std::deque<int> choices;
    QList<int> choiceDefaults;

private:
    QTemporaryDir m_dir;
};
