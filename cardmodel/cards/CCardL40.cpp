/*
 * Only the common group heading and no monitor rows; ShowsReport always returns true.
 */
#include "cardmodel/cards/CCardL40.h"

namespace {
constexpr ParameterDescriptor Parameters[] = {{.type = ParameterType::Group, .key = "common"}};
} // namespace

CCardL40::CCardL40(int typeCode) : CCardInterface(typeCode, Parameters, {}) {}

bool CCardL40::ShowsReport() const {
    return true;
}
