#pragma once

#include "cardmodel/CCardInterface.h"

// Communication card with TCP/IP host link: IP address, subnet mask, default gateway and host
// time-out. The monitor shows the card's MAC address as the device reports it.
class CCardL50 : public CCardInterface {
public:
    explicit CCardL50(int typeCode);

    // One monitor row, the MAC address; it is shown also before the first status read.
    int GetMonitorRowCount() const override;
    // Reads the MAC address (items 27 and 28) before the version.
    void ReadStatus(int slot, CADPCOMInterface& link) override;
    void GetMonitorRow(int row, CMonitorUnit& unit) const override;

    // The MAC address as read from the device (items 27 and 28); not kept in files.
    const QString& GetMacText() const { return m_macText; }
    void SetMacText(const QString& text) { m_macText = text; }

    // Items of the MAC address halves.
    static constexpr int MacHighItem = 27;
    static constexpr int MacLowItem = 28;

protected:
    void CopyExtraFrom(const CCardInterface& other) override;

private:
    QString m_macText;
};
