#include "base/process_alive.h"

#include <QSysInfo>
#include <QtGlobal>
#include <limits>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

long long currentProcessId() {
#ifdef _WIN32
    return static_cast<long long>(::GetCurrentProcessId());
#else
    return static_cast<long long>(::getpid());
#endif
}

bool processIsAlive(long long pid) {
    if (pid <= 0) return false;
#ifdef _WIN32
    if (pid > static_cast<long long>(std::numeric_limits<DWORD>::max())) return false;
    HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                   static_cast<DWORD>(pid));
    // A process of another user, or of the system, may not be opened: it is there.
    if (!process) return ::GetLastError() == ERROR_ACCESS_DENIED;
    // An ended process stays openable while handles to it remain; its handle is then signalled.
    const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    ::CloseHandle(process);
    return running;
#else
    if (pid > static_cast<long long>(std::numeric_limits<pid_t>::max())) return false;
    // Signal 0 only asks whether the process may be sent one; EPERM: it is there, another user's.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

QString machineName() {
#ifdef _WIN32
    return qEnvironmentVariable("COMPUTERNAME");
#else
    return QSysInfo::machineHostName();
#endif
}
