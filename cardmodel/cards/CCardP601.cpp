#include "cardmodel/cards/CCardP601.h"

CCardP601::CCardP601(int typeCode) : CPulseCounterCard(typeCode) {}
