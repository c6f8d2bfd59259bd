#include "library/files/library_lock.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QSysInfo>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "base/process_alive.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace {

// A claim that meets a lock changing under it looks again this often at most.
constexpr int kLockTries = 8;
// How often a claim that waits looks again.
constexpr auto kLockPoll = std::chrono::milliseconds(50);

// The record of a lock, in QLockFile's form (earlier versions of the program read it so): the
// holder's id, its name, its machine's name and id and the boot's id, one a line.
QByteArray _lockRecord() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
           QCoreApplication::applicationName().toUtf8() + '\n' + machineName().toUtf8() + '\n' +
           QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

struct LockRecord {
    long long pid = 0;          // 0: no holder could be read (empty, cut short, not a record)
    bool otherMachine = false;  // written on another machine, whose processes can't be asked
};

LockRecord _readLockRecord(const QByteArray& bytes) {
    LockRecord record;
    const QList<QByteArray> lines = bytes.split('\n');
    if (lines.size() < 4) return record;  // the three lines and the end of the third
    bool ok = false;
    const long long pid = lines[0].toLongLong(&ok);
    if (!ok || pid <= 0) return record;
    record.pid = pid;
    const QByteArray& host = lines[2];
    const QByteArray machineId = lines.size() > 4 ? lines[3] : QByteArray();
    const QByteArray ourId = QSysInfo::machineUniqueId();
    record.otherMachine = (!host.isEmpty() && host != machineName().toUtf8()) ||
                          (!machineId.isEmpty() && !ourId.isEmpty() && machineId != ourId);
    return record;
}

// The name a claim writes its record under before it moves it onto the lock's: of this
// process and this claim alone.
QString _asidePath(const QString& lockPath) {
    static std::atomic<int> counter{0};
    return lockPath + u'.' + QString::number(QCoreApplication::applicationPid()) + u'-' +
           QString::number(counter.fetch_add(1)) + QStringLiteral(".new");
}

// The records set aside in the lock's folder by claims, this one's among them.
QStringList _lockAsides(const QString& path) {
    const QFileInfo lock(path);
    QList<fileops::DirectoryEntry> entries;
    try {
        entries = fileops::listDirectory(lock.path());
    } catch (const FileSystemException&) {
        return {};
    }
    const QString prefix = lock.fileName() + u'.';
    QStringList asides;
    for (const fileops::DirectoryEntry& entry : entries) {
        if (entry.isFile && entry.name.startsWith(prefix) && entry.name.endsWith(u".new"))
            asides.append(QDir(lock.path()).filePath(entry.name));
    }
    return asides;
}

enum class Outcome { owned, held, failed, again };

std::error_code _lockError(int code) {
#ifdef _WIN32
    return std::error_code(code, std::system_category());
#else
    return std::error_code(code, std::generic_category());
#endif
}

}  // namespace

#ifdef _WIN32

struct LibraryLock::Held {
    QString path;
    HANDLE file = INVALID_HANDLE_VALUE;
    ~Held() {
        if (file == INVALID_HANDLE_VALUE) return;
        // The lock goes with the handle that holds it: nobody else could delete it meanwhile.
        FILE_DISPOSITION_INFO gone{};
        gone.DeleteFile = TRUE;
        ::SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
        ::CloseHandle(file);
    }
};

namespace {

std::wstring _nativeLockPath(const QString& path) {
    return QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()).toStdWString();
}

// Moves the open file onto `path` through its own handle (another handle of it would need to
// allow deleting, which the lock's handle never does). False with the system's error.
bool _renameLockHandle(HANDLE file, const QString& path, bool replace, DWORD& error) {
    const std::wstring name = _nativeLockPath(path);
    const size_t bytes = sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t);
    std::vector<char> buffer(bytes, 0);
    auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    info->ReplaceIfExists = replace ? TRUE : FALSE;
    info->RootDirectory = nullptr;
    info->FileNameLength = DWORD(name.size() * sizeof(wchar_t));
    std::copy(name.begin(), name.end(), info->FileName);
    if (::SetFileInformationByHandle(file, FileRenameInfo, info, DWORD(bytes))) return true;
    error = ::GetLastError();
    return false;
}

// The record in a lock file that may be open elsewhere; none when there is no file.
std::optional<QByteArray> _readLockFile(const QString& path) {
    HANDLE file = ::CreateFileW(_nativeLockPath(path).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
        return QByteArray();  // there, and unreadable
    }
    char buffer[4096];
    DWORD got = 0;
    QByteArray bytes;
    if (::ReadFile(file, buffer, sizeof buffer, &got, nullptr)) bytes = QByteArray(buffer, got);
    ::CloseHandle(file);
    return bytes;
}

// One try: the record written aside, then moved onto the lock's name; a lock already there is
// replaced only when no handle holds it, which the system refuses while its holder lives.
Outcome _tryLock(const QString& path, std::unique_ptr<LibraryLock::Held>& held,
                 std::error_code& error, long long& holder) {
    const QString aside = _asidePath(path);
    HANDLE file =
        ::CreateFileW(_nativeLockPath(aside).c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                      FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = _lockError(int(::GetLastError()));
        return Outcome::failed;
    }
    const auto dropAside = [&] {
        FILE_DISPOSITION_INFO gone{};
        gone.DeleteFile = TRUE;
        ::SetFileInformationByHandle(file, FileDispositionInfo, &gone, sizeof gone);
        ::CloseHandle(file);
    };
    const QByteArray record = _lockRecord();
    DWORD written = 0;
    if (!::WriteFile(file, record.constData(), DWORD(record.size()), &written, nullptr) ||
        written != DWORD(record.size()) || !::FlushFileBuffers(file)) {
        const DWORD code = ::GetLastError();
        dropAside();
        error = _lockError(int(code ? code : ERROR_WRITE_FAULT));
        return Outcome::failed;
    }
    const auto own = [&] {
        held = std::make_unique<LibraryLock::Held>();
        held->path = path;
        held->file = file;
        return Outcome::owned;
    };
    DWORD code = 0;
    if (_renameLockHandle(file, path, false, code)) return own();
    if (code != ERROR_ALREADY_EXISTS && code != ERROR_FILE_EXISTS) {
        dropAside();
        error = _lockError(int(code));
        return Outcome::failed;
    }
    const std::optional<QByteArray> found = _readLockFile(path);
    if (!found) {
        dropAside();
        return Outcome::again;
    }
    const LockRecord other = _readLockRecord(*found);
    if (!other.otherMachine && _renameLockHandle(file, path, true, code)) return own();
    dropAside();
    // Held open by its holder (or named by another machine): the process it names, if alive.
    holder = (other.otherMachine || processIsAlive(other.pid)) ? other.pid : 0;
    return Outcome::held;
}

// Records left aside by claims killed before they moved them: a live claim keeps its own
// open, which the system does not let go.
void _sweepLockAsides(const QString& path) {
    for (const QString& aside : _lockAsides(path)) ::DeleteFileW(_nativeLockPath(aside).c_str());
}

long long _lockHolder(const QString& path) {
    const std::optional<QByteArray> found = _readLockFile(path);
    if (!found) return 0;
    const LockRecord record = _readLockRecord(*found);
    if (record.otherMachine) return record.pid;
    // A lock whose file can be opened for deleting has no holder.
    HANDLE file = ::CreateFileW(_nativeLockPath(path).c_str(), DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return 0;
    }
    return processIsAlive(record.pid) ? record.pid : 0;
}

}  // namespace

#else

namespace {

// The lock files this process holds where the file system has no locks to ask (by path).
std::mutex g_withoutLocksMutex;
QSet<QString> g_withoutLocksHeld;

QString _lockKey(const QString& path) {
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

struct LibraryLock::Held {
    QString path;
    int fd = -1;
    dev_t device = 0;
    ino_t inode = 0;
    bool unlocked = false;  // the file system has no locks: noted in g_withoutLocksHeld
    ~Held() {
        if (fd < 0) return;
        // Removed only while it is still this lock's file at the lock's name.
        struct stat now {};
        if (::stat(QFile::encodeName(path).constData(), &now) == 0 && now.st_dev == device &&
            now.st_ino == inode)
            ::unlink(QFile::encodeName(path).constData());
        ::close(fd);
        if (unlocked) {
            std::lock_guard lock(g_withoutLocksMutex);
            g_withoutLocksHeld.remove(_lockKey(path));
        }
    }
};

namespace {

// Whether flock failed because the file system has no such locks (some network and FUSE ones).
bool _noFileLocksHere(int code) {
    return code == ENOLCK || code == EOPNOTSUPP || code == ENOSYS || code == EINVAL;
}

QByteArray _readLockFd(int fd) {
    char buffer[4096];
    QByteArray bytes;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || bytes.size() >= qsizetype(sizeof buffer)) break;
        bytes.append(buffer, qsizetype(n));
    }
    return bytes;
}

bool _writeLockRecord(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            return false;
        }
        done += qsizetype(n);
    }
    return true;
}

bool _sameLockFile(int fd, const QString& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(QFile::encodeName(path).constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Whether this process holds the lock at `path` where the file system has no locks to ask.
bool _heldHereWithoutLocks(const QString& path) {
    std::lock_guard lock(g_withoutLocksMutex);
    return g_withoutLocksHeld.contains(_lockKey(path));
}

enum class Holding { none, live, gone };

// Who holds the lock file open in `fd` (the file at `path` when it was opened). With `keep`,
// a lock no live process holds stays locked by `fd` on return (none).
Holding _lockHolding(int fd, const QString& path, const LockRecord& record, bool keep) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        // A lock that moved on since it was opened is looked at again.
        if (!_sameLockFile(fd, path)) return Holding::gone;
        // Another machine's process may hold it through a file system that does not pass
        // locks on: never taken.
        if (record.otherMachine) return Holding::live;
        if (!keep) ::flock(fd, LOCK_UN);
        return Holding::none;
    }
    // Locked by its holder (or not to be asked just now).
    if (!_noFileLocksHere(errno)) return Holding::live;
    // No locks on this file system: the record alone tells. One that names nobody was never a
    // whole lock; one of this very id that this process does not hold was left by an earlier
    // process of the same id (ids are reused, a container's often at every start).
    if (record.otherMachine) return Holding::live;
    if (record.pid == 0) return Holding::none;
    if (record.pid == currentProcessId())
        return _heldHereWithoutLocks(path) ? Holding::live : Holding::none;
    return processIsAlive(record.pid) ? Holding::live : Holding::none;
}

// One try: the record written aside and locked, then moved onto the lock's name without
// replacing; a lock already there that no live process holds is replaced while it is locked
// here, so two claims never both take it over.
Outcome _tryLock(const QString& path, std::unique_ptr<LibraryLock::Held>& held,
                 std::error_code& error, long long& holder) {
    const QString aside = _asidePath(path);
    const QByteArray asideName = QFile::encodeName(aside);
    const int fd = ::open(asideName.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = _lockError(errno);
        return Outcome::failed;
    }
    const auto dropAside = [&] {
        ::unlink(asideName.constData());
        ::close(fd);
    };
    bool unlocked = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (!_noFileLocksHere(errno)) {
            error = _lockError(errno);
            dropAside();
            return Outcome::failed;
        }
        unlocked = true;
    }
    if (!_writeLockRecord(fd, _lockRecord()) || ::fdatasync(fd) != 0) {
        error = _lockError(errno);
        dropAside();
        return Outcome::failed;
    }
    const auto own = [&] {
        struct stat st {};
        ::fstat(fd, &st);
        held = std::make_unique<LibraryLock::Held>();
        held->path = path;
        held->fd = fd;
        held->device = st.st_dev;
        held->inode = st.st_ino;
        held->unlocked = unlocked;
        if (unlocked) {
            std::lock_guard lock(g_withoutLocksMutex);
            g_withoutLocksHeld.insert(_lockKey(path));
        }
        try {
            fileops::syncDirectory(QFileInfo(path).path());
        } catch (const FileSystemException&) {
            // The lock is in place; some file systems cannot flush a folder.
        }
        return Outcome::owned;
    };
    try {
        fileops::renameNoReplace(aside, path);
        return own();
    } catch (const FileSystemException& e) {
        if (e.code() != std::errc::file_exists) {
            error = e.code();
            dropAside();
            // The aside record went away meanwhile (another claim's sweep): once more.
            return e.code() == std::errc::no_such_file_or_directory ? Outcome::again
                                                                    : Outcome::failed;
        }
    }
    const int other = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (other < 0) {
        const int code = errno;
        dropAside();
        if (code == ENOENT) return Outcome::again;
        error = _lockError(code);
        return Outcome::failed;
    }
    const LockRecord record = _readLockRecord(_readLockFd(other));
    const Holding holding = _lockHolding(other, path, record, true);
    Outcome outcome = Outcome::held;
    if (holding == Holding::none) {
        // Left behind: replaced in one step while it is locked here.
        try {
            fileops::renameReplace(aside, path);
            outcome = own();
        } catch (const FileSystemException& e) {
            error = e.code();
            outcome = Outcome::failed;
        }
    } else if (holding == Holding::gone) {
        outcome = Outcome::again;
    }
    ::close(other);
    if (outcome == Outcome::owned) return outcome;
    if (outcome == Outcome::held) holder = record.pid;
    dropAside();
    return outcome;
}

// Records left aside by claims killed before they moved them: a live claim keeps its own
// locked. Where the file system has no locks nothing is swept.
void _sweepLockAsides(const QString& path) {
    for (const QString& aside : _lockAsides(path)) {
        const QByteArray name = QFile::encodeName(aside);
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && _sameLockFile(fd, aside))
            ::unlink(name.constData());
        ::close(fd);
    }
}

long long _lockHolder(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    const LockRecord record = _readLockRecord(_readLockFd(fd));
    const Holding holding = _lockHolding(fd, path, record, false);
    ::close(fd);
    return holding == Holding::live ? record.pid : 0;
}

}  // namespace

#endif

QString LibraryLock::lockPath(const QString& serviceDir) {
    return QDir(serviceDir).filePath(QStringLiteral("library.lock"));
}

LibraryLock::Attempt LibraryLock::attempt(const QString& serviceDir, int waitMs) {
    Attempt result;
    try {
        fileops::createDirectories(serviceDir);
    } catch (const FileSystemException& e) {
        result.error = e.code();
        return result;
    }
    const QString path = lockPath(serviceDir);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        std::unique_ptr<Held> held;
        Outcome outcome = Outcome::again;
        for (int tries = 0; outcome == Outcome::again && tries < kLockTries; ++tries) {
            result.error = {};
            result.holder = 0;
            outcome = _tryLock(path, held, result.error, result.holder);
        }
        if (outcome == Outcome::owned) {
            result.lock.reset(new LibraryLock(std::move(held)));
            _sweepLockAsides(path);
            return result;
        }
        if (outcome == Outcome::failed) return result;
        // Held (or changing under every look): maybe let go soon.
        result.error = {};
        if (waited.elapsed() >= waitMs) return result;
        std::this_thread::sleep_for(kLockPoll);
    }
}

std::unique_ptr<LibraryLock> LibraryLock::claim(const QString& serviceDir, int waitMs) {
    return attempt(serviceDir, waitMs).lock;
}

long long LibraryLock::holder(const QString& serviceDir) {
    return _lockHolder(lockPath(serviceDir));
}

LibraryLock::LibraryLock(std::unique_ptr<Held> held) : m_held(std::move(held)) {}

LibraryLock::~LibraryLock() = default;
