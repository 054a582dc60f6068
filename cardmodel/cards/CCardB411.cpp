/*
 * Passes CDiscreteCard the tables TablesOf derives from a sixteen-point, sixteen-bit input model.
 */
#include "cardmodel/cards/CCardB411.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Input, .points = 16, .inputBits = 16};
} // namespace

CCardB411::CCardB411(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
