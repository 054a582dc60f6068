/*
 * Hands CDiscreteCard the tables TablesOf makes from a sixteen-point, sixteen-bit input model.
 */
#include "cardmodel/cards/CCardB413.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Input, .points = 16, .inputBits = 16};
} // namespace

CCardB413::CCardB413(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
