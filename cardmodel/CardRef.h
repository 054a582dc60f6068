#pragma once

#include <memory>

class CCardInterface;

// Shared reference to a card object: copies of a slot model share their cards.
using CardRef = std::shared_ptr<CCardInterface>;
