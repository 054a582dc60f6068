/*
 * Classifies a failed file read or write into a cause, maps the cause to a language key, and
 * builds a File exception whose text comes from the language database. The inserts are the path
 * and the system's error text. Raise combines the path-based CauseOf, CauseKey and
 * CResourceManager::FormatMessageText. CheckWritable runs similar checks before a write and passes
 * its error number to Raise, so the message matches one for a real failure.
 */
#include "foundation/CFileFailure.h"

#include "foundation/CResourceManager.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

CFileFailure::Cause CFileFailure::CauseOf(int errorNumber, bool writing) {
    switch (errorNumber) {
    case ENOENT:
    case ENOTDIR:
        // While writing, a missing entry means the target's folder is absent, since the write
        // itself would create the file.
        return writing ? Cause::MissingFolder : Cause::Missing;
    case EACCES:
    case EPERM:
        return Cause::NoPermission;
    case EROFS:
        return Cause::ReadOnly;
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
    case EFBIG:
        return Cause::DiskFull;
    case EISDIR:
        return Cause::Folder;
    default:
        return Cause::Other;
    }
}

CFileFailure::Cause CFileFailure::CauseOf(const QString& path, bool writing, int errorNumber) {
    const QFileInfo file(path);
    if (file.isDir()) {
        return Cause::Folder;
    }
    if (!writing && !file.exists()) {
        return Cause::Missing;
    }
    if (writing) {
        const QFileInfo folder(file.absolutePath());
        if (!folder.isDir()) {
            return Cause::MissingFolder;
        }
        // ENOSPC is excluded so that a full disk on an existing read-only file reports DiskFull
        // rather than ReadOnly.
        if (file.exists() && !file.isWritable() && errorNumber != ENOSPC) {
            return Cause::ReadOnly;
        }
    }
    return CauseOf(errorNumber, writing);
}

QString CFileFailure::CauseKey(Cause cause, bool writing) {
    switch (cause) {
    case Cause::Missing:
        return QStringLiteral("fileerr.missing");
    case Cause::MissingFolder:
        return QStringLiteral("fileerr.nofolder");
    case Cause::NoPermission:
        return writing ? QStringLiteral("fileerr.nowrite") : QStringLiteral("fileerr.noread");
    case Cause::ReadOnly:
        return QStringLiteral("fileerr.readonly");
    case Cause::DiskFull:
        return QStringLiteral("fileerr.diskfull");
    case Cause::Folder:
        return QStringLiteral("fileerr.folder");
    case Cause::Other:
        break;
    }
    return writing ? QStringLiteral("fileerr.otherwrite") : QStringLiteral("fileerr.otherread");
}

CPrivateException CFileFailure::Raise(const QString& path, bool writing, int errorNumber,
                                      const QString& fallback) {
    const Cause cause = CauseOf(path, writing, errorNumber);
    // With error number 0 the reason uses EIO's system text, so the %2 insert is never empty.
    const QString reason = QString::fromLocal8Bit(std::strerror(errorNumber != 0 ? errorNumber : EIO));
    QString text = CResourceManager::FormatMessageText(CauseKey(cause, writing),
                                                       {QDir::toNativeSeparators(path), reason});
    // An empty text means the key has no message or no language file is loaded yet.
    if (text.isEmpty()) {
        text = fallback.isEmpty() ? reason : fallback;
    }
    return CPrivateException(FailureKind::File, text);
}

QString CFileFailure::CheckWritable(const QString& path) {
    const QFileInfo file(path);
    const QFileInfo folder(file.absolutePath());
    int errorNumber = 0;
    // The checks run in this order and the first failure decides. For example, a path in a missing
    // folder gives ENOENT, which the path-based CauseOf turns into MissingFolder and the key
    // "fileerr.nofolder".
    if (file.isDir()) {
        errorNumber = EISDIR;
    } else if (!folder.isDir()) {
        errorNumber = ENOENT;
    } else if (file.exists() && !file.isWritable()) {
        errorNumber = EACCES;
    } else if (!folder.isWritable()) {
        // The file is written through a new file in its folder, then renamed.
        errorNumber = EACCES;
    } else {
        return {};
    }
    return Raise(path, true, errorNumber).message();
}
