#include "ui/CEditScanMap.h"

#include "foundation/CResourceManager.h"

#include <QCheckBox>

namespace {
constexpr int SlotsPerRow = 10;
constexpr int SlotCount = 32;
} // namespace

CEditScanMap::CEditScanMap(QWidget* parent) : CEditBits(parent, SlotCount, TemplateId, true) {
    // Rows of 10, 10, 10 and 2 boxes between the slot numbers of their ends.
    for (int slot = 0; slot < SlotCount; ++slot) {
        const int row = slot / SlotsPerRow;
        AddBox(slot, row, 1 + slot % SlotsPerRow);
    }
    for (int row = 0; row * SlotsPerRow < SlotCount; ++row) {
        const int first = row * SlotsPerRow;
        const int last = std::min(first + SlotsPerRow, SlotCount) - 1;
        AddCaption(QStringLiteral("%1").arg(first, 2, 10, QLatin1Char('0')), row, 0,
                   Qt::AlignRight | Qt::AlignVCenter);
        if (last - first + 1 == SlotsPerRow) {
            AddCaption(QStringLiteral("%1").arg(last, 2, 10, QLatin1Char('0')), row, SlotsPerRow + 1,
                       Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    const int lastRow = (SlotCount - 1) / SlotsPerRow;
    AddOkButton(lastRow, 1 + SlotCount % SlotsPerRow + 1, 1, SlotsPerRow - SlotCount % SlotsPerRow);
    adjustSize();
}

int CEditScanMap::LoadBoxes() {
    int first = -1;
    for (int slot = 0; slot < SlotCount; ++slot) {
        const bool inValue = ((GetValue() >> slot) & 1u) != 0;
        const bool selectable = ((m_mask >> slot) & 1u) != 0;
        Box(slot)->setChecked(inValue);
        Box(slot)->setEnabled(inValue || selectable);
        if (first < 0 && selectable) {
            first = slot;
        }
    }
    // With an empty mask no box is selectable by rule; the focus then goes to the first usable
    // box, or to OK when there is none, so that the editor can always be closed from the keyboard.
    if (first < 0) {
        for (int slot = 0; slot < SlotCount && first < 0; ++slot) {
            if (Box(slot)->isEnabled()) {
                first = slot;
            }
        }
    }
    return first;
}

QString CEditScanMap::BoxName(int bit) const {
    // Named like the slot list's rows.
    return CResourceManager::FormatMessageText(QStringLiteral("iocap"),
                                               {QStringLiteral("%1").arg(bit, 2, 10, QLatin1Char('0'))});
}
