#include "cardmodel/CIOCardType.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/cards/CCardNULL.h"
#include "cardmodel/cards/CCardUnknown.h"
// discrete and pulse cards
// analog cards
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

        // analog cards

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
    for (const CatalogueEntry& entry : Catalogue) {
        if (entry.typeCode == typeCode) {
            return QString::fromLatin1(entry.model);
        }
    }
    return QString::fromLatin1(Catalogue[0].model);
}

CardRef CIOCardType::CreateByCode(int typeCode) const {
    bool listed = false;
    for (const CatalogueEntry& entry : Catalogue) {
        listed = listed || (entry.typeCode == typeCode && typeCode != -1);
    }
    CardRef card = listed ? Instantiate(typeCode) : nullptr;
    if (!card) {
        card = std::make_shared<CCardUnknown>();
        typeCode = -1;
    }
    card->SetModelName(ModelOf(typeCode));
    return card;
}

CardRef CIOCardType::CreateByName(const QString& model) const {
    for (const CatalogueEntry& entry : Catalogue) {
        if (model == QLatin1String(entry.model)) {
            return CreateByCode(entry.typeCode);
        }
    }
    return CreateByCode(-1);
}

QString CIOCardType::GetModelText(int typeCode) const {
    return GetResourceDatabase().GetParameterText(ModelOf(typeCode), QStringLiteral("lname"));
}
