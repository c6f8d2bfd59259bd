#pragma once

#include <QString>
#include <memory>
#include <system_error>

// One process owns a library at a time: the program's window or a tool. The claim is a lock
// file in the library's service folder (beside the database), held open for the process's
// whole run. Its record (the holder's id and machine, as QLockFile writes it) is written whole
// under a name of its own and only then moved onto the lock's name, so no kill leaves a lock
// half written. A live holder keeps the file locked (flock on Unix; on Windows an open handle
// that lets nobody delete or replace it), and a lock file no live process holds (empty,
// unreadable, or naming a process that ended) is taken over; a lock is never taken from a live
// process however old it is, nor one that names another machine.
class LibraryLock {
public:
    // serviceDir/library.lock.
    static QString lockPath(const QString& serviceDir);

    // What a claim found.
    struct Attempt {
        // Set when the library is this process's now.
        std::unique_ptr<LibraryLock> lock;
        // The lock file could not be made: the system's error (a full disk, no access, a
        // folder that can't be created). Unset when another process holds the library.
        std::error_code error;
        // The id of the process that holds it, when known (0 otherwise).
        long long holder = 0;
    };

    // Claims the library of the service folder (created when missing), waiting at most
    // `waitMs` for a process that holds it (0: one try). A failure of the file system ends the
    // claim at once.
    static Attempt attempt(const QString& serviceDir, int waitMs = 0);
    // attempt()'s lock: none when the library stays held or the lock file cannot be made.
    static std::unique_ptr<LibraryLock> claim(const QString& serviceDir, int waitMs = 0);
    // The id of the live process that holds the library, or 0 (none, or unknown).
    static long long holder(const QString& serviceDir);

    ~LibraryLock();
    LibraryLock(const LibraryLock&) = delete;
    LibraryLock& operator=(const LibraryLock&) = delete;

    // The platform's hold on the lock file.
    struct Held;

private:
    explicit LibraryLock(std::unique_ptr<Held> held);

    std::unique_ptr<Held> m_held;
};
