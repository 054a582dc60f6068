#pragma once

#include "cardmodel/CIOCardType.h"

// The catalogue of communication card models (the card at position 63).
class CCOMCardType : public CResourceManager {
public:
    // Unknown codes give the unknown card (code -1, model "unknown").
    CardRef CreateByCode(int typeCode) const;
    // Exact comparison; a name not in the catalogue gives the VX-L31 (code 9).
    CardRef CreateByName(const QString& model) const;
    QString GetModelText(int typeCode) const;
    static QString ModelOf(int typeCode);
    // The 10 rows in catalogue order; the first is the fallback.
    static std::span<const CatalogueEntry> Entries();
};
