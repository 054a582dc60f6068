// Saves a document through CXmlReaderWriter with failures injected into this process, for
// tst_savesafety. The failures are made by the kernel, so the saving code runs unchanged:
//   write-enospc   every write to a file fails with "no space left on the device"
//   fsync-eio      every flush of a file to the disk fails with an I/O error
//   rename-eio     every rename fails with an I/O error
//   link-eio       every hard link fails with an I/O error (naming an unnamed temporary file)
//   notmpfile      unnamed temporary files are not supported (as on some file systems)
//   fsize=N        files cannot grow beyond N bytes
//   nobody         the save runs as the unprivileged user 65534 (when started as root), so that
//                  folder and file permissions apply
//
//   savechild <faults, comma-separated, or none> <target> <elements; 0: a configuration> <fill>
//             [loop]
// Exit status: 0 saved, 3 the save failed with an exception (its text on stderr), 4 an injection
// could not be set up (the reason on stderr). With "loop" it saves forever, switching the fill between the
// given one and its upper-case form, until it is killed.
#include "cardmodel/CCardSlot.h"
#include "foundation/CPrivateException.h"
#include "foundation/CXmlReaderWriter.h"

#include <QCoreApplication>
#include <QStringList>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define VX_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define VX_SANITIZED 1
#endif
#endif

namespace {

enum class Match { Always, FirstArgumentAtLeast3, ThirdArgumentHasTmpFile };

struct Rule {
    long syscall;
    Match match;
    int error;
};

// Appends one rule: the system call fails with the error when it matches.
void AddRule(std::vector<sock_filter>& program, const Rule& rule) {
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)));
    const sock_filter fail =
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<unsigned>(rule.error) & 0xFFFF));
    const sock_filter allow = BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    switch (rule.match) {
    case Match::Always:
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(rule.syscall), 0, 1));
        program.push_back(fail);
        break;
    case Match::FirstArgumentAtLeast3:
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(rule.syscall), 0, 4));
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JGE | BPF_K, 3, 0, 1));
        program.push_back(fail);
        program.push_back(allow);
        break;
    case Match::ThirdArgumentHasTmpFile:
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(rule.syscall), 0, 4));
        program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[2])));
        program.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, __O_TMPFILE, 0, 1));
        program.push_back(fail);
        program.push_back(allow);
        break;
    }
}

bool InstallRules(const std::vector<Rule>& rules) {
    if (rules.empty()) {
        return true;
    }
    std::vector<sock_filter> program;
    program.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)));
    program.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0));
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    for (const Rule& rule : rules) {
        AddRule(program, rule);
    }
    program.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog filter{static_cast<unsigned short>(program.size()), program.data()};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter) == 0;
}

// Builds the document to save: elements of the fill text, or a configuration of every slot.
void Save(const QString& target, int elements, const QString& fill) {
    if (elements == 0) {
        CCardSlot configuration;
        configuration.Reset();
        configuration.Save(target);
        return;
    }
    CXmlReaderWriter document;
    document.CreateDocument(QStringLiteral("root"));
    const QString text = fill.repeated(40);
    for (int i = 0; i < elements; ++i) {
        document.AppendTextElement(QStringLiteral("/root"), QStringLiteral("value"), text);
    }
    document.Save(target);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: savechild <faults> <target> <elements> <fill> [loop]\n");
        return 2;
    }
    const QStringList faults = args.at(1) == QLatin1String("none") ? QStringList() : args.at(1).split(u',');
    const QString target = args.at(2);
    const int elements = args.at(3).toInt();
    const QString fill = args.at(4);
    const bool loop = args.size() > 5 && args.at(5) == QLatin1String("loop");

    std::vector<Rule> rules;
    bool asNobody = false;
    for (const QString& fault : faults) {
        if (fault == QLatin1String("write-enospc")) {
#if defined(VX_SANITIZED)
            // The sanitizers' runtime probes memory by writing to pipes of its own, which this
            // filter would break.
            std::fprintf(stderr, "failing writes cannot be injected under the sanitizers\n");
            return 4;
#endif
            for (const long call : {SYS_write, SYS_pwrite64, SYS_writev, SYS_pwritev, SYS_pwritev2}) {
                rules.push_back({call, Match::FirstArgumentAtLeast3, ENOSPC});
            }
        } else if (fault == QLatin1String("fsync-eio")) {
            for (const long call : {SYS_fsync, SYS_fdatasync}) {
                rules.push_back({call, Match::Always, EIO});
            }
        } else if (fault == QLatin1String("rename-eio")) {
            for (const long call : {SYS_rename, SYS_renameat, SYS_renameat2}) {
                rules.push_back({call, Match::Always, EIO});
            }
        } else if (fault == QLatin1String("link-eio")) {
            for (const long call : {SYS_link, SYS_linkat}) {
                rules.push_back({call, Match::Always, EIO});
            }
        } else if (fault == QLatin1String("notmpfile")) {
            rules.push_back({SYS_openat, Match::ThirdArgumentHasTmpFile, EOPNOTSUPP});
        } else if (fault.startsWith(QLatin1String("fsize="))) {
            const rlimit limit{static_cast<rlim_t>(fault.mid(6).toLongLong()),
                               static_cast<rlim_t>(fault.mid(6).toLongLong())};
            std::signal(SIGXFSZ, SIG_IGN);
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) {
                std::fprintf(stderr, "the file size limit was refused\n");
                return 4;
            }
        } else if (fault == QLatin1String("nobody")) {
            asNobody = true;
        } else {
            std::fprintf(stderr, "unknown fault %s\n", qPrintable(fault));
            return 2;
        }
    }
    if (asNobody && geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
        return 4;
    }
    if (!InstallRules(rules)) {
        return 4;
    }
    try {
        if (!loop) {
            Save(target, elements, fill);
            return 0;
        }
        for (bool upper = false;; upper = !upper) {
            Save(target, elements, upper ? fill.toUpper() : fill);
        }
    } catch (const CPrivateException& error) {
        std::fprintf(stderr, "%s\n", qPrintable(error.message()));
        return 3;
    }
}
