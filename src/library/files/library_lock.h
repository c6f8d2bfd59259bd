#pragma once

#include <QString>
#include <memory>

class QLockFile;

// One process owns a library at a time: the program's window or a tool. The claim is a lock
// file in the library's service folder (beside the database), held for the process's whole
// run. A process that ended without letting it go (killed) leaves a stale lock, which the
// next claim recognises by its dead process and takes over; a lock is never taken from a live
// process however old it is. A lock that names this process without this process holding it
// was left by an earlier process of the same id, and is taken over too.
class LibraryLock {
public:
    // serviceDir/library.lock.
    static QString lockPath(const QString& serviceDir);

    // Claims the library of the service folder (created when missing), waiting at most
    // `waitMs` for a process that holds it (0: one try). None when it stays held, or the lock
    // file cannot be made.
    static std::unique_ptr<LibraryLock> claim(const QString& serviceDir, int waitMs = 0);
    // The id of the live process that holds the library, or 0 (none, or unknown).
    static long long holder(const QString& serviceDir);

    ~LibraryLock();
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;

private:
    LibraryLock(QString path, std::unique_ptr<QLockFile> file);

    QString m_path;
    std::unique_ptr<QLockFile> m_file;
};
