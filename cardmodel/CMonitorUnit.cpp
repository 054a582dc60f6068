/*
 * Maps the lamp colour indexes 0..3 to fixed text and background colours; any index outside that
 * range, negative ones included, gets the colours of index 3.
 */
#include "cardmodel/CMonitorUnit.h"

namespace {
constexpr LampColour TextColours[4] = {
    {50, 100, 50, false}, {100, 100, 50, false}, {100, 50, 50, false}, {0, 0, 0, false}};
constexpr LampColour Backgrounds[4] = {
    {200, 255, 200, false}, {255, 255, 200, false}, {255, 200, 200, false}, {242, 242, 242, false}};
} // namespace

LampColour CMonitorUnit::LampTextColour(int index) {
    return index >= 0 && index < 4 ? TextColours[index] : TextColours[3];
}

LampColour CMonitorUnit::LampBackgroundColour(int index) {
    return index >= 0 && index < 4 ? Backgrounds[index] : Backgrounds[3];
}
