#include "library/files/library_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QSysInfo>
#include <mutex>

namespace {

// The lock files this process holds, by absolute path.
std::mutex g_heldMutex;
QSet<QString> g_held;

QString heldKey(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

// This machine's name as a lock file records it.
QString machineName() {
#ifdef Q_OS_WIN
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}

// A lock that names this very process, on this machine, while this process does not hold it,
// was left by an earlier process that had the same id: ids are reused (a container's program
// often has the same id at every start), and a lock of a process that was killed stays. Its
// holder is this process, which is alive, so the lock file itself never sees it as stale. Two
// live processes never share an id, so no lock of another one is taken.
bool leftByEarlierProcessOfThisId(const QString& path) {
    QLockFile file(path);
    qint64 pid = 0;
    QString host;
    if (!file.getLockInfo(&pid, &host, nullptr)) return false;
    if (pid != QCoreApplication::applicationPid()) return false;
    if (!host.isEmpty() && host != machineName()) return false;
    std::lock_guard lock(g_heldMutex);
    return !g_held.contains(heldKey(path));
}

// Removes a lock that no live process holds although its process id says otherwise; true when
// it did. On Windows the holder keeps its lock file open without letting others delete it, so
// a lock file that can be deleted has no holder: the id it names was given to another process
// since (wine gives a killed program's id to one of its own services), whose name the system
// may not tell.
bool removeLeftLock(QLockFile& file, const QString& path) {
    if (leftByEarlierProcessOfThisId(path)) return file.removeStaleLockFile();
#ifdef Q_OS_WIN
    return QFile::remove(path);
#else
    return false;
#endif
}

}  // namespace

QString LibraryLock::lockPath(const QString& serviceDir) {
    return QDir(serviceDir).filePath(QStringLiteral("library.lock"));
}

std::unique_ptr<LibraryLock> LibraryLock::claim(const QString& serviceDir, int waitMs) {
    if (!QDir().mkpath(serviceDir)) return nullptr;
    const QString path = lockPath(serviceDir);
    auto file = std::make_unique<QLockFile>(path);
    // Held for a whole run: only a dead holder makes a lock stale, never its age.
    file->setStaleLockTime(0);
    if (!file->tryLock(0) && !(removeLeftLock(*file, path) && file->tryLock(0)) &&
        !(waitMs > 0 && file->tryLock(waitMs)))
        return nullptr;
    {
        std::lock_guard lock(g_heldMutex);
        g_held.insert(heldKey(path));
    }
    return std::unique_ptr<LibraryLock>(new LibraryLock(path, std::move(file)));
}

long long LibraryLock::holder(const QString& serviceDir) {
    const QString path = lockPath(serviceDir);
    QLockFile file(path);
    file.setStaleLockTime(0);
    if (file.tryLock(0) || (removeLeftLock(file, path) && file.tryLock(0))) return 0;
    qint64 pid = 0;
    QString host;
    QString application;
    if (!file.getLockInfo(&pid, &host, &application)) return 0;
    return pid;
}

LibraryLock::LibraryLock(QString path, std::unique_ptr<QLockFile> file)
    : m_path(std::move(path)), m_file(std::move(file)) {}

LibraryLock::~LibraryLock() {
    m_file.reset();
    std::lock_guard lock(g_heldMutex);
    g_held.remove(heldKey(m_path));
}
