/*
 * Builds the card from tables TablesOf derives for a sixteen-point, sixteen-bit input model.
 */
#include "cardmodel/cards/CCardB412.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Input, .points = 16, .inputBits = 16};
} // namespace

CCardB412::CCardB412(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
