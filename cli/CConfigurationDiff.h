#pragma once

#include "foundation/CResourceManager.h"

#include <QJsonArray>
#include <QString>
#include <cstdint>
#include <vector>

class CCardInterface;
class CCardSlot;

// The differences between two configurations (two files, or a file and what a node carries): per
// position either the card models differ, or, for the same model, every row that the configuration
// file carries and whose stored value differs. Positions are visited in slot order, rows in the
// order of the card's parameter table.
class CConfigurationDiff : public CResourceManager {
public:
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
        // Parameter name with its group, in the chosen language; empty for a card difference.
        QString name;
        Side first;
        Side second;
        bool IsCardDifference() const { return item < 0; }
    };

    CConfigurationDiff(const CCardSlot& first, const CCardSlot& second);

    const std::vector<Difference>& Differences() const { return m_differences; }
    bool IsEmpty() const { return m_differences.empty(); }

    // [{"slot", "key", "group", "item" (null for a card), firstName: {"value", "text"},
    //   secondName: {"value", "text"}}]
    QJsonArray ToJson(const QString& firstName, const QString& secondName) const;
    // Slot, parameter, the first and the second text under the given headings.
    QString ToTable(const QString& firstHeading, const QString& secondHeading) const;

private:
    void CompareCards(int position, const CCardInterface* first, const CCardInterface* second);

    std::vector<Difference> m_differences;
};
