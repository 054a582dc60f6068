#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

class CCardInterface;
struct MenuNode;

// Turns what a user types into a card value, the same for the parameter grid and the command-line
// tool: list rows take one of their items (by its text, or by the item's number), bit rows and
// slot sets take their display form ("on,off,..." or "0-3,7") or a number, every other row its
// typed text through the card's own SetValueText with the card's checks.
class CValueTextParser {
public:
    // Sets the row from text. Returns false when a list row has no item of that text or number
    // (the card is unchanged then); a refused value raises the card's own message (kind
    // ValueRefused), the card unchanged.
    static bool SetFromText(CCardInterface& card, int index, const QString& text);

    // The texts and values a list row offers: its popup menu's entries as "menu/entry" paths when
    // the card has one, else its list items in order, as the grid's drop-down list offers them.
    static void ListItems(const CCardInterface& card, int index, QStringList& texts, QList<int>& values);
    // The value of the item named by text: the exact text, else a unique match ignoring case (a
    // menu entry also by its own caption), else an item's number.
    static bool MatchItem(const QString& text, const QStringList& texts, const QList<int>& values,
                          int& value);
    // "0-2,5": bit n for each listed slot number 0..31; an empty text is the empty set.
    static bool ParseSlotSetText(const QString& text, std::uint32_t& bits);
    // Exactly count entries "on" or "off", least significant bit first.
    static bool ParseBitsText(const QString& text, int count, std::uint32_t& bits);

private:
    static void CollectMenu(const MenuNode& node, const QString& path, QStringList& texts,
                            QList<int>& values);
};
