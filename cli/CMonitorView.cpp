/*
 * Renders one monitor cycle of a node, either as a JSON object or as a text table. Both walk the
 * slot positions in order, skip the positions ShownCard rejects, read each card's monitor rows and
 * drop rows of kind Nothing. RowJson and RowText turn a single row into fields or into the value
 * column, depending on its kind. The JSON keeps raw numbers and lit flags, so scripts need not
 * parse the language text.
 */
#include "cli/CMonitorView.h"

#include "cardmodel/CCardInterface.h"
#include "cardmodel/CCardSlot.h"
#include "cardmodel/CMonitorUnit.h"
#include "cli/CTextTable.h"

#include <QJsonArray>

namespace {

// Falls back to the model name when the card has no short name, so the card cell of a shown card
// is not left blank for that reason.
QString ShortName(const CCardInterface& card) {
    const QString name = card.GetCardName().GetShortName();
    return name.isEmpty() ? card.GetModelName() : name;
}

} // namespace

// Position 0 is kept whenever a card object exists there; any other position is shown only when
// its card has a nonzero type code.
const CCardInterface* CMonitorView::ShownCard(const CCardSlot& node, int position) {
    const CardRef card = node.GetCardAt(position);
    if (!card || (position != 0 && card->GetTypeCode() == 0)) {
        return nullptr;
    }
    return card.get();
}

QJsonObject CMonitorView::RowJson(const CMonitorUnit& unit) {
    QJsonObject object;
    object.insert(QStringLiteral("label"), unit.label);
    switch (unit.kind) {
    case CMonitorUnit::ValueText: {
        object.insert(QStringLiteral("value"), unit.valueText);
        // The same numbers without language: the register value, its decimals and unit code.
        QJsonArray numbers;
        for (const MonitorNumber& number : unit.numbers) {
            QJsonObject entry;
            entry.insert(QStringLiteral("raw"), static_cast<qint64>(number.raw));
            entry.insert(QStringLiteral("decimals"), number.decimals);
            entry.insert(QStringLiteral("unit"), number.unitCode);
            numbers.append(entry);
        }
        object.insert(QStringLiteral("numbers"), numbers);
        break;
    }
    case CMonitorUnit::BitLamps:
        // The register word as an unsigned number: bit i is lamp number first + i + 1.
        object.insert(QStringLiteral("bits"), static_cast<qint64>(static_cast<std::uint16_t>(unit.bits)));
        object.insert(QStringLiteral("first"), unit.firstBit);
        object.insert(QStringLiteral("count"), unit.bitCount);
        break;
    case CMonitorUnit::Lamps: {
        QJsonArray lamps;
        QJsonArray on;
        for (const MonitorLamp& lamp : unit.lamps) {
            lamps.append(lamp.text);
            on.append(lamp.on);
        }
        object.insert(QStringLiteral("lamps"), lamps);
        // Whether each lamp is lit: the texts of a lamp may be the same on and off.
        object.insert(QStringLiteral("on"), on);
        break;
    }
    // Rows of any other kind carry only their label.
    default:
        break;
    }
    return object;
}

QString CMonitorView::RowText(const CMonitorUnit& unit) {
    switch (unit.kind) {
    case CMonitorUnit::ValueText:
        return unit.valueText;
    case CMonitorUnit::BitLamps: {
        // The count is clamped to 0..32 so that the shift in the lambda stays inside a 32-bit
        // word.
        const int count = std::clamp(unit.bitCount, 0, 32);
        auto bit = [&](int i) { return ((static_cast<std::uint32_t>(unit.bits) >> i) & 1U) ? u'1' : u'0'; };
        QString text;
        // Example: count 3 with bits 0b001 gives "A=1 1=0 2=0"; rows of up to three bits use
        // captions instead of bit numbers.
        if (count <= 3) {
            static const char* const captions[] = {"A", "1", "2"};
            for (int i = 0; i < count; ++i) {
                text += QStringLiteral("%1%2=%3")
                            .arg(i == 0 ? QString() : QStringLiteral(" "), QLatin1String(captions[i]))
                            .arg(QChar(bit(i)));
            }
            return text;
        }
        // Example: firstBit 0, count 8 and bits 0x81 give "1-8: 1000 0001". The range is
        // one-based, and a blank comes before each group of four bits.
        text = QStringLiteral("%1-%2:").arg(unit.firstBit + 1).arg(unit.firstBit + count);
        for (int i = 0; i < count; ++i) {
            if (i % 4 == 0) {
                text += u' ';
            }
            text += bit(i);
        }
        return text;
    }
    case CMonitorUnit::Lamps: {
        // A lit lamp is marked "*" before its text: the texts may be the same on and off.
        QStringList texts;
        for (const MonitorLamp& lamp : unit.lamps) {
            // Lamps with an empty text are left out of the list, whether they are lit or not.
            if (!lamp.text.isEmpty()) {
                texts << (lamp.on ? QStringLiteral("*") : QString()) + lamp.text;
            }
        }
        return texts.join(QStringLiteral(" | "));
    }
    default:
        return QString();
    }
}

// loopTest is null rather than false when the node has no loop test, so a reader can tell the two
// cases apart.
QJsonObject CMonitorView::CycleJson(const CCardSlot& node, int cycle) {
    QJsonArray list;
    for (int position = 0; position < SlotOrder::Count; ++position) {
        const CCardInterface* card = ShownCard(node, position);
        if (!card) {
            continue;
        }
        QJsonObject slot;
        slot.insert(QStringLiteral("slot"), SlotOrder::SlotAt(position));
        slot.insert(QStringLiteral("model"), card->GetModelName());
        // Unlike the text table, this uses the raw short name with no model fallback, so it may be
        // empty.
        slot.insert(QStringLiteral("name"), card->GetCardName().GetShortName());
        slot.insert(QStringLiteral("version"), card->GetVersionText());
        QJsonArray rows;
        for (int row = 0; row < card->GetMonitorRowCount(); ++row) {
            // A fresh unit for each row, so nothing from the previous row can carry over into this
            // one.
            CMonitorUnit unit;
            card->GetMonitorRow(row, unit);
            if (unit.kind != CMonitorUnit::Nothing) {
                rows.append(RowJson(unit));
            }
        }
        slot.insert(QStringLiteral("rows"), rows);
        list.append(slot);
    }
    QJsonObject object;
    object.insert(QStringLiteral("cycle"), cycle);
    object.insert(QStringLiteral("loopTest"),
                  node.IsLoopTestSupported() ? QJsonValue(node.IsLoopTestOn()) : QJsonValue());
    object.insert(QStringLiteral("slots"), list);
    return object;
}

QString CMonitorView::CycleText(const CCardSlot& node) {
    CTextTable table({FormatMessageText(QStringLiteral("cli.colslot")),
                      FormatMessageText(QStringLiteral("cli.colcard")),
                      FormatMessageText(QStringLiteral("cli.colversion")),
                      FormatMessageText(QStringLiteral("cli.collabel")),
                      FormatMessageText(QStringLiteral("cli.colvalue"))});
    for (int position = 0; position < SlotOrder::Count; ++position) {
        const CCardInterface* card = ShownCard(node, position);
        if (!card) {
            continue;
        }
        const QString caption = node.GetSlotCaption(position);
        const QString name = ShortName(*card);
        bool any = false;
        for (int row = 0; row < card->GetMonitorRowCount(); ++row) {
            CMonitorUnit unit;
            card->GetMonitorRow(row, unit);
            if (unit.kind == CMonitorUnit::Nothing) {
                continue;
            }
            // Slot, card and version are repeated on every row of the same card rather than left
            // blank.
            table.AddRow({caption, name, card->GetVersionText(), unit.label, RowText(unit)});
            any = true;
        }
        // A card without visible rows still gets one line with empty label and value, so every
        // shown card appears in the table.
        if (!any) {
            table.AddRow({caption, name, card->GetVersionText(), QString(), QString()});
        }
    }
    return table.ToText();
}
