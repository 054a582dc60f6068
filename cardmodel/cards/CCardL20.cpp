/*
 * Its parameter table holds only the common group heading, with no monitor rows.
 */
#include "cardmodel/cards/CCardL20.h"

namespace {
constexpr ParameterDescriptor Parameters[] = {{.type = ParameterType::Group, .key = "common"}};
} // namespace

CCardL20::CCardL20(int typeCode) : CCardInterface(typeCode, Parameters, {}) {}
