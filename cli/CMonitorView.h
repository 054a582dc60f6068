#pragma once

#include "foundation/CResourceManager.h"

#include <QJsonObject>
#include <QString>

class CCardInterface;
class CCardSlot;
struct CMonitorUnit;

// One scan cycle of the live monitor as vxset-cli prints it: for the communication card and every
// mounted I/O card its model, firmware version and monitor rows, as the monitor window shows them.
//
// JSON (one object per cycle): {"cycle", "loopTest" (null when the adapter has no loop test),
// "slots": [{"slot", "model", "name", "version", "rows": [{"label", "value"} | {"label", "bits",
// "first", "count"} | {"label", "lamps": [texts]}]}]}.
class CMonitorView : public CResourceManager {
public:
    static QJsonObject CycleJson(const CCardSlot& node, int cycle);
    // A table: slot, card, version, row label, value; each card's rows under it.
    static QString CycleText(const CCardSlot& node);
    static QJsonObject RowJson(const CMonitorUnit& unit);
    // The value column of a row: the value text, the bits as "1-8: 1000 0001" (or "A=1 1=0 2=0" for
    // up to three bits, as the lamps are captioned), or the lamp texts.
    static QString RowText(const CMonitorUnit& unit);

private:
    // Whether the position shows in the monitor: the communication card, and I/O slots with a card.
    static const CCardInterface* ShownCard(const CCardSlot& node, int position);
};
