/*
 * Its parameter table holds only the common group heading, with no monitor rows.
 */
#include "cardmodel/cards/CCardL41.h"

namespace {
constexpr ParameterDescriptor Parameters[] = {{.type = ParameterType::Group, .key = "common"}};
} // namespace

CCardL41::CCardL41(int typeCode) : CCardInterface(typeCode, Parameters, {}) {}
