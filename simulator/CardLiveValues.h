#pragma once

#include "simulator/SimLiveValue.h"

#include <vector>

class CCardInterface;

// The live values a card of this model and configuration changes by itself, as the simulated node
// moves them: exactly the registers that the card's monitor rows read, never a register that holds
// a parameter, each within what the card can report for its configured range:
//  - analog channels: the input or output between the channel's zero and full base (the whole
//    range of the channel while the bases are not set), the percent of span from 0 to 100 %, and
//    the scaled value between the zero and full scale, all three moving together,
//  - temperature controller loops: the process value near the set point within the input scale,
//    the set point itself, heating and cooling outputs within the output limits, heater currents
//    within the range of the CT in use,
//  - power meter maps: voltage, current and frequency items within what the meter's wiring and
//    transformers allow,
//  - pulse counters: counting below the channel's full count; pulse outputs: the pulse count
//    running up to the target,
//  - bit rows (discrete points) and lamps (states, alarms): switching now and then.
// Rows the card shows without a rule of their own keep their value.
std::vector<SimLiveValue> CardLiveValues(const CCardInterface& card);
