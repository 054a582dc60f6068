// The JSON examples of the README, run against the simulated node: what the README shows is what
// vxset-cli prints. Every key and value of an example must be found in the real output (lists:
// every example element matches some real element), so the examples stay true as the program
// changes.
#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"
#include "cli/CCliApplication.h"
#include "cli/CConsole.h"
#include "cli/CParameterEditor.h"
#include "foundation/ProgramIdentity.h"
#include "transfer/TransferFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// True when every key of the example object is in the real one with a matching value; lists
// match when every example element matches some real element.
bool Matches(const QJsonValue& example, const QJsonValue& real, QString& where) {
    // For an object, each example key must be present in the real object and match there; on
    // failure the key is put in front of the inner path, so {"a":{"b":1}} against {"a":{"b":2}}
    // leaves where as "a / b / ".
    if (example.isObject()) {
        const QJsonObject object = example.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // If real is not an object, toObject() is empty and the first example key fails; an
            // example with no keys still needs real to be an object.
            if (!real.toObject().contains(it.key()) ||
                !Matches(it.value(), real.toObject().value(it.key()), where)) {
                where = it.key() + QStringLiteral(" / ") + where;
                return false;
            }
        }
        return real.isObject();
    }
    if (example.isArray()) {
        // Order and extra real elements do not matter; an empty example list, as "[...]" becomes,
        // matches any real list.
        for (const QJsonValue& element : example.toArray()) {
            bool found = false;
            for (const QJsonValue& candidate : real.toArray()) {
                // A failed candidate must not leave its path in where, because another candidate
                // may still match.
                QString ignored;
                // Once found is true, the || skips the remaining candidates.
                found = found || Matches(element, candidate, ignored);
            }
            if (!found) {
                where = QString::fromUtf8(QJsonDocument(QJsonArray{element}).toJson(QJsonDocument::Compact));
                return false;
            }
        }
        return real.isArray();
    }
    // A text ending in " ..." stands for any text that begins so.
    if (example.isString() && example.toString().endsWith(QLatin1String(" ..."))) {
        // chopped(4) drops " ...", so "Cannot write ..." matches "Cannot write to slot 3"; a real
        // value that is not a string gives an empty text and fails unless the prefix is empty.
        return real.toString().startsWith(example.toString().chopped(4));
    }
    // Two numbers are compared by value.
    if (example.isDouble() && real.isDouble()) {
        return example.toDouble() == real.toDouble();
    }
    // Anything else must be equal in type and value.
    return example == real;
}

} // namespace

class TestReadme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void showExample();
    void compareExample();
    void monitorExample();
    void downloadExample();
    void portsAndLoopTestExamples();

private:
    QString Run(const QStringList& arguments, int* code = nullptr);
    QJsonValue RunJson(const QStringList& arguments);
    static void Compare(const QJsonValue& example, const QJsonValue& real);
    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QList<QJsonValue> m_blocks; // the ```json blocks of the README's JSON section, in order
    // The README text from the "### JSON" heading to its end; both the fenced blocks and the
    // inline examples are read from it.
    QString m_section;
};

void TestReadme::initTestCase() {
    QVERIFY(m_dir.isValid());
    // Simulated nodes leave their links in this private runtime folder, so nodes of other tests do
    // not show up in the port list.
    QVERIFY(QDir().mkpath(Path(QStringLiteral("runtime"))));
    QFile::setPermissions(Path(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Path(QStringLiteral("runtime"))));
    // Settings go to the temporary directory instead of the user's.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Path(QStringLiteral("settings")));
    // The program's own English texts, as the README shows them.
    ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = QStringLiteral(VX_SOURCE_DIR "/resources/VXSET");
    ProgramIdentity::Set(identity);
    // The English texts are loaded from the source resources, so messages appear as the README
    // quotes them.
    CResourceManager::GetResourceDatabase().CreateEmpty();
    CResourceManager::GetResourceDatabase().Load(QStringLiteral("English.lng"));

    QFile readme(QStringLiteral(VX_SOURCE_DIR "/README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype start = text.indexOf(QStringLiteral("### JSON"));
    QVERIFY(start >= 0);
    m_section = text.mid(start);
    // The lazy ".*?" ends each block at its own closing fence, not at the last fence in the
    // section.
    static const QRegularExpression block(QStringLiteral("```json\\n(.*?)```"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (auto it = block.globalMatch(m_section); it.hasNext();) {
        QString json = it.next().captured(1);
        // "[...]" marks an elided list; as "[]" it parses, and by the list rule of Matches it
        // matches any real list.
        json.replace(QStringLiteral("[...]"), QStringLiteral("[]"));
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(json));
        m_blocks << (document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object()));
    }
    QCOMPARE(m_blocks.size(), 4); // show, compare, monitor, download
}

// Runs CCliApplication in the test's own process; its input is a pipe with the write end already
// closed, so any question meets end of input. Only standard output is returned; the exit code goes
// through code when given.
QString TestReadme::Run(const QStringList& arguments, int* code) {
    QString out;
    QString err;
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    int fds[2];
    if (::pipe(fds) != 0) {
        return {};
    }
    ::close(fds[1]);
    CConsole console(outStream, errStream, fds[0], false, false);
    CCliApplication application(console);
    const int result =
        application.Run(QStringList{QStringLiteral("--lang"), QStringLiteral("English")} + arguments);
    ::close(fds[0]);
    if (code != nullptr) {
        *code = result;
    }
    return out;
}

QJsonValue TestReadme::RunJson(const QStringList& arguments) {
    // Output that does not parse gives an empty object, so Compare then fails for any example with
    // keys.
    const QJsonDocument document = QJsonDocument::fromJson(Run(arguments).section(u'\n', 0, -1).toUtf8());
    return document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
}

void TestReadme::Compare(const QJsonValue& example, const QJsonValue& real) {
    QString where;
    // The failure message shows where the match failed and the whole real output.
    QVERIFY2(Matches(example, real, where),
             qPrintable(where + QStringLiteral("\nreal: ") +
                        QString::fromUtf8(real.isArray() ? QJsonDocument(real.toArray()).toJson()
                                                         : QJsonDocument(real.toObject()).toJson())));
}

namespace {
// A configuration with the example's cards and parameter values.
CCardSlot FromExample(const QJsonArray& slotList) {
    // Slots are filled from the example's entries; a slot equal to SlotOrder::CommunicationSlot
    // takes a communication card type, any other an I/O card type, created by the example's model
    // name.
    CCardSlot node;
    node.Reset();
    for (const QJsonValue& entry : slotList) {
        const int slot = entry[QStringLiteral("slot")].toInt();
        const QString model = entry[QStringLiteral("model")].toString();
        CardRef card = slot == SlotOrder::CommunicationSlot ? CCOMCardType().CreateByName(model)
                                                            : CIOCardType().CreateByName(model);
        // Software setting, so that the card takes the example's values.
        card->SetRegister(0, 1);
        for (const QJsonValue& parameter : entry[QStringLiteral("parameters")].toArray()) {
            // Parameters are found by "group/key", and each value is written as integer text.
            const QString name = parameter[QStringLiteral("group")].toString() + u'/' +
                                 parameter[QStringLiteral("key")].toString();
            const int index = CParameterEditor::FindRow(*card, QString(), name);
            CParameterEditor::SetValue(*card, index,
                                       QString::number(parameter[QStringLiteral("value")].toInt()));
        }
        // SlotOrder::IndexOf turns the example's slot number into the position SetCard takes.
        node.SetCard(SlotOrder::IndexOf(slot), card);
    }
    return node;
}
} // namespace

// The example's configuration is saved to a file, and "show --json" of that file must reproduce
// the example.
void TestReadme::showExample() {
    const QJsonObject example = m_blocks[0].toObject();
    CCardSlot node = FromExample(example[QStringLiteral("slots")].toArray());
    node.Save(Path(QStringLiteral("show.set")));
    Compare(example,
            RunJson({QStringLiteral("show"), Path(QStringLiteral("show.set")), QStringLiteral("--json")}));
}

void TestReadme::compareExample() {
    // The file has the example's "file" sides, the node its "node" sides.
    CCardSlot file;
    file.Reset();
    CCardSlot node;
    node.Reset();
    // Each difference entry describes one slot and key, with a "file" and a "node" side.
    for (const QJsonValue& difference : m_blocks[1].toArray()) {
        const int slot = difference[QStringLiteral("slot")].toInt();
        const QString key = difference[QStringLiteral("key")].toString();
        // A "type" difference puts the named card only into the file; the node keeps its reset
        // state for that slot.
        if (key == QLatin1String("type")) {
            file.SetCard(SlotOrder::IndexOf(slot),
                         CIOCardType().CreateByName(
                             difference[QStringLiteral("file")][QStringLiteral("value")].toString()));
            continue;
        }
        for (CCardSlot* side : {&file, &node}) {
            const QString which = side == &file ? QStringLiteral("file") : QStringLiteral("node");
            CardRef card = side->GetCard(slot);
            // A slot with no card, or a card whose type code is 0, gets a VX-A134 in software
            // setting, so the parameter can be set.
            if (!card || card->GetTypeCode() == 0) {
                card = CIOCardType().CreateByName(QStringLiteral("VX-A134"));
                card->SetRegister(0, 1);
                side->SetCard(SlotOrder::IndexOf(slot), card);
            }
            const int index = CParameterEditor::FindRow(
                *card, QString(), difference[QStringLiteral("group")].toString() + u'/' + key);
            CParameterEditor::SetValue(*card, index,
                                       QString::number(difference[which][QStringLiteral("value")].toInt()));
        }
    }
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    // The simulated node serves the node configuration, and compare reads it over the port against
    // the saved file.
    transfertest::Serve(simulated, node);
    file.Save(Path(QStringLiteral("compare.set")));
    Compare(m_blocks[1],
            RunJson({QStringLiteral("compare"), QStringLiteral("--port"), simulated.Settings().portName,
                     Path(QStringLiteral("compare.set")), QStringLiteral("--json")}));
}

void TestReadme::monitorExample() {
    // The demo node with its live values still.
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    Compare(m_blocks[2],
            RunJson({QStringLiteral("monitor"), QStringLiteral("--port"), simulated.Settings().portName,
                     QStringLiteral("--count"), QStringLiteral("1"), QStringLiteral("--json")}));
}

void TestReadme::downloadExample() {
    const QJsonObject example = m_blocks[3].toObject();
    // The cards the example names, the download stopped where the example says.
    CCardSlot node;
    node.Reset();
    QList<int> cards;
    // Every slot named in written, notWritten or partial needs a card, or the download would have
    // nothing to write there.
    for (const QString& list : {QStringLiteral("written"), QStringLiteral("notWritten")}) {
        for (const QJsonValue& slot : example[list].toArray()) {
            cards << slot.toInt();
        }
    }
    cards << example[QStringLiteral("partial")].toInt();
    for (const int slot : cards) {
        // The communication slot is skipped, so only I/O slots get a VX-A102.
        if (slot != SlotOrder::CommunicationSlot) {
            node.SetCard(SlotOrder::IndexOf(slot), CIOCardType().CreateByName(QStringLiteral("VX-A102")));
        }
    }
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    transfertest::Serve(simulated, node);
    // The node stops the download at the parameter write of the partial slot, so the result shows
    // written, not written and partial slots as the example does.
    transfertest::StopAtParameterWrite(simulated, example[QStringLiteral("partial")].toInt(), false);
    node.Save(Path(QStringLiteral("download.set")));
    Compare(example,
            RunJson({QStringLiteral("download"), QStringLiteral("--port"), simulated.Settings().portName,
                     Path(QStringLiteral("download.set")), QStringLiteral("--json")}));
}

void TestReadme::portsAndLoopTestExamples() {
    // Inline examples take the form "`ports --json`: `[...]`" in the README's JSON section.
    static const QRegularExpression inline_(QStringLiteral("`(ports|loop-test) --json`: `(.*?)`"));
    QMap<QString, QJsonValue> examples;
    for (auto it = inline_.globalMatch(m_section); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString json = match.captured(2);
        // ", ...]" ends an elided list; dropping the elision leaves JSON that parses.
        json.replace(QStringLiteral(", ...]"), QStringLiteral("]"));
        const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
        examples[match.captured(1)] =
            document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    }
    // Exactly one example of each command must be found.
    QCOMPARE(examples.size(), 2);
    // The first port is COM1; its display name depends on what the system says of the device.
    const QJsonObject first = examples[QStringLiteral("ports")].toArray().first().toObject();
    const QJsonObject real =
        RunJson({QStringLiteral("ports"), QStringLiteral("--json")}).toArray().first().toObject();
    // Only the first port is checked: its keys must be exactly those of the example, and its row
    // must match.
    QCOMPARE(real.keys(), first.keys());
    QCOMPARE(real[QStringLiteral("row")], first[QStringLiteral("row")]);
#ifdef Q_OS_LINUX
    // The device path is compared only on Linux.
    QCOMPARE(real[QStringLiteral("path")], first[QStringLiteral("path")]);
#endif
    commtest::SimulatedNode simulated;
    QVERIFY(simulated.ok);
    // loop-test on a simulated node must match the README's inline example.
    Compare(examples[QStringLiteral("loop-test")],
            RunJson({QStringLiteral("loop-test"), QStringLiteral("--port"), simulated.Settings().portName,
                     QStringLiteral("on"), QStringLiteral("--json")}));
}

QTEST_GUILESS_MAIN(TestReadme)
#include "tst_readme_threaded.moc"
