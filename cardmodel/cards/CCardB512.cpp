/*
 * Builds the card from a sixteen-point output model with sixteen discrete outputs and sixteen
 * output bits.
 */
#include "cardmodel/cards/CCardB512.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Output, .points = 16, .discreteOutputs = 16, .outputBits = 16};
} // namespace

CCardB512::CCardB512(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
