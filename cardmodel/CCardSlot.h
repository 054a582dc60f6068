#pragma once

#include "cardmodel/CardRef.h"
#include "foundation/CResourceManager.h"

#include <QString>
#include <array>
#include <cstdint>
#include <map>

class CADPCOMInterface;
class CDownloadOutcome;
class CProgressCounter;

// The 33 card positions of a node in their fixed order: the communication card (slot 63) first,
// then the I/O slots 0..31. Position index i selects SlotOrder[i].
namespace SlotOrder {
inline constexpr int Count = 33;
inline constexpr int CommunicationSlot = 63;
constexpr int SlotAt(int index) {
    return index == 0 ? CommunicationSlot : index - 1;
}
constexpr int IndexOf(int slot) {
    return slot == CommunicationSlot ? 0 : slot + 1;
}
} // namespace SlotOrder

// Bit i selects position index i (bit 0 the communication card, bit 1 slot 0, ...).
using TransferMask = std::uint64_t;

// The configuration of one node as the tool holds it: the card of each position, shared with the
// copies handed to transfer jobs and the monitor.
class CCardSlot : public CResourceManager {
public:
    CCardSlot() = default;
    ~CCardSlot() override = default;
    CCardSlot(const CCardSlot&) = default;
    CCardSlot& operator=(const CCardSlot&) = default;

    // A new empty card in every I/O slot and the default communication card at 63.
    void Reset();
    // The position's slot now holds the card; then the process-data report is rebuilt.
    void SetCard(int positionIndex, CardRef card);
    CardRef GetCard(int slot) const;
    CardRef GetCardAt(int positionIndex) const { return GetCard(SlotOrder::SlotAt(positionIndex)); }
    const std::map<int, CardRef>& Cards() const { return m_cards; }

    QString GetSlotCaption(int positionIndex) const;
    // I/O slots the configuration lets the node scan (bit s for slot s).
    std::uint32_t GetConfiguredScanMap() const;
    // Empties every I/O slot outside the configured scan map.
    void FillUnconfigured();
    // Shares the source's cards of the selected positions; then rebuilds the report.
    void CopySelected(const CCardSlot& source, TransferMask mask);

    // Writes the configuration file (version "3.22"); the previous file stays intact on failure.
    void Save(const QString& path);
    // Reads a configuration file; "illfileerr", "verfileerr" or "desfileerr" leave the
    // configuration unchanged.
    void Load(const QString& path);
    // Composes the process-data layout text and hands it to the communication card.
    void BuildPdoReport();
    QString ComposePdoReport() const;

    // Transfers through an open adapter link. A download records in outcome (when given) which
    // cards it wrote completely, which one it was writing when it stopped, and which it did not
    // write; a failure of one card's exchange names the slot and the card first.
    void DownloadNode(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask,
                      CDownloadOutcome* outcome = nullptr);
    // The check pass of DownloadNode alone: fails as DownloadNode does when the node carries other
    // cards or DIP-switch settings than the selected slots of the configuration; writes nothing.
    void CheckNode(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask);
    void UploadNode(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask);
    // Reads the firmware version of every card in the selected positions (after UploadNode, so
    // that the report can name it); failures are those of an upload ("uploaderr").
    void ReadFirmwareVersions(CADPCOMInterface& link, TransferMask mask);
    void ScanStep(CADPCOMInterface& link, int startIndex = -1);
    void SetLoopTest(CADPCOMInterface& link, bool on);

    bool IsLoopTestSupported() const { return m_loopTestSupported; }
    bool IsLoopTestOn() const { return m_loopTestOn; }
    int GetScanIndex() const { return m_scanIndex; }
    std::uint32_t GetActiveMap() const { return m_activeMap; }

    // The configuration file versions this program reads.
    static bool IsAcceptedFileVersion(const QString& version);
    static constexpr const char* FileVersion = "3.22";

private:
    // DownloadNode, with or without its write pass.
    void Download(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask, bool write,
                  CDownloadOutcome* outcome);

    std::map<int, CardRef> m_cards;
    bool m_loopTestSupported = false;
    bool m_loopTestOn = false;
    int m_scanIndex = 0;
    std::uint32_t m_activeMap = 0;
};
