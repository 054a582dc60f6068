#pragma once

#include "comm/AdpProtocol.h"
#include "simulator/SimLiveValue.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// How an item keeps and takes its value.
enum class SimItemKind {
    Text,      // the text after "D", as it stands
    Decimal,   // "D" + a number with up to `decimals` places (3.0); kept and answered as the raw integer (30)
    Hex32,     // "D" + 1..8 hexadecimal digits; answered as eight upper-case digits
    IpAddress, // "D" + a dotted address; answered dotted
};

// One text item of the communication card (address 63) or of the adapter (address 64). It answers
// "<name>:<value>".
struct SimItem {
    int number = 0;
    QString name;
    SimItemKind kind = SimItemKind::Text;
    int decimals = 0;
    bool isSigned = false;
    bool writable = true;
    QString value; // the kept form (see SimItemKind)
    int bits = 16; // Decimal: 16 or 32 bits
};

// An I/O card for BuildNode: its first slot, its type code (register 2), the number of 200-register
// units it spans, and its register image in the card model's layout (word 200 k + r is register r
// of unit slot + k; word 0 is the DIP-switch mode word: 1 = software setting, which the card
// reports as bit 7 of register 6). Missing words are 0. live: the registers the card changes by
// itself (units counted from the card's first slot); everything else keeps its value.
struct SimCardSpec {
    int slot = 0;
    int typeCode = 0;
    int span = 1;
    std::vector<std::uint16_t> registers;
    std::vector<SimLiveValue> live;
};

// The communication card for BuildNode: model string and items (empty: the model's standard items).
struct SimComCardSpec {
    QString model;
    std::vector<SimItem> items;
};

// The VX node behind the ADP adapter, as the simulator answers it: units of 200 registers
// addressed by slot (a card of span n occupies n consecutive slots), the communication card's
// items at address 63, the adapter's items at address 64. Generic and data-driven: it knows no
// card model beyond what it is given. Not thread-safe; NodeSimulator guards it.
//
// What it fixes (the rest of the behaviour is the simulator's own choice, documented here):
//  - register 1 of a card's first unit is its setting mode; register writes other than to
//    register 1 are taken only while it is 1 (else access status 3),
//  - register 2 is the type code, register 6 the status word (bit 7 DIP-switch mode), register 90
//    the version (default 120); the live values given with a card move over time unless written
//    (a written live register keeps the written value); no other register changes by itself,
//  - a unit without a card answers register requests with access status 1; registers past 199
//    give access status 2,
//  - address 63: item 1 setting mode ("D1"/"D0", answer "DSET:n"), item 9 active-card map
//    ("DUPMAP:%08X" of the first slots of the mounted cards, limited by the card's scan-map item 8
//    when it has one of kind Hex32), the card's own items (written only in setting mode, else
//    status 4),
//  - address 64: item 1 setting mode, item 10 loop test ("DLPON:n"; switched only in setting mode),
//    items 11..42 output words while setting mode and loop test are on ("D%X"; item 11 + s sets
//    registers 10 (low word) and 11 (high word) of slot s), item 90 adapter version,
//  - a text command applies to the item last selected by a read of that address,
//  - adapter status codes: 1 no such unit, 2 malformed request, 3 no such item, 4 rejected, 5 bad value.
class SimNode {
public:
    static constexpr int SlotCount = 32;
    static constexpr int DefaultVersion = 120;

    enum Status : std::uint8_t {
        StatusOk = 0x00,
        StatusNoUnit = 0x01,
        StatusBadRequest = 0x02,
        StatusNoItem = 0x03,
        StatusRejected = 0x04,
        StatusBadValue = 0x05,
    };
    enum Access : std::uint8_t {
        AccessOk = 0,
        AccessNoCard = 1,
        AccessOutOfRange = 2,
        AccessNotInSettingMode = 3,
    };

    SimNode();

    // Removes all cards and resets the adapter (items, setting mode, loop test, outputs).
    void Clear();

    // I/O cards. AddCard fails (false) when a slot is outside 0..31, the span does not fit, or a
    // covered slot is taken. live: the card's live values, units counted from slot.
    bool AddCard(int slot, int typeCode, int span, const std::vector<std::uint16_t>& image = {},
                 const std::vector<SimLiveValue>& live = {});
    bool RemoveCard(int slot);
    bool HasCard(int slot) const { return m_cards.count(slot) != 0; }
    // First slot of the card that covers the unit, or -1.
    int HeadSlotOf(int unit) const;
    int CardTypeCode(int slot) const;
    int CardSpan(int slot) const;
    void SetDipSoftware(int slot, bool software);
    bool IsSettingMode(int slot) const;

    // Communication card (address 63). Items empty: the model's standard items.
    void SetComCard(const QString& model, const std::vector<SimItem>& items = {});
    void RemoveComCard();
    bool HasComCard() const { return m_hasComCard; }
    QString ComModel() const { return m_comModel; }
    bool IsComSettingMode() const { return m_comSettingMode; }
    // Standard item tables: every model has 4 (model string, "DMODEL") and 90 (version, "DVER");
    // VX-L10 adds 8 "SCAN" and 10 "TIMEOUT"; VX-L50 adds 20 "IP_ADDR", 21 "SUBNET", 22 "DEF_GW",
    // 24 "TIMEOUT", 27 and 28 (MAC address halves).
    static std::vector<SimItem> StandardComItems(const QString& model);
    // The adapter's own items besides the built-in ones: 90 "DVER".
    static std::vector<SimItem> StandardAdapterItems();

    // Items of address 63 or 64 (table items; the built-in ones are answered by ItemText).
    std::optional<SimItem> GetItem(int address, int item) const;
    void SetItem(int address, const SimItem& item);
    // The answer text a read of the item gives now, or nullopt when there is no such item.
    std::optional<QString> ItemText(int address, int item) const;

    // Adapter state.
    bool IsAdapterSettingMode() const { return m_adapterSettingMode; }
    bool IsLoopTestOn() const { return m_loopTestOn; }
    // Name of the loop-test item's answer ("DLPON"; another name stands for an adapter without it).
    void SetLoopTestName(const QString& name) { m_loopTestName = name; }
    std::optional<std::uint32_t> OutputValue(int item) const;
    std::uint32_t ActiveMap() const;

    // Registers of a unit (0..31), 0..199. Reads of absent units give 0.
    std::uint16_t GetRegister(int unit, int reg) const;
    void SetRegister(int unit, int reg, std::uint16_t value);
    // Live values move with the time handed to HandleRequest; off: they keep their values.
    void SetLiveMotion(bool on) { m_liveMotion = on; }
    bool LiveMotion() const { return m_liveMotion; }
    // Writes the live values of all units for that time (done by every register read).
    void UpdateLive(std::int64_t nowMs);

    // Strict setting mode (default on): register and item writes outside setting mode are refused.
    void SetStrictSettingMode(bool strict) { m_strict = strict; }

    // The adapter: one request payload in, the answer payload out (nullopt: no answer).
    std::optional<QByteArray> HandleRequest(const QByteArray& payload, std::int64_t nowMs);

    // Parses a written value text for an item kind into the kept form; nullopt when invalid.
    static std::optional<QString> ParseItemValue(const SimItem& item, const QString& text);

private:
    struct Card {
        int typeCode = 0;
        int span = 1;
        std::vector<SimLiveValue> live; // unit = the node's unit address
    };
    struct Unit {
        std::array<std::uint16_t, Adp::UnitRegisters> registers{};
        std::array<bool, Adp::UnitRegisters> pinned{}; // written live registers keep their value
    };
    void Pin(int unit, int reg);

    QByteArray ReadRegisters(int address, int reg, int count, std::int64_t nowMs);
    QByteArray WriteRegisters(int address, int reg, int count, const QByteArray& data);
    QByteArray ReadItemAnswer(int address, int item);
    QByteArray TextCommand(int address, const QByteArray& text);
    QByteArray ItemAnswer(int address, std::uint8_t status, const QString& text = QString()) const;
    std::uint8_t WriteComItem(int item, const QString& value);
    std::uint8_t WriteAdapterItem(int item, const QString& value);

    std::map<int, Card> m_cards; // by first slot
    std::map<int, Unit> m_units; // by unit address
    bool m_hasComCard = false;
    QString m_comModel;
    std::map<int, SimItem> m_comItems;
    std::map<int, SimItem> m_adapterItems;
    std::map<int, int> m_selectedItem; // by address
    bool m_comSettingMode = false;
    bool m_adapterSettingMode = false;
    bool m_loopTestOn = false;
    QString m_loopTestName = QStringLiteral("DLPON");
    std::map<int, std::uint32_t> m_outputs;
    bool m_liveMotion = true;
    bool m_strict = true;
    int m_scanItem = 8;
};

// The seam for building a node from data (SimNodeFromConfiguration.h builds the data of a
// configuration): clears the node, adds the I/O cards and the communication card. Returns false
// when a card does not fit (the others are still added).
bool BuildNode(SimNode& node, const std::vector<SimCardSpec>& ioCards, const SimComCardSpec& comCard);
