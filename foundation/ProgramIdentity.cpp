/*
 * Keeps one process-wide ProgramIdentity behind a read-write lock: Set replaces it under the write
 * lock, and Current reads it under the read lock. Until Set is called, the stored identity is the
 * configuration tool's. The two factory functions fill the product strings from macros given to
 * the build.
 */
#include "foundation/ProgramIdentity.h"

#include <QReadWriteLock>

#ifndef VX_PRODUCT_VERSION
// A build that defines no version gets 0.0.0 as the product version.
#define VX_PRODUCT_VERSION "0.0.0"
#endif
#ifndef VX_LEGAL_COPYRIGHT
#define VX_LEGAL_COPYRIGHT ""
#endif

namespace {
QReadWriteLock& IdentityLock() {
    static QReadWriteLock lock;
    return lock;
}
ProgramIdentity& Storage() {
    // The identity is created on first use, so the first call of either Current or Set starts from
    // the configuration tool's identity.
    static ProgramIdentity identity = ProgramIdentity::ConfigurationTool();
    return identity;
}
} // namespace

const ProgramIdentity& ProgramIdentity::Current() {
    QReadLocker locker(&IdentityLock());
    return Storage();
}

void ProgramIdentity::Set(const ProgramIdentity& identity) {
    QWriteLocker locker(&IdentityLock());
    Storage() = identity;
}

ProgramIdentity ProgramIdentity::ConfigurationTool() {
    ProgramIdentity identity;
    identity.form = Form::ConfigurationTool;
    identity.applicationName = QStringLiteral("VXSET");
    identity.productName = QStringLiteral("VX");
    identity.productVersion = QStringLiteral(VX_PRODUCT_VERSION);
    identity.legalCopyright = QStringLiteral(VX_LEGAL_COPYRIGHT);
    return identity;
}

ProgramIdentity ProgramIdentity::Launcher() {
    ProgramIdentity identity;
    identity.form = Form::Launcher;
    identity.applicationName = QStringLiteral("TOOLDECK");
    identity.productName = QStringLiteral("TOOLDECK");
    identity.productVersion = QStringLiteral(VX_PRODUCT_VERSION);
    identity.legalCopyright = QStringLiteral(VX_LEGAL_COPYRIGHT);
    return identity;
}
