#pragma once

#include "foundation/CPrivateException.h"

#include <QString>

// The failure of reading or writing a file, told so that the user can act on it: the message
// names the file, the cause in the user's language (it does not exist, no permission, read-only,
// disk full, a folder) and what to do. Raised with the kind File.
class CFileFailure {
public:
    enum class Cause { Missing, MissingFolder, NoPermission, ReadOnly, DiskFull, Folder, Other };

    // The cause of a failed read or write of path: what the file system shows about the path
    // first (a folder, a missing file or folder, a read-only file), else the system's error number.
    static Cause CauseOf(const QString& path, bool writing, int errorNumber);
    // The cause of an error number alone.
    static Cause CauseOf(int errorNumber, bool writing);
    // The language key of a cause; reading and writing word some causes differently.
    static QString CauseKey(Cause cause, bool writing);
    // The exception for a failed read or write of path (inserts %1 the path, %2 the system's text).
    // Without a language text (no language file loaded yet) the message is the fallback, or the
    // system's text when the fallback is empty.
    static CPrivateException Raise(const QString& path, bool writing, int errorNumber,
                                   const QString& fallback = {});
    // Whether path can be written: its folder exists and takes new files, and the file is not a
    // folder nor read-only. Returns the failure's message, empty when the file can be written.
    static QString CheckWritable(const QString& path);
};
