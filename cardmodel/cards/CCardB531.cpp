/*
 * Builds the card from a 32-point output model that spans two slots, with 32 discrete outputs and
 * 32 output bits; its DIP switch is labelled SW2-8.
 */
#include "cardmodel/cards/CCardB531.h"

namespace {
constexpr DiscreteCardModel Model{.direction = DiscreteCardModel::Direction::Output,
                                  .points = 32,
                                  .slotSpan = 2,
                                  .discreteOutputs = 32,
                                  .outputBits = 32,
                                  .dipSwitchLabel = "SW2-8"};
} // namespace

CCardB531::CCardB531(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
