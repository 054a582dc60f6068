/*
 * Fetches a model's long and short display names from the resource database's parameter texts.
 */
#include "cardmodel/CCardName.h"

QString CCardName::GetLongName() const {
    return GetResourceDatabase().GetParameterText(m_model, QStringLiteral("lname"));
}

QString CCardName::GetShortName() const {
    return GetResourceDatabase().GetParameterText(m_model, QStringLiteral("sname"));
}
