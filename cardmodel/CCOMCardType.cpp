#include "cardmodel/CCOMCardType.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/cards/CCardUnknown.h"
// communication cards

namespace {

constexpr CatalogueEntry Catalogue[] = {
    {-1, "unknown"}, {0, "VX-L10"},  {3, "VX-L20"},  {4, "VX-L21"},  {8, "VX-L30"},
    {9, "VX-L31"},   {12, "VX-L40"}, {13, "VX-L41"}, {14, "VX-L42"}, {15, "VX-L50"},
};

CardRef Instantiate(int typeCode) {
    switch (typeCode) {
        // communication cards

    default:
        return nullptr;
    }
}

} // namespace

std::span<const CatalogueEntry> CCOMCardType::Entries() {
    return Catalogue;
}

QString CCOMCardType::ModelOf(int typeCode) {
    for (const CatalogueEntry& entry : Catalogue) {
        if (entry.typeCode == typeCode) {
            return QString::fromLatin1(entry.model);
        }
    }
    return QString::fromLatin1(Catalogue[0].model);
}

CardRef CCOMCardType::CreateByCode(int typeCode) const {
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

CardRef CCOMCardType::CreateByName(const QString& model) const {
    for (const CatalogueEntry& entry : Catalogue) {
        if (model == QLatin1String(entry.model)) {
            return CreateByCode(entry.typeCode);
        }
    }
    return CreateByCode(9);
}

QString CCOMCardType::GetModelText(int typeCode) const {
    return GetResourceDatabase().GetParameterText(ModelOf(typeCode), QStringLiteral("lname"));
}
