/*
 * Holds one node's cards in a map from slot number to card reference, with the communication card
 * at slot 63 and I/O cards at slots 0..31, reached by position index through SlotOrder. Reset,
 * SetCard, CopySelected and Load refill the map; SetCard, CopySelected and Load then call
 * BuildPdoReport, which composes the process-data layout and stores it as the communication card's
 * report text. Save and Load carry the configuration file through the XML reader-writer, one slot
 * element per position with each card writing or reading below it. The scan map starts from the
 * communication card's slot-set value and drops slots covered by cards spanning several slots.
 */
#include "cardmodel/CCardSlot.h"

#include "cardmodel/CCOMCardType.h"
#include "cardmodel/CCardInterface.h"
#include "cardmodel/CIOCardType.h"
#include "foundation/CFileFailure.h"
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"

namespace {

// Load matches the file's version text against this list exactly; any other text fails with
// "verfileerr".
const char* const AcceptedVersions[] = {
    "1.0",  "1.1",  "1.2",  "1.3",  "1.4",  "1.5",  "1.6",  "1.7",  "1.8",  "1.9",  "1.10", "1.11", "1.12",
    "1.13", "1.14", "1.15", "1.16", "1.17", "1.18", "1.19", "1.20", "3.18", "3.20", "3.21", "3.22"};

// Throws a file-kind failure whose message is the key's text from the resource database.
[[noreturn]] void RaiseKey(const char* key) {
    throw CPrivateException(FailureKind::File,
                            CResourceManager::GetResourceDatabase().GetMessageText(QString::fromLatin1(key)));
}

// Path of a slot's element, e.g. slot 5 gives /root/slot[@no='5']; each card's SaveXml and LoadXml
// work below it.
QString SlotPath(int slot) {
    return QStringLiteral("/root/slot[@no='%1']").arg(slot);
}

} // namespace

// Exact text comparison, so "1.02" or " 1.0" are not accepted.
bool CCardSlot::IsAcceptedFileVersion(const QString& version) {
    for (const char* accepted : AcceptedVersions) {
        if (version == QLatin1String(accepted)) {
            return true;
        }
    }
    return false;
}

// Clearing first removes any slot outside the 33 positions; type code 0 makes the empty card of
// each kind.
void CCardSlot::Reset() {
    const CIOCardType io;
    const CCOMCardType com;
    m_cards.clear();
    m_cards[SlotOrder::CommunicationSlot] = com.CreateByCode(0);
    for (int slot = 0; slot < 32; ++slot) {
        m_cards[slot] = io.CreateByCode(0);
    }
}

void CCardSlot::SetCard(int positionIndex, CardRef card) {
    // An out-of-range position is ignored and the report is not rebuilt.
    if (positionIndex < 0 || positionIndex >= SlotOrder::Count) {
        return;
    }
    m_cards[SlotOrder::SlotAt(positionIndex)] = std::move(card);
    BuildPdoReport();
}

// A slot absent from the map yields an empty reference, so callers test the result before using
// it.
CardRef CCardSlot::GetCard(int slot) const {
    const auto it = m_cards.find(slot);
    return it == m_cards.end() ? CardRef() : it->second;
}

QString CCardSlot::GetSlotCaption(int positionIndex) const {
    const int slot = SlotOrder::SlotAt(positionIndex);
    if (slot == SlotOrder::CommunicationSlot) {
        return GetResourceDatabase().GetMessageText(QStringLiteral("comcap"));
    }
    // I/O captions fill the two-digit slot number into "iocap", e.g. slot 7 gives "07".
    return FormatMessageText(QStringLiteral("iocap"),
                             {QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'))});
}

std::uint32_t CCardSlot::GetConfiguredScanMap() const {
    // All 32 bits stay set when there is no communication card or it has no slot-set row;
    // otherwise the first such row's value is the base.
    std::uint32_t map = 0xFFFFFFFFu;
    if (const CardRef com = GetCard(SlotOrder::CommunicationSlot)) {
        for (int index = 0; index < com->GetDescriptorCount(); ++index) {
            if (com->GetDescriptor(index).type == ParameterType::SlotSet) {
                map = com->GetValue(index);
                break;
            }
        }
    }
    for (int slot = 0; slot < 32;) {
        const CardRef card = GetCard(slot);
        const int span = card ? card->GetSlotSpan() : 1;
        // A card spanning several slots clears the bits of the slots it covers and the walk jumps
        // past them; e.g. span 3 at slot 4 clears bits 5 and 6 and resumes at 7, leaving bit 4 as
        // the base had it.
        if (span > 1 && slot < 31) {
            for (int covered = slot + 1; covered < slot + span && covered <= 31; ++covered) {
                map &= ~(1u << covered);
            }
            slot += span;
        } else {
            ++slot;
        }
    }
    return map;
}

void CCardSlot::FillUnconfigured() {
    const std::uint32_t map = GetConfiguredScanMap();
    const CIOCardType io;
    for (int slot = 0; slot < 32; ++slot) {
        // Every slot with a clear bit, whether left out of the base map or covered by a wider
        // card, gets a fresh empty card in place of what it held.
        if ((map & (1u << slot)) == 0) {
            m_cards[slot] = io.CreateByCode(0);
        }
    }
}

void CCardSlot::CopySelected(const CCardSlot& source, TransferMask mask) {
    for (int index = 0; index < SlotOrder::Count; ++index) {
        if ((mask & (TransferMask{1} << index)) != 0) {
            const int slot = SlotOrder::SlotAt(index);
            // A position missing in the source gets an empty reference here; only bits 0..32 of
            // the mask are looked at.
            m_cards[slot] = source.GetCard(slot);
        }
    }
    BuildPdoReport();
}

void CCardSlot::Save(const QString& path) {
    // Saving changes this configuration too: slots outside the scan map become empty cards before
    // anything is written.
    FillUnconfigured();
    CXmlReaderWriter xml;
    xml.CreateDocument(QStringLiteral("root"));
    xml.AppendTextElement(QStringLiteral("/root"), QStringLiteral("application"), QStringLiteral("VXSET"));
    xml.AppendTextElement(QStringLiteral("/root"), QStringLiteral("filetype"),
                          QStringLiteral("configuration"));
    xml.AppendTextElement(QStringLiteral("/root"), QStringLiteral("version"),
                          QString::fromLatin1(FileVersion));
    for (int index = 0; index < SlotOrder::Count; ++index) {
        const int slot = SlotOrder::SlotAt(index);
        xml.AppendTextElement(QStringLiteral("/root"), QStringLiteral("slot"), QString(),
                              QStringLiteral("no"), QString::number(slot));
        CardRef card = GetCard(slot);
        // A position without a card is written as a fresh empty card of its kind, so the file
        // carries all 33 slot elements.
        if (!card) {
            card = slot == SlotOrder::CommunicationSlot ? CCOMCardType().CreateByCode(0)
                                                        : CIOCardType().CreateByCode(0);
        }
        card->SaveXml(xml, SlotPath(slot));
    }
    try {
        xml.Save(path);
    } catch (const CPrivateException& error) {
        // The failure names the file and the cause in the user's language.
        if (error.kind() == FailureKind::File) {
            throw CFileFailure::Raise(path, true, xml.LastErrorNumber(), error.message());
        }
        throw;
    }
}

void CCardSlot::Load(const QString& path) {
    CXmlReaderWriter xml;
    QString version;
    // A readable file with the wrong application or file type, or any failure without a file error
    // number, ends as "illfileerr".
    try {
        xml.Load(path);
        const QString application = xml.GetText(QStringLiteral("/root/application"));
        const QString fileType = xml.GetText(QStringLiteral("/root/filetype"));
        version = xml.GetText(QStringLiteral("/root/version"));
        if (application != QLatin1String("VXSET") || fileType != QLatin1String("configuration")) {
            RaiseKey("illfileerr");
        }
    } catch (const CPrivateException& error) {
        // A file that cannot be read at all says why (missing, no permission, a folder).
        if (error.kind() == FailureKind::File && xml.LastErrorNumber() != 0) {
            throw CFileFailure::Raise(path, false, xml.LastErrorNumber(), error.message());
        }
        RaiseKey("illfileerr");
    }
    // Checked after the header, so an unknown version gives "verfileerr" and not "illfileerr".
    if (!IsAcceptedFileVersion(version)) {
        RaiseKey("verfileerr");
    }

    const bool firstVersion = version == QLatin1String("1.0");
    // Version "1.0" files hold 17 positions, the communication card and slots 0..15; slots 16..31
    // then get empty cards.
    const int positions = firstVersion ? 17 : SlotOrder::Count;
    // Cards are built in this local map and moved in only after all positions loaded, so a failure
    // ("desfileerr") keeps the held cards.
    std::map<int, CardRef> cards;
    try {
        const CIOCardType io;
        const CCOMCardType com;
        for (int index = 0; index < positions; ++index) {
            const int slot = SlotOrder::SlotAt(index);
            const QString slotPath = SlotPath(slot);
            const QString model = xml.GetText(slotPath + QStringLiteral("/type"));
            // The type text chooses the model through the factory matching the position's kind.
            CardRef card =
                slot == SlotOrder::CommunicationSlot ? com.CreateByName(model) : io.CreateByName(model);
            card->LoadXml(xml, slotPath, version);
            cards[slot] = std::move(card);
        }
        for (int slot = 16; firstVersion && slot < 32; ++slot) {
            cards[slot] = io.CreateByCode(0);
        }
    } catch (const CPrivateException&) {
        RaiseKey("desfileerr");
    }
    m_cards = std::move(cards);
    BuildPdoReport();
}

QString CCardSlot::ComposePdoReport() const {
    using SizeOf = int (CCardInterface::*)() const;
    // For each direction, the word-sized entries of positions 1..32 come first, then the bit-sized
    // ones; the communication card at position 0 is skipped.
    auto walk = [this](int& offset, QString& lines, SizeOf first, SizeOf second) {
        for (const SizeOf size : {first, second}) {
            for (int index = 1; index < SlotOrder::Count; ++index) {
                const CardRef card = GetCardAt(index);
                if (!card) {
                    continue;
                }
                // Calls the chosen virtual size through the member pointer; a card reporting zero
                // bits gets no line and moves no offset.
                const int bits = ((*card).*size)();
                if (bits >= 1) {
                    lines += QStringLiteral(" - %1: %2 %3: %4 (bits)\r\n")
                                 .arg(offset, 4, 10, QLatin1Char('0'))
                                 .arg(GetSlotCaption(index), card->GetCardName().GetShortName())
                                 .arg(bits);
                    offset += bits;
                }
            }
        }
        // Pads each direction to a whole 16-bit word; e.g. ending at 120 adds 8 bits, giving 128
        // bits, that is 8 words.
        if (offset % 16 != 0) {
            const int pad = 16 - offset % 16;
            lines +=
                QStringLiteral(" - %1: Padding: %2 (bits)\r\n").arg(offset, 4, 10, QLatin1Char('0')).arg(pad);
            offset += pad;
        }
    };
    // Input starts after the 96-bit status block, so its offsets begin at 96.
    int inputOffset = 96;
    QString input = QStringLiteral(" - 0000: Status: 96 (bits)\r\n");
    walk(inputOffset, input, &CCardInterface::GetInputWordBits, &CCardInterface::GetInputBitCount);
    int outputOffset = 0;
    QString output;
    walk(outputOffset, output, &CCardInterface::GetOutputWordBits, &CCardInterface::GetOutputBitCount);
    return QStringLiteral("PDO Input size: %1 (word)\r\n").arg(inputOffset / 16) + input +
           QStringLiteral("\r\n") + QStringLiteral("PDO Output size: %1 (word)\r\n").arg(outputOffset / 16) +
           output;
}

void CCardSlot::BuildPdoReport() {
    const QString report = ComposePdoReport();
    // With no communication card held, the composed report is dropped.
    if (const CardRef com = GetCard(SlotOrder::CommunicationSlot)) {
        com->SetReportText(report);
    }
}
