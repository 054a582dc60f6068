/*
 * Parses slot numbers and comma-separated slot lists into a TransferMask, setting the bit that
 * SlotOrder::IndexOf gives for each slot.
 */
#include "cli/CSlotSelection.h"

#include <QStringList>

namespace {

// Only ASCII digits after trimming pass, so signs and non-ASCII digits are refused before toInt;
// toInt can then fail only on overflow.
bool ParseNumber(const QString& text, int& number) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return false;
    }
    for (const QChar c : trimmed) {
        if (!c.isDigit() || c.unicode() > 0x7F) {
            return false;
        }
    }
    bool ok = false;
    number = trimmed.toInt(&ok, 10);
    return ok;
}

} // namespace

bool CSlotSelection::ParseSlot(const QString& text, int& slot) {
    int number = 0;
    if (!ParseNumber(text, number)) {
        return false;
    }
    // The communication slot number is accepted even though it lies outside 0 to 31.
    if (number != SlotOrder::CommunicationSlot && (number < 0 || number > 31)) {
        return false;
    }
    slot = number;
    return true;
}

bool CSlotSelection::ParseList(const QString& text, TransferMask& mask) {
    if (text.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        mask = All;
        return true;
    }
    TransferMask result = 0;
    const QStringList items = text.split(u',');
    for (const QString& item : items) {
        const qsizetype dash = item.indexOf(u'-');
        if (dash < 0) {
            int slot = 0;
            if (!ParseSlot(item, slot)) {
                return false;
            }
            result |= TransferMask(1) << SlotOrder::IndexOf(slot);
            continue;
        }
        int first = 0;
        int last = 0;
        // A range covers I/O slots only: "0-3" sets four bits, while "3-0" and "0-40" fail.
        if (!ParseNumber(item.left(dash), first) || !ParseNumber(item.mid(dash + 1), last) || first > last ||
            last > 31) {
            return false;
        }
        for (int slot = first; slot <= last; ++slot) {
            result |= TransferMask(1) << SlotOrder::IndexOf(slot);
        }
    }
    // mask is written only on success. A bad item anywhere, including the empty item of "1,,2",
    // leaves it unchanged.
    mask = result;
    return true;
}
