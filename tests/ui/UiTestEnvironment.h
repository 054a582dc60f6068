#pragma once

// Shared set-up of the window tests: a temporary program folder with the language fixtures,
// settings redirected into it, and a recorder that takes the place of message boxes.

#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "ui/CMessageBox.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

class UiTestEnvironment {
public:
    struct Message {
        CMessageBox::Kind kind;
        QString text;
    };

    UiTestEnvironment() {
        QVERIFY(m_dir.isValid());
        ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
        identity.moduleDirectory = m_dir.path();
        ProgramIdentity::Set(identity);
        for (const char* name : {"UiTestEnglish.lng", "UiTestJapanese.lng", "UiTestNoAbout.lng"}) {
            QVERIFY(QFile::copy(QStringLiteral(VX_TEST_DATA_DIR "/lang/") + QLatin1String(name),
                                m_dir.filePath(QLatin1String(name))));
        }
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           m_dir.filePath(QStringLiteral("user")));
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope,
                           m_dir.filePath(QStringLiteral("system")));
        SetLanguageSetting(QStringLiteral("UiTestEnglish.lng"));
        CMessageBox::SetHandler([this](CMessageBox::Kind kind, const QString& text) {
            messages.append({kind, text});
        });
        CMessageBox::SetSaveQuestionHandler([this](const QString& text) {
            saveQuestions.append(text);
            return saveAnswer;
        });
    }
    ~UiTestEnvironment() {
        CMessageBox::SetHandler({});
        CMessageBox::SetSaveQuestionHandler({});
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    // The language the configuration tool finds in the per-user settings at start.
    static void SetLanguageSetting(const QString& file) {
        QSettings user(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("TOOLDECK"));
        user.setValue(QStringLiteral("Settings/DisplayLanguage"), file);
    }
    static void SetSpecialUser(unsigned mask) {
        QSettings machine(QSettings::SystemScope, QStringLiteral("NORVEL"), QStringLiteral("VXSET"));
        machine.setValue(QStringLiteral("Settings/SpecialUser"), mask);
    }
    static void SetSavedPort(const QString& displayName) {
        QSettings profile(QSettings::UserScope, QStringLiteral("NORVEL"), QStringLiteral("VXSET"));
        profile.setValue(QStringLiteral("ComSettings/COMPortDisplayName"), displayName);
    }
    static void LoadLanguage(const QString& file) {
        CResourceManager::GetResourceDatabase().CreateEmpty();
        CResourceManager::GetResourceDatabase().Load(file);
    }

    QList<Message> messages;
    // Questions whether to save a changed configuration, and the answer each gets (Discard unless a
    // test says otherwise, so that changed work never holds up a test about something else).
    QStringList saveQuestions;
    CMessageBox::SaveChoice saveAnswer = CMessageBox::SaveChoice::Discard;

private:
    QTemporaryDir m_dir;
};

// Chooses an entry of the popup menu that opens next: the captions lead through sub-menus to the
// entry. The choice is made with the keyboard, as a user would. Gives up after about three seconds.
inline void ChooseFromNextPopup(const QStringList& captions, int depth = 0, int tries = 300) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) {
        if (tries > 0) {
            QTimer::singleShot(10,
                               [captions, depth, tries] { ChooseFromNextPopup(captions, depth, tries - 1); });
        }
        return;
    }
    for (QAction* action : menu->actions()) {
        if (action->text() != captions.at(depth)) {
            continue;
        }
        menu->setActiveAction(action);
        if (depth + 1 < captions.size()) {
            QTest::keyClick(menu, Qt::Key_Right);
            QTimer::singleShot(10,
                               [captions, depth, tries] { ChooseFromNextPopup(captions, depth + 1, tries); });
        } else {
            QTest::keyClick(menu, Qt::Key_Return);
        }
        return;
    }
    QTest::keyClick(menu, Qt::Key_Escape);
}

inline void ChooseFromPopupSoon(const QStringList& captions) {
    QTimer::singleShot(10, [captions] { ChooseFromNextPopup(captions); });
}

// Closes the popup menu that opens next without a choice, after handing it to inspect.
inline void DismissNextPopup(std::function<void(QMenu*)> inspect, int tries = 300) {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr || !menu->isVisible()) {
        if (tries > 0) {
            QTimer::singleShot(10, [inspect, tries] { DismissNextPopup(inspect, tries - 1); });
        }
        return;
    }
    if (inspect) {
        inspect(menu);
    }
    QTest::keyClick(menu, Qt::Key_Escape);
}

inline void DismissPopupSoon(std::function<void(QMenu*)> inspect = {}) {
    QTimer::singleShot(10, [inspect] { DismissNextPopup(inspect); });
}
