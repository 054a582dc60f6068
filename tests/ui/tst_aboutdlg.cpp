#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"
#include "support/LanguageFixture.h"
#include "support/ModalDriver.h"
#include "ui/CAboutDlg.h"

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// The about box shows the version line (and in the configuration tool the copyright) of the
// running program under the captions of its language file.
class TestAboutDlg : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void compiledInProductStrings_data();
    void compiledInProductStrings();
};

void TestAboutDlg::texts_data() {
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<QString>("version");
    QTest::addColumn<int>("dialogId");
    QTest::addColumn<int>("versionId");
    QTest::addColumn<int>("copyrightId");
    QTest::addColumn<QString>("versionLine");
    QTest::newRow("configuration tool") << false << "3.22.0" << 138 << 1090 << 1100 << "VXSET Version 3.22.0";
    QTest::newRow("configuration tool without version")
        << false << "" << 138 << 1090 << 1100 << "VXSET Version ";
    // With an empty version the launcher shows nothing, while the configuration tool still shows
    // "VXSET Version " with its trailing space.
    QTest::newRow("launcher") << true << "3.22.0" << 100 << 1000 << -1 << "TOOLDECK Version 3.22.0";
    QTest::newRow("launcher without version") << true << "" << 100 << 1000 << -1 << "";
}

void TestAboutDlg::texts() {
    QFETCH(bool, launcher);
    QFETCH(QString, version);
    QFETCH(int, dialogId);
    QFETCH(int, versionId);
    QFETCH(int, copyrightId);
    QFETCH(QString, versionLine);

    // The language file is written into the folder made the module directory, and Load below gets
    // only its name.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ProgramIdentity identity = launcher ? ProgramIdentity::Launcher() : ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = dir.path();
    identity.productVersion = version;
    identity.legalCopyright = QStringLiteral("Copyright (C) NORVEL test");
    ProgramIdentity::Set(identity);
    // The language file labels the controls; the version and copyright lines still come from
    // the program itself.
    QVERIFY(WriteLanguageFile(dir.filePath("About.lng"), identity.applicationName, "About", {}, dialogId,
                              {{0, "About this program"}, {1, "Close"}, {versionId, "placeholder"}}));
    // Emptied first so that no text from an earlier row stays in force.
    CResourceManager::GetResourceDatabase().CreateEmpty();
    CResourceManager::GetResourceDatabase().Load("About.lng");

    CAboutDlg about;
    // The captions in the file are keyed to the row's dialog id, so the box must report that same
    // id.
    QCOMPARE(CAboutDlg::DialogId(), dialogId);
    QCOMPARE(about.windowTitle(), QStringLiteral("About this program"));
    QCOMPARE(ControlById<QPushButton>(&about, 1)->text(), QStringLiteral("Close"));
    auto* versionLabel = ControlById<QLabel>(&about, versionId);
    QVERIFY(versionLabel != nullptr);
    QCOMPARE(versionLabel->text(), versionLine);
    if (copyrightId >= 0) {
        auto* copyright = ControlById<QLabel>(&about, copyrightId);
        QVERIFY(copyright != nullptr);
        QCOMPARE(copyright->text(), QStringLiteral("Copyright (C) NORVEL test"));
    } else {
        // The launcher's copyright line is fixed text of the box, shown all the same.
        bool found = false;
        for (QLabel* label : about.findChildren<QLabel*>()) {
            found = found || label->text() == QStringLiteral("Copyright (C) NORVEL test");
        }
        QVERIFY(found);
    }

    // Run modally and closed with its OK button.
    ModalDriver<CAboutDlg> driver([](CAboutDlg* dialog) { ControlById<QPushButton>(dialog, 1)->click(); });
    // The driver clicks control 1 while the box runs. exec must return Accepted, and Acted
    // confirms the driver got to act.
    QCOMPARE(about.exec(), int(QDialog::Accepted));
    QVERIFY(driver.Acted());
}

void TestAboutDlg::compiledInProductStrings_data() {
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<QString>("versionLine");
    // The expected line is joined by literal concatenation, so VX_EXPECTED_VERSION must be a
    // string literal.
    QTest::newRow("configuration tool") << false << "VXSET Version " VX_EXPECTED_VERSION;
    QTest::newRow("launcher") << true << "TOOLDECK Version " VX_EXPECTED_VERSION;
}

// The version and copyright the build gives each program reach its about box.
void TestAboutDlg::compiledInProductStrings() {
    QFETCH(bool, launcher);
    QFETCH(QString, versionLine);
    ProgramIdentity::Set(launcher ? ProgramIdentity::Launcher() : ProgramIdentity::ConfigurationTool());
    // With no language file loaded, only the identity's own strings can reach the labels.
    CResourceManager::GetResourceDatabase().CreateEmpty();
    CAboutDlg about;
    // The version label is found through VersionControlId, since this test has no row ids.
    QCOMPARE(ControlById<QLabel>(&about, CAboutDlg::VersionControlId())->text(), versionLine);
    bool found = false;
    for (QLabel* label : about.findChildren<QLabel*>()) {
        found = found || label->text() == QStringLiteral(VX_EXPECTED_COPYRIGHT);
    }
    QVERIFY(found);
}

QTEST_MAIN(TestAboutDlg)
#include "tst_aboutdlg.moc"
