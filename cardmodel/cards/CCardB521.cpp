/*
 * Builds the card from an eight-point output model with eight discrete outputs but sixteen output
 * bits; its DIP switch is labelled SW2-8.
 */
#include "cardmodel/cards/CCardB521.h"

namespace {
constexpr DiscreteCardModel Model{.direction = DiscreteCardModel::Direction::Output,
                                  .points = 8,
                                  .discreteOutputs = 8,
                                  .outputBits = 16,
                                  .dipSwitchLabel = "SW2-8"};
} // namespace

CCardB521::CCardB521(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
