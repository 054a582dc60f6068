/*
 * Passes CDiscreteCard the tables TablesOf derives from an eight-point, eight-bit input model.
 */
#include "cardmodel/cards/CCardB421.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Input, .points = 8, .inputBits = 8};
} // namespace

CCardB421::CCardB421(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
