// Saves that cannot lose a file: a child process (savechild) saves over an existing file while the
// kernel fails its writes, its flush to the disk, its rename or its link, while the file may not
// grow, in a read-only folder, or while it is killed with SIGKILL at a random moment. Afterwards
// the file is either byte-identical to the old one or the complete new one, the save reports
// exactly what happened, and no temporary file is left in the folder.
//
// The kill test runs a few kills here; the long run (scripts/robustness saves) sets the number:
//   VX_SAVE_KILLS=500 tests/bin/tst_savesafety killDuringSave
#include "RobustnessFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <random>
#include <unistd.h>

namespace {

const QString TargetName = QStringLiteral("node.set");

QByteArray Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool WriteContents(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Everything in the folder besides the target, hidden entries included.
QStringList Leftovers(const QString& folder) {
    QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.removeAll(TargetName);
    return entries;
}

void OpenForAll(const QString& path) {
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                    QFileDevice::ExeOther);
}

} // namespace

class TestSaveSafety : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void injectedFailures_data();
    void injectedFailures();
    void killDuringSave();

private:
    // Runs the child; returns its exit status (-1 when it did not end normally).
    int RunChild(const QStringList& arguments, QString* errorText = nullptr);
    // A fresh folder that the unprivileged user can enter, with the old file in it.
    QString FolderWithOldFile(const QString& name, const QByteArray& old);
    // The bytes a fault-free save of that document gives.
    QByteArray Reference(int elements, const QString& fill);

    QTemporaryDir m_dir;
    QString m_child;
};

void TestSaveSafety::initTestCase() {
    QVERIFY(m_dir.isValid());
    OpenForAll(m_dir.path());
    m_child = QCoreApplication::applicationDirPath() + QStringLiteral("/savechild");
    QVERIFY(QFile::exists(m_child));
}

int TestSaveSafety::RunChild(const QStringList& arguments, QString* errorText) {
    QProcess child;
    child.start(m_child, arguments);
    if (!child.waitForFinished(120000) || child.exitStatus() != QProcess::NormalExit) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    if (errorText != nullptr) {
        *errorText = QString::fromLocal8Bit(child.readAllStandardError()).trimmed();
    }
    return child.exitCode();
}

QString TestSaveSafety::FolderWithOldFile(const QString& name, const QByteArray& old) {
    const QString folder = m_dir.filePath(name);
    QDir().mkpath(folder);
    OpenForAll(folder);
    WriteContents(folder + QLatin1Char('/') + TargetName, old);
    return folder;
}

QByteArray TestSaveSafety::Reference(int elements, const QString& fill) {
    const QString folder = m_dir.filePath(QStringLiteral("reference-%1-%2").arg(elements).arg(fill));
    QDir().mkpath(folder);
    const QString path = folder + QLatin1Char('/') + TargetName;
    if (!QFile::exists(path) &&
        RunChild({QStringLiteral("none"), path, QString::number(elements), fill}) != 0) {
        return {};
    }
    return Contents(path);
}

void TestSaveSafety::injectedFailures_data() {
    QTest::addColumn<QString>("faults");
    QTest::addColumn<int>("elements");     // 0: a configuration of every slot (small: written at the flush)
    QTest::addColumn<QString>("readOnly"); // "", "folder" or "file"
    QTest::addColumn<bool>("saved");

    QTest::newRow("no fault") << "none" << 20000 << "" << true;
    QTest::newRow("full disk while writing") << "write-enospc" << 20000 << "" << false;
    QTest::newRow("full disk at the flush of a configuration") << "write-enospc" << 0 << "" << false;
    QTest::newRow("file size limit reached mid-document") << "fsize=100000" << 20000 << "" << false;
    QTest::newRow("file size limit at the first byte") << "fsize=0" << 0 << "" << false;
    QTest::newRow("flush to the disk fails") << "fsync-eio" << 20000 << "" << false;
    QTest::newRow("rename fails") << "rename-eio" << 20000 << "" << false;
    QTest::newRow("naming the temporary file fails") << "link-eio" << 20000 << "" << false;
    // File systems without unnamed temporary files: the save goes through a named one.
    QTest::newRow("named temporary: full disk") << "notmpfile,write-enospc" << 20000 << "" << false;
    QTest::newRow("named temporary: flush to the disk fails")
        << "notmpfile,fsync-eio" << 20000 << "" << false;
    QTest::newRow("named temporary: rename fails") << "notmpfile,rename-eio" << 20000 << "" << false;
    QTest::newRow("named temporary: no fault") << "notmpfile" << 0 << "" << true;
    QTest::newRow("read-only folder") << "nobody" << 0 << "folder" << false;
    QTest::newRow("read-only file") << "nobody" << 0 << "file" << false;
}

void TestSaveSafety::injectedFailures() {
    QFETCH(QString, faults);
    QFETCH(int, elements);
    QFETCH(QString, readOnly);
    QFETCH(bool, saved);

    const QByteArray old = "<?xml version=\"1.0\"?><root><application>VXSET</application>old</root>";
    const QByteArray fresh = Reference(elements, QStringLiteral("n"));
    QVERIFY(!fresh.isEmpty());
    const QString folder = FolderWithOldFile(QStringLiteral("row-%1").arg(QTest::currentDataTag()), old);
    const QString target = folder + QLatin1Char('/') + TargetName;
    // Root passes every permission check: the child then saves as the unprivileged user, whom the
    // permissions bind. The old file stays root's.
    if (readOnly == QLatin1String("folder")) {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::ExeOther);
    } else if (readOnly == QLatin1String("file")) {
        QFile::setPermissions(target,
                              QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        // Only the file is read-only: the folder is writable by whoever saves.
        if (geteuid() == 0) {
            QVERIFY(::chown(QFile::encodeName(folder).constData(), 65534, 65534) == 0);
        }
    }

    QString errorText;
    const int status = RunChild({faults, target, QString::number(elements), QStringLiteral("n")}, &errorText);
    OpenForAll(folder);
    if (status == 4) {
        QSKIP(qPrintable(QStringLiteral("not injected here: ") + errorText));
    }
    QCOMPARE(status, saved ? 0 : 3);
    if (!saved) {
        QVERIFY2(!errorText.isEmpty(), "a failed save must say why");
    }
    const QByteArray now = Contents(target);
    QVERIFY2(now == (saved ? fresh : old),
             saved ? "the new file is not complete" : "the old file was changed");
    QCOMPARE(Leftovers(folder), QStringList());
}

void TestSaveSafety::killDuringSave() {
    const int kills = robust::Scale("VX_SAVE_KILLS", 12);
    const int elements = 20000;
    const QByteArray old = "<?xml version=\"1.0\"?><root>old</root>";
    const QByteArray lower = Reference(elements, QStringLiteral("k"));
    const QByteArray upper = Reference(elements, QStringLiteral("K"));
    QVERIFY(!lower.isEmpty() && !upper.isEmpty());

    // How long the child takes to start and save once, to spread the kills over several saves.
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(RunChild({QStringLiteral("none"), m_dir.filePath(QStringLiteral("timing.set")),
                       QString::number(elements), QStringLiteral("k")}),
             0);
    const qint64 oneRunMs = std::max<qint64>(clock.elapsed(), 20);

    std::mt19937_64 random(static_cast<std::uint64_t>(robust::Scale("VX_ROBUST_SEED", 1)) * 31337u);
    int keptOld = 0;
    int complete = 0;
    for (int kill = 0; kill < kills; ++kill) {
        const QString folder = FolderWithOldFile(QStringLiteral("kill-%1").arg(kill), old);
        const QString target = folder + QLatin1Char('/') + TargetName;
        const qint64 delayMs = static_cast<qint64>(random() % static_cast<std::uint64_t>(3 * oneRunMs));
        QProcess child;
        child.start(m_child, {QStringLiteral("none"), target, QString::number(elements), QStringLiteral("k"),
                              QStringLiteral("loop")});
        QVERIFY(child.waitForStarted());
        QThread::msleep(static_cast<unsigned long>(delayMs));
        child.kill(); // SIGKILL
        QVERIFY(child.waitForFinished(10000));
        const QByteArray now = Contents(target);
        const QString where = QStringLiteral("kill %1 after %2 ms").arg(kill).arg(delayMs);
        QVERIFY2(now == old || now == lower || now == upper,
                 qPrintable(where + QStringLiteral(": the file is neither the old nor a complete new one")));
        (now == old ? keptOld : complete) += 1;
        QVERIFY2(Leftovers(folder).isEmpty(),
                 qPrintable(where + QStringLiteral(": left behind: ") + Leftovers(folder).join(u' ')));
        QDir(folder).removeRecursively();
    }
    qInfo(
        "%d kills during saves of %lld bytes (one run %lld ms): %d left the old file, %d a complete new one, "
        "none anything else, no temporary file left",
        kills, static_cast<long long>(lower.size()), oneRunMs, keptOld, complete);
}

QTEST_GUILESS_MAIN(TestSaveSafety)
#include "tst_savesafety.moc"
