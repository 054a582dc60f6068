/*
 * Checks that the power meter product texts are complete in English and Japanese. initTestCase
 * builds one language file per language from the source fragments into a temporary folder, which
 * it sets as the module directory. Each data row loads one of these files into the shared resource
 * database, creates the card by code, and collects every key the card looks up that has no text.
 * Lists must also format their default value, and for code 88 the system messages, catalogue
 * records, units and prefixes are checked as well. All missing keys are reported together in one
 * failure message.
 */
#include "PowerTestSupport.h"

#include "cardmodel/CIOCardType.h"
#include "cardmodel/cards/CE801Catalogue.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The product texts of the power meters: every key the two models look up has a text in both
// languages, and the lists offer an entry for every default value.
class TestPowerTexts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void everyKeyHasText_data();
    void everyKeyHasText();

private:
    QTemporaryDir m_dir;
};

namespace {

// Keys whose text is empty on purpose: a lamp that is off, a unit without a symbol and the
// missing SI prefix.
const QSet<QString> EmptyOnPurpose{QStringLiteral("Ind.NoSTR"), QStringLiteral("unitconv"),
                                   QStringLiteral("subunitnone")};
// Units that all card families share; their texts are in the language files themselves.
const QSet<QString> CommonUnits{QStringLiteral("unitv"), QStringLiteral("unitp"), QStringLiteral("unita"),
                                QStringLiteral("unitw"), QStringLiteral("unithz")};

// A language file made of one fragment of product texts.
bool WriteLanguage(const QString& fragmentName, const QString& target) {
    // The fragment is read straight from the source tree, since the VX_SOURCE_DIR macro is joined
    // to the path as a string literal.
    QFile fragment(QStringLiteral(VX_SOURCE_DIR "/resources/VXSET/fragments/") + fragmentName);
    if (!fragment.open(QIODevice::ReadOnly)) {
        return false;
    }
    QByteArray text = fragment.readAll();
    // Only the text between the first "<fragment>" and the last "</fragment>" is kept. A missing
    // start tag, or an end tag before it, makes the setup fail.
    const qsizetype begin = text.indexOf("<fragment>");
    const qsizetype end = text.lastIndexOf("</fragment>");
    if (begin < 0 || end < begin) {
        return false;
    }
    // 10 is the length of "<fragment>", so the slice starts just after the opening tag and ends
    // just before the closing one.
    text = text.mid(begin + 10, end - begin - 10);
    QFile language(target);
    if (!language.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // The kept text is wrapped in a root element with application, file type and language
    // elements. The language element holds the fragment file name, e.g. "power.English.xml".
    language.write("<?xml version=\"1.0\" encoding=\"utf-8\"?><root><application>VXSET</application>"
                   "<filetype>language</filetype><language>" +
                   fragmentName.toUtf8() + "</language>" + text + "</root>");
    return true;
}

} // namespace

void TestPowerTexts::initTestCase() {
    QVERIFY(m_dir.isValid());
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    // The language files are written to the folder set here as module directory, and
    // everyKeyHasText later loads them by file name only.
    identity.moduleDirectory = m_dir.path();
    ProgramIdentity::Set(identity);
    for (const char* language : {"English", "Japanese"}) {
        const QString name = QStringLiteral("power.%1.xml").arg(QLatin1String(language));
        QVERIFY(WriteLanguage(name, m_dir.filePath(QStringLiteral("%1.lng").arg(QLatin1String(language)))));
    }
}

void TestPowerTexts::cleanupTestCase() {
    // Empties the shared resource database at the end, so no power texts stay loaded after this
    // test.
    CResourceManager::GetResourceDatabase().CreateEmpty();
}

void TestPowerTexts::everyKeyHasText_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("code");
    for (const char* language : {"English", "Japanese"}) {
        QTest::addRow("%s, E801", language) << QString::fromLatin1(language) << 88;
        QTest::addRow("%s, E802", language) << QString::fromLatin1(language) << 209;
    }
}

void TestPowerTexts::everyKeyHasText() {
    QFETCH(QString, language);
    QFETCH(int, code);
    CResourceDatabase& texts = CResourceManager::GetResourceDatabase();
    // Emptying before each load keeps the other language's texts from the previous data row from
    // filling a gap.
    texts.CreateEmpty();
    texts.Load(language + QStringLiteral(".lng"));
    const CardRef card = CIOCardType().CreateByCode(code);
    const QString model = card->GetModelName();

    QStringList missing;
    // Keys in EmptyOnPurpose are never reported. Any other key counts as missing when its
    // per-model text is empty.
    auto need = [&](const QString& key) {
        if (!EmptyOnPurpose.contains(key) && texts.GetParameterText(model, key).isEmpty()) {
            missing << key;
        }
    };
    need(QStringLiteral("lname"));
    need(QStringLiteral("sname"));
    for (int i = 0; i < card->GetDescriptorCount(); ++i) {
        const ParameterDescriptor& row = card->GetDescriptor(i);
        need(QString::fromLatin1(row.key));
        // Every list shows its default value; the measurement item has its own menu instead.
        if (row.type == ParameterType::List && QLatin1String(row.key) != QLatin1String("meas") &&
            card->FormatValue(i, row.defaultValue).isEmpty()) {
            missing << QStringLiteral("list %1").arg(QLatin1String(row.listKey));
        }
    }
    // Monitor labels and every lamp key are checked. Null pointers mark a row without a label or
    // an unused lamp slot and are skipped.
    for (const MonitorRowDescriptor& row : card->GetMonitorTable()) {
        if (row.labelKey != nullptr) {
            need(QString::fromLatin1(row.labelKey));
        }
        for (const auto& keys : row.lampKeys) {
            for (const char* key : keys) {
                if (key != nullptr) {
                    need(QString::fromLatin1(key));
                }
            }
        }
    }
    if (code == 88) {
        for (const char* key : {"sysinfo", "noerr", "syserr", "querymapinit", "cancelmapinit"}) {
            need(QString::fromLatin1(key));
        }
        for (const CE801Catalogue::Record& record : CE801Catalogue::Records()) {
            need(QString::fromLatin1(record.group));
            if (record.IsItem()) {
                need(QString::fromLatin1(record.item));
            }
        }
        // Unit indices 1 to 13 and every prefix are looked up as message texts, not per-model
        // texts. The shared units in CommonUnits are skipped.
        for (int unit = 1; unit <= 13; ++unit) {
            const QString key = QString::fromLatin1(CE801Catalogue::UnitOf(unit).key);
            if (!EmptyOnPurpose.contains(key) && !CommonUnits.contains(key) &&
                texts.GetMessageText(key).isEmpty()) {
                missing << key;
            }
        }
        for (int prefix = 0; prefix < CE801Catalogue::PrefixCount; ++prefix) {
            const QString key = QString::fromLatin1(CE801Catalogue::PrefixKey(prefix));
            if (!EmptyOnPurpose.contains(key) && texts.GetMessageText(key).isEmpty()) {
                missing << key;
            }
        }
    }
    // A key used by several rows is reported only once.
    missing.removeDuplicates();
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral(", "))));
}

QTEST_GUILESS_MAIN(TestPowerTexts)
#include "tst_power_texts.moc"
