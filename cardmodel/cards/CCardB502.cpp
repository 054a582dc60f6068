/*
 * Hands CDiscreteCard tables for a four-point output model: four discrete outputs, four output
 * bits.
 */
#include "cardmodel/cards/CCardB502.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Output, .points = 4, .discreteOutputs = 4, .outputBits = 4};
} // namespace

CCardB502::CCardB502(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
