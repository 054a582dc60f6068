#include "cardmodel/CardCatalogue.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/cards/CCardUnknown.h"

namespace CardCatalogue {

QString ModelOf(std::span<const CatalogueEntry> entries, int typeCode) {
    for (const CatalogueEntry& entry : entries) {
        if (entry.typeCode == typeCode) {
            return QString::fromLatin1(entry.model);
        }
    }
    return QString::fromLatin1(entries.front().model);
}

CardRef CreateByCode(std::span<const CatalogueEntry> entries, Instantiate instantiate, int typeCode) {
    bool listed = false;
    for (const CatalogueEntry& entry : entries) {
        listed = listed || (entry.typeCode == typeCode && typeCode != -1);
    }
    CardRef card = listed ? instantiate(typeCode) : nullptr;
    if (!card) {
        card = std::make_shared<CCardUnknown>();
        typeCode = -1;
    }
    card->SetModelName(ModelOf(entries, typeCode));
    return card;
}

int CodeOf(std::span<const CatalogueEntry> entries, const QString& model, int fallbackCode) {
    for (const CatalogueEntry& entry : entries) {
        if (model == QLatin1String(entry.model)) {
            return entry.typeCode;
        }
    }
    return fallbackCode;
}

QString LongNameOf(std::span<const CatalogueEntry> entries, int typeCode) {
    return CResourceManager::GetResourceDatabase().GetParameterText(ModelOf(entries, typeCode),
                                                                    QStringLiteral("lname"));
}

} // namespace CardCatalogue
