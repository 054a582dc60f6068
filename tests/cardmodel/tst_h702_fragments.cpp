// The product texts of the temperature controller card in both languages: every parameter, group,
// list, monitor label and lamp of the card has its text, every list offers only values the card
// accepts, and the two languages describe the same keys.
#include "cardmodel/CIOCardType.h"
#include "cardmodel/cards/CCardH702.h"
#include "foundation/ProgramIdentity.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <pugixml.hpp>

namespace {

QString FragmentPath(const QString& language) {
    return QStringLiteral(VX_SOURCE_DIR "/resources/VXSET/fragments/h702.%1.xml").arg(language);
}

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

// Every key the card looks up in its own section.
QSet<QString> KeysOfCard(const CCardInterface& card) {
    // Starts from the two name keys, which the loops below never add; being a set, a key used by
    // several rows is kept once.
    QSet<QString> keys{QStringLiteral("lname"), QStringLiteral("sname")};
    for (const ParameterDescriptor& row : card.GetDescriptors()) {
        keys.insert(Text(row.key));
    }
    for (const MonitorRowDescriptor& row : card.GetMonitorTable()) {
        if (row.labelKey != nullptr) {
            keys.insert(Text(row.labelKey));
        }
        // A lamp slot counts only on Lamps rows whose value address in that slot is nonzero, and
        // then it adds both keys of its pair, so a Lamps row with addresses {a, 0, b} adds four
        // keys.
        for (int lamp = 0; lamp < 3; ++lamp) {
            if (row.valueAddresses[lamp] != 0 && row.kind == MonitorRowKind::Lamps) {
                keys.insert(Text(row.lampKeys[lamp][0]));
                keys.insert(Text(row.lampKeys[lamp][1]));
            }
        }
    }
    return keys;
}

} // namespace

// everyTextOfTheCard runs once for each language row, and languagesDescribeTheSameKeys compares
// the two fragments' outlines.
class TestH702Fragments : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void everyTextOfTheCard_data();
    void everyTextOfTheCard();
    void languagesDescribeTheSameKeys();

private:
    // The language files are written here and loaded by bare name, so the module directory set in
    // initTestCase must point here before any test function runs.
    QTemporaryDir m_dir;
};

void TestH702Fragments::initTestCase() {
    QVERIFY(m_dir.isValid());
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = m_dir.path();
    ProgramIdentity::Set(identity);
}

void TestH702Fragments::everyTextOfTheCard_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("English");
    QTest::newRow("Japanese") << QStringLiteral("Japanese");
}

void TestH702Fragments::everyTextOfTheCard() {
    QFETCH(QString, language);

    // The fragment holds the card's section and the messages only this card uses.
    pugi::xml_document fragment;
    QVERIFY(fragment.load_file(FragmentPath(language).toLocal8Bit().constData()));
    const pugi::xml_node root = fragment.document_element();
    QCOMPARE(QString::fromUtf8(root.name()), QStringLiteral("fragment"));
    QSet<QString> fragmentKeys;
    for (const pugi::xml_node child : root.children()) {
        const QString name = Text(child.name());
        // Only two kinds of top-level element are allowed: message elements, and parameter
        // elements named VX-H702. Any other element fails, and the failure message is its name.
        QVERIFY2(name == QLatin1String("message") ||
                     (name == QLatin1String("parameter") &&
                      Text(child.attribute("name").value()) == QLatin1String("VX-H702")),
                 child.name());
        // Only the text elements of the card's section feed fragmentKeys; message texts are never
        // compared against the card's keys.
        if (name == QLatin1String("parameter")) {
            for (const pugi::xml_node text : child.children("text")) {
                fragmentKeys.insert(Text(text.attribute("name").value()));
            }
        }
    }

    // Load it as a language file of its own.
    pugi::xml_document languageFile;
    // The fragment's children are wrapped under a root that carries application, filetype and
    // language headers, so the database loads it like a complete language file.
    pugi::xml_node languageRoot = languageFile.append_child("root");
    languageRoot.append_child("application").text().set("VXSET");
    languageRoot.append_child("filetype").text().set("language");
    languageRoot.append_child("language").text().set(language.toUtf8().constData());
    for (const pugi::xml_node child : root.children()) {
        languageRoot.append_copy(child);
    }
    const QString fileName = language + QStringLiteral(".lng");
    QVERIFY(languageFile.save_file(m_dir.filePath(fileName).toLocal8Bit().constData()));
    CResourceDatabase& database = CResourceManager::GetResourceDatabase();
    database.CreateEmpty();
    database.Load(fileName);

    // The long name must begin with the model name followed by " - ", and the short name must be
    // non-empty, so both name texts were found in the loaded section.
    const CardRef card = CIOCardType().CreateByCode(80);
    QVERIFY(card->GetCardName().GetLongName().startsWith(QStringLiteral("VX-H702 - ")));
    QVERIFY(!card->GetCardName().GetShortName().isEmpty());
    QVERIFY(!database.GetMessageText(QStringLiteral("unittcout")).isEmpty());

    // Every parameter needs a name that is not blank after trimming; only List rows go on to the
    // drop-down checks.
    for (int index = 0; index < card->GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = card->GetDescriptor(index);
        QVERIFY2(!card->GetParameterName(index).trimmed().isEmpty(), row.key);
        if (row.type != ParameterType::List) {
            continue;
        }
        // The drop-down offers items until the first one without text; each must be a distinct
        // value the row accepts, and the default must have a text.
        QSet<int> offered;
        // 1000 is only a cap. The loop ends at a negative value or at an item whose formatted text
        // is empty, so values 0, 1, 2 followed by -1 give offered = {0, 1, 2}.
        for (int item = 0; item < 1000; ++item) {
            const int value = card->GetListValue(index, item);
            if (value < 0 || card->FormatValue(index, value).isEmpty()) {
                break;
            }
            QVERIFY2(value >= row.minimum && value <= row.maximum, row.key);
            QVERIFY2(!offered.contains(value), row.key);
            offered.insert(value);
        }
        // A list needs at least two choices, and its default must be one of them.
        QVERIFY2(offered.size() >= 2, row.key);
        QVERIFY2(offered.contains(row.defaultValue), row.key);
    }
    for (const MonitorRowDescriptor& row : card->GetMonitorTable()) {
        if (row.labelKey != nullptr) {
            QVERIFY2(!database.GetParameterText(card->GetModelName(), Text(row.labelKey)).isEmpty(),
                     row.labelKey);
        }
    }
    // Each monitor row is read once with both registers all zero and once with them all ones, so
    // every used lamp must have text in both states.
    card->SetStatusValid(true);
    for (int row = 0; row < card->GetMonitorRowCount(); ++row) {
        for (const int status : {0, 0xFFFF}) {
            card->SetRegister(60, status);
            card->SetRegister(70, status);
            CMonitorUnit unit;
            card->GetMonitorRow(row, unit);
            for (int lamp = 0; lamp < 3; ++lamp) {
                const bool used = card->GetMonitorTable()[static_cast<size_t>(row)].valueAddresses[lamp] != 0;
                if (unit.kind == CMonitorUnit::Lamps && used) {
                    QVERIFY(!unit.lamps[static_cast<size_t>(lamp)].text.isEmpty());
                }
            }
        }
    }

    // No text in the section that the card never asks for (a misspelt key shows up here).
    QCOMPARE(fragmentKeys - KeysOfCard(*card), QSet<QString>());
}

void TestH702Fragments::languagesDescribeTheSameKeys() {
    // Element names, name attributes and list values in document order.
    auto outline = [](const QString& language) {
        pugi::xml_document document;
        if (!document.load_file(FragmentPath(language).toLocal8Bit().constData())) {
            return QStringList{QStringLiteral("unreadable")};
        }
        QStringList entries;
        for (const pugi::xpath_node& node : document.select_nodes("//*")) {
            const pugi::xml_node element = node.node();
            QString entry = Text(element.name()) + u' ' + Text(element.attribute("name").value());
            if (QLatin1String(element.name()) == QLatin1String("value")) {
                entry += u' ' + Text(element.text().get());
            }
            entries << entry;
        }
        return entries;
    };
    QCOMPARE(outline(QStringLiteral("Japanese")), outline(QStringLiteral("English")));
}

QTEST_GUILESS_MAIN(TestH702Fragments)
#include "tst_h702_fragments.moc"
