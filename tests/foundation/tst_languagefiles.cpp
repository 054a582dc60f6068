// The language files delivered beside the two programs: each loads with its header accepted, both
// languages of a program describe exactly the same keys and use the same inserts in each message,
// every message key the code looks up has a text, and every card model of the catalogues has its
// names, a text for each parameter row and at least one entry in each of its lists.
#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"
#include "foundation/CPrivateException.h"
#include "foundation/CResourceDatabase.h"
#include "foundation/CResourceManager.h"
#include "foundation/ProgramIdentity.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <pugixml.hpp>

namespace {

// Every resource and source file these tests read comes from below this folder.
const QString SourceDir = QStringLiteral(VX_SOURCE_DIR);

QString ResourceFolder(const QString& program) {
    // "VXSET" gives <source>/resources/VXSET, the folder holding that program's English.lng and
    // Japanese.lng.
    return SourceDir + QStringLiteral("/resources/") + program;
}

QString Utf8(const char* text) {
    return QString::fromUtf8(text);
}

// The keys a language file describes, each written as a path of names, e.g.
// "parameter VX-A102 / list range / text 0" or "gui 130 / text 1005". Header elements are left
// out: their texts differ between languages by design. A list item's key carries its stored value,
// which must not depend on the language.
struct LanguageKeys {
    // False when pugixml could not parse the file. In that case error holds its description and
    // the other fields stay empty.
    bool loaded = false;
    QString error;
    QSet<QString> keys;
    // One entry for each repeat of a key already in keys.
    QStringList duplicates;
    // Message texts by their name attribute. A repeated name keeps the last text, since
    // QHash::insert replaces.
    QHash<QString, QString> messages;
};

LanguageKeys ReadKeys(const QString& path) {
    // Walks at most three levels below the root: section, child and entry; anything deeper is not
    // looked at. Message sections are flattened to "message / text NAME", with their texts kept in
    // messages.
    LanguageKeys result;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(QFile::encodeName(path).constData());
    if (!parsed) {
        result.error = Utf8(parsed.description());
        return result;
    }
    result.loaded = true;
    auto add = [&result](const QString& key) {
        if (result.keys.contains(key)) {
            result.duplicates << key;
        }
        result.keys.insert(key);
    };
    auto named = [](const pugi::xml_node& node) {
        // Tag and name attribute joined by a space, e.g. "list range". An element without a name
        // attribute gives the tag and a trailing space.
        return Utf8(node.name()) + u' ' + Utf8(node.attribute("name").value());
    };
    for (const pugi::xml_node& section : document.document_element().children()) {
        const QString tag = Utf8(section.name());
        // Header sections are skipped because their texts differ between languages by design.
        if (tag == QLatin1String("application") || tag == QLatin1String("filetype") ||
            tag == QLatin1String("language")) {
            continue;
        }
        if (tag == QLatin1String("message")) {
            for (const pugi::xml_node& text : section.children()) {
                const QString key = named(text);
                add(QStringLiteral("message / ") + key);
                result.messages.insert(Utf8(text.attribute("name").value()), Utf8(text.child_value()));
            }
            continue;
        }
        const QString sectionKey = named(section);
        add(sectionKey);
        for (const pugi::xml_node& child : section.children()) {
            const QString childKey = sectionKey + QStringLiteral(" / ") + named(child);
            add(childKey);
            for (const pugi::xml_node& entry : child.children()) {
                QString entryKey = childKey + QStringLiteral(" / ") + named(entry);
                // Only item entries get their stored value appended. Two items with the same name
                // but different values become different keys, and a value changed in one language
                // only shows as a key found in one file.
                if (QLatin1String(entry.name()) == QLatin1String("item")) {
                    entryKey += QStringLiteral(" = ") + Utf8(entry.child_value("value"));
                }
                add(entryKey);
            }
        }
    }
    return result;
}

// The positional inserts of a message: insert number and its kind ("" when written without a
// conversion, "text" for s, "integer" for d, i, u, x, X, o, c). "%%" is a literal percent sign.
QMap<int, QString> Inserts(const QString& text) {
    // Scans for "%" followed by one or two digits, optionally followed by "!...!" holding a
    // conversion letter. "%1!s! of %2!d!" gives {1: text, 2: integer}, and a bare "%3" gives {3:
    // ""}.
    QMap<int, QString> inserts;
    // Stops one short of the end, since a "%" in the last place has nothing after it.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'%') {
            continue;
        }
        if (!text.at(i + 1).isDigit()) {
            ++i; // "%%", "%n" and the like
            continue;
        }
        qsizetype j = i + 1;
        int number = 0;
        // The bound j < i + 3 reads at most two digits, so "%123" is insert 12 followed by a
        // literal 3.
        while (j < text.size() && j < i + 3 && text.at(j).isDigit()) {
            number = number * 10 + text.at(j).digitValue();
            ++j;
        }
        QString kind;
        if (j < text.size() && text.at(j) == u'!') {
            const qsizetype close = text.indexOf(u'!', j + 1);
            // At least one character must stand between the two "!". The last of them is taken as
            // the conversion letter, and any letter other than s or S counts as integer.
            if (close > j + 1) {
                const QChar conversion = text.at(close - 1);
                kind = (conversion == u's' || conversion == u'S') ? QStringLiteral("text")
                                                                  : QStringLiteral("integer");
                j = close + 1;
            }
        }
        // Number 0 is dropped. A later use of the same insert replaces only an entry without a
        // kind, so "%1 … %1!s!" gives {1: text}.
        if (number > 0 && (!inserts.contains(number) || inserts.value(number).isEmpty())) {
            inserts.insert(number, kind);
        }
        // The loop's ++i then resumes at j, the first character after the insert.
        i = j - 1;
    }
    return inserts;
}

// Source files of the project, without tests, benchmarks, build trees and resources.
QStringList SourceFiles(const QString& folder) {
    QStringList files;
    const QDir dir(folder);
    // A folder holding CMakeCache.txt is a build tree and is skipped at any depth.
    if (dir.exists(QStringLiteral("CMakeCache.txt"))) {
        return files;
    }
    for (const QFileInfo& entry :
         dir.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        if (entry.isDir()) {
            // The skip list is matched against the path relative to the source root. Only
            // top-level folders of those names, and top-level folders starting with "build", are
            // left out.
            const QString relative = QDir(SourceDir).relativeFilePath(entry.filePath());
            static const QStringList skipped{QStringLiteral("tests"),     QStringLiteral("bench"),
                                             QStringLiteral("resources"), QStringLiteral("scripts"),
                                             QStringLiteral("cmake"),     QStringLiteral(".git")};
            if (!skipped.contains(relative) && !relative.startsWith(QLatin1String("build"))) {
                files << SourceFiles(entry.filePath());
            }
        } else if (entry.suffix() == QLatin1String("cpp") || entry.suffix() == QLatin1String("h")) {
            files << entry.filePath();
        }
    }
    return files;
}

// Literal keys handed to a message lookup or to a function that raises a message, with the
// places where they occur ("file:line").
QMap<QString, QStringList> MessageKeysInSources(bool launcher) {
    // Group 1 captures the first string literal passed to GetMessageText, FormatMessageText or any
    // function starting with Raise or Throw. The literal may be wrapped in one of the listed Qt
    // constructors and carry a u prefix. Literals containing a backslash or quote, keys built at
    // run time and keys passed in variables are not found.
    static const QRegularExpression call(
        QStringLiteral("\\b(?:GetMessageText|FormatMessageText|Raise\\w*|Throw\\w*)\\(\\s*"
                       "(?:QStringLiteral\\(|QLatin1String\\(|QLatin1StringView\\(|QString::fromLatin1\\(|"
                       "QString::fromUtf8\\()?\\s*u?\"([^\"\\\\]+)\""));
    QMap<QString, QStringList> keys;
    for (const QString& path : SourceFiles(SourceDir)) {
        const QString relative = QDir(SourceDir).relativeFilePath(path);
        // Sources under launcher/ belong to the launcher and all others to the configuration tool;
        // comparing with the flag keeps one side.
        if (relative.startsWith(QLatin1String("launcher/")) != launcher) {
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString content = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : call.globalMatch(content)) {
            // The line number is one more than the count of newlines before the match.
            const int line = static_cast<int>(content.left(match.capturedStart()).count(u'\n')) + 1;
            keys[match.captured(1)] << QStringLiteral("%1:%2").arg(relative).arg(line);
        }
    }
    return keys;
}

// Unit and prefix keys named in the card model ("unitv", "subunitkilo", ...).
QMap<QString, QStringList> UnitKeysInSources() {
    // Matches quoted lower-case words starting with "unit" or "subunit", e.g. "unitv" or
    // "subunitkilo".
    static const QRegularExpression literal(QStringLiteral("\"((?:sub)?unit[a-z]+)\""));
    QMap<QString, QStringList> keys;
    for (const QString& path : SourceFiles(SourceDir + QStringLiteral("/cardmodel"))) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        const QString content = QString::fromUtf8(file.readAll());
        for (const QRegularExpressionMatch& match : literal.globalMatch(content)) {
            keys[match.captured(1)] << QDir(SourceDir).relativeFilePath(path);
        }
    }
    return keys;
}

// The entries of a language file section (or of a fragment's section) with their texts, for
// comparing a fragment with the section merged from it.
QSet<QString> SectionEntries(const pugi::xml_node& section) {
    // Unlike ReadKeys, each entry carries its text as well: plain children as "tag name = text",
    // list items as "… / item name = value : text", and other list children with their own text.
    // Equal sets therefore mean equal names and texts in any order.
    QSet<QString> entries;
    for (const pugi::xml_node& child : section.children()) {
        const QString key = Utf8(child.name()) + u' ' + Utf8(child.attribute("name").value());
        if (QLatin1String(child.name()) != QLatin1String("list")) {
            entries.insert(key + QStringLiteral(" = ") + Utf8(child.child_value()));
            continue;
        }
        entries.insert(key);
        for (const pugi::xml_node& entry : child.children()) {
            QString text = key + QStringLiteral(" / ") + Utf8(entry.name()) + u' ' +
                           Utf8(entry.attribute("name").value());
            if (QLatin1String(entry.name()) == QLatin1String("item")) {
                text += QStringLiteral(" = ") + Utf8(entry.child_value("value")) + QStringLiteral(" : ") +
                        Utf8(entry.child_value("text"));
            } else {
                text += QStringLiteral(" = ") + Utf8(entry.child_value());
            }
            entries.insert(text);
        }
    }
    return entries;
}

// The Japanese glossary beside the language files: preferred terms and the variants to avoid.
struct GlossaryEntry {
    QString preferred;
    QStringList avoid;
};

QList<GlossaryEntry> ReadGlossary() {
    // Each line holds the preferred term, a tab, then the variants separated by " | ". Comment
    // lines and lines with fewer than two columns are skipped. A missing file gives an empty list,
    // which the tests reject.
    QList<GlossaryEntry> entries;
    QFile file(SourceDir + QStringLiteral("/resources/glossary.ja.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return entries;
    }
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        const QStringList columns = line.split(u'\t');
        if (line.startsWith(u'#') || columns.size() < 2) {
            continue;
        }
        entries.append({columns.at(0), columns.at(1).split(QStringLiteral(" | "), Qt::SkipEmptyParts)});
    }
    return entries;
}

bool IsJapanese(QChar c) {
    const char16_t u = c.unicode();
    // Hiragana and katakana (U+3040–U+30FF), the main CJK ideograph block (U+4E00–U+9FFF) and the
    // iteration mark U+3005.
    return (u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) || u == 0x3005;
}

// What a Japanese text does against the glossary and the rules of writing; empty when nothing.
QStringList GlossaryFaults(const QString& text, const QList<GlossaryEntry>& glossary) {
    QStringList faults;
    // A text without a single Japanese character is not checked, so English texts and bare inserts
    // pass.
    if (std::none_of(text.begin(), text.end(), IsJapanese)) {
        return faults;
    }
    for (const GlossaryEntry& entry : glossary) {
        for (const QString& variant : entry.avoid) {
            // A variant counts only where it is not part of the preferred term ("ユーザ" in "ユーザー").
            for (qsizetype at = text.indexOf(variant); at >= 0; at = text.indexOf(variant, at + 1)) {
                const qsizetype within = entry.preferred.indexOf(variant);
                // within is the variant's offset inside the preferred term, and the text is
                // compared from that offset before the occurrence. "ユーザ" starts at 0 in "ユーザー", so
                // "ユーザーを追加" holds the whole preferred term there and is not a fault.
                if (within < 0 || text.mid(at - within, entry.preferred.size()) != entry.preferred) {
                    faults << QStringLiteral("\"%1\" instead of \"%2\"").arg(variant, entry.preferred);
                    break;
                }
            }
        }
    }
    // A mnemonic "(&X)" is half-width by convention; elsewhere half-width brackets, colons and
    // question marks do not stand beside Japanese text.
    QString plain = text;
    plain.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    // So are the patterns of a file type in a file dialog's filter, "(*.set)", which the dialog reads.
    plain.remove(QRegularExpression(QStringLiteral("\\(\\*[^)]*\\)")));
    for (qsizetype i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        // Looks left (step -1) or right (step +1) past spaces to the first other character. A "%"
        // counts as Japanese too, so "スロット (%1!s!)" is a fault.
        auto japaneseNear = [&plain, i](int step) {
            for (qsizetype j = i + step; j >= 0 && j < plain.size(); j += step) {
                if (plain.at(j) != u' ') {
                    return IsJapanese(plain.at(j)) || plain.at(j) == u'%';
                }
            }
            return false;
        };
        // Any half-width "?" or ":" left after the removals is a fault, whatever stands beside it.
        if (c == u'?' || c == u':') {
            faults << QStringLiteral("half-width \"%1\"").arg(c);
        } else if ((c == u'(' || c == u')') && (japaneseNear(-1) || japaneseNear(1))) {
            faults << QStringLiteral("half-width \"%1\"").arg(c);
        } else if (c == u' ' && i > 0 && i + 1 < plain.size() && IsJapanese(plain.at(i - 1)) &&
                   plain.at(i + 1).unicode() >= 0x3040 && plain.at(i + 1).unicode() <= 0x309F) {
            faults << QStringLiteral("space before \"%1\"").arg(plain.mid(i + 1, 2));
        }
    }
    return faults;
}

} // namespace

// Loads copies of the delivered files in m_dir through the resource database, and reads the
// originals in the source tree directly with pugixml for the key, insert and glossary checks.
class TestLanguageFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void headerAccepted_data();
    void headerAccepted();
    void sameKeysInBothLanguages_data();
    void sameKeysInBothLanguages();
    void messageInsertsAgree_data();
    void messageInsertsAgree();
    void messageKeysOfTheCodeExist_data();
    void messageKeysOfTheCodeExist();
    void unitTextsExist_data();
    void unitTextsExist();
    void cardTexts_data();
    void cardTexts();
    void fragmentsAreMerged();
    void glossaryRules_data();
    void glossaryRules();
    void japaneseFollowsTheGlossary_data();
    void japaneseFollowsTheGlossary();

private:
    // Loads a delivered language file into the program's shared language database.
    bool LoadLanguage(const QString& program, const QString& language);

    QTemporaryDir m_dir;
    // The program and language last loaded, e.g. "VXSET/Japanese". It is empty when nothing is
    // loaded or the last load failed, so a failed file is tried again on the next request.
    QString m_loaded;
};

void TestLanguageFiles::initTestCase() {
    QVERIFY(m_dir.isValid());
    for (const QString& program : {QStringLiteral("VXSET"), QStringLiteral("TOOLDECK")}) {
        QVERIFY(QDir(m_dir.path()).mkpath(program));
        for (const QString& language : {QStringLiteral("English"), QStringLiteral("Japanese")}) {
            const QString name = language + QStringLiteral(".lng");
            QVERIFY2(
                QFile::copy(ResourceFolder(program) + u'/' + name, m_dir.filePath(program + u'/' + name)),
                qPrintable(program + u'/' + name));
        }
    }
}

void TestLanguageFiles::cleanupTestCase() {
    // Restores the configuration tool's identity and empties the database, whose texts came from
    // copies in m_dir that are removed with it.
    ProgramIdentity::Set(ProgramIdentity::ConfigurationTool());
    CResourceManager::GetResourceDatabase().CreateEmpty();
}

bool TestLanguageFiles::LoadLanguage(const QString& program, const QString& language) {
    const QString id = program + u'/' + language;
    // The load is skipped when the same pair is already loaded, since many data rows ask for it in
    // turn.
    if (m_loaded == id) {
        return true;
    }
    // TOOLDECK files load under the launcher's identity and all others under the configuration
    // tool's. moduleDirectory then points at that program's copied folder.
    ProgramIdentity identity = program == QLatin1String("TOOLDECK") ? ProgramIdentity::Launcher()
                                                                    : ProgramIdentity::ConfigurationTool();
    identity.moduleDirectory = m_dir.filePath(program);
    ProgramIdentity::Set(identity);
    CResourceDatabase& database = CResourceManager::GetResourceDatabase();
    database.CreateEmpty();
    // Cleared before the load, so a load that throws leaves no pair marked as loaded.
    m_loaded.clear();
    try {
        database.Load(language + QStringLiteral(".lng"));
    } catch (const CPrivateException& error) {
        qWarning("%s", qPrintable(error.message()));
        return false;
    }
    m_loaded = id;
    return true;
}

void TestLanguageFiles::headerAccepted_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("name");
    for (const char* program : {"VXSET", "TOOLDECK"}) {
        QTest::addRow("%s English", program) << Utf8(program) << "English"
                                             << "English";
        // The Japanese header names its language in Japanese, and GetLanguage must return that
        // name as written.
        QTest::addRow("%s Japanese", program) << Utf8(program) << "Japanese" << Utf8("日本語");
    }
}

void TestLanguageFiles::headerAccepted() {
    QFETCH(QString, program);
    QFETCH(QString, language);
    QFETCH(QString, name);
    QVERIFY(LoadLanguage(program, language));
    QCOMPARE(CResourceManager::GetResourceDatabase().GetLanguage(), name);
}

void TestLanguageFiles::sameKeysInBothLanguages_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("VXSET") << "VXSET";
    QTest::newRow("TOOLDECK") << "TOOLDECK";
}

void TestLanguageFiles::sameKeysInBothLanguages() {
    QFETCH(QString, program);
    const LanguageKeys english = ReadKeys(ResourceFolder(program) + QStringLiteral("/English.lng"));
    const LanguageKeys japanese = ReadKeys(ResourceFolder(program) + QStringLiteral("/Japanese.lng"));
    QVERIFY2(english.loaded, qPrintable(english.error));
    QVERIFY2(japanese.loaded, qPrintable(japanese.error));
    // A key written twice is a fault: only the first text would ever be found.
    QVERIFY2(english.duplicates.isEmpty(), qPrintable(english.duplicates.join(u'\n')));
    QVERIFY2(japanese.duplicates.isEmpty(), qPrintable(japanese.duplicates.join(u'\n')));

    // Set differences both ways, sorted so the failure output is stable.
    QStringList onlyEnglish = (english.keys - japanese.keys).values();
    QStringList onlyJapanese = (japanese.keys - english.keys).values();
    onlyEnglish.sort();
    onlyJapanese.sort();
    QVERIFY2(onlyEnglish.isEmpty(),
             qPrintable(QStringLiteral("only in English:\n") + onlyEnglish.join(u'\n')));
    QVERIFY2(onlyJapanese.isEmpty(),
             qPrintable(QStringLiteral("only in Japanese:\n") + onlyJapanese.join(u'\n')));
}

void TestLanguageFiles::messageInsertsAgree_data() {
    sameKeysInBothLanguages_data();
}

void TestLanguageFiles::messageInsertsAgree() {
    QFETCH(QString, program);
    const LanguageKeys english = ReadKeys(ResourceFolder(program) + QStringLiteral("/English.lng"));
    const LanguageKeys japanese = ReadKeys(ResourceFolder(program) + QStringLiteral("/Japanese.lng"));
    QVERIFY(english.loaded && japanese.loaded);
    QStringList differing;
    for (auto it = english.messages.cbegin(); it != english.messages.cend(); ++it) {
        if (!japanese.messages.contains(it.key())) {
            continue; // reported by sameKeysInBothLanguages
        }
        const QMap<int, QString> inEnglish = Inserts(it.value());
        const QMap<int, QString> inJapanese = Inserts(japanese.messages.value(it.key()));
        // Both texts must use the same insert numbers. A kind must agree only where both sides
        // write one: English "%1!s!" and Japanese "%1" agree, but "%1!s!" and "%1!d!" do not.
        bool same = inEnglish.keys() == inJapanese.keys();
        for (auto insert = inEnglish.cbegin(); same && insert != inEnglish.cend(); ++insert) {
            const QString other = inJapanese.value(insert.key());
            same = insert.value().isEmpty() || other.isEmpty() || insert.value() == other;
        }
        if (!same) {
            differing << it.key();
        }
    }
    differing.sort();
    QVERIFY2(differing.isEmpty(), qPrintable(differing.join(u'\n')));
}

void TestLanguageFiles::messageKeysOfTheCodeExist_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("launcher");
    QTest::addColumn<QString>("knownKey");
    // The launcher's sources look up the launcher's files; all other sources the configuration
    // tool's. The known key shows that the scan finds the lookups at all.
    QTest::newRow("VXSET") << "VXSET" << false << "rangeerr";
    QTest::newRow("TOOLDECK") << "TOOLDECK" << true << "AppClose";
}

void TestLanguageFiles::messageKeysOfTheCodeExist() {
    QFETCH(QString, program);
    QFETCH(bool, launcher);
    QFETCH(QString, knownKey);
    const QMap<QString, QStringList> keys = MessageKeysInSources(launcher);
    // If the known key is not found, the scan missed the lookups, and an empty result would let
    // the checks below pass with nothing checked.
    QVERIFY2(keys.contains(knownKey), qPrintable(knownKey));
    for (const QString& language : {QStringLiteral("English"), QStringLiteral("Japanese")}) {
        QVERIFY(LoadLanguage(program, language));
        QStringList missing;
        for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
            // A key fails when GetMessageText returns an empty text for it. The report lists every
            // place where the code uses that key.
            if (CResourceManager::GetResourceDatabase().GetMessageText(it.key()).isEmpty()) {
                missing << it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + u')';
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(language + QStringLiteral(":\n") + missing.join(u'\n')));
    }
}

void TestLanguageFiles::unitTextsExist_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << "English";
    QTest::newRow("Japanese") << "Japanese";
}

void TestLanguageFiles::unitTextsExist() {
    QFETCH(QString, language);
    // A unit without a symbol and the step without an SI prefix have empty texts on purpose; they
    // must still be written, so that the two languages keep the same keys.
    static const QSet<QString> emptyOnPurpose{QStringLiteral("unitconv"), QStringLiteral("subunitnone")};
    const QMap<QString, QStringList> keys = UnitKeysInSources();
    QVERIFY(keys.contains(QStringLiteral("unitv")));
    const LanguageKeys file =
        ReadKeys(ResourceFolder(QStringLiteral("VXSET")) + u'/' + language + QStringLiteral(".lng"));
    QVERIFY2(file.loaded, qPrintable(file.error));
    QStringList missing;
    for (auto it = keys.cbegin(); it != keys.cend(); ++it) {
        const bool written = file.messages.contains(it.key());
        // A key fails when it is absent, or when it is written empty and is not one of the two
        // allowed empty texts.
        if (!written || (file.messages.value(it.key()).isEmpty() && !emptyOnPurpose.contains(it.key()))) {
            missing << it.key() + QStringLiteral(" (") + it.value().join(QStringLiteral(", ")) + u')';
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u'\n')));
}

void TestLanguageFiles::cardTexts_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("communication");
    QTest::addColumn<QString>("model");
    for (const char* language : {"English", "Japanese"}) {
        // One row per language and model, named like "English <model>".
        for (const CatalogueEntry& entry : CIOCardType::Entries()) {
            QTest::addRow("%s %s", language, entry.model) << Utf8(language) << false << Utf8(entry.model);
        }
        for (const CatalogueEntry& entry : CCOMCardType::Entries()) {
            if (entry.typeCode >= 0) { // the unknown card is the same in both catalogues
                QTest::addRow("%s %s", language, entry.model) << Utf8(language) << true << Utf8(entry.model);
            }
        }
    }
}

void TestLanguageFiles::cardTexts() {
    QFETCH(QString, language);
    QFETCH(bool, communication);
    QFETCH(QString, model);
    QVERIFY(LoadLanguage(QStringLiteral("VXSET"), language));
    // The row's catalogue builds a card of that model, taking its texts from the VXSET language
    // loaded above.
    const CardRef card =
        communication ? CCOMCardType().CreateByName(model) : CIOCardType().CreateByName(model);
    QVERIFY(card);
    QCOMPARE(card->GetModelName(), model);
    QVERIFY(!card->GetCardName().GetLongName().isEmpty());
    // An empty slot shows no card name in the slot list; every real card has one.
    QCOMPARE(card->GetCardName().GetShortName().isEmpty(), model == QLatin1String("null"));

    QStringList faults;
    for (int index = 0; index < card->GetDescriptorCount(); ++index) {
        const ParameterDescriptor& row = card->GetDescriptor(index);
        const QString key = Utf8(row.key);
        if (card->GetParameterName(index).isEmpty()) {
            faults << QStringLiteral("no text for \"%1\"").arg(key);
        }
        MenuNode menu;
        // Only list rows for which GetPopupMenu returns false go on to the list checks.
        if (row.type != ParameterType::List || card->GetPopupMenu(index, menu)) {
            continue;
        }
        // A fresh card shows its default as a list text, not as a question mark and a number.
        if (card->FormatValue(index, card->GetValue(index)).isEmpty()) {
            faults << QStringLiteral("list \"%1\" of \"%2\" has no text for the default %3")
                          .arg(Utf8(row.listKey), key)
                          .arg(card->GetValue(index));
        }
        // The entries the drop-down offers, as the grid collects them: until the first entry
        // without a text. Each must be a value the row accepts.
        int entries = 0;
        // The walk ends at the first value without a text. The bound of 1000 ends it even if the
        // texts never run out.
        for (int item = 0; item < 1000; ++item) {
            const int value = card->GetListValue(index, item);
            if (card->FormatValue(index, value).isEmpty()) {
                break;
            }
            ++entries;
            // Each offered value must lie within the row's minimum and maximum, bounds included.
            if (value < row.minimum || value > row.maximum) {
                faults << QStringLiteral("list \"%1\" of \"%2\" offers %3 outside %4..%5")
                              .arg(Utf8(row.listKey), key)
                              .arg(value)
                              .arg(row.minimum)
                              .arg(row.maximum);
            }
        }
        if (entries == 0) {
            faults << QStringLiteral("list \"%1\" of \"%2\" has no entries").arg(Utf8(row.listKey), key);
        }
    }

    // Fixed monitor labels and lamp texts must be written (a lamp that is off may have an empty text).
    const LanguageKeys file =
        ReadKeys(ResourceFolder(QStringLiteral("VXSET")) + u'/' + language + QStringLiteral(".lng"));
    // A fixed text counts as written when ReadKeys found "parameter MODEL / text KEY" in the file.
    auto written = [&](const char* key) {
        return file.keys.contains(QStringLiteral("parameter %1 / text %2").arg(model, Utf8(key)));
    };
    for (const MonitorRowDescriptor& row : card->GetMonitorTable()) {
        if (row.labelKey != nullptr && !written(row.labelKey)) {
            faults << QStringLiteral("no monitor label \"%1\"").arg(Utf8(row.labelKey));
        }
        if (row.kind != MonitorRowKind::Lamps) {
            continue;
        }
        // Each row has three lamps. A lamp's keys are checked only when it has a non-zero value
        // address, and only keys that are set.
        for (int lamp = 0; lamp < 3; ++lamp) {
            for (const char* key : row.lampKeys[lamp]) {
                if (row.valueAddresses[lamp] != 0 && key != nullptr && !written(key)) {
                    faults << QStringLiteral("no lamp text \"%1\"").arg(Utf8(key));
                }
            }
        }
    }
    // The same label or lamp key can appear in several rows, so each fault is reported once.
    faults.removeDuplicates();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestLanguageFiles::fragmentsAreMerged() {
    // Text fragments written beside the language files must have been merged into them
    // (scripts/merge-language-fragments), else the programs would show older texts.
    const QDir fragments(ResourceFolder(QStringLiteral("VXSET")) + QStringLiteral("/fragments"));
    const QStringList names = fragments.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) {
        QSKIP("no text fragments");
    }
    QStringList stale;
    for (const QString& name : names) {
        pugi::xml_document fragment;
        QVERIFY2(fragment.load_file(QFile::encodeName(fragments.filePath(name)).constData()),
                 qPrintable(name));
        // The language is the second dot-separated part of the fragment's name: "x.Japanese.xml"
        // is compared with Japanese.lng.
        const QString language = name.section(u'.', 1, 1);
        pugi::xml_document file;
        QVERIFY2(file.load_file(QFile::encodeName(ResourceFolder(QStringLiteral("VXSET")) + u'/' + language +
                                                  QStringLiteral(".lng"))
                                    .constData()),
                 qPrintable(language));
        const pugi::xml_node root = file.document_element();
        for (const pugi::xml_node& section : fragment.document_element().children()) {
            // Messages are compared one text at a time, so a fragment may carry only some of the
            // messages. Any other section must match its merged section entry for entry.
            if (QLatin1String(section.name()) == QLatin1String("message")) {
                for (const pugi::xml_node& text : section.children()) {
                    const pugi::xml_node merged = root.child("message").find_child_by_attribute(
                        "text", "name", text.attribute("name").value());
                    // A message is stale when it is missing from the merged file or its text
                    // differs.
                    if (!merged || Utf8(merged.child_value()) != Utf8(text.child_value())) {
                        stale << name + QStringLiteral(": message ") + Utf8(text.attribute("name").value());
                    }
                }
                continue;
            }
            const pugi::xml_node merged =
                root.find_child_by_attribute(section.name(), "name", section.attribute("name").value());
            if (!merged || SectionEntries(merged) != SectionEntries(section)) {
                stale << name + u':' + u' ' + Utf8(section.name()) + u' ' +
                             Utf8(section.attribute("name").value());
            }
        }
    }
    QVERIFY2(stale.isEmpty(), qPrintable(stale.join(u'\n')));
}

void TestLanguageFiles::glossaryRules_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("faulty");
    // Each row states whether GlossaryFaults reports anything for the text, covering each rule and
    // its exceptions against the delivered glossary.
    QTest::newRow("sentence") << Utf8("モニタを閉じますか？") << false;
    QTest::newRow("half-width question mark") << Utf8("モニタを閉じますか?") << true;
    QTest::newRow("half-width colon") << Utf8("ファイル名 : なし") << true;
    QTest::newRow("half-width brackets") << Utf8("y (はい) または n") << true;
    QTest::newRow("bracketed insert") << Utf8("スロット (%1!s!)") << true;
    QTest::newRow("mnemonic") << Utf8("アップロード(&U)") << false;
    QTest::newRow("file filter") << Utf8("設定ファイル (*.set)|*.set") << false;
    // The brackets stand beside "√", a Latin letter and a superscript, none of them Japanese, so
    // they pass.
    QTest::newRow("formula") << Utf8("ベクトル和 √(P² + Q²)") << false;
    QTest::newRow("space before a particle") << Utf8("入力レンジ は設定できません。") << true;
    // Neither space lies between a Japanese character and a hiragana: the first is followed by a
    // digit and the second follows one, so the text passes.
    QTest::newRow("space after a number") << Utf8("ノードから 1 秒以内に応答がありません。") << false;
    QTest::newRow("variant") << Utf8("カードのディップスイッチ") << true;
    QTest::newRow("variant inside the preferred term") << Utf8("ユーザーを追加") << false;
    QTest::newRow("short variant") << Utf8("ユーザを追加") << true;
    QTest::newRow("English text") << Utf8("Close the monitor anyway?") << false;
}

void TestLanguageFiles::glossaryRules() {
    QFETCH(QString, text);
    QFETCH(bool, faulty);
    const QList<GlossaryEntry> glossary = ReadGlossary();
    // The glossary must have been read, or the variant rows would pass or fail for the wrong
    // reason.
    QVERIFY(!glossary.isEmpty());
    QCOMPARE(!GlossaryFaults(text, glossary).isEmpty(), faulty);
}

void TestLanguageFiles::japaneseFollowsTheGlossary_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("VXSET") << "VXSET";
    QTest::newRow("TOOLDECK") << "TOOLDECK";
}

// Every Japanese text of a program (the command line's included) uses the glossary's terms and
// the rules of writing.
void TestLanguageFiles::japaneseFollowsTheGlossary() {
    QFETCH(QString, program);
    const QList<GlossaryEntry> glossary = ReadGlossary();
    QVERIFY(!glossary.isEmpty());
    pugi::xml_document file;
    QVERIFY(file.load_file(
        QFile::encodeName(ResourceFolder(program) + QStringLiteral("/Japanese.lng")).constData()));
    QStringList faults;
    // Every text element at any depth is checked, whatever section it stands in.
    for (const pugi::xpath_node& node : file.select_nodes("//text")) {
        const QString text = Utf8(node.node().child_value());
        for (const QString& fault : GlossaryFaults(text, glossary)) {
            // Each fault names the text's name attribute, the text itself and the rule it breaks.
            faults << QStringLiteral("%1 \"%2\": %3")
                          .arg(Utf8(node.node().attribute("name").value()), text, fault);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestLanguageFiles)
#include "tst_languagefiles.moc"
