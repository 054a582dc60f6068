/*
 * Passes CDiscreteCard the tables TablesOf derives from a 32-point input model that spans two
 * slots, has 32 input bits and sets settable to false.
 */
#include "cardmodel/cards/CCardB431.h"

namespace {
constexpr DiscreteCardModel Model{.direction = DiscreteCardModel::Direction::Input,
                                  .points = 32,
                                  .settable = false,
                                  .slotSpan = 2,
                                  .inputBits = 32};
} // namespace

CCardB431::CCardB431(int typeCode) : CDiscreteCard(typeCode, TablesOf<Model>()) {}
