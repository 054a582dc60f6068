/*
 * Builds the card from a four-point output model with four discrete outputs and four output bits.
 */
#include "cardmodel/cards/CCardB501.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Output, .points = 4, .discreteOutputs = 4, .outputBits = 4};
} // namespace

CCardB501::CCardB501(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
