/*
 * Builds the card from tables TablesOf derives for an eight-point, eight-bit input model.
 */
#include "cardmodel/cards/CCardB422.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Input, .points = 8, .inputBits = 8};
} // namespace

CCardB422::CCardB422(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
