/*
 * Passes CDiscreteCard the tables TablesOf derives from a four-point, four-bit input model.
 */
#include "cardmodel/cards/CCardB401.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Input, .points = 4, .inputBits = 4};
} // namespace

CCardB401::CCardB401(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
