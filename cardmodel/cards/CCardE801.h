#pragma once

#include "cardmodel/CCardInterface.h"

#include <QString>
#include <memory>
#include <optional>

// The multi-circuit power meter VX-E801 (eight units). Besides its wiring settings it has 16
// output maps; each selects one item of the measurement catalogue, a word format and a decimal
// scale, and the monitor shows the mapped values with the unit and decimals that follow from them.
class CCardE801 : public CCardInterface {
public:
    explicit CCardE801(int typeCode);

    static constexpr int MapCount = 16;

    QString GetUnitText(int index) const override;
    void CheckValue(int index, std::int64_t value) const override;
    void OnValueChanged(int index) override;
    bool IsLocked(int index) const override;
    int GetSlotSpan() const override;
    int GetInputWordBits() const override;
    int GetOutputWordBits() const override;
    QString FormatValue(int index, std::int64_t value) const override;
    int GetListValue(int index, int item) const override;
    bool GetPopupMenu(int index, MenuNode& menu) const override;
    void GetMonitorRow(int row, CMonitorUnit& unit) const override;
    void Upload(int slot, CADPCOMInterface& link) override;
    void Download(int slot, CADPCOMInterface& link, bool changedOnly) override;
    void ReadStatus(int slot, CADPCOMInterface& link) override;
    int GetMonitorDecimals(int row, int column) const override;
    QString GetMonitorUnitText(int row, int column) const override;

    // Builds the measurement menu for the current input type and language, without the cache.
    MenuNode BuildMeasurementMenu() const;

protected:
    void CopyExtraFrom(const CCardInterface& other) override;

private:
    // Unit and decimals of a map, from its item and scale.
    struct MapUnit {
        QString text; // prefix and unit text
        int decimals = 0;
        bool energy = false;
        int scaleLimit = 5;
    };
    // The map's unit; none while the map has no item (code 0 or not in the catalogue).
    std::optional<MapUnit> DecodeMap(int map) const;
    // Map whose monitor row this is, or -1.
    static int MonitorRowMap(int row);
    // Map whose "meas", "word" or "scale" row this is, or -1; role 0, 1, 2 for the three rows.
    int MapOfRow(int index, int* role = nullptr) const;
    // Channel (0..3 for a..d) whose row this is, or -1; role is the register's place in the block.
    int ChannelOfRow(int index, int* role = nullptr) const;
    bool IsCircuitInUse(int channel) const;
    void StoreWord(int address, std::uint16_t value);

    // The measurement menu, kept until the language or the input type changes.
    mutable std::shared_ptr<const MenuNode> m_menu;
    mutable QString m_menuLanguage;
    mutable std::int64_t m_menuInputType = -1;
    // Set when the user agreed to clear the maps for a new input type; applied with the change.
    mutable bool m_clearMapsPending = false;
};
