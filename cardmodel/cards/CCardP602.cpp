#include "cardmodel/cards/CCardP602.h"

CCardP602::CCardP602(int typeCode) : CPulseCounterCard(typeCode) {}
