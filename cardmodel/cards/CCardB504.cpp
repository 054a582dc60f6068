/*
 * Builds the card from a four-point output model with four discrete outputs and four output bits,
 * and names its DIP switch SW2-8 in the model.
 */
#include "cardmodel/cards/CCardB504.h"

namespace {
constexpr DiscreteCardModel Model{.direction = DiscreteCardModel::Direction::Output,
                                  .points = 4,
                                  .discreteOutputs = 4,
                                  .outputBits = 4,
                                  .dipSwitchLabel = "SW2-8"};
} // namespace

CCardB504::CCardB504(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
