#include "library/files/library_lock.h"

#include <QDir>
#include <QLockFile>

QString LibraryLock::lockPath(const QString& serviceDir) {
    return QDir(serviceDir).filePath(QStringLiteral("library.lock"));
}

std::unique_ptr<LibraryLock> LibraryLock::claim(const QString& serviceDir, int waitMs) {
    if (!QDir().mkpath(serviceDir)) return nullptr;
    auto file = std::make_unique<QLockFile>(lockPath(serviceDir));
    // Held for a whole run: only a dead holder makes a lock stale, never its age.
    file->setStaleLockTime(0);
    if (!file->tryLock(waitMs)) return nullptr;
    return std::unique_ptr<LibraryLock>(new LibraryLock(std::move(file)));
}

long long LibraryLock::holder(const QString& serviceDir) {
    QLockFile file(lockPath(serviceDir));
    file.setStaleLockTime(0);
    if (file.tryLock(0)) return 0;
    qint64 pid = 0;
    QString host;
    QString application;
    if (!file.getLockInfo(&pid, &host, &application)) return 0;
    return pid;
}

LibraryLock::LibraryLock(std::unique_ptr<QLockFile> file) : m_file(std::move(file)) {}

LibraryLock::~LibraryLock() = default;
