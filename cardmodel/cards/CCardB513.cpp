/*
 * Builds the card from a sixteen-point output model with sixteen discrete outputs and sixteen
 * output bits, and names its DIP switch SW2-8 in the model.
 */
#include "cardmodel/cards/CCardB513.h"

namespace {
constexpr DiscreteCardModel Model{.direction = DiscreteCardModel::Direction::Output,
                                  .points = 16,
                                  .discreteOutputs = 16,
                                  .outputBits = 16,
                                  .dipSwitchLabel = "SW2-8"};
} // namespace

CCardB513::CCardB513(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
