#pragma once

#include "cardmodel/ParameterDescriptor.h"

#include <QString>
#include <cstdint>

class CCardInterface;

// How the rows of a card's parameter table appear in a configuration file and in the lists made
// from it (differences, reports, the command line): which rows the file carries, the value as the
// file stores it, and the group heading a row stands under.
class CParameterRows {
public:
    // Whether the configuration file carries the row: a value row that is not live-only.
    static bool IsFileRow(const ParameterDescriptor& row);
    // The row's value exactly as the configuration file stores it: the word as a signed 16-bit
    // number, or the signed 32-bit value of the 32-bit types.
    static std::int64_t FileValue(const CCardInterface& card, int index);
    // Index of the group row above a row, -1 when the row stands before every group.
    static int GroupIndex(const CCardInterface& card, int index);
    // Key of that group row, empty when there is none.
    static QString GroupKey(const CCardInterface& card, int index);
    // Display name of a row with its group's name in front ("Channel 1 / Range").
    static QString QualifiedName(const CCardInterface& card, int index);
    // Short name of the card, its model string when the language has no name for it.
    static QString CardShortName(const CCardInterface* card);
};
