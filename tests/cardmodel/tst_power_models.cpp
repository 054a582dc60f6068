/*
 * Checks both catalogue factories on the two power meter models. Creating a card by type code and
 * by model name must give the same class, code, model string, table sizes and fixed answers. The
 * factory's model text for the code must equal the card's long name.
 */
#include "PowerTestSupport.h"

#include "cardmodel/CIOCardType.h"
#include "cardmodel/cards/CCardE801.h"
#include "cardmodel/cards/CCardE802.h"

#include <QTemporaryDir>
#include <QTest>

// The power meter models in the catalogue: class, code and model string from both factories, the
// sizes of their tables and their constant answers.
class TestPowerModels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void models_data();
    void models();

private:
    QTemporaryDir m_dir;
};

void TestPowerModels::initTestCase() {
    QVERIFY(m_dir.isValid());
    QVERIFY(PowerTest::LoadLanguage(m_dir));
}

void TestPowerModels::models_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("monitorRows");
    QTest::addColumn<int>("groups"); // channel groups plus "common"
    QTest::addColumn<int>("outputWordBits");
    QTest::addColumn<QString>("longName");

    QTest::newRow("E801") << 88 << "VX-E801" << 105 << 32 << 24 << 256 << "VX-E801 - Power meter";
    QTest::newRow("E802") << 209 << "VX-E802" << 14 << 20 << 3 << 0 << "VX-E802 - Watt meter";
}

void TestPowerModels::models() {
    QFETCH(int, code);
    QFETCH(QString, model);
    const CIOCardType factory;
    // The cards from CreateByCode and CreateByName go through the same checks, so the two lookups
    // must agree on every answer.
    for (const CardRef& card : {factory.CreateByCode(code), factory.CreateByName(model)}) {
        QVERIFY(card);
        const bool rightClass = code == 88 ? dynamic_cast<CCardE801*>(card.get()) != nullptr
                                           : dynamic_cast<CCardE802*>(card.get()) != nullptr;
        QVERIFY(rightClass);
        QCOMPARE(card->GetTypeCode(), code);
        QCOMPARE(card->GetModelName(), model);
        QTEST(card->GetDescriptorCount(), "rows");
        QTEST(card->GetMonitorRowCount(), "monitorRows");
        // Groups are counted in the descriptor table by row type, which gives 24 for E801 and 3
        // for E802.
        int groups = 0;
        for (const ParameterDescriptor& row : card->GetDescriptors()) {
            groups += row.type == ParameterType::Group ? 1 : 0;
        }
        QTEST(groups, "groups");
        QCOMPARE(card->GetSlotSpan(), 8);
        QCOMPARE(card->GetInputWordBits(), 256);
        QTEST(card->GetOutputWordBits(), "outputWordBits");
        // Neither model has signed, discrete or unsigned outputs, or input and output bits, so the
        // sum of the five counts must be zero.
        QCOMPARE(card->GetSignedOutputCount() + card->GetDiscreteOutputCount() +
                     card->GetUnsignedOutputCount() + card->GetInputBitCount() + card->GetOutputBitCount(),
                 0);
        QCOMPARE(card->GetDipSwitchLabel(), QStringLiteral("SW4-8"));
        QTEST(card->GetCardName().GetLongName(), "longName");
    }
    // The factory's text for the code alone must match the long name that both created cards
    // reported.
    QTEST(factory.GetModelText(code), "longName");
}

QTEST_GUILESS_MAIN(TestPowerModels)
#include "tst_power_models.moc"
