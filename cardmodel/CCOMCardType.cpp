/*
 * Forwards each catalogue lookup to CardCatalogue over the same communication-model row span, so
 * codes, model names and long names come from one table; CreateByName turns a name into a code
 * first, using code 9 when no row matches.
 */
#include "cardmodel/CCOMCardType.h"

namespace {
// A model string that no row carries gives this model.
constexpr int FallbackCode = 9;
} // namespace

std::span<const CatalogueEntry> CCOMCardType::Entries() {
    return CardCatalogue::CommunicationModels();
}

QString CCOMCardType::ModelOf(int typeCode) {
    return CardCatalogue::ModelOf(Entries(), typeCode);
}

CardRef CCOMCardType::CreateByCode(int typeCode) const {
    return CardCatalogue::CreateByCode(Entries(), typeCode);
}

CardRef CCOMCardType::CreateByName(const QString& model) const {
    return CreateByCode(CardCatalogue::CodeOf(Entries(), model, FallbackCode));
}

QString CCOMCardType::GetModelText(int typeCode) const {
    return CardCatalogue::LongNameOf(Entries(), typeCode);
}
