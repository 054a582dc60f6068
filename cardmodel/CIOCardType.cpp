/*
 * Answers I/O card questions by handing the I/O catalogue rows to the shared CardCatalogue
 * functions, so every lookup follows that catalogue's fallback rules.
 */
#include "cardmodel/CIOCardType.h"

std::span<const CatalogueEntry> CIOCardType::Entries() {
    return CardCatalogue::IoModels();
}

QString CIOCardType::ModelOf(int typeCode) {
    return CardCatalogue::ModelOf(Entries(), typeCode);
}

CardRef CIOCardType::CreateByCode(int typeCode) const {
    return CardCatalogue::CreateByCode(Entries(), typeCode);
}

CardRef CIOCardType::CreateByName(const QString& model) const {
    // A model string with no row gives code -1, which CreateByCode turns into the unknown card.
    return CreateByCode(CardCatalogue::CodeOf(Entries(), model, -1));
}

QString CIOCardType::GetModelText(int typeCode) const {
    return CardCatalogue::LongNameOf(Entries(), typeCode);
}
