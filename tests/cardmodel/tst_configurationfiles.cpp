// Configuration files on disk: files written by this program for nodes that hold every card model,
// older versions, refused versions and broken files.
#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CIOCardType.h"
#include "foundation/CPrivateException.h"
#include "foundation/ProgramIdentity.h"

#include <QDir>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Built at compile time by joining the VX_TEST_DATA_DIR macro to the literal; the trailing slash
// lets a bare file name be appended with plus.
const QString ConfigDir = QStringLiteral(VX_TEST_DATA_DIR "/config/");

// Every parameter word a file carries, by slot and address.
QMap<QString, std::uint32_t> FileValues(const CCardSlot& node) {
    QMap<QString, std::uint32_t> values;
    for (const auto& [slot, card] : node.Cards()) {
        for (int index = 0; index < card->GetDescriptorCount(); ++index) {
            const ParameterDescriptor& row = card->GetDescriptor(index);
            // Rows flagged LiveOnly are left out, so values that a save and a load do not carry
            // never count as differences when two of these maps are compared.
            if (row.IsValueRow() && !row.HasFlag(LiveOnly)) {
                // Keys read slot, model and address, for example "3/VX-B401/60"; two value rows
                // sharing one address on one card would leave only the later value in the map.
                values.insert(QStringLiteral("%1/%2/%3").arg(slot).arg(card->GetModelName()).arg(row.address),
                              card->GetValue(index));
            }
        }
    }
    return values;
}
} // namespace

// The test functions all load files from ConfigDir; m_dir takes the files that everyModelRoundTrip
// saves.
class TestConfigurationFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void filesHoldEveryModel();
    void everyModelRoundTrip_data();
    void everyModelRoundTrip();
    void olderVersions();
    void refusedFiles_data();
    void refusedFiles();

private:
    // Created once with the test object and removed with it, so saved files do not outlive the
    // run.
    QTemporaryDir m_dir;
};

// Runs once before any test function; the resource database is emptied and then filled from
// English.lng, and refusedFiles compares each refusal message against texts from it.
void TestConfigurationFiles::initTestCase() {
    QVERIFY(m_dir.isValid());
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = QStringLiteral(VX_SOURCE_DIR "/resources/VXSET");
    ProgramIdentity::Set(identity);
    CResourceManager::GetResourceDatabase().CreateEmpty();
    CResourceManager::GetResourceDatabase().Load(QStringLiteral("English.lng"));
}

void TestConfigurationFiles::filesHoldEveryModel() {
    QSet<QString> models;
    // Each file is read into its own node, reset before loading, and only the model names found
    // are kept.
    for (const QString& name :
         QDir(ConfigDir).entryList({QStringLiteral("models-*.set"), QStringLiteral("node-*.set")})) {
        CCardSlot node;
        node.Reset();
        node.Load(ConfigDir + name);
        for (const auto& [slot, card] : node.Cards()) {
            models.insert(card->GetModelName());
        }
    }
    for (const CatalogueEntry& entry : CIOCardType::Entries()) {
        // Catalogue entries with a negative type code are not required to appear in any file; the
        // COM loop below skips them the same way.
        if (entry.typeCode < 0) {
            continue;
        }
        QVERIFY2(models.contains(QString::fromLatin1(entry.model)), entry.model);
    }
    for (const CatalogueEntry& entry : CCOMCardType::Entries()) {
        if (entry.typeCode >= 0) {
            QVERIFY2(models.contains(QString::fromLatin1(entry.model)), entry.model);
        }
    }
}

// One data row per file, chosen with the same two patterns as filesHoldEveryModel, so every model
// covered there is also saved and reloaded.
void TestConfigurationFiles::everyModelRoundTrip_data() {
    QTest::addColumn<QString>("file");
    for (const QString& name :
         QDir(ConfigDir).entryList({QStringLiteral("models-*.set"), QStringLiteral("node-*.set")})) {
        QTest::newRow(qPrintable(name)) << name;
    }
}

// Every parameter word of every model survives a save and a load, whatever its value.
void TestConfigurationFiles::everyModelRoundTrip() {
    QFETCH(QString, file);
    CCardSlot node;
    node.Reset();
    node.Load(ConfigDir + file);
    // Seeded from the hash of the file name, so each file gets its own fixed sequence of values.
    QRandomGenerator random(static_cast<quint32>(qHash(file)));
    for (const auto& [slot, card] : node.Cards()) {
        for (int index = 0; index < card->GetDescriptorCount(); ++index) {
            const ParameterDescriptor& row = card->GetDescriptor(index);
            // The scan map stays full: a save empties the slots it leaves out.
            if (row.IsValueRow() && row.address != 0 && row.type != ParameterType::SlotSet) {
                // bounded(65536) yields any word from 0 to 65535; a 32-bit row also gets its high
                // word filled independently, so both halves are checked.
                card->SetRegister(row.address, random.bounded(65536));
                if (row.Is32Bit()) {
                    card->SetRegister(row.address + row.HighWordOffset(), random.bounded(65536));
                }
            }
        }
    }
    const QMap<QString, std::uint32_t> before = FileValues(node);
    const QString path = m_dir.filePath(file);
    // The saved copy keeps the file's name but goes to the temporary directory, and is read back
    // into a second node reset the same way.
    node.Save(path);
    CCardSlot back;
    back.Reset();
    back.Load(path);
    const QMap<QString, std::uint32_t> after = FileValues(back);
    QStringList differences;
    // Only keys present before the save are checked; a key missing after the load reads as 0 from
    // after.value.
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (after.value(it.key()) != it.value()) {
            differences << QStringLiteral("%1: %2 became %3")
                               .arg(it.key())
                               .arg(it.value())
                               .arg(after.value(it.key()));
        }
    }
    // The failure message lists every changed word, one per line, as "key: old became new".
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
}

void TestConfigurationFiles::olderVersions() {
    CCardSlot first;
    first.Reset();
    // The oldest file format: the card in slot 0 is still recognised, and slots 16 to 31 all load
    // with type code 0.
    first.Load(ConfigDir + QStringLiteral("version-1.0.set"));
    QCOMPARE(first.GetCard(0)->GetModelName(), QStringLiteral("VX-A102"));
    for (int slot = 16; slot < 32; ++slot) {
        QCOMPARE(first.GetCard(slot)->GetTypeCode(), 0);
    }
    // A 1.19 file does not carry the moving average; the card keeps its own value.
    CCardSlot older;
    older.Reset();
    older.Load(ConfigDir + QStringLiteral("version-1.19.set"));
    QCOMPARE(older.GetCard(12)->GetModelName(), QStringLiteral("VX-A104"));
    QCOMPARE(older.GetCard(12)->GetRegister(61), std::uint16_t(0));
}

// Each row pairs a file that Load must refuse with the resource key of the message the refusal
// must carry.
void TestConfigurationFiles::refusedFiles_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("key");
    QTest::newRow("version 3.19") << "refused-version-3.19.set"
                                  << "verfileerr";
    QTest::newRow("other program") << "refused-application.set"
                                   << "illfileerr";
    QTest::newRow("other file type") << "refused-filetype.set"
                                     << "illfileerr";
    QTest::newRow("not well-formed") << "broken-not-well-formed.set"
                                     << "illfileerr";
    QTest::newRow("missing slot") << "broken-missing-slot.set"
                                  << "desfileerr";
    QTest::newRow("missing type") << "broken-missing-type.set"
                                  << "desfileerr";
    QTest::newRow("missing parameter") << "broken-missing-parameter.set"
                                       << "desfileerr";
}

void TestConfigurationFiles::refusedFiles() {
    QFETCH(QString, file);
    QFETCH(QString, key);
    CCardSlot node;
    node.Reset();
    // A valid node is loaded first so the test can check that a refused file leaves it as it was.
    node.Load(ConfigDir + QStringLiteral("node-every-family.set"));
    const QMap<QString, std::uint32_t> before = FileValues(node);
    try {
        node.Load(ConfigDir + file);
        // Reached only if Load returns without throwing.
        QFAIL("the file must be refused");
    } catch (const CPrivateException& error) {
        // The expected text comes from the database loaded in initTestCase, so the message must
        // match that text exactly, not just the key.
        QCOMPARE(error.message(), CResourceManager::GetResourceDatabase().GetMessageText(key));
        QCOMPARE(error.kind(), FailureKind::File);
    }
    // After the exception every file value still equals its value before the attempt, so a refused
    // load must not apply any part of the file.
    QCOMPARE(FileValues(node), before);
}

QTEST_GUILESS_MAIN(TestConfigurationFiles)
#include "tst_configurationfiles.moc"
