#include "cardmodel/CIOCardType.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/cards/CCardNULL.h"
// discrete and pulse cards
#include "cardmodel/cards/CCardB401.h"
#include "cardmodel/cards/CCardB411.h"
#include "cardmodel/cards/CCardB412.h"
#include "cardmodel/cards/CCardB413.h"
#include "cardmodel/cards/CCardB421.h"
#include "cardmodel/cards/CCardB422.h"
#include "cardmodel/cards/CCardB431.h"
#include "cardmodel/cards/CCardB501.h"
#include "cardmodel/cards/CCardB502.h"
#include "cardmodel/cards/CCardB503.h"
#include "cardmodel/cards/CCardB504.h"
#include "cardmodel/cards/CCardB511.h"
#include "cardmodel/cards/CCardB512.h"
#include "cardmodel/cards/CCardB513.h"
#include "cardmodel/cards/CCardB514.h"
#include "cardmodel/cards/CCardB515.h"
#include "cardmodel/cards/CCardB516.h"
#include "cardmodel/cards/CCardB521.h"
#include "cardmodel/cards/CCardB522.h"
#include "cardmodel/cards/CCardB531.h"
#include "cardmodel/cards/CCardB532.h"
#include "cardmodel/cards/CCardP601.h"
#include "cardmodel/cards/CCardP602.h"
#include "cardmodel/cards/CCardP611.h"
// analog cards
#include "cardmodel/cards/CCardA102.h"
#include "cardmodel/cards/CCardA104.h"
#include "cardmodel/cards/CCardA108.h"
#include "cardmodel/cards/CCardA112.h"
#include "cardmodel/cards/CCardA114.h"
#include "cardmodel/cards/CCardA115.h"
#include "cardmodel/cards/CCardA118.h"
#include "cardmodel/cards/CCardA124.h"
#include "cardmodel/cards/CCardA126.h"
#include "cardmodel/cards/CCardA134.h"
#include "cardmodel/cards/CCardA144.h"
#include "cardmodel/cards/CCardA152.h"
#include "cardmodel/cards/CCardA161.h"
#include "cardmodel/cards/CCardQ202.h"
#include "cardmodel/cards/CCardQ204.h"
#include "cardmodel/cards/CCardQ205.h"
#include "cardmodel/cards/CCardQ212.h"
#include "cardmodel/cards/CCardQ214.h"
// power meters
#include "cardmodel/cards/CCardE801.h"
#include "cardmodel/cards/CCardE802.h"
// temperature controller
#include "cardmodel/cards/CCardH702.h"

namespace {

constexpr CatalogueEntry Catalogue[] = {
    {-1, "unknown"},  {0, "null"},      {1, "VX-A102"},   {2, "VX-A112"},   {40, "VX-Q212"},
    {41, "VX-Q213"},  {222, "VX-Q214"}, {5, "VX-B401"},   {6, "VX-B501"},   {7, "VX-B502"},
    {8, "VX-B503"},   {64, "VX-B504"},  {42, "VX-A152"},  {10, "VX-A104"},  {240, "VX-A108"},
    {12, "VX-A114"},  {201, "VX-A118"}, {14, "VX-Q204"},  {225, "VX-Q205"}, {16, "VX-B511"},
    {17, "VX-B512"},  {20, "VX-B513"},  {21, "VX-B514"},  {22, "VX-B515"},  {23, "VX-B516"},
    {26, "VX-B412"},  {27, "VX-B411"},  {28, "VX-B413"},  {36, "VX-A115"},  {38, "VX-A144"},
    {43, "VX-P601"},  {205, "VX-P602"}, {80, "VX-H702"},  {18, "VX-B531"},  {48, "VX-A126"},
    {56, "VX-A134"},  {220, "VX-P611"}, {3, "VX-A124"},   {32, "VX-B421"},  {76, "VX-B521"},
    {33, "VX-B422"},  {77, "VX-B522"},  {209, "VX-E802"}, {217, "VX-A161"}, {29, "VXQ-B431"},
    {24, "VXQ-B532"}, {88, "VX-E801"},  {224, "VX-Q202"},
};

// The class of each listed code; codes of models not built here give nothing.
CardRef Instantiate(int typeCode) {
    switch (typeCode) {
    case 0:
        return std::make_shared<CCardNULL>(typeCode);
        // discrete and pulse cards
    case 5:
        return std::make_shared<CCardB401>(typeCode);
    case 27:
        return std::make_shared<CCardB411>(typeCode);
    case 26:
        return std::make_shared<CCardB412>(typeCode);
    case 28:
        return std::make_shared<CCardB413>(typeCode);
    case 32:
        return std::make_shared<CCardB421>(typeCode);
    case 33:
        return std::make_shared<CCardB422>(typeCode);
    case 29:
        return std::make_shared<CCardB431>(typeCode);
    case 6:
        return std::make_shared<CCardB501>(typeCode);
    case 7:
        return std::make_shared<CCardB502>(typeCode);
    case 8:
        return std::make_shared<CCardB503>(typeCode);
    case 64:
        return std::make_shared<CCardB504>(typeCode);
    case 16:
        return std::make_shared<CCardB511>(typeCode);
    case 17:
        return std::make_shared<CCardB512>(typeCode);
    case 20:
        return std::make_shared<CCardB513>(typeCode);
    case 21:
        return std::make_shared<CCardB514>(typeCode);
    case 22:
        return std::make_shared<CCardB515>(typeCode);
    case 23:
        return std::make_shared<CCardB516>(typeCode);
    case 76:
        return std::make_shared<CCardB521>(typeCode);
    case 77:
        return std::make_shared<CCardB522>(typeCode);
    case 18:
        return std::make_shared<CCardB531>(typeCode);
    case 24:
        return std::make_shared<CCardB532>(typeCode);
    case 43:
        return std::make_shared<CCardP601>(typeCode);
    case 205:
        return std::make_shared<CCardP602>(typeCode);
    case 220:
        return std::make_shared<CCardP611>(typeCode);

        // analog cards
    case 1:
        return std::make_shared<CCardA102>(typeCode);
    case 2:
        return std::make_shared<CCardA112>(typeCode);
    case 10:
        return std::make_shared<CCardA104>(typeCode);
    case 12:
        return std::make_shared<CCardA114>(typeCode);
    case 36:
        return std::make_shared<CCardA115>(typeCode);
    case 240:
        return std::make_shared<CCardA108>(typeCode);
    case 201:
        return std::make_shared<CCardA118>(typeCode);
    case 3:
        return std::make_shared<CCardA124>(typeCode);
    case 48:
        return std::make_shared<CCardA126>(typeCode);
    case 56:
        return std::make_shared<CCardA134>(typeCode);
    case 38:
        return std::make_shared<CCardA144>(typeCode);
    case 42:
        return std::make_shared<CCardA152>(typeCode);
    case 217:
        return std::make_shared<CCardA161>(typeCode);
    case 224:
        return std::make_shared<CCardQ202>(typeCode);
    case 14:
        return std::make_shared<CCardQ204>(typeCode);
    case 225:
        return std::make_shared<CCardQ205>(typeCode);
    case 40:
        return std::make_shared<CCardQ212>(typeCode);
    case 41:
        return std::make_shared<CCardQ212>(typeCode);
    case 222:
        return std::make_shared<CCardQ214>(typeCode);

        // power meters
    case 88:
        return std::make_shared<CCardE801>(typeCode);
    case 209:
        return std::make_shared<CCardE802>(typeCode);

        // temperature controller
    case 80:
        return std::make_shared<CCardH702>(typeCode);

    default:
        return nullptr;
    }
}

} // namespace

std::span<const CatalogueEntry> CIOCardType::Entries() {
    return Catalogue;
}

QString CIOCardType::ModelOf(int typeCode) {
    return CardCatalogue::ModelOf(Catalogue, typeCode);
}

CardRef CIOCardType::CreateByCode(int typeCode) const {
    return CardCatalogue::CreateByCode(Catalogue, &Instantiate, typeCode);
}

CardRef CIOCardType::CreateByName(const QString& model) const {
    return CreateByCode(CardCatalogue::CodeOf(Catalogue, model, -1));
}

QString CIOCardType::GetModelText(int typeCode) const {
    return CardCatalogue::LongNameOf(Catalogue, typeCode);
}
