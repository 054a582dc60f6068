#pragma once

#include "foundation/CResourceManager.h"

#include <QString>
#include <QStringList>
#include <cstdint>

class CCardInterface;
struct MenuNode;

// Changes one parameter of a card the way the parameter grid does, with the card's own checks:
// list rows take one of their list items (by text, or by the item's number), bit rows and slot
// sets take their display form ("on,off,..." or "0-3,7") or a number, every other row its typed
// text through the card's SetValueText. Rows that the DIP switches govern cannot be changed while
// the switches are in force, exactly as the grid locks them.
//
// A row is named by its key when that is unique in the card, by "group/key", or by "@item" (its
// address). Failures are CPrivateException objects with the message of the language file.
class CParameterEditor : public CResourceManager {
public:
    // Index of the row; raises "cli.unknownparameter" or "cli.ambiguousparameter".
    static int FindRow(const CCardInterface& card, const QString& slotCaption, const QString& name);
    // Raises "cli.lockedparameter", "cli.nolistitem" or the card's own messages; the card is
    // unchanged then.
    static void SetValue(CCardInterface& card, int index, const QString& text);

    // "0-2,5": bit n for each listed slot number 0..31; an empty text is the empty set.
    static bool ParseSlotSetText(const QString& text, std::uint32_t& bits);
    // Exactly count entries "on" or "off", least significant bit first.
    static bool ParseBitsText(const QString& text, int count, std::uint32_t& bits);
    // The texts and values of a list row, as the grid's drop-down list offers them.
    static void ListItems(const CCardInterface& card, int index, QStringList& texts, QList<int>& values);

private:
    static void CollectMenu(const MenuNode& node, const QString& path, QStringList& texts,
                            QList<int>& values);
    static bool MatchItem(const QString& text, const QStringList& texts, const QList<int>& values,
                          int& value);
};
