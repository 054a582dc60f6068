/*
 * Holds the two constant model tables and the lookups over them. Every lookup walks a span
 * linearly in catalogue order and takes the first match, and the first row of each table is the
 * fallback whose model string names unknown cards. CreateByCode chains Find, the row's factory and
 * ModelOf. MenuRows turns a table into the ordered menu list with separators.
 */
#include "cardmodel/CardCatalogue.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/cards/CCardA102.h"
#include "cardmodel/cards/CCardA104.h"
#include "cardmodel/cards/CCardA108.h"
#include "cardmodel/cards/CCardA112.h"
#include "cardmodel/cards/CCardA114.h"
#include "cardmodel/cards/CCardA115.h"
#include "cardmodel/cards/CCardA118.h"
#include "cardmodel/cards/CCardA124.h"
#include "cardmodel/cards/CCardA126.h"
#include "cardmodel/cards/CCardA134.h"
#include "cardmodel/cards/CCardA144.h"
#include "cardmodel/cards/CCardA152.h"
#include "cardmodel/cards/CCardA161.h"
#include "cardmodel/cards/CCardB401.h"
#include "cardmodel/cards/CCardB411.h"
#include "cardmodel/cards/CCardB412.h"
#include "cardmodel/cards/CCardB413.h"
#include "cardmodel/cards/CCardB421.h"
#include "cardmodel/cards/CCardB422.h"
#include "cardmodel/cards/CCardB431.h"
#include "cardmodel/cards/CCardB501.h"
#include "cardmodel/cards/CCardB502.h"
#include "cardmodel/cards/CCardB503.h"
#include "cardmodel/cards/CCardB504.h"
#include "cardmodel/cards/CCardB511.h"
#include "cardmodel/cards/CCardB512.h"
#include "cardmodel/cards/CCardB513.h"
#include "cardmodel/cards/CCardB514.h"
#include "cardmodel/cards/CCardB515.h"
#include "cardmodel/cards/CCardB516.h"
#include "cardmodel/cards/CCardB521.h"
#include "cardmodel/cards/CCardB522.h"
#include "cardmodel/cards/CCardB531.h"
#include "cardmodel/cards/CCardB532.h"
#include "cardmodel/cards/CCardE801.h"
#include "cardmodel/cards/CCardE802.h"
#include "cardmodel/cards/CCardH702.h"
#include "cardmodel/cards/CCardL10.h"
#include "cardmodel/cards/CCardL20.h"
#include "cardmodel/cards/CCardL21.h"
#include "cardmodel/cards/CCardL30.h"
#include "cardmodel/cards/CCardL31.h"
#include "cardmodel/cards/CCardL40.h"
#include "cardmodel/cards/CCardL41.h"
#include "cardmodel/cards/CCardL42.h"
#include "cardmodel/cards/CCardL50.h"
#include "cardmodel/cards/CCardNULL.h"
#include "cardmodel/cards/CCardP601.h"
#include "cardmodel/cards/CCardP602.h"
#include "cardmodel/cards/CCardP611.h"
#include "cardmodel/cards/CCardQ202.h"
#include "cardmodel/cards/CCardQ204.h"
#include "cardmodel/cards/CCardQ205.h"
#include "cardmodel/cards/CCardQ212.h"
#include "cardmodel/cards/CCardQ214.h"
#include "cardmodel/cards/CCardUnknown.h"

#include <algorithm>

namespace {

// One instantiation per card class serves as the row's factory. It passes the row's code to the
// constructor, which is how codes 40 and 41 build the same class with different codes.
template <class Card> CardRef Make(int typeCode) {
    return std::make_shared<Card>(typeCode);
}

// The I/O card models in catalogue order (the order names are searched in); the first row is the
// fallback. Type codes 40 and 41 create the same class, which keeps the code it was created with.
constexpr CatalogueEntry IoCatalogue[] = {
    {-1, "unknown", nullptr, 1, CardMenuGroup::NotOffered, 0, 0},
    {0, "null", &Make<CCardNULL>, 1, CardMenuGroup::EmptySlot, 0, 0},
    {1, "VX-A102", &Make<CCardA102>, 1, CardMenuGroup::VoltageCurrentInput, 0, 0},
    {2, "VX-A112", &Make<CCardA112>, 1, CardMenuGroup::VoltageCurrentInput, 3, 0},
    {40, "VX-Q212", &Make<CCardQ212>, 1, CardMenuGroup::AnalogOutput, 0, 0},
    {41, "VX-Q213", &Make<CCardQ212>, 1, CardMenuGroup::AnalogOutput, 1, 0},
    {222, "VX-Q214", &Make<CCardQ214>, 2, CardMenuGroup::AnalogOutput, 2, 0},
    {5, "VX-B401", &Make<CCardB401>, 1, CardMenuGroup::DiscreteInput, 0, 0},
    {6, "VX-B501", &Make<CCardB501>, 1, CardMenuGroup::DiscreteOutput, 0, 0},
    {7, "VX-B502", &Make<CCardB502>, 1, CardMenuGroup::DiscreteOutput, 1, 0},
    {8, "VX-B503", &Make<CCardB503>, 1, CardMenuGroup::DiscreteOutput, 2, 0},
    {64, "VX-B504", &Make<CCardB504>, 1, CardMenuGroup::DiscreteOutput, 3, 0},
    {42, "VX-A152", &Make<CCardA152>, 1, CardMenuGroup::TemperatureInput, 1, 0},
    {10, "VX-A104", &Make<CCardA104>, 2, CardMenuGroup::VoltageCurrentInput, 1, 0},
    {240, "VX-A108", &Make<CCardA108>, 4, CardMenuGroup::VoltageCurrentInput, 2, 0},
    {12, "VX-A114", &Make<CCardA114>, 2, CardMenuGroup::VoltageCurrentInput, 4, 0},
    {201, "VX-A118", &Make<CCardA118>, 4, CardMenuGroup::VoltageCurrentInput, 7, 0},
    {14, "VX-Q204", &Make<CCardQ204>, 2, CardMenuGroup::AnalogOutput, 4, 0},
    {225, "VX-Q205", &Make<CCardQ205>, 2, CardMenuGroup::AnalogOutput, 5, 0},
    {16, "VX-B511", &Make<CCardB511>, 1, CardMenuGroup::DiscreteOutput, 6, 1},
    {17, "VX-B512", &Make<CCardB512>, 1, CardMenuGroup::DiscreteOutput, 7, 0},
    {20, "VX-B513", &Make<CCardB513>, 1, CardMenuGroup::DiscreteOutput, 8, 0},
    {21, "VX-B514", &Make<CCardB514>, 1, CardMenuGroup::DiscreteOutput, 9, 0},
    {22, "VX-B515", &Make<CCardB515>, 1, CardMenuGroup::DiscreteOutput, 10, 0},
    {23, "VX-B516", &Make<CCardB516>, 1, CardMenuGroup::DiscreteOutput, 11, 0},
    {26, "VX-B412", &Make<CCardB412>, 1, CardMenuGroup::DiscreteInput, 3, 1},
    {27, "VX-B411", &Make<CCardB411>, 1, CardMenuGroup::DiscreteInput, 4, 0},
    {28, "VX-B413", &Make<CCardB413>, 1, CardMenuGroup::DiscreteInput, 5, 0},
    {36, "VX-A115", &Make<CCardA115>, 2, CardMenuGroup::VoltageCurrentInput, 5, 0},
    {38, "VX-A144", &Make<CCardA144>, 2, CardMenuGroup::TemperatureInput, 0, 0},
    {43, "VX-P601", &Make<CCardP601>, 4, CardMenuGroup::PulseFrequencyInput, 0, 0},
    {205, "VX-P602", &Make<CCardP602>, 4, CardMenuGroup::PulseFrequencyInput, 1, 0},
    {80, "VX-H702", &Make<CCardH702>, 8, CardMenuGroup::TemperatureController, 0, 0},
    {18, "VX-B531", &Make<CCardB531>, 2, CardMenuGroup::DiscreteOutput, 12, 0},
    {48, "VX-A126", &Make<CCardA126>, 8, CardMenuGroup::VoltageCurrentInput, 8, 0},
    {56, "VX-A134", &Make<CCardA134>, 2, CardMenuGroup::CurrentTransformerInput, 0, 0},
    {220, "VX-P611", &Make<CCardP611>, 2, CardMenuGroup::PulseOutput, 0, 0},
    {3, "VX-A124", &Make<CCardA124>, 2, CardMenuGroup::VoltageCurrentInput, 6, 0},
    {32, "VX-B421", &Make<CCardB421>, 1, CardMenuGroup::DiscreteInput, 1, 0},
    {76, "VX-B521", &Make<CCardB521>, 1, CardMenuGroup::DiscreteOutput, 4, 0},
    {33, "VX-B422", &Make<CCardB422>, 1, CardMenuGroup::DiscreteInput, 2, 0},
    {77, "VX-B522", &Make<CCardB522>, 1, CardMenuGroup::DiscreteOutput, 5, 0},
    {209, "VX-E802", &Make<CCardE802>, 8, CardMenuGroup::NotOffered, 0, 0},
    {217, "VX-A161", &Make<CCardA161>, 1, CardMenuGroup::PulseFrequencyInput, 2, 0},
    {29, "VXQ-B431", &Make<CCardB431>, 2, CardMenuGroup::DiscreteInput, 6, 0},
    {24, "VXQ-B532", &Make<CCardB532>, 2, CardMenuGroup::DiscreteOutput, 13, 0},
    {88, "VX-E801", &Make<CCardE801>, 8, CardMenuGroup::PowerMeter, 0, 0},
    {224, "VX-Q202", &Make<CCardQ202>, 1, CardMenuGroup::AnalogOutput, 3, 0},
};

// The communication card models (the card at position 63) in catalogue order.
constexpr CatalogueEntry CommunicationCatalogue[] = {
    {-1, "unknown", nullptr, 1, CardMenuGroup::NotOffered, 0, 0},
    {0, "VX-L10", &Make<CCardL10>, 1, CardMenuGroup::CommunicationCard, 0, 0},
    {3, "VX-L20", &Make<CCardL20>, 1, CardMenuGroup::CommunicationCard, 6, 0},
    {4, "VX-L21", &Make<CCardL21>, 1, CardMenuGroup::CommunicationCard, 7, 0},
    {8, "VX-L30", &Make<CCardL30>, 1, CardMenuGroup::CommunicationCard, 1, 0},
    {9, "VX-L31", &Make<CCardL31>, 1, CardMenuGroup::CommunicationCard, 2, 0},
    {12, "VX-L40", &Make<CCardL40>, 1, CardMenuGroup::CommunicationCard, 3, 0},
    {13, "VX-L41", &Make<CCardL41>, 1, CardMenuGroup::CommunicationCard, 4, 1},
    {14, "VX-L42", &Make<CCardL42>, 1, CardMenuGroup::CommunicationCard, 5, 1},
    {15, "VX-L50", &Make<CCardL50>, 1, CardMenuGroup::CommunicationCard, 8, 0},
};

} // namespace

namespace CardCatalogue {

// The spans view static arrays, so they stay valid for the whole program, and so do the row
// pointers that Find and MenuRows return.
std::span<const CatalogueEntry> IoModels() {
    return IoCatalogue;
}

std::span<const CatalogueEntry> CommunicationModels() {
    return CommunicationCatalogue;
}

const CatalogueEntry* Find(std::span<const CatalogueEntry> entries, int typeCode) {
    // Linear scan in catalogue order; the first row carrying the code is returned.
    for (const CatalogueEntry& entry : entries) {
        if (entry.typeCode == typeCode) {
            return &entry;
        }
    }
    return nullptr;
}

QString ModelOf(std::span<const CatalogueEntry> entries, int typeCode) {
    const CatalogueEntry* entry = Find(entries, typeCode);
    // Needs a non-empty span, because unknown codes read the first row; both tables start with
    // their fallback row.
    return QString::fromLatin1(entry != nullptr ? entry->model : entries.front().model);
}

CardRef CreateByCode(std::span<const CatalogueEntry> entries, int typeCode) {
    // Code -1 is never looked up, so it goes straight to the unknown card.
    const CatalogueEntry* entry = typeCode != -1 ? Find(entries, typeCode) : nullptr;
    // A missing row and a row without a factory, such as the fallback row, both leave card null.
    CardRef card = entry != nullptr && entry->create != nullptr ? entry->create(typeCode) : nullptr;
    if (!card) {
        card = std::make_shared<CCardUnknown>();
        // The code is reset so that ModelOf below names the fallback model. Example: code 99 gives
        // CCardUnknown with model "unknown", while code 41 gives CCardQ212 with model "VX-Q213".
        typeCode = -1;
    }
    // Every card returned, unknown or not, carries the model string of its final code.
    card->SetModelName(ModelOf(entries, typeCode));
    return card;
}

int CodeOf(std::span<const CatalogueEntry> entries, const QString& model, int fallbackCode) {
    for (const CatalogueEntry& entry : entries) {
        // Exact, case-sensitive comparison: "vx-a102" matches no row and gives fallbackCode.
        if (model == QLatin1String(entry.model)) {
            return entry.typeCode;
        }
    }
    return fallbackCode;
}

QString LongNameOf(std::span<const CatalogueEntry> entries, int typeCode) {
    // The model string is the key into the resource database, so an unknown code reads the
    // fallback row's long name.
    return CResourceManager::GetResourceDatabase().GetParameterText(ModelOf(entries, typeCode),
                                                                    QStringLiteral("lname"));
}

// Rows are chosen by menuGroup alone. Example with the communication table: the unknown row drops
// out, and the rest sort by position into L10, L30, L31, L40, L41, L42, L20, L21, L50, with no
// separator because all share one group.
std::vector<const CatalogueEntry*> MenuRows(std::span<const CatalogueEntry> entries) {
    std::vector<const CatalogueEntry*> offered;
    for (const CatalogueEntry& entry : entries) {
        if (entry.menuGroup != CardMenuGroup::NotOffered) {
            offered.push_back(&entry);
        }
    }
    // Sorting by the enum order puts groups in menu order and positions within each group; the
    // stable sort keeps catalogue order for equal group and position.
    std::stable_sort(offered.begin(), offered.end(), [](const CatalogueEntry* a, const CatalogueEntry* b) {
        return a->menuGroup != b->menuGroup ? a->menuGroup < b->menuGroup : a->menuPosition < b->menuPosition;
    });
    std::vector<const CatalogueEntry*> rows;
    for (const CatalogueEntry* entry : offered) {
        // A null entry is inserted only where the group changes, never at the start or the end.
        if (!rows.empty() && rows.back()->menuGroup != entry->menuGroup) {
            rows.push_back(nullptr);
        }
        rows.push_back(entry);
    }
    return rows;
}

} // namespace CardCatalogue
