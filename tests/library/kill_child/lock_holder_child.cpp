// Holds the library lock of a service folder until it is killed or its input ends: the other
// process of the lock's tests. Usage: lock_holder_child SERVICE_DIR
// Prints "ready" once it holds the lock, "held PID" when another process holds it, and
// "failed" when the lock file could not be made.
#include <QCoreApplication>
#include <QString>
#include <cstdio>

#include "base/process_end.h"
#include "library/files/library_lock.h"

int run(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2) return 2;
    const LibraryLock::Attempt attempt = LibraryLock::attempt(QString::fromLocal8Bit(argv[1]));
    if (!attempt.lock) {
        if (attempt.error)
            std::printf("failed\n");
        else
            std::printf("held %lld\n", attempt.holder);
        std::fflush(stdout);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    char c = 0;
    while (std::fread(&c, 1, 1, stdin) == 1) {
    }
    return 0;
}

// The lock is let go inside run(); the end then runs no DLL detach routine on Windows.
int main(int argc, char** argv) { return endProcess(run(argc, argv)); }
