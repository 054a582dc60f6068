/*
 * Builds the card from a sixteen-point output model with sixteen discrete outputs and sixteen
 * output bits. It adds three read-back points carried in three input bits, and its DIP switch is
 * labelled SW2-8.
 */
#include "cardmodel/cards/CCardB515.h"

namespace {
constexpr DiscreteCardModel Model{.direction = DiscreteCardModel::Direction::Output,
                                  .points = 16,
                                  .readBackPoints = 3,
                                  .discreteOutputs = 16,
                                  .inputBits = 3,
                                  .outputBits = 16,
                                  .dipSwitchLabel = "SW2-8"};
} // namespace

CCardB515::CCardB515(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
