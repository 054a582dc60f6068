/*
 * Its parameter table holds only the common group heading, with no monitor rows.
 */
#include "cardmodel/cards/CCardL30.h"

namespace {
constexpr ParameterDescriptor Parameters[] = {{.type = ParameterType::Group, .key = "common"}};
} // namespace

CCardL30::CCardL30(int typeCode) : CCardInterface(typeCode, Parameters, {}) {}
