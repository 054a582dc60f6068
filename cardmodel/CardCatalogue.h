#pragma once

#include "cardmodel/CardRef.h"

#include <QString>
#include <span>

// One row of a card catalogue.
struct CatalogueEntry {
    int typeCode;
    const char* model;
};

// The rules both catalogues share: the first row is the fallback, unknown codes give the unknown
// card (code -1), names compare exactly.
namespace CardCatalogue {
// Creates the card of a type code; the model string of the resulting code is set.
using Instantiate = CardRef (*)(int typeCode);
CardRef CreateByCode(std::span<const CatalogueEntry> entries, Instantiate instantiate, int typeCode);
// Model string of a code, or the fallback row's.
QString ModelOf(std::span<const CatalogueEntry> entries, int typeCode);
// Type code of a model string, or fallbackCode when no row carries it.
int CodeOf(std::span<const CatalogueEntry> entries, const QString& model, int fallbackCode);
// Long name ("lname") of the model of a code.
QString LongNameOf(std::span<const CatalogueEntry> entries, int typeCode);
} // namespace CardCatalogue
