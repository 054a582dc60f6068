#pragma once

#include "cardmodel/CardRef.h"

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

// Groups of the card choice menus, in menu order. The I/O menu puts a separator between two
// groups; a model of group NotOffered enters a configuration only by upload or from a file.
enum class CardMenuGroup {
    NotOffered,
    EmptySlot,
    VoltageCurrentInput,
    AnalogOutput,
    TemperatureInput,
    CurrentTransformerInput,
    PulseFrequencyInput,
    PowerMeter,
    PulseOutput,
    DiscreteInput,
    DiscreteOutput,
    TemperatureController,
    CommunicationCard,
};

// One card model: the only place that binds its type code, model string, class, slot span, place
// in the card choice menu and the special-user bits that reveal it there. A new model is one row
// here plus its unit under cards/.
struct CatalogueEntry {
    int typeCode;
    const char* model;
    // Creates the model's class with the type code (null for the unknown card's fallback row).
    CardRef (*create)(int typeCode);
    // Consecutive slots (and unit addresses) the card occupies; its class answers the same.
    int slotSpan;
    CardMenuGroup menuGroup;
    // Place within its menu group.
    int menuPosition;
    // 0: always offered; else offered only when it shares a bit with the special-user mask.
    std::uint32_t specialUserMask;
};

// The card catalogues of both positions and the rules they share: the first row is the fallback,
// unknown codes give the unknown card (code -1), names compare exactly.
namespace CardCatalogue {
// The I/O card models (48 rows) and the communication card models (10 rows), in catalogue order.
std::span<const CatalogueEntry> IoModels();
std::span<const CatalogueEntry> CommunicationModels();

// The row of a code; null when no row carries it.
const CatalogueEntry* Find(std::span<const CatalogueEntry> entries, int typeCode);
// Creates the card of a type code; the model string of the resulting code is set.
CardRef CreateByCode(std::span<const CatalogueEntry> entries, int typeCode);
// Model string of a code, or the fallback row's.
QString ModelOf(std::span<const CatalogueEntry> entries, int typeCode);
// Type code of a model string, or fallbackCode when no row carries it.
int CodeOf(std::span<const CatalogueEntry> entries, const QString& model, int fallbackCode);
// Long name ("lname") of the model of a code.
QString LongNameOf(std::span<const CatalogueEntry> entries, int typeCode);
// The rows offered in the card choice menu, in menu order; a null row stands for a separator
// between two groups.
std::vector<const CatalogueEntry*> MenuRows(std::span<const CatalogueEntry> entries);
} // namespace CardCatalogue
