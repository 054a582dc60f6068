// The type of configuration files that the package registers: a saved configuration is known by
// its extension, and by its content where the file manager looks at it; the desktop entry of VXSET names it.
#include "cardmodel/CCardSlot.h"
#include "foundation/ProgramIdentity.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QString ConfigurationType = QStringLiteral("application/x-vxset-configuration");
}

class TestMimeType : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typeOfAFile_data();
    void typeOfAFile();
    void contentRulesCompile();
    void desktopEntryNamesTheType();

private:
    QTemporaryDir m_dir;
};

void TestMimeType::initTestCase() {
    QVERIFY(m_dir.isValid());
    // The type as the package installs it, in a data folder of this test only.
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("data/mime/packages"))));
    QVERIFY(QFile::copy(QStringLiteral(VX_SOURCE_DIR "/resources/desktop/norvel-vxset.xml"),
                        m_dir.filePath(QStringLiteral("data/mime/packages/norvel-vxset.xml"))));
    // The package's trigger compiles the installed types, as update-mime-database does here.
    const QString update = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (!update.isEmpty()) {
        QProcess::execute(update, {m_dir.filePath(QStringLiteral("data/mime"))});
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    QVERIFY(QMimeDatabase().mimeTypeForName(ConfigurationType).isValid());
}

void TestMimeType::typeOfAFile_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("configuration");
    QTest::addColumn<bool>("type");
    QTest::newRow("saved configuration") << "node.set" << true << true;
    QTest::newRow("other XML document") << "other.xml" << false << false;
}

void TestMimeType::typeOfAFile() {
    QFETCH(QString, name);
    QFETCH(bool, configuration);
    QFETCH(bool, type);
    const QString path = m_dir.filePath(name);
    if (configuration) {
        CCardSlot node;
        node.Reset();
        node.Save(path);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?><catalog><book/></catalog>");
    }
    const QMimeType found = QMimeDatabase().mimeTypeForFile(path);
    QVERIFY2((found.name() == ConfigurationType) == type, qPrintable(found.name()));
    if (type) {
        QVERIFY(found.inherits(QStringLiteral("application/xml")));
    }
}

void TestMimeType::contentRulesCompile() {
    // File managers know a configuration without its extension by the root element and the
    // application element at its start; shared-mime-info compiles both rules.
    if (QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        QSKIP("update-mime-database (shared-mime-info) is not installed");
    }
    QFile magic(m_dir.filePath(QStringLiteral("data/mime/magic")));
    QVERIFY(magic.open(QIODevice::ReadOnly));
    const QByteArray rules = magic.readAll();
    QVERIFY(rules.contains("[90:application/x-vxset-configuration]"));
    QVERIFY(rules.contains("<root><application>VXSET</application>"));
    QFile namespaces(m_dir.filePath(QStringLiteral("data/mime/XMLnamespaces")));
    QVERIFY(namespaces.open(QIODevice::ReadOnly));
    QVERIFY(namespaces.readAll().contains(" root application/x-vxset-configuration"));
}

void TestMimeType::desktopEntryNamesTheType() {
    QFile entry(QStringLiteral(VX_SOURCE_DIR "/resources/desktop/norvel-vxset.desktop.in"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(u'\n');
    QVERIFY(lines.contains(QStringLiteral("MimeType=") + ConfigurationType + u';'));
    // The file manager hands the file to the program.
    QVERIFY(lines.contains(QStringLiteral("Exec=@VX_EXEC@ %f")));
}

QTEST_GUILESS_MAIN(TestMimeType)
#include "tst_mimetype.moc"
