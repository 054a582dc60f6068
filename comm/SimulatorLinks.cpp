/*
 * Finds the simulator links in a per-user runtime folder and judges each one by its name. The text
 * after the last '.' is the owning process id, and a link counts only while that process is
 * running. Scan lists the live links whose target exists, sorted by label and then by pid, while
 * RemoveStale deletes the links of ended processes. LinkName builds the names that both of them
 * parse.
 */
#include "comm/SimulatorLinks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {
bool ProcessRunning(qint64 pid) {
    if (pid <= 0) {
        return false;
    }
#ifdef Q_OS_WIN
    return true;
#else
    // Signal 0 sends nothing and only checks the process. EPERM means the process exists but
    // belongs to another user, so it counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}
} // namespace

namespace SimulatorLinks {

QString Folder() {
#ifndef Q_OS_WIN
    // Without XDG_RUNTIME_DIR (cron, a service, su) the per-user folder below the temporary folder
    // is used, the one the platform falls back to, but without the platform's warning on
    // standard error.
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        // The user name comes from the password database, or is the numeric uid when there is no
        // entry.
        const struct passwd* user = ::getpwuid(::getuid());
        const QString name = user != nullptr && user->pw_name != nullptr
                                 ? QString::fromLocal8Bit(user->pw_name)
                                 : QString::number(::getuid());
        return QDir::tempPath() + QStringLiteral("/runtime-") + name + QStringLiteral("/vxnode-sim");
    }
#endif
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QStringLiteral("/vxnode-sim");
}

QString LinkName(const QString& label, qint64 pid) {
    QString clean = label.isEmpty() ? QStringLiteral("vxnode-sim") : label;
    for (QChar& c : clean) {
        // Example: label "bench 1.a" with pid 42 gives "bench_1_a.42", so the last '.' still
        // separates the pid.
        if (c == QLatin1Char('.') || c == QLatin1Char('/') || c == QLatin1Char('\\') || c.isSpace()) {
            c = QLatin1Char('_');
        }
    }
    return clean + QLatin1Char('.') + QString::number(pid);
}

namespace {
// The owner of a link named "<label>.<pid>", or 0.
qint64 LinkOwner(const QFileInfo& info) {
    if (!info.isSymLink()) {
        return 0;
    }
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A name that starts with '.' or has no '.' has no owner. "a.b.42" gives 42, because the last
    // dot is used.
    if (dot <= 0) {
        return 0;
    }
    bool ok = false;
    const qint64 pid = name.mid(dot + 1).toLongLong(&ok);
    return ok ? pid : 0;
}

QFileInfoList Links(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

int RemoveStale(const QString& folder) {
    int removed = 0;
    for (const QFileInfo& info : Links(folder)) {
        const qint64 pid = LinkOwner(info);
        // Only links with a parsed owner are touched; other files in the folder are left alone.
        if (pid > 0 && !ProcessRunning(pid) && QFile::remove(info.absoluteFilePath())) {
            ++removed;
        }
    }
    return removed;
}

QList<Entry> Scan(const QString& folder) {
    QList<Entry> entries;
    for (const QFileInfo& info : Links(folder)) {
        const qint64 pid = LinkOwner(info);
        if (pid <= 0 || !ProcessRunning(pid)) {
            continue;
        }
        const QString name = info.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        const QString target = info.symLinkTarget();
        if (target.isEmpty() || !QFileInfo::exists(target)) {
            continue;
        }
        entries.append(Entry{info.absoluteFilePath(), name.left(dot), pid, target});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.label != b.label ? a.label < b.label : a.pid < b.pid;
    });
    return entries;
}

} // namespace SimulatorLinks
