/*
 * Builds the card from a sixteen-point, sixteen-bit output model that leaves discreteOutputs
 * unset.
 */
#include "cardmodel/cards/CCardB511.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Output, .points = 16, .outputBits = 16};
} // namespace

CCardB511::CCardB511(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
