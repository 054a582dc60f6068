/*
 * Checks how CAppSettings reads and writes two stored values for both program forms: the display
 * language, kept in the user scope under TOOLDECK, and the special user, kept in the machine scope
 * under VXSET. initTestCase redirects every QSettings scope and format to two temporary folders
 * before any test runs. init clears both stores before each test, so one row's value cannot leak
 * into the next. The data-driven tests write a raw QVariant with QSettings, then construct
 * CAppSettings, call Load and compare the getter with the expected value. The save tests go the
 * other way: they inspect the store directly after Save.
 */
#include "foundation/CAppSettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Settings tests point QSettings at a temporary folder, so the real user's and machine's
// configuration is never touched.
class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void displayLanguage_data();
    void displayLanguage();
    void launcherWritesWhatConfigurationToolReads();
    void configurationToolSaveStoresNothing();
    void specialUser_data();
    void specialUser();
    void launcherIgnoresSpecialUser();

private:
    // Folder the user scope is redirected to. As a member it stays alive for every test, and it is
    // removed when the test object is destroyed.
    QTemporaryDir m_user;
    QTemporaryDir m_machine;
};

void TestAppSettings::initTestCase() {
    QVERIFY(m_user.isValid() && m_machine.isValid());
    // Both formats are redirected for both scopes, so whichever format CAppSettings opens, its
    // reads and writes land in the temporary folders.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_user.path());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_machine.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_user.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, m_machine.path());
}

void TestAppSettings::init() {
    // Each temporary QSettings writes back when it is destroyed at the end of its statement, so
    // the next test starts from empty stores.
    QSettings(QSettings::UserScope, "NORVEL", "TOOLDECK").clear();
    QSettings(QSettings::SystemScope, "NORVEL", "VXSET").clear();
}

void TestAppSettings::displayLanguage_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("expected");
    // Rows expecting byLocale state that a missing or unusable stored value falls back to whatever
    // DefaultLanguageFile gives on the machine running the test.
    const QString byLocale = CAppSettings::DefaultLanguageFile();
    QTest::newRow("absent") << QVariant() << byLocale;
    QTest::newRow("stored text") << QVariant(QStringLiteral("Japanese.lng")) << "Japanese.lng";
    QTest::newRow("empty text") << QVariant(QString()) << byLocale;
    // The stored text holds a NUL character, and only the part before it counts as the file name:
    // "English.lng", NUL, "junk" reads as "English.lng".
    QTest::newRow("cut at NUL") << QVariant(QStringLiteral("English.lng") + QChar(u'\0') + "junk")
                                << "English.lng";
    // Only a string value is taken. A list or raw bytes gives the default, even when it names a
    // .lng file.
    QTest::newRow("list is not a text") << QVariant(QStringList{"a.lng", "b.lng"}) << byLocale;
    QTest::newRow("bytes are not a text") << QVariant(QByteArray("x.lng")) << byLocale;
}

void TestAppSettings::displayLanguage() {
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    // An invalid QVariant marks the "absent" row. Nothing is written, so the key stays missing
    // after init cleared the store.
    if (stored.isValid()) {
        QSettings(QSettings::UserScope, "NORVEL", "TOOLDECK").setValue("Settings/DisplayLanguage", stored);
    }
    // Both forms must give the same result from the same user-scope value.
    for (auto form : {CAppSettings::Form::ConfigurationTool, CAppSettings::Form::Launcher}) {
        CAppSettings settings(form);
        settings.Load();
        QCOMPARE(settings.GetLanguageFile(), expected);
    }
}

void TestAppSettings::launcherWritesWhatConfigurationToolReads() {
    CAppSettings launcher(CAppSettings::Form::Launcher);
    launcher.Load();
    launcher.SetLanguageFile(QStringLiteral("Japanese.lng"));
    launcher.Save();
    CAppSettings tool(CAppSettings::Form::ConfigurationTool);
    tool.Load();
    QCOMPARE(tool.GetLanguageFile(), QStringLiteral("Japanese.lng"));
}

void TestAppSettings::configurationToolSaveStoresNothing() {
    CAppSettings tool(CAppSettings::Form::ConfigurationTool);
    // Load is never called here. Even after the setter, Save in the configuration tool form must
    // leave the key absent.
    tool.SetLanguageFile(QStringLiteral("Other.lng"));
    tool.Save();
    QVERIFY(!QSettings(QSettings::UserScope, "NORVEL", "TOOLDECK").contains("Settings/DisplayLanguage"));
}

void TestAppSettings::specialUser_data() {
    QTest::addColumn<QVariant>("stored");
    // The expected value is an unsigned 32-bit number. A missing key, a value outside 32 bits and
    // a non-number all give 0.
    QTest::addColumn<uint>("expected");
    QTest::newRow("absent") << QVariant() << 0u;
    QTest::newRow("number") << QVariant(5) << 5u;
    QTest::newRow("number as text") << QVariant(QStringLiteral("12")) << 12u;
    QTest::newRow("hex text") << QVariant(QStringLiteral("0x80000001")) << 0x80000001u;
    QTest::newRow("four bytes little-endian") << QVariant(QByteArray("\x01\x02\x00\x80", 4)) << 0x80000201u;
    QTest::newRow("two bytes fill the low bytes") << QVariant(QByteArray("\x34\x12", 2)) << 0x1234u;
    QTest::newRow("five bytes are too long") << QVariant(QByteArray("\x01\x02\x03\x04\x05", 5)) << 0u;
    // 4294967296 is one past the largest unsigned 32-bit value.
    QTest::newRow("too large") << QVariant(QStringLiteral("4294967296")) << 0u;
    // A 4-byte value with bit 31 set, as a settings layer that reads it signed gives it back.
    QTest::newRow("negative number, bit 31 set") << QVariant(int(0x80000001)) << 0x80000001u;
    // -2147483647 is 0x80000001 read as a signed 32-bit number, so the negative text maps back to
    // the same bits.
    QTest::newRow("negative text, bit 31 set") << QVariant(QStringLiteral("-2147483647")) << 0x80000001u;
    // -1 in 32-bit two's complement has all 32 bits set, which gives 0xFFFFFFFF.
    QTest::newRow("minus one is every bit") << QVariant(-1) << 0xFFFFFFFFu;
    QTest::newRow("unsigned number, bit 31 set") << QVariant(0x80000001u) << 0x80000001u;
    QTest::newRow("64-bit number, bit 31 set") << QVariant(qlonglong(0x80000001)) << 0x80000001u;
    // -2147483649 is one below the smallest signed 32-bit value, so it has no 32-bit form and
    // gives 0.
    QTest::newRow("below the 32-bit range") << QVariant(QStringLiteral("-2147483649")) << 0u;
    QTest::newRow("not a number") << QVariant(QStringLiteral("yes")) << 0u;
}

void TestAppSettings::specialUser() {
    QFETCH(QVariant, stored);
    QFETCH(uint, expected);
    if (stored.isValid()) {
        QSettings(QSettings::SystemScope, "NORVEL", "VXSET").setValue("Settings/SpecialUser", stored);
    }
    // The configuration tool form is the one expected to read the special user;
    // launcherIgnoresSpecialUser covers the other form.
    CAppSettings settings(CAppSettings::Form::ConfigurationTool);
    settings.Load();
    QCOMPARE(settings.GetSpecialUser(), expected);
}

void TestAppSettings::launcherIgnoresSpecialUser() {
    QSettings(QSettings::SystemScope, "NORVEL", "VXSET").setValue("Settings/SpecialUser", 3);
    CAppSettings settings(CAppSettings::Form::Launcher);
    settings.Load();
    // Even with 3 stored in the machine scope, the launcher form reports 0.
    QCOMPARE(settings.GetSpecialUser(), 0u);
}

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
