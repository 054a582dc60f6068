#pragma once

#include "simulator/SimNode.h"

class CCardSlot;

// Builds the simulated node that carries exactly the cards of a configuration: every I/O card with
// its register image (DIP-switch mode from image word 0) and its live values (CardLiveValues), and
// the communication card with its item values. Returns false when a card does not fit (the others are still
// added).
bool BuildNodeFromConfiguration(SimNode& node, const CCardSlot& configuration);

// The I/O card cards and the communication card comCard of a configuration.
std::vector<SimCardSpec> CardSpecsOf(const CCardSlot& configuration);
SimComCardSpec ComCardSpecOf(const CCardSlot& configuration);
