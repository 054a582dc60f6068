/*
 * Its parameter table holds only the common group heading, with no monitor rows.
 */
#include "cardmodel/cards/CCardL31.h"

namespace {
constexpr ParameterDescriptor Parameters[] = {{.type = ParameterType::Group, .key = "common"}};
} // namespace

CCardL31::CCardL31(int typeCode) : CCardInterface(typeCode, Parameters, {}) {}
