/*
 * Holds the program's one language database, created on first use, and formats message texts from
 * it.
 */
#include "foundation/CResourceManager.h"

#include "foundation/MessageInserts.h"

CResourceDatabase& CResourceManager::GetResourceDatabase() {
    static CResourceDatabase database;
    return database;
}

QString CResourceManager::FormatMessageText(const QString& key, const std::vector<InsertArg>& args) {
    return FormatInserts(GetResourceDatabase().GetMessageText(key), args);
}
