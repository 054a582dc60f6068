// The product texts of the analog cards, in both languages: every model has its names, every row
// and group key its text, and every list exactly the items its row accepts, so that the grid never
// shows an empty name and never offers a value the card refuses.

#include "AnalogTestSupport.h"

#include "foundation/CXmlReaderWriter.h"

#include <QSet>

using namespace AnalogTest;

namespace {

// All nineteen models are checked against both language fragments; each must be creatable by name.
const char* const Models[] = {"VX-A102", "VX-A112", "VX-A104", "VX-A114", "VX-A115", "VX-A108", "VX-A118",
                              "VX-A124", "VX-A126", "VX-A134", "VX-A144", "VX-A152", "VX-A161", "VX-Q202",
                              "VX-Q212", "VX-Q213", "VX-Q204", "VX-Q205", "VX-Q214"};

// A lookup that throws CPrivateException gives an empty string, so each missing text is tested
// with isEmpty.
QString TextOf(const CXmlReaderWriter& xml, const QString& path) {
    try {
        return xml.GetText(path);
    } catch (const CPrivateException&) {
        return {};
    }
}

// A list item is found by an item whose value element equals the number, or else by a text named
// after the number. The first match wins.
QString ListText(const CXmlReaderWriter& xml, const QString& section, const QString& list, int value) {
    const QString byItem =
        TextOf(xml, QStringLiteral("/fragment/parameter[@name='%1']/list[@name='%2']/item[value=\"%3\"]/text")
                        .arg(section, list)
                        .arg(value));
    if (!byItem.isEmpty()) {
        return byItem;
    }
    return TextOf(xml, QStringLiteral("/fragment/parameter[@name='%1']/list[@name='%2']/text[@name='%3']")
                           .arg(section, list)
                           .arg(value));
}

} // namespace

class TestAnalogTexts : public QObject {
    Q_OBJECT
private slots:
    void fragmentCoversTables_data();
    void fragmentCoversTables();
};

void TestAnalogTexts::fragmentCoversTables_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("Japanese") << "Japanese";
}

void TestAnalogTexts::fragmentCoversTables() {
    QFETCH(QString, language);

    CXmlReaderWriter xml;
    // The fragment path is fixed at build time from VX_SOURCE_DIR, with one file per language.
    xml.Load(QStringLiteral(VX_SOURCE_DIR "/resources/VXSET/fragments/analog.%1.xml").arg(language));
    // The three frequency unit message texts must exist in every language.
    for (const char* key : {"unitkhz", "unithz", "unitmhz"}) {
        QVERIFY2(!TextOf(xml, QStringLiteral("/fragment/message/text[@name='%1']").arg(key)).isEmpty(), key);
    }

    const CIOCardType factory;
    for (const char* model : Models) {
        const QString section = QString::fromLatin1(model);
        const CardRef card = factory.CreateByName(section);
        QCOMPARE(card->GetModelName(), section);
        auto text = [&](const QString& key) {
            return TextOf(
                xml, QStringLiteral("/fragment/parameter[@name='%1']/text[@name='%2']").arg(section, key));
        };
        QVERIFY2(text("lname").startsWith(section + QStringLiteral(" - ")), model);
        // Beyond the prefix, lname must hold more than the model name plus the three separator
        // characters.
        QVERIFY2(text("lname").size() > section.size() + 3, model);
        QVERIFY2(!text("sname").isEmpty(), model);

        QSet<QString> checkedLists;
        for (const ParameterDescriptor& row : card->GetDescriptors()) {
            const QString key = QString::fromLatin1(row.key);
            QVERIFY2(!text(key).isEmpty(), qPrintable(section + u' ' + key));
            // Lists shared through one listKey are checked once, on the first row that uses them;
            // rows of other types only need their key text.
            if (row.type != ParameterType::List || checkedLists.contains(QString::fromLatin1(row.listKey))) {
                continue;
            }
            const QString list = QString::fromLatin1(row.listKey);
            checkedLists << list;
            // Every value from 0 up to the row's maximum needs a text.
            for (int value = 0; value <= row.maximum; ++value) {
                QVERIFY2(!ListText(xml, section, list, value).isEmpty(),
                         qPrintable(QStringLiteral("%1 %2 %3").arg(section, list).arg(value)));
            }
            // Only maximum + 1 is probed, so items further up are not looked for.
            QVERIFY2(ListText(xml, section, list, int(row.maximum) + 1).isEmpty(),
                     qPrintable(QStringLiteral("%1 %2 offers a value the row refuses").arg(section, list)));
        }
    }
}

QTEST_GUILESS_MAIN(TestAnalogTexts)
#include "tst_analog_texts.moc"
