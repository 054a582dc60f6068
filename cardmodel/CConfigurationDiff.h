#pragma once

#include "cardmodel/CCardSlot.h"
#include "foundation/CResourceManager.h"

#include <QJsonArray>
#include <QString>
#include <cstdint>
#include <vector>

class CCardInterface;

// The differences between two configurations (two files, or a configuration and what a node
// carries): per position either the card models differ, or, for the same model, every row that the
// configuration file carries and whose stored value differs. Only the positions of the mask are
// compared. Positions are visited in slot order, rows in the order of the card's parameter table.
// VXSET's compare with the node and the command line's compare and diff all read this one list.
class CConfigurationDiff : public CResourceManager {
public:
    static constexpr TransferMask AllPositions = (TransferMask{1} << SlotOrder::Count) - 1;

    struct Side {
        // Model string for a card difference, otherwise the value as the file stores it.
        QString model;
        std::int64_t value = 0;
        QString text;
    };
    struct Difference {
        int slot = 0;
        int position = 0;
        // Slot caption in the chosen language.
        QString caption;
        // "type" for a card difference, otherwise the parameter key.
        QString key;
        QString group;
        // Row address; -1 for a card difference.
        int item = -1;
        // Row of the card's parameter table; -1 for a card difference.
        int index = -1;
        // Parameter name with its group, in the chosen language; empty for a card difference.
        QString name;
        Side first;
        Side second;
        bool IsCardDifference() const { return item < 0; }
    };

    CConfigurationDiff() = default;
    CConfigurationDiff(const CCardSlot& first, const CCardSlot& second, TransferMask mask = AllPositions);

    // Compare with the node: the configuration as a download would write it (slots outside its scan
    // map empty) against the cards read from the node, in the positions of the mask. The
    // configuration is the first side, the node the second.
    static CConfigurationDiff WithNode(const CCardSlot& configuration, const CCardSlot& node,
                                       TransferMask mask);

    const std::vector<Difference>& Differences() const { return m_differences; }
    bool IsEmpty() const { return m_differences.empty(); }
    TransferMask GetMask() const { return m_mask; }

    // Positions with any difference (bit i for position index i).
    TransferMask DifferingPositions() const;
    int DifferingSlotCount() const;
    // Parameter rows that differ (card differences not counted).
    int DifferingParameterCount() const;
    // Whether the cards of a position are of different models.
    bool IsCardDifferent(int position) const;
    // The difference of one parameter row of a position, null when the row matches.
    const Difference* Find(int position, int index) const;

    // [{"slot", "key", "group", "item" (null for a card), firstName: {"value", "text"},
    //   secondName: {"value", "text"}}]
    QJsonArray ToJson(const QString& firstName, const QString& secondName) const;

    // The configuration takes the firmware versions the node reported for the cards of the same
    // model in the positions of the mask.
    static void CopyFirmwareVersions(CCardSlot& configuration, const CCardSlot& node, TransferMask mask);

private:
    void CompareCards(int position, const CCardInterface* first, const CCardInterface* second);

    std::vector<Difference> m_differences;
    TransferMask m_mask = 0;
};
