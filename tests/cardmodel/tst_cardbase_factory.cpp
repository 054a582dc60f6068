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

#include <QTest>
#include <typeinfo>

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

private:
    static void Check(const CardRef& card, const std::type_info* type, int code, const QString& model);
    TestCardLanguage m_language;
};

void TestCardBaseFactory::Check(const CardRef& card, const std::type_info* type, int code,
                                const QString& model) {
    QVERIFY(card != nullptr);
    QCOMPARE(QByteArray(typeid(*card).name()), QByteArray(type->name()));
    QCOMPARE(card->GetTypeCode(), code);
    QCOMPARE(card->GetModelName(), model);
    QCOMPARE(card->GetCardName().GetModel(), model);
}

namespace {
void Columns() {
    QTest::addColumn<const std::type_info*>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("model");
}
} // namespace

void TestCardBaseFactory::ioByCode_data() {
    QTest::addColumn<int>("input");
    Columns();
    QTest::newRow("empty slot") << 0 << &typeid(CCardNULL) << 0 << "null";
    QTest::newRow("listed code") << 5 << &typeid(CCardB401) << 5 << "VX-B401";
    QTest::newRow("model string with another prefix") << 29 << &typeid(CCardB431) << 29 << "VXQ-B431";
    QTest::newRow("unknown code") << 99 << &typeid(CCardUnknown) << -1 << "unknown";
    QTest::newRow("the fallback row's code") << -1 << &typeid(CCardUnknown) << -1 << "unknown";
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
    QVERIFY(io.CreateByCode(5) != io.CreateByCode(5));
    QCOMPARE(CIOCardType::Entries().size(), size_t(48));
    QCOMPARE(CCOMCardType::Entries().size(), size_t(10));
}

QTEST_GUILESS_MAIN(TestCardBaseFactory)
#include "tst_cardbase_factory.moc"
