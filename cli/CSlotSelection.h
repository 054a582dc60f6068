#pragma once

#include "cardmodel/CCardSlot.h"

#include <QString>
#include <cstdint>

// Slot numbers and slot lists as vxset-cli takes them: 63 for the communication card, 0 to 31 for
// the I/O slots; a list is "all" or items separated by commas, each a slot or a range of I/O slots
// ("63,0-3,7").
class CSlotSelection {
public:
    static constexpr TransferMask All = (TransferMask(1) << SlotOrder::Count) - 1;

    static bool ParseSlot(const QString& text, int& slot);
    // The positions of the listed slots as a transfer mask.
    static bool ParseList(const QString& text, TransferMask& mask);
};
