/*
 * Builds the card from a sixteen-point output model with sixteen discrete outputs and sixteen
 * output bits. It adds one read-back point carried in one input bit, and its DIP switch is
 * labelled SW2-8.
 */
#include "cardmodel/cards/CCardB514.h"

namespace {
constexpr DiscreteCardModel Model{.direction = DiscreteCardModel::Direction::Output,
                                  .points = 16,
                                  .readBackPoints = 1,
                                  .discreteOutputs = 16,
                                  .inputBits = 1,
                                  .outputBits = 16,
                                  .dipSwitchLabel = "SW2-8"};
} // namespace

CCardB514::CCardB514(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
