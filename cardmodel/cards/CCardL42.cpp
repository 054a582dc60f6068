/*
 * Its parameter table holds only the common group heading, with no monitor rows.
 */
#include "cardmodel/cards/CCardL42.h"

namespace {
constexpr ParameterDescriptor Parameters[] = {{.type = ParameterType::Group, .key = "common"}};
} // namespace

CCardL42::CCardL42(int typeCode) : CCardInterface(typeCode, Parameters, {}) {}
