#pragma once

#include "simulator/SimNode.h"

#include <QString>
#include <vector>

class CCardSlot;

// The built-in demo node: a configuration with one card of every family in all 32 slots, each with
// the default register image of its model from the card catalogue (the power meter with its first
// maps in use), the live values of each card moving within its range, and the given communication
// card with its model's defaults (default VX-L10). A communication model the catalogue does not
// know is served under its own model string with the standard items, so that a node differing
// from a configuration can be tried.
CCardSlot DemoConfiguration(const QString& comModel = QStringLiteral("VX-L10"));
std::vector<SimCardSpec> DemoCards();
void BuildDemoNode(SimNode& node, const QString& comModel = QStringLiteral("VX-L10"));
