/*
 * Runs a program as a child process and measures its wall time, CPU time and peak memory. A result
 * comes only from a child that started, exited by itself and returned 0.
 */
#include "child_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <vector>

std::optional<ChildRun> runChild(const QString& program, const QStringList& arguments) {
    std::vector<QByteArray> args{program.toLocal8Bit()};
    for (const QString& a : arguments) args.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    // These pointers lead into the buffers of args, which must stay unchanged until the spawn.
    for (QByteArray& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    QElapsedTimer wall;
    wall.start();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return std::nullopt;
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, not a sum over earlier ones.
    if (wait4(pid, &status, 0, &usage) != pid) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    // Linux reports ru_maxrss in KiB, so this gives MiB.
    return ChildRun{double(wall.nsecsElapsed()) / 1e6, ms(usage.ru_utime) + ms(usage.ru_stime),
                    double(usage.ru_maxrss) / 1024.0};
}
