/*
 * Builds the card from tables for a four-point output model with four discrete outputs and four
 * bits.
 */
#include "cardmodel/cards/CCardB503.h"

namespace {
constexpr DiscreteCardModel Model{
    .direction = DiscreteCardModel::Direction::Output, .points = 4, .discreteOutputs = 4, .outputBits = 4};
} // namespace

CCardB503::CCardB503(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
