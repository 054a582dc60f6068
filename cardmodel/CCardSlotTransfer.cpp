// Node transfers of the slot model through an open adapter link: the download with its check pass,
// the upload into a fresh configuration, the monitor's scan step and the loop-test switch.
#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CDownloadOutcome.h"
#include "cardmodel/CIOCardType.h"
#include "comm/AdpProtocol.h"
#include "comm/CADPCOMInterface.h"
#include "comm/CGICommandParser.h"
#include "foundation/CPrivateException.h"
#include "transfer/CProgressCounter.h"

#include <bit>

namespace {

// Reads the active-card map of the node (item 9 of the communication card).
std::uint32_t ReadActiveMap(CADPCOMInterface& link) {
    // Any answer not named DUPMAP is treated as a failed read, so callers never receive a map
    // parsed from an unexpected reply; callers test the map's bits by slot number with 1u << slot.
    const CGICommandParser answer(link.ReadItem(Adp::ComCardAddress, Adp::ActiveCardMapItem));
    if (answer.GetName() != QLatin1String("DUPMAP")) {
        throw CPrivateException(FailureKind::BadAnswer, QStringLiteral("can't read active i/o card"));
    }
    return answer.GetHexValue();
}

std::uint16_t ReadRegister(CADPCOMInterface& link, int address, int reg) {
    std::uint16_t word = 0;
    link.ReadMultiple(address, reg, 1, &word);
    return word;
}

// The bit index is the position in slot order, not the slot number; for example, mask 0b101
// selects positions 0 and 2.
bool Selected(TransferMask mask, int index) {
    return (mask & (TransferMask{1} << index)) != 0;
}

// Wraps a failure of a node transfer into its message ("downloaderr", "uploaderr").
[[noreturn]] void Wrap(const char* key, const CPrivateException& error) {
    // The inner message is cut to 1023 characters and passed as both arguments of the text, and
    // the original error is carried along as the cause.
    const QString inner = error.message().left(1023);
    throw CPrivateException(CResourceManager::FormatMessageText(QString::fromLatin1(key), {inner, inner}),
                            error);
}

// Runs one card's exchange; its failure names the slot and the card first ("Slot 04 (VX-A161): ...").
// A cancel passes unchanged.
template <class Exchange> void AtCard(const QString& place, Exchange&& exchange) {
    try {
        exchange();
    } catch (const CPrivateException& error) {
        if (error.isCancel()) {
            throw;
        }
        const QString text =
            CResourceManager::FormatMessageText(QStringLiteral("dlcardfailure"), {place, error.message()});
        // A language file without the text keeps the failure as it was (an empty text is a cancel).
        throw CPrivateException(text.isEmpty() ? error.message() : text, error);
    }
}

} // namespace

// Writes the selected cards after the check pass has accepted every one of them; outcome, when
// given, records which slots were written.
void CCardSlot::DownloadNode(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask,
                             CDownloadOutcome* outcome) {
    Download(link, counter, mask, true, outcome);
}

// Runs only the check pass: it makes the same reads and comparisons as a download, then returns
// before anything is written.
void CCardSlot::CheckNode(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) {
    Download(link, counter, mask, false, nullptr);
}

void CCardSlot::Download(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask, bool write,
                         CDownloadOutcome* outcome) {
    try {
        // Unconfigured slots are emptied first, so that the plan and the checks see the
        // configuration exactly as it would be written.
        FillUnconfigured();
        if (outcome != nullptr) {
            // Plan must run before Narrow, because Narrow only removes slots from the planned list
            // and never adds any.
            outcome->Plan(*this, mask);
        }
        counter.SetTotal(67);
        const std::uint32_t active = ReadActiveMap(link);
        if (outcome != nullptr) {
            outcome->Narrow(active);
        }
        counter.Advance();
        // Once the map is read, the total becomes the number of active slots plus one; for
        // example, a map of 0b1011 gives 3 + 1 = 4.
        counter.SetTotal(std::popcount(active) + 1);

        // Check pass: nothing is written unless every selected slot carries the configured card.
        for (int index = 0; index < SlotOrder::Count; ++index) {
            if (!Selected(mask, index)) {
                continue;
            }
            const int slot = SlotOrder::SlotAt(index);
            const CardRef card = GetCard(slot);
            // The communication card is checked only by the model name the node reports; it takes
            // no part in the type, dip or firmware checks below.
            if (slot == SlotOrder::CommunicationSlot) {
                const CGICommandParser answer(link.ReadItem(Adp::ComCardAddress, Adp::ComCardModelItem));
                if (answer.GetValuePart() != card->GetModelName()) {
                    throw CPrivateException(FailureKind::NodeDiffers, GetResourceDatabase().GetMessageText(
                                                                          QStringLiteral("difcomcarderr")));
                }
                continue;
            }
            int type = 0;
            int dip = 0;
            int version = 0;
            // A slot missing from the active map keeps type, dip and version at zero, so a
            // configured card there fails the type check, while an empty configured card (type
            // code 0) passes.
            if ((active & (1u << slot)) != 0) {
                AtCard(CDownloadOutcome::CardPlace(*this, slot), [&] {
                    type = ReadRegister(link, slot, Adp::TypeCodeRegister);
                    // Only the software-setting bit of the status word counts, folded into 0 or 1
                    // to match the card's register 0 read as a signed 16-bit value.
                    dip = (ReadRegister(link, slot, Adp::StatusRegister) & Adp::SoftwareSettingBit) != 0 ? 1
                                                                                                         : 0;
                    version = ReadRegister(link, slot, Adp::FirmwareVersionRegister);
                });
            }
            if (card->GetTypeCode() != type) {
                throw CPrivateException(
                    FailureKind::NodeDiffers,
                    FormatMessageText(QStringLiteral("difcarderr"), {static_cast<long long>(slot)}));
            }
            if (static_cast<std::int16_t>(card->GetRegister(0)) != dip) {
                throw CPrivateException(
                    FailureKind::NodeDiffers,
                    FormatMessageText(QStringLiteral("difdipswerr"),
                                      {static_cast<long long>(slot), card->GetDipSwitchLabel()}));
            }
            if (card->ConfirmUnsupported(GetSlotCaption(index), version)) {
                // The user declined to write a parameter that the firmware does not support.
                throw CPrivateException(FailureKind::Cancelled, GetResourceDatabase().GetMessageText(
                                                                    QStringLiteral("abortdownload")));
            }
            // A card spanning several positions skips the ones it covers; with span 2 the index
            // moves one further, and the loop's increment then steps past the covered position.
            const int span = card->GetSlotSpan();
            if (span >= 2) {
                index += span - 1;
            }
        }

        // CheckNode returns here, so a check never changes the node's settings.
        if (!write) {
            return;
        }

        // Write pass.
        for (int index = 0; index < SlotOrder::Count; ++index) {
            const int slot = SlotOrder::SlotAt(index);
            // The communication slot is written whenever it is selected, while I/O slots are
            // written only when the node reports them active, which matches what Narrow kept in
            // the plan.
            const bool present = slot == SlotOrder::CommunicationSlot || (active & (1u << slot)) != 0;
            if (present && Selected(mask, index)) {
                if (outcome != nullptr) {
                    // Calling Begin before the card write and Finish after it means a failure
                    // inside the write leaves this slot recorded as partly written.
                    outcome->Begin(slot);
                }
                AtCard(CDownloadOutcome::CardPlace(*this, slot),
                       [&] { GetCard(slot)->Download(slot, link, false); });
                if (outcome != nullptr) {
                    outcome->Finish(slot);
                }
            }
            // The counter advances for every position, whether it is selected or not.
            counter.Advance();
        }
    } catch (const CPrivateException& error) {
        // Every CPrivateException raised here, including those from the check pass, leaves as a
        // downloaderr message wrapping the original.
        Wrap("downloaderr", error);
    }
}

// Reads the node's cards into a new map and installs it only after every read has succeeded; a
// failure propagates before the assignment, so m_cards stays as it was.
void CCardSlot::UploadNode(CADPCOMInterface& link, CProgressCounter& counter, TransferMask mask) {
    try {
        counter.SetTotal(34);
        const std::uint32_t active = ReadActiveMap(link);
        counter.Advance();
        counter.SetTotal(std::popcount(active) + 1);

        const CIOCardType io;
        const CCOMCardType com;
        std::map<int, CardRef> cards;
        for (int index = 0; index < SlotOrder::Count; ++index) {
            const int slot = SlotOrder::SlotAt(index);
            if (slot == SlotOrder::CommunicationSlot && Selected(mask, index)) {
                const CGICommandParser answer(link.ReadItem(Adp::ComCardAddress, Adp::ComCardModelItem));
                // The communication card's type comes from the model name the node reports; I/O
                // cards come from their type-code register.
                CardRef card = com.CreateByName(answer.GetValuePart());
                cards[slot] = card;
                AtCard(CDownloadOutcome::CardPlace(GetSlotCaption(index), card->GetModelName()),
                       [&] { card->Upload(slot, link); });
            } else if (slot != SlotOrder::CommunicationSlot && Selected(mask, index) &&
                       (active & (1u << slot)) != 0) {
                CardRef card = io.CreateByCode(ReadRegister(link, slot, Adp::TypeCodeRegister));
                cards[slot] = card;
                AtCard(CDownloadOutcome::CardPlace(GetSlotCaption(index), card->GetModelName()),
                       [&] { card->Upload(slot, link); });
                const int span = card->GetSlotSpan();
                // Covered positions get an empty card (code 0), so each position the span covers
                // still holds a card in the new map.
                if (span >= 2 && index + span - 1 <= 32) {
                    for (int covered = 1; covered < span; ++covered) {
                        cards[SlotOrder::SlotAt(index + covered)] = io.CreateByCode(0);
                    }
                    index += span - 1;
                }
            } else {
                // Unselected positions, and I/O slots the active map does not show, get empty
                // cards rather than keeping the old configuration's cards.
                cards[slot] = io.CreateByCode(0);
            }
            counter.Advance();
        }
        m_cards = std::move(cards);
        BuildPdoReport();
    } catch (const CPrivateException& error) {
        Wrap("uploaderr", error);
    }
}

// Reads one slot per call, so a monitor can poll the node slot by slot; m_scanIndex carries the
// position between calls, and a negative startIndex continues from where the last call stopped.
void CCardSlot::ScanStep(CADPCOMInterface& link, int startIndex) {
    // Work is done on a copy of the map that is stored back at the end, so a throw from the
    // active-map read leaves m_cards unchanged.
    std::map<int, CardRef> cards = m_cards;
    if (startIndex >= 0) {
        m_scanIndex = startIndex;
    }
    // The active map is read again at the start of each cycle and reused for the rest of that
    // cycle.
    if (m_scanIndex == 0) {
        try {
            m_activeMap = ReadActiveMap(link);
        } catch (const CPrivateException& error) {
            Wrap("uploaderr", error);
        }
    }
    const int slot = SlotOrder::SlotAt(m_scanIndex);
    const CIOCardType io;
    try {
        if (slot == SlotOrder::CommunicationSlot) {
            const CGICommandParser answer(link.ReadItem(Adp::ComCardAddress, Adp::ComCardModelItem));
            CardRef card = CCOMCardType().CreateByName(answer.GetValuePart());
            cards[slot] = card;
            card->Upload(slot, link);
            card->ReadStatus(slot, link);
            try {
                // The loop-test state is read separately, so a node without it marks the feature
                // unsupported instead of failing the scan; the test counts as on only when the
                // answer is named DLPON and its value is 1.
                const CGICommandParser loop(link.ReadItem(Adp::AdapterAddress, Adp::LoopTestItem));
                m_loopTestSupported = loop.GetName() == QLatin1String("DLPON");
                m_loopTestOn = m_loopTestSupported && loop.GetDecimalValue() == 1;
            } catch (const CPrivateException&) {
                m_loopTestSupported = false;
                m_loopTestOn = false;
            }
        } else {
            const int type =
                (m_activeMap & (1u << slot)) != 0 ? ReadRegister(link, slot, Adp::TypeCodeRegister) : 0;
            CardRef& card = cards[slot];
            // A card with the same type code is kept, so values it already holds survive; a
            // missing card or one of a changed type is replaced.
            if (!card || card->GetTypeCode() != type) {
                card = io.CreateByCode(type);
            }
            // Empty slots (type 0) are not asked for their status.
            if (type != 0) {
                card->ReadStatus(slot, link);
            }
            const int span = card->GetSlotSpan();
            if (span >= 2 && m_scanIndex + span - 1 <= 32) {
                for (int covered = 1; covered < span; ++covered) {
                    cards[SlotOrder::SlotAt(m_scanIndex + covered)] = io.CreateByCode(0);
                }
                m_scanIndex += span - 1;
            }
        }
    } catch (const CPrivateException&) {
        // A slot that does not answer is shown empty; the next call starts a new cycle.
        if (!cards[slot]) {
            cards[slot] = io.CreateByCode(0);
        }
        if (slot == SlotOrder::CommunicationSlot) {
            m_loopTestSupported = false;
            m_loopTestOn = false;
        }
        // Position 32, plus the increment below, gives 33, which wraps to 0.
        m_scanIndex = 32;
    }
    m_cards = std::move(cards);
    m_scanIndex += 1;
    if (m_scanIndex >= 33) {
        m_scanIndex = 0;
    }
}

void CCardSlot::SetLoopTest(CADPCOMInterface& link, bool on) {
    // The loop-test write is bracketed by switching the adapter's setting mode on before it and
    // off after it.
    link.WriteItem(Adp::AdapterAddress, Adp::SettingModeItem, QStringLiteral("D1"));
    const QString answer = link.WriteItem(Adp::AdapterAddress, Adp::LoopTestItem,
                                          on ? QStringLiteral("D1") : QStringLiteral("D0"));
    link.WriteItem(Adp::AdapterAddress, Adp::SettingModeItem, QStringLiteral("D0"));
    // The stored state follows the adapter's answer rather than the requested value, so
    // m_loopTestOn holds what the node reports.
    m_loopTestOn = CGICommandParser(answer).GetDecimalValue() == 1;
}

void CCardSlot::ReadFirmwareVersions(CADPCOMInterface& link, TransferMask mask) {
    try {
        for (int index = 0; index < SlotOrder::Count; ++index) {
            const CardRef card = GetCardAt(index);
            // Position 0 is read whenever it holds a card; other positions are read only when
            // their card is not empty (type code nonzero).
            if (Selected(mask, index) && card && (index == 0 || card->GetTypeCode() != 0)) {
                card->ReadFirmwareVersion(SlotOrder::SlotAt(index), link);
            }
        }
    } catch (const CPrivateException& error) {
        // The first failing card stops the loop, and cards before it have already read their
        // versions.
        Wrap("uploaderr", error);
    }
}
