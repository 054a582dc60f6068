#pragma once

#include "foundation/CResourceManager.h"

#include <QString>

class CCardInterface;

// Changes one parameter of a card the way the parameter grid does, with the card's own checks and
// the grid's reading of typed text (CValueTextParser). Rows that the DIP switches govern cannot be changed
// while the switches are in force, exactly as the grid locks them.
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
};
