#pragma once

#include "cardmodel/CardCatalogue.h"
#include "cardmodel/CardRef.h"
#include "foundation/CResourceManager.h"

#include <QString>
#include <span>

// The catalogue of I/O card models: creates the card of a type code or model string.
class CIOCardType : public CResourceManager {
public:
    // Unknown codes give the unknown card (code -1, model "unknown").
    CardRef CreateByCode(int typeCode) const;
    // Exact, case-sensitive comparison with the model strings; no match gives the unknown card.
    CardRef CreateByName(const QString& model) const;
    // Long name of the model of that code (the unknown card's when the code is not listed).
    QString GetModelText(int typeCode) const;
    // Model string of a code ("unknown" when not listed).
    static QString ModelOf(int typeCode);
    // The 48 rows of the card catalogue in catalogue order; the first is the fallback.
    static std::span<const CatalogueEntry> Entries();
};
