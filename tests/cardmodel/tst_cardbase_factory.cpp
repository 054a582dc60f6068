// The two card catalogues: creation by type code and by model string, and the model texts.
#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"
#include "cardmodel/TestCardLanguage.h"
#include "cardmodel/cards/CCardB401.h"
#include "cardmodel/cards/CCardB431.h"
#include "cardmodel/cards/CCardL10.h"
#include "cardmodel/cards/CCardL31.h"
#include "cardmodel/cards/CCardNULL.h"
#include "cardmodel/cards/CCardUnknown.h"

#include <QSet>
#include <QTest>
#include <algorithm>
#include <typeinfo>

// Lets a type_info pointer be stored in a QTest data column.
Q_DECLARE_METATYPE(const std::type_info*)

class TestCardBaseFactory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(m_language.Load(QStringLiteral("TestCardBase.lng"))); }
    void ioByCode_data();
    void ioByCode();
    void ioByName_data();
    void ioByName();
    void comByCode_data();
    void comByCode();
    void comByName_data();
    void comByName();
    void modelTexts();
    void catalogueRows();
    void catalogueAgreesWithEveryClass_data();
    void catalogueAgreesWithEveryClass();
    void menuRowsFollowTheCatalogue();

private:
    static void Check(const CardRef& card, const std::type_info* type, int code, const QString& model);
    TestCardLanguage m_language;
};

// Checks the dynamic class of the created card by comparing typeid name strings, then the code and
// model string it reports through both accessors.
void TestCardBaseFactory::Check(const CardRef& card, const std::type_info* type, int code,
                                const QString& model) {
    QVERIFY(card != nullptr);
    // typeid on *card yields the most derived class, so an object of a base class with the right
    // code still fails.
    QCOMPARE(QByteArray(typeid(*card).name()), QByteArray(type->name()));
    QCOMPARE(card->GetTypeCode(), code);
    QCOMPARE(card->GetModelName(), model);
    QCOMPARE(card->GetCardName().GetModel(), model);
}

namespace {
// Columns shared by all four data tables; each table adds its own "input" column before calling
// this.
void Columns() {
    QTest::addColumn<const std::type_info*>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("model");
}
} // namespace

void TestCardBaseFactory::ioByCode_data() {
    QTest::addColumn<int>("input");
    Columns();
    // Code 0 in the I/O catalogue gives the empty-slot card, a real object, not a null reference.
    QTest::newRow("empty slot") << 0 << &typeid(CCardNULL) << 0 << "null";
    QTest::newRow("listed code") << 5 << &typeid(CCardB401) << 5 << "VX-B401";
    // The model string need not share the usual prefix: code 29 yields VXQ-B431.
    QTest::newRow("model string with another prefix") << 29 << &typeid(CCardB431) << 29 << "VXQ-B431";
    // Any code not in the I/O catalogue gives the unknown card, which reports -1 whatever code was
    // asked for.
    QTest::newRow("unknown code") << 99 << &typeid(CCardUnknown) << -1 << "unknown";
    QTest::newRow("the fallback row's code") << -1 << &typeid(CCardUnknown) << -1 << "unknown";
    // Code 15 belongs to the communication catalogue (it is in that menu), so the I/O catalogue
    // treats it as unknown.
    QTest::newRow("communication card code") << 15 << &typeid(CCardUnknown) << -1 << "unknown";
}

void TestCardBaseFactory::ioByCode() {
    QFETCH(int, input);
    QFETCH(const std::type_info*, type);
    QFETCH(int, code);
    QFETCH(QString, model);
    Check(CIOCardType().CreateByCode(input), type, code, model);
}

void TestCardBaseFactory::ioByName_data() {
    QTest::addColumn<QString>("input");
    Columns();
    QTest::newRow("listed model") << "VX-B401" << &typeid(CCardB401) << 5 << "VX-B401";
    QTest::newRow("empty slot") << "null" << &typeid(CCardNULL) << 0 << "null";
    // Names must match exactly: case and trailing blanks are not forgiven, and the other
    // catalogue's models are unknown here.
    QTest::newRow("lower case is not the model") << "vx-b401" << &typeid(CCardUnknown) << -1 << "unknown";
    QTest::newRow("wrong prefix") << "VX-B431" << &typeid(CCardUnknown) << -1 << "unknown";
    QTest::newRow("trailing blank") << "VX-B401 " << &typeid(CCardUnknown) << -1 << "unknown";
    QTest::newRow("unknown") << "unknown" << &typeid(CCardUnknown) << -1 << "unknown";
    QTest::newRow("empty text") << "" << &typeid(CCardUnknown) << -1 << "unknown";
    QTest::newRow("communication card") << "VX-L10" << &typeid(CCardUnknown) << -1 << "unknown";
}

void TestCardBaseFactory::ioByName() {
    QFETCH(QString, input);
    QFETCH(const std::type_info*, type);
    QFETCH(int, code);
    QFETCH(QString, model);
    Check(CIOCardType().CreateByName(input), type, code, model);
}

void TestCardBaseFactory::comByCode_data() {
    QTest::addColumn<int>("input");
    Columns();
    // In the communication catalogue code 0 is a real card, not an empty slot.
    QTest::newRow("code 0 is a card here") << 0 << &typeid(CCardL10) << 0 << "VX-L10";
    QTest::newRow("listed code") << 9 << &typeid(CCardL31) << 9 << "VX-L31";
    QTest::newRow("unknown code") << 5 << &typeid(CCardUnknown) << -1 << "unknown";
    QTest::newRow("the fallback row's code") << -1 << &typeid(CCardUnknown) << -1 << "unknown";
}

void TestCardBaseFactory::comByCode() {
    QFETCH(int, input);
    QFETCH(const std::type_info*, type);
    QFETCH(int, code);
    QFETCH(QString, model);
    Check(CCOMCardType().CreateByCode(input), type, code, model);
}

void TestCardBaseFactory::comByName_data() {
    QTest::addColumn<QString>("input");
    Columns();
    QTest::newRow("listed model") << "VX-L10" << &typeid(CCardL10) << 0 << "VX-L10";
    // By name, the communication catalogue gives the unknown card only for "unknown" itself; any
    // other unmatched text, empty included, yields VX-L31 with code 9.
    QTest::newRow("I/O model falls back to VX-L31") << "VX-B401" << &typeid(CCardL31) << 9 << "VX-L31";
    QTest::newRow("lower case falls back to VX-L31") << "vx-l10" << &typeid(CCardL31) << 9 << "VX-L31";
    QTest::newRow("empty name falls back to VX-L31") << "" << &typeid(CCardL31) << 9 << "VX-L31";
    QTest::newRow("unknown") << "unknown" << &typeid(CCardUnknown) << -1 << "unknown";
}

void TestCardBaseFactory::comByName() {
    QFETCH(QString, input);
    QFETCH(const std::type_info*, type);
    QFETCH(int, code);
    QFETCH(QString, model);
    Check(CCOMCardType().CreateByName(input), type, code, model);
}

void TestCardBaseFactory::modelTexts() {
    // The model text joins the model string and a description; code 0 and unknown codes have plain
    // texts instead.
    QCOMPARE(CIOCardType().GetModelText(5), QStringLiteral("VX-B401 - 4-point input"));
    QCOMPARE(CIOCardType().GetModelText(0), QStringLiteral("Empty slot"));
    QCOMPARE(CIOCardType().GetModelText(99), QStringLiteral("Unknown card"));
    QCOMPARE(CCOMCardType().GetModelText(0), QStringLiteral("VX-L10 - Serial link"));
    QCOMPARE(CCOMCardType().GetModelText(99), QStringLiteral("Unknown card"));
}

void TestCardBaseFactory::catalogueRows() {
    // Every model string of a catalogue leads back to its own code, and each call gives a new card.
    CIOCardType io;
    for (const CatalogueEntry& entry : CIOCardType::Entries()) {
        const CardRef card = io.CreateByName(QString::fromLatin1(entry.model));
        // I/O rows whose model cannot be created come back as the unknown card and are skipped;
        // the fallback row itself, code -1, is still checked.
        if (card->GetTypeCode() == -1 && entry.typeCode != -1) {
            continue; // a model of a family not built into this program yet
        }
        QCOMPARE(card->GetTypeCode(), entry.typeCode);
        QCOMPARE(card->GetModelName(), QString::fromLatin1(entry.model));
    }
    CCOMCardType com;
    for (const CatalogueEntry& entry : CCOMCardType::Entries()) {
        const CardRef card = com.CreateByName(QString::fromLatin1(entry.model));
        QCOMPARE(card->GetTypeCode(), entry.typeCode);
        QCOMPARE(card->GetModelName(), QString::fromLatin1(entry.model));
    }
    // CardRef compares objects, so two calls with the same code give two distinct cards.
    QVERIFY(io.CreateByCode(5) != io.CreateByCode(5));
    // The row counts are fixed, so adding or removing a catalogue row shows up here.
    QCOMPARE(CIOCardType::Entries().size(), size_t(48));
    QCOMPARE(CCOMCardType::Entries().size(), size_t(10));
}

void TestCardBaseFactory::catalogueAgreesWithEveryClass_data() {
    QTest::addColumn<bool>("communication");
    QTest::newRow("I/O cards") << false;
    QTest::newRow("communication cards") << true;
}

void TestCardBaseFactory::catalogueAgreesWithEveryClass() {
    // The catalogue row is the one place a model is described: the class it creates answers the
    // row's code, model string and span, and no two rows share a code or a model string.
    QFETCH(bool, communication);
    const std::span<const CatalogueEntry> rows =
        communication ? CCOMCardType::Entries() : CIOCardType::Entries();
    // The sets of codes and model strings seen so far catch a repeated row, and the failure names
    // its model.
    QSet<int> codes;
    QSet<QString> models;
    for (const CatalogueEntry& row : rows) {
        const QString model = QString::fromLatin1(row.model);
        QVERIFY2(!codes.contains(row.typeCode), qPrintable(model));
        QVERIFY2(!models.contains(model), qPrintable(model));
        codes << row.typeCode;
        models << model;
        // Creates through the catalogue function on the raw rows for every row, the fallback
        // included.
        const CardRef card = CardCatalogue::CreateByCode(rows, row.typeCode);
        QCOMPARE(card->GetTypeCode(), row.typeCode);
        QCOMPARE(card->GetModelName(), model);
        QVERIFY2(card->GetSlotSpan() == row.slotSpan, qPrintable(QStringLiteral("%1 spans %2, its row %3")
                                                                     .arg(model)
                                                                     .arg(card->GetSlotSpan())
                                                                     .arg(row.slotSpan)));
        // Only the unknown card's fallback row has no class of its own.
        QCOMPARE(row.create == nullptr, row.typeCode == -1);
    }
}

void TestCardBaseFactory::menuRowsFollowTheCatalogue() {
    // The I/O menu: 46 models in 11 groups, so 10 separators; the E802 and the unknown card are
    // not offered. The communication menu: 9 models, no separator.
    const std::vector<const CatalogueEntry*> io = CardCatalogue::MenuRows(CIOCardType::Entries());
    QCOMPARE(io.size(), size_t(56));
    QCOMPARE(std::count(io.begin(), io.end(), nullptr), 10);
    QList<int> ioCodes;
    for (const CatalogueEntry* row : io) {
        // Separators are recorded as -1 so the menu order can be compared as a list of codes.
        ioCodes << (row != nullptr ? row->typeCode : -1);
    }
    // The menu opens with code 0 alone, then a separator and a group of ten codes ending in 48.
    QCOMPARE(ioCodes.mid(0, 12), (QList<int>{0, -1, 1, 10, 240, 2, 12, 36, 3, 201, 48, -1}));
    QCOMPARE(ioCodes.last(), 80);
    // Code 209 is among the catalogue codes left out of the menu.
    QVERIFY(!ioCodes.contains(209));
    const std::vector<const CatalogueEntry*> com = CardCatalogue::MenuRows(CCOMCardType::Entries());
    QList<int> comCodes;
    QList<std::uint32_t> comMasks;
    for (const CatalogueEntry* row : com) {
        QVERIFY(row != nullptr);
        comCodes << row->typeCode;
        comMasks << row->specialUserMask;
    }
    // The communication menu keeps its own order, not sorted by code, and only codes 13 and 14
    // carry a nonzero specialUserMask.
    QCOMPARE(comCodes, (QList<int>{0, 8, 9, 12, 13, 14, 3, 4, 15}));
    QCOMPARE(comMasks, (QList<std::uint32_t>{0, 0, 0, 0, 1, 1, 0, 0, 0}));
}

QTEST_GUILESS_MAIN(TestCardBaseFactory)
#include "tst_cardbase_factory.moc"
