/*
 * Simulates the node behind the adapter: I/O cards keyed by first slot, each covering consecutive
 * units of Adp::UnitRegisters registers, plus item tables for the communication card and the
 * adapter. HandleRequest sorts each payload into a register read, a register write, an item read
 * or a text command, and answers it. Register reads first bring live values up to the given time
 * via UpdateLive. Register writes pin what they write, so live motion leaves those registers
 * alone. A text command writes the item chosen by the last successful item read of the same
 * address, so a read must come first. Strict mode refuses writes outside setting mode.
 */
#include "simulator/SimNode.h"

#include "comm/AdpProtocol.h"

#include <QStringList>

namespace {

// Reads the byte as unsigned, so bytes 0x80..0xFF give 128..255 rather than negative numbers;
// callers check the payload length first.
inline int Byte(const QByteArray& data, qsizetype index) {
    return static_cast<unsigned char>(data.at(index));
}

// Always eight upper-case digits with leading zeros; for example 0x1F gives "0000001F".
QString Hex8(std::uint32_t value) {
    return QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

// "D1" / "D0" style switches.
std::optional<bool> ParseSwitch(const QString& value) {
    // Only the exact texts "1" and "0" count; "01", " 1" or an empty value give nullopt, which the
    // writers turn into StatusBadValue.
    if (value == QLatin1String("1")) {
        return true;
    }
    if (value == QLatin1String("0")) {
        return false;
    }
    return std::nullopt;
}

std::optional<std::uint32_t> ParseHex(const QString& text) {
    // At most eight digits, so any accepted value fits 32 bits; longer text is refused even when
    // it is only leading zeros.
    if (text.isEmpty() || text.size() > 8) {
        return std::nullopt;
    }
    bool ok = false;
    const std::uint32_t value = text.toUInt(&ok, 16);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}
} // namespace

SimNode::SimNode() {
    // Delegates to Clear so the adapter's standard items exist from construction on.
    Clear();
}

// Live motion, strict mode, the loop-test name and the scan item number are not reset here; they
// survive a Clear.
void SimNode::Clear() {
    m_cards.clear();
    m_units.clear();
    m_hasComCard = false;
    m_comModel.clear();
    m_comItems.clear();
    m_adapterItems.clear();
    // The adapter table is rebuilt from the standard items, so items added or changed with SetItem
    // are dropped.
    for (const SimItem& item : StandardAdapterItems()) {
        m_adapterItems[item.number] = item;
    }
    m_selectedItem.clear();
    m_comSettingMode = false;
    m_adapterSettingMode = false;
    m_loopTestOn = false;
    m_outputs.clear();
}

bool SimNode::AddCard(int slot, int typeCode, int span, const std::vector<std::uint16_t>& image,
                      const std::vector<SimLiveValue>& live) {
    // The whole span must fit: slot 30 with span 3 ends at 33, past SlotCount, and is refused.
    if (slot < 0 || slot >= SlotCount || span < 1 || slot + span > SlotCount) {
        return false;
    }
    // Every covered slot is checked against every existing card before anything changes, so a
    // refused card leaves the node untouched.
    for (int unit = slot; unit < slot + span; ++unit) {
        if (HeadSlotOf(unit) >= 0) {
            return false;
        }
    }
    Card& card = m_cards[slot] = Card{typeCode, span, {}};
    // Copied by value so the unit can be shifted. Entries whose unit lies outside the span, or
    // whose register (or high word when wide) would pass the last register, are dropped without
    // failing the card.
    for (SimLiveValue value : live) {
        if (value.unit < 0 || value.unit >= span || value.reg < 0 ||
            value.reg + (value.wide ? 1 : 0) >= Adp::UnitRegisters) {
            continue;
        }
        // Shifted to the node's unit address: a card at slot 4 with a live value on unit 1 moves
        // unit 5.
        value.unit += slot;
        card.live.push_back(value);
    }
    for (int k = 0; k < span; ++k) {
        Unit unit;
        // Image word k * UnitRegisters + r becomes register r of unit slot + k; a short image
        // leaves the remaining registers at 0.
        for (int r = 0; r < Adp::UnitRegisters; ++r) {
            const std::size_t index = static_cast<std::size_t>(k * Adp::UnitRegisters + r);
            if (index < image.size()) {
                unit.registers[static_cast<std::size_t>(r)] = image[index];
            }
        }
        // These overwrite the image, so a new card always starts outside setting mode and reports
        // the given type code.
        unit.registers[Adp::SettingModeRegister] = 0;
        unit.registers[Adp::TypeCodeRegister] = static_cast<std::uint16_t>(typeCode);
        // The firmware version lives in the first unit; later units keep what the image says.
        if (k == 0 && unit.registers[Adp::FirmwareVersionRegister] == 0) {
            unit.registers[Adp::FirmwareVersionRegister] = DefaultVersion;
        }
        m_units[slot + k] = unit;
    }
    // Image word 0 is the DIP mode word. This runs after the copy, so it sets or clears the
    // software-setting bit in the head unit's status register whatever the image held there. An
    // empty image clears it.
    SetDipSoftware(slot, !image.empty() && image[0] != 0);
    return true;
}

bool SimNode::RemoveCard(int slot) {
    // Only a card's first slot removes it; a slot covered by a wider card gives false. Its units
    // and its live values go with it.
    const auto it = m_cards.find(slot);
    if (it == m_cards.end()) {
        return false;
    }
    for (int k = 0; k < it->second.span; ++k) {
        m_units.erase(slot + k);
    }
    m_cards.erase(it);
    return true;
}

int SimNode::HeadSlotOf(int unit) const {
    // Linear scan over the cards. AddCard refuses overlaps, so at most one card can match.
    for (const auto& [slot, card] : m_cards) {
        if (unit >= slot && unit < slot + card.span) {
            return slot;
        }
    }
    return -1;
}

int SimNode::CardTypeCode(int slot) const {
    const auto it = m_cards.find(slot);
    // Looks up by first slot only, so a slot covered by a wider card gives 0 too.
    return it == m_cards.end() ? 0 : it->second.typeCode;
}

int SimNode::CardSpan(int slot) const {
    const auto it = m_cards.find(slot);
    return it == m_cards.end() ? 0 : it->second.span;
}

void SimNode::SetDipSoftware(int slot, bool software) {
    const auto it = m_units.find(slot);
    if (it == m_units.end()) {
        return;
    }
    std::uint16_t& status = it->second.registers[Adp::StatusRegister];
    status = static_cast<std::uint16_t>(software ? (status | Adp::SoftwareSettingBit)
                                                 : (status & ~Adp::SoftwareSettingBit));
}

bool SimNode::IsSettingMode(int slot) const {
    // Setting mode lives in register 1 of the head unit, so every unit of a multi-slot card
    // reports the same mode.
    const int head = HeadSlotOf(slot);
    return head >= 0 && GetRegister(head, 1) != 0;
}

void SimNode::SetComCard(const QString& model, const std::vector<SimItem>& items) {
    m_hasComCard = true;
    m_comModel = model;
    m_comItems.clear();
    // An empty list picks the model's standard table.
    for (const SimItem& item : items.empty() ? StandardComItems(model) : items) {
        m_comItems[item.number] = item;
    }
    m_comSettingMode = false;
    // Dropping the selection keeps a text command from writing an item number chosen before the
    // card was replaced.
    m_selectedItem.erase(Adp::ComCardAddress);
}

void SimNode::RemoveComCard() {
    m_hasComCard = false;
    m_comModel.clear();
    m_comItems.clear();
    m_comSettingMode = false;
    m_selectedItem.erase(Adp::ComCardAddress);
}

std::vector<SimItem> SimNode::StandardComItems(const QString& model) {
    // Field order is number, name, kind, decimals, signed, writable, value. The model string and
    // version are read-only. TIMEOUT keeps its raw integer with one decimal, so "30" stands for
    // 3.0.
    std::vector<SimItem> items{
        SimItem{Adp::ComCardModelItem, QStringLiteral("DMODEL"), SimItemKind::Text, 0, false, false, model},
        SimItem{Adp::VersionItem, QStringLiteral("DVER"), SimItemKind::Text, 0, false, false,
                QStringLiteral("2.03")},
    };
    // Any other model string gets only the model and version items.
    if (model == QLatin1String("VX-L10")) {
        items.push_back(SimItem{8, QStringLiteral("SCAN"), SimItemKind::Hex32, 0, false, true,
                                QStringLiteral("FFFFFFFF")});
        items.push_back(SimItem{10, QStringLiteral("TIMEOUT"), SimItemKind::Decimal, 1, false, true,
                                QStringLiteral("30")});
    } else if (model == QLatin1String("VX-L50")) {
        items.push_back(SimItem{20, QStringLiteral("IP_ADDR"), SimItemKind::IpAddress, 0, false, true,
                                QStringLiteral("192.168.0.250")});
        items.push_back(SimItem{21, QStringLiteral("SUBNET"), SimItemKind::IpAddress, 0, false, true,
                                QStringLiteral("255.255.255.0")});
        items.push_back(SimItem{22, QStringLiteral("DEF_GW"), SimItemKind::IpAddress, 0, false, true,
                                QStringLiteral("192.168.0.1")});
        items.push_back(SimItem{24, QStringLiteral("TIMEOUT"), SimItemKind::Decimal, 1, false, true,
                                QStringLiteral("30")});
        items.push_back(SimItem{27, QStringLiteral("DMAC1"), SimItemKind::Text, 0, false, false,
                                QStringLiteral("00:80:4C:")});
        items.push_back(SimItem{28, QStringLiteral("DMAC2"), SimItemKind::Text, 0, false, false,
                                QStringLiteral("12:34:56")});
    }
    return items;
}

std::vector<SimItem> SimNode::StandardAdapterItems() {
    return {SimItem{Adp::VersionItem, QStringLiteral("DVER"), SimItemKind::Text, 0, false, false,
                    QStringLiteral("1.10")}};
}

std::optional<SimItem> SimNode::GetItem(int address, int item) const {
    // Only table items are found here. Setting mode, the active map, loop test and outputs are
    // answered by ItemText alone.
    const std::map<int, SimItem>* table = address == Adp::ComCardAddress   ? &m_comItems
                                          : address == Adp::AdapterAddress ? &m_adapterItems
                                                                           : nullptr;
    if (table == nullptr || (address == Adp::ComCardAddress && !m_hasComCard)) {
        return std::nullopt;
    }
    const auto it = table->find(item);
    if (it == table->end()) {
        return std::nullopt;
    }
    return it->second;
}

void SimNode::SetItem(int address, const SimItem& item) {
    // Replaces by number; other addresses are ignored. A later SetComCard clears the communication
    // table again.
    if (address == Adp::ComCardAddress) {
        m_comItems[item.number] = item;
    } else if (address == Adp::AdapterAddress) {
        m_adapterItems[item.number] = item;
    }
}

std::optional<QString> SimNode::ItemText(int address, int item) const {
    // Built-in items are checked first, so they take precedence over a table entry with the same
    // number.
    if (address == Adp::ComCardAddress) {
        if (!m_hasComCard) {
            return std::nullopt;
        }
        if (item == Adp::SettingModeItem) {
            return QStringLiteral("DSET:%1").arg(m_comSettingMode ? 1 : 0);
        }
        if (item == Adp::ActiveCardMapItem) {
            return QStringLiteral("DUPMAP:") + Hex8(ActiveMap());
        }
    } else if (address == Adp::AdapterAddress) {
        if (item == Adp::SettingModeItem) {
            return QStringLiteral("DSET:%1").arg(m_adapterSettingMode ? 1 : 0);
        }
        if (item == Adp::LoopTestItem) {
            // The loop-test name is configurable, so "DLPON:1" can carry another prefix.
            return m_loopTestName + QStringLiteral(":%1").arg(m_loopTestOn ? 1 : 0);
        }
        if (item >= Adp::FirstOutputItem && item < Adp::FirstOutputItem + SlotCount) {
            const auto it = m_outputs.find(item);
            // An output never written answers "DOUT:0". Otherwise the value is hex without
            // padding, upper-cased: 0x1a2b gives "DOUT:1A2B".
            return QStringLiteral("DOUT:%1").arg(it == m_outputs.end() ? 0u : it->second, 0, 16).toUpper();
        }
    } else {
        return std::nullopt;
    }
    const std::optional<SimItem> entry = GetItem(address, item);
    if (!entry) {
        return std::nullopt;
    }
    // Table items answer "name:value" in their kept form, e.g. "TIMEOUT:30".
    return entry->name + QLatin1Char(':') + entry->value;
}

std::optional<std::uint32_t> SimNode::OutputValue(int item) const {
    // Unlike ItemText, gives nullopt rather than 0 before the first write.
    const auto it = m_outputs.find(item);
    if (it == m_outputs.end()) {
        return std::nullopt;
    }
    return it->second;
}

std::uint32_t SimNode::ActiveMap() const {
    // One bit per card's first slot; slots stay below 32, so the shift stays in range. Cards at
    // slots 0 and 3 give 0x9. A Hex32 scan item "00000001" then narrows this to 0x1. A missing,
    // non-Hex32 or unparsable scan item leaves the map unmasked.
    std::uint32_t map = 0;
    for (const auto& entry : m_cards) {
        map |= 1u << entry.first;
    }
    const std::optional<SimItem> scan = GetItem(Adp::ComCardAddress, m_scanItem);
    if (scan && scan->kind == SimItemKind::Hex32) {
        if (const std::optional<std::uint32_t> mask = ParseHex(scan->value)) {
            map &= *mask;
        }
    }
    return map;
}

std::uint16_t SimNode::GetRegister(int unit, int reg) const {
    const auto it = m_units.find(unit);
    // An absent unit or an out-of-range register reads as 0, the same as a stored 0.
    if (it == m_units.end() || reg < 0 || reg >= Adp::UnitRegisters) {
        return 0;
    }
    return it->second.registers[static_cast<std::size_t>(reg)];
}

// Does not pin, so a live register set this way is overwritten by the next UpdateLive.
void SimNode::SetRegister(int unit, int reg, std::uint16_t value) {
    const auto it = m_units.find(unit);
    if (it == m_units.end() || reg < 0 || reg >= Adp::UnitRegisters) {
        return;
    }
    it->second.registers[static_cast<std::size_t>(reg)] = value;
}

void SimNode::UpdateLive(std::int64_t nowMs) {
    if (!m_liveMotion) {
        return;
    }
    // A live value is skipped when its unit is gone, or when its register (or either word of a
    // wide value) is pinned.
    for (const auto& [slot, card] : m_cards) {
        for (const SimLiveValue& live : card.live) {
            const auto unit = m_units.find(live.unit);
            if (unit == m_units.end()) {
                continue;
            }
            auto& registers = unit->second.registers;
            const auto& pinned = unit->second.pinned;
            const auto low = static_cast<std::size_t>(live.reg);
            if (pinned[low] || (live.wide && pinned[low + 1])) {
                continue;
            }
            if (live.motion == SimLiveValue::Motion::Switch) {
                // Switch values rewrite only their masked bits from the present word, so the other
                // bits keep what was written.
                registers[low] = live.BitsAt(nowMs, registers[low]);
                continue;
            }
            // The 32-bit value is split low word first. A negative value such as -5 arrives as
            // 0xFFFFFFFB: register reg gets 0xFFFB and a wide value's reg + 1 gets 0xFFFF. Without
            // wide, the high word is dropped.
            const std::uint32_t value = live.ValueAt(nowMs);
            registers[low] = static_cast<std::uint16_t>(value & 0xFFFF);
            if (live.wide) {
                registers[low + 1] = static_cast<std::uint16_t>(value >> 16);
            }
        }
    }
}

// Nothing here unpins. Only a fresh Unit, from AddCard after a removal or Clear, starts with no
// pins.
void SimNode::Pin(int unit, int reg) {
    const auto it = m_units.find(unit);
    if (it != m_units.end() && reg >= 0 && reg < Adp::UnitRegisters) {
        it->second.pinned[static_cast<std::size_t>(reg)] = true;
    }
}

std::optional<QByteArray> SimNode::HandleRequest(const QByteArray& payload, std::int64_t nowMs) {
    // Fewer than two bytes get no answer at all. Every other unrecognised payload gets the address
    // and StatusBadRequest, without a trailing Cr.
    if (payload.size() < 2) {
        return std::nullopt;
    }
    const int address = Byte(payload, 0);
    const int function = Byte(payload, 1);
    // A read is exactly four bytes: address, function, first register, count. A read function with
    // another length falls through to the text and bad-request checks.
    if (function == Adp::ReadFunction && payload.size() == 4) {
        return ReadRegisters(address, Byte(payload, 2), Byte(payload, 3), nowMs);
    }
    // A write must carry exactly count big-endian words after its four header bytes, so
    // WriteRegisters can index its data without further checks.
    if (function == Adp::WriteFunction && payload.size() >= 4 && payload.size() == 4 + 2 * Byte(payload, 3)) {
        return WriteRegisters(address, Byte(payload, 2), Byte(payload, 3), payload.mid(4));
    }
    if (payload.endsWith(Adp::Cr)) {
        // Exactly address, ItemRequest, two digits and Cr is an item read; "07" gives item 7. Any
        // other Cr-terminated payload is a text command on the bytes between the address and the
        // Cr.
        if (payload.size() == 5 && payload.at(1) == Adp::ItemRequest &&
            QChar::fromLatin1(payload.at(2)).isDigit() && QChar::fromLatin1(payload.at(3)).isDigit()) {
            return ReadItemAnswer(address, (payload.at(2) - '0') * 10 + (payload.at(3) - '0'));
        }
        return TextCommand(address, payload.mid(1, payload.size() - 2));
    }
    QByteArray answer;
    answer.append(static_cast<char>(address));
    answer.append(static_cast<char>(StatusBadRequest));
    return answer;
}

QByteArray SimNode::ReadRegisters(int address, int reg, int count, std::int64_t nowMs) {
    QByteArray answer;
    answer.append(static_cast<char>(address));
    // Addresses come from one unsigned byte. Those at or past SlotCount get a two-byte answer with
    // no register frame.
    if (address >= SlotCount) {
        answer.append(static_cast<char>(StatusNoUnit));
        return answer;
    }
    std::uint8_t access = AccessOk;
    if (HeadSlotOf(address) < 0) {
        access = AccessNoCard;
    } else if (reg + count > Adp::UnitRegisters) {
        access = AccessOutOfRange;
    }
    // A failed access still answers StatusOk with the full frame. The access byte tells the
    // reason, and all count words are sent as 0.
    answer.append(static_cast<char>(StatusOk));
    answer.append(static_cast<char>(Adp::ReadEcho));
    answer.append(static_cast<char>(reg));
    answer.append(static_cast<char>(count));
    answer.append(static_cast<char>(access));
    if (access == AccessOk) {
        // Live values move only on a successful read, so a refused read does not advance them.
        UpdateLive(nowMs);
    }
    for (int k = 0; k < count; ++k) {
        const std::uint16_t value = access == AccessOk ? GetRegister(address, reg + k) : 0;
        answer.append(static_cast<char>(value >> 8));
        answer.append(static_cast<char>(value & 0xFF));
    }
    return answer;
}

QByteArray SimNode::WriteRegisters(int address, int reg, int count, const QByteArray& data) {
    QByteArray answer;
    answer.append(static_cast<char>(address));
    if (address >= SlotCount) {
        answer.append(static_cast<char>(StatusNoUnit));
        return answer;
    }
    const int head = HeadSlotOf(address);
    std::uint8_t access = AccessOk;
    if (head < 0) {
        access = AccessNoCard;
    } else if (reg + count > Adp::UnitRegisters) {
        access = AccessOutOfRange;
    } else if (m_strict && !(address == head && reg == 1) && GetRegister(head, 1) == 0) {
        access = AccessNotInSettingMode;
    }
    if (access == AccessOk) {
        Unit& unit = m_units[address];
        for (int k = 0; k < count; ++k) {
            const int r = reg + k;
            const auto value = static_cast<std::uint16_t>(Byte(data, 2 * k) * 256 + Byte(data, 2 * k + 1));
            // These writes are skipped without an error, and the echoed count still covers them.
            if (r == Adp::TypeCodeRegister || r == Adp::StatusRegister || r == Adp::FirmwareVersionRegister) {
                continue; // identity, status and version are the card's own
            }
            unit.registers[static_cast<std::size_t>(r)] = value;
            // Pinning stops live motion for that register until the unit is rebuilt.
            unit.pinned[static_cast<std::size_t>(r)] = true;
        }
    }
    answer.append(static_cast<char>(StatusOk));
    answer.append(static_cast<char>(Adp::WriteEcho));
    answer.append(static_cast<char>(reg));
    answer.append(static_cast<char>(count));
    answer.append(static_cast<char>(access));
    return answer;
}

QByteArray SimNode::ItemAnswer(int address, std::uint8_t status, const QString& text) const {
    QByteArray answer;
    answer.append(static_cast<char>(address));
    answer.append(static_cast<char>(status));
    // Text follows only on success, but every item answer ends with Cr.
    if (status == StatusOk) {
        answer.append(text.toLatin1());
    }
    answer.append(Adp::Cr);
    return answer;
}

QByteArray SimNode::ReadItemAnswer(int address, int item) {
    if (address != Adp::ComCardAddress && address != Adp::AdapterAddress) {
        // I/O unit addresses have no items and answer NoItem; addresses past the slots answer
        // NoUnit.
        return ItemAnswer(address, address < SlotCount ? StatusNoItem : StatusNoUnit);
    }
    if (address == Adp::ComCardAddress && !m_hasComCard) {
        return ItemAnswer(address, StatusNoUnit);
    }
    const std::optional<QString> text = ItemText(address, item);
    if (!text) {
        // A failed read clears the selection, so a following text command gets NoItem instead of
        // writing a stale item.
        m_selectedItem.erase(address);
        return ItemAnswer(address, StatusNoItem);
    }
    m_selectedItem[address] = item;
    return ItemAnswer(address, StatusOk, *text);
}

QByteArray SimNode::TextCommand(int address, const QByteArray& bytes) {
    if (address != Adp::ComCardAddress && address != Adp::AdapterAddress) {
        return ItemAnswer(address, address < SlotCount ? StatusNoItem : StatusNoUnit);
    }
    if (address == Adp::ComCardAddress && !m_hasComCard) {
        return ItemAnswer(address, StatusNoUnit);
    }
    const QString text = QString::fromLatin1(bytes);
    // Every text command starts with 'D'; the rest is the value, so "D1" writes "1".
    if (!text.startsWith(QLatin1Char('D'))) {
        return ItemAnswer(address, StatusBadRequest);
    }
    const auto selected = m_selectedItem.find(address);
    if (selected == m_selectedItem.end()) {
        return ItemAnswer(address, StatusNoItem);
    }
    const int item = selected->second;
    const QString value = text.mid(1);
    const std::uint8_t status =
        address == Adp::ComCardAddress ? WriteComItem(item, value) : WriteAdapterItem(item, value);
    if (status != StatusOk) {
        return ItemAnswer(address, status);
    }
    // Success echoes the item's text after the write: with TIMEOUT selected, "D3.5" stores "35"
    // and answers "TIMEOUT:35".
    return ItemAnswer(address, StatusOk, ItemText(address, item).value_or(QString()));
}

std::uint8_t SimNode::WriteComItem(int item, const QString& value) {
    // Setting mode can be switched even in strict mode; otherwise nothing could ever enter it.
    if (item == Adp::SettingModeItem) {
        const std::optional<bool> on = ParseSwitch(value);
        if (!on) {
            return StatusBadValue;
        }
        m_comSettingMode = *on;
        return StatusOk;
    }
    if (item == Adp::ActiveCardMapItem) {
        return StatusRejected;
    }
    const auto it = m_comItems.find(item);
    if (it == m_comItems.end()) {
        return StatusNoItem;
    }
    if (!it->second.writable || (m_strict && !m_comSettingMode)) {
        return StatusRejected;
    }
    // The value is parsed before it is stored, so a bad value leaves the old one in place.
    const std::optional<QString> kept = ParseItemValue(it->second, value);
    if (!kept) {
        return StatusBadValue;
    }
    it->second.value = *kept;
    return StatusOk;
}

std::uint8_t SimNode::WriteAdapterItem(int item, const QString& value) {
    if (item == Adp::SettingModeItem) {
        const std::optional<bool> on = ParseSwitch(value);
        if (!on) {
            return StatusBadValue;
        }
        m_adapterSettingMode = *on;
        return StatusOk;
    }
    if (item == Adp::LoopTestItem) {
        // The value is checked before the mode, so a malformed switch gives BadValue even outside
        // setting mode.
        const std::optional<bool> on = ParseSwitch(value);
        if (!on) {
            return StatusBadValue;
        }
        if (m_strict && !m_adapterSettingMode) {
            return StatusRejected;
        }
        m_loopTestOn = *on;
        return StatusOk;
    }
    if (item >= Adp::FirstOutputItem && item < Adp::FirstOutputItem + SlotCount) {
        const std::optional<std::uint32_t> word = ParseHex(value);
        if (!word) {
            return StatusBadValue;
        }
        // Outputs need the loop test on even when not strict; strict mode also needs setting mode.
        if (!m_loopTestOn || (m_strict && !m_adapterSettingMode)) {
            return StatusRejected;
        }
        // Output item FirstOutputItem + s drives slot s. The word is kept even when no unit sits
        // there. With a unit, 0x12345678 puts 0x5678 in register 10 and 0x1234 in register 11,
        // both pinned.
        m_outputs[item] = *word;
        const int slot = item - Adp::FirstOutputItem;
        const auto unit = m_units.find(slot);
        if (unit != m_units.end()) {
            unit->second.registers[10] = static_cast<std::uint16_t>(*word & 0xFFFF);
            unit->second.registers[11] = static_cast<std::uint16_t>(*word >> 16);
            Pin(slot, 10);
            Pin(slot, 11);
        }
        return StatusOk;
    }
    const auto it = m_adapterItems.find(item);
    if (it == m_adapterItems.end()) {
        return StatusNoItem;
    }
    if (!it->second.writable || (m_strict && !m_adapterSettingMode)) {
        return StatusRejected;
    }
    const std::optional<QString> kept = ParseItemValue(it->second, value);
    if (!kept) {
        return StatusBadValue;
    }
    it->second.value = *kept;
    return StatusOk;
}

std::optional<QString> SimNode::ParseItemValue(const SimItem& item, const QString& text) {
    switch (item.kind) {
    case SimItemKind::Text:
        return text;
    // The kept form is normalised: "ff" becomes "000000FF".
    case SimItemKind::Hex32: {
        const std::optional<std::uint32_t> value = ParseHex(text);
        if (!value) {
            return std::nullopt;
        }
        return Hex8(*value);
    }
    case SimItemKind::IpAddress: {
        const QStringList parts = text.split(QLatin1Char('.'));
        if (parts.size() != 4) {
            return std::nullopt;
        }
        QStringList clean;
        for (const QString& part : parts) {
            bool ok = false;
            const int n = part.toInt(&ok, 10);
            if (!ok || n < 0 || n > 255) {
                return std::nullopt;
            }
            clean.append(QString::number(n));
        }
        return clean.join(QLatin1Char('.'));
    }
    case SimItemKind::Decimal: {
        // [sign] digits [ '.' digits ], at most `decimals` places, scaled to the raw integer.
        QString body = text;
        bool negative = false;
        if (body.startsWith(QLatin1Char('-')) || body.startsWith(QLatin1Char('+'))) {
            negative = body.startsWith(QLatin1Char('-'));
            body = body.mid(1);
        }
        const QStringList parts = body.split(QLatin1Char('.'));
        // More than one dot, an empty integer part ("-" or ".5") or too many places is refused.
        // "3." is accepted as "3".
        if (parts.size() > 2 || parts[0].isEmpty() ||
            (parts.size() == 2 && parts[1].size() > item.decimals)) {
            return std::nullopt;
        }
        // Fraction digits are appended and zeros padded up to decimals. With one decimal, "-2.5"
        // gives digits "25" and raw -25; "3" gives "30".
        QString digits = parts[0] + (parts.size() == 2 ? parts[1] : QString());
        digits += QString(item.decimals - (parts.size() == 2 ? parts[1].size() : 0), QLatin1Char('0'));
        for (const QChar c : digits) {
            // isDigit alone also accepts digits of other scripts, so only ASCII digits pass.
            if (!c.isDigit() || c.unicode() > 127) {
                return std::nullopt;
            }
        }
        bool ok = false;
        // Digit strings too long for a long long fail here and give nullopt.
        long long raw = digits.toLongLong(&ok);
        if (!ok) {
            return std::nullopt;
        }
        if (negative) {
            raw = -raw;
        }
        // Range follows bits and sign: unsigned 16-bit is 0..65535, so any negative value is
        // refused. Signed 32-bit allows -2147483648..2147483647.
        const bool wide = item.bits > 16;
        const long long low = item.isSigned ? (wide ? -2147483648LL : -32768) : 0;
        const long long high = item.isSigned ? (wide ? 2147483647LL : 32767) : (wide ? 4294967295LL : 65535);
        if (raw < low || raw > high) {
            return std::nullopt;
        }
        return QString::number(raw);
    }
    }
    return std::nullopt;
}

bool BuildNode(SimNode& node, const std::vector<SimCardSpec>& ioCards, const SimComCardSpec& comCard) {
    node.Clear();
    bool all = true;
    for (const SimCardSpec& card : ioCards) {
        // The call comes before && all, so every card is still tried after an earlier one fails.
        all = node.AddCard(card.slot, card.typeCode, card.span, card.registers, card.live) && all;
    }
    // An empty model leaves the node without a communication card, as Clear left it.
    if (!comCard.model.isEmpty()) {
        node.SetComCard(comCard.model, comCard.items);
    }
    return all;
}
