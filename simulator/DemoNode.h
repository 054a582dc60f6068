#pragma once

#include "simulator/SimNode.h"

#include <QString>
#include <vector>

class CCardInterface;

// Node data from the card model: the seam for building a simulated node from a configuration
// (for example a CCardSlot loaded from a configuration file: one SimCardSpecFromCard per I/O card
// in its first slot, SimComCardSpecFromCard for the card at 63, then BuildNode), and the defaults
// of the built-in demo node.

// The card's type code, its span (GetSlotSpan) and its register image words 0 .. span * 200 - 1
// (word 0, the DIP-switch mode word, becomes bit 7 of register 6).
SimCardSpec SimCardSpecFromCard(int slot, const CCardInterface& card);

// The model string and items: the model's standard items (SimNode::StandardComItems) with one
// item per communication-item parameter of the card (Item16, Item32, IpAddress, SlotSet) at its
// item number, named by the row's list key, holding the card's current value.
SimComCardSpec SimComCardSpecFromCard(const CCardInterface& card);

// The built-in demo node: one card of every family in all 32 slots, each with the default register
// image of its model from the card catalogue (Part 2.3), and the given communication card with the
// defaults of its model (default VX-L10).
std::vector<SimCardSpec> DemoCards();
SimComCardSpec DemoComCard(const QString& model = QStringLiteral("VX-L10"));
void BuildDemoNode(SimNode& node, const QString& comModel = QStringLiteral("VX-L10"));
