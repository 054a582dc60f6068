#pragma once

#include "foundation/CResourceDatabase.h"
#include "foundation/MessageInserts.h"

#include <vector>

// Base of every class that shows or reports texts: gives access to the program's one language
// database.
class CResourceManager {
public:
    virtual ~CResourceManager() = default;

    static CResourceDatabase& GetResourceDatabase();
    // Message text of a key with positional inserts applied.
    static QString FormatMessageText(const QString& key, const std::vector<InsertArg>& args = {});
};
