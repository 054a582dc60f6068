#include "cardmodel/CCOMCardType.h"

#include "cardmodel/CCardInterface.h"
// communication cards
#include "cardmodel/cards/CCardL10.h"
#include "cardmodel/cards/CCardL20.h"
#include "cardmodel/cards/CCardL21.h"
#include "cardmodel/cards/CCardL30.h"
#include "cardmodel/cards/CCardL31.h"
#include "cardmodel/cards/CCardL40.h"
#include "cardmodel/cards/CCardL41.h"
#include "cardmodel/cards/CCardL42.h"
#include "cardmodel/cards/CCardL50.h"

namespace {

constexpr CatalogueEntry Catalogue[] = {
    {-1, "unknown"}, {0, "VX-L10"},  {3, "VX-L20"},  {4, "VX-L21"},  {8, "VX-L30"},
    {9, "VX-L31"},   {12, "VX-L40"}, {13, "VX-L41"}, {14, "VX-L42"}, {15, "VX-L50"},
};

CardRef Instantiate(int typeCode) {
    switch (typeCode) {
        // communication cards
    case 0:
        return std::make_shared<CCardL10>(typeCode);
    case 3:
        return std::make_shared<CCardL20>(typeCode);
    case 4:
        return std::make_shared<CCardL21>(typeCode);
    case 8:
        return std::make_shared<CCardL30>(typeCode);
    case 9:
        return std::make_shared<CCardL31>(typeCode);
    case 12:
        return std::make_shared<CCardL40>(typeCode);
    case 13:
        return std::make_shared<CCardL41>(typeCode);
    case 14:
        return std::make_shared<CCardL42>(typeCode);
    case 15:
        return std::make_shared<CCardL50>(typeCode);

    default:
        return nullptr;
    }
}

} // namespace

std::span<const CatalogueEntry> CCOMCardType::Entries() {
    return Catalogue;
}

QString CCOMCardType::ModelOf(int typeCode) {
    return CardCatalogue::ModelOf(Catalogue, typeCode);
}

CardRef CCOMCardType::CreateByCode(int typeCode) const {
    return CardCatalogue::CreateByCode(Catalogue, &Instantiate, typeCode);
}

CardRef CCOMCardType::CreateByName(const QString& model) const {
    return CreateByCode(CardCatalogue::CodeOf(Catalogue, model, 9));
}

QString CCOMCardType::GetModelText(int typeCode) const {
    return CardCatalogue::LongNameOf(Catalogue, typeCode);
}
