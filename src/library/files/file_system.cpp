/*
 * Carries out the program's file and folder operations: Win32 handles or POSIX descriptors for
 * reading, writing and flushing, std::filesystem for look-ups and most listings. The functions
 * share no state; they turn a QString into a native name and pass a failed call on through _fail
 * as a FileSystemException. Writes and copies run through _writeFile and _copyFile, whose flush
 * argument tells the durable variants from the plain ones, which need a later syncFile.
 * writeFileReplacing builds on these in a fixed order: flush the ".part" file, rename it, then
 * flush the folder. Swapping the first two could leave the final name on content that never
 * reached the disk.
 */
#include "library/files/file_system.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <system_error>
#include <vector>

#include "library/files/book_file_read.h"
#include "library/files/file_system_error.h"
#include "library/files/unique_fd.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Uses QFile::encodeName outside Windows, as the direct ::open calls below do, so that both ways
// reach the same file for one QString.
fs::path _toPath(const QString& path) {
#ifdef _WIN32
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

QString _fromPath(const fs::path& path) {
#ifdef _WIN32
    // With Qt's separators, as every path of the program is written.
    return QString::fromStdWString(path.generic_wstring());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

[[noreturn]] void _fail(const char* operation, const QString& path, std::error_code code) {
    throw FileSystemException(QString::fromLatin1(operation), path, code);
}

#ifdef _WIN32
// The system's own error code (disk full 112, access denied 5, sharing violation 32, ...), which
// humanError sorts by the Windows numbering.
[[noreturn]] void _failLastError(const char* operation, const QString& path) {
    // GetLastError holds only the latest call's code, so this must run before any other system
    // call. The system category lets the Windows number still compare with std::errc values.
    _fail(operation, path, std::error_code(int(::GetLastError()), std::system_category()));
}

// An open file handle closed on scope exit.
class Handle {
public:
    // Takes ownership of the handle. CreateFileW marks failure with INVALID_HANDLE_VALUE rather
    // than null, so that is the empty state here.
    explicit Handle(HANDLE h) : m_h(h) {}
    ~Handle() {
        if (m_h != INVALID_HANDLE_VALUE) ::CloseHandle(m_h);
    }
    // A copy would close the same handle a second time.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return m_h; }
    bool valid() const { return m_h != INVALID_HANDLE_VALUE; }
    // Closes now, reporting a failure of the close.
    bool release() {
        const BOOL ok = ::CloseHandle(m_h);
        // Cleared even when the close failed, so that the destructor does not close the handle
        // again. Call this only on a valid handle.
        m_h = INVALID_HANDLE_VALUE;
        return ok != 0;
    }

private:
    HANDLE m_h;
};

// Returns INVALID_HANDLE_VALUE on failure and leaves the error for the caller to read at once. A
// share of 0 keeps others from opening the file while this handle is open. Folders cannot be
// opened this way, as that takes a further flag.
HANDLE _open(const QString& path, DWORD access, DWORD share, DWORD disposition) {
    return ::CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), access, share, nullptr,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

void _writeAll(HANDLE h, const char* data, qsizetype size, const QString& path) {
    while (size > 0) {
        // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB: 2.5
        // GiB takes writes of 1, 1 and 0.5 GiB.
        const DWORD chunk = DWORD(std::min<qsizetype>(size, 1 << 30));
        DWORD written = 0;
        if (!::WriteFile(h, data, chunk, &written, nullptr)) _failLastError("write", path);
        data += written;
        size -= written;
    }
}

// Flushes the file's data to the disk, then closes it.
void _flushAndClose(Handle& h, const QString& path) {
    if (!::FlushFileBuffers(h.get())) _failLastError("sync", path);
    if (!h.release()) _failLastError("close", path);
}

// Grows the result by one chunk, reads into the new space and cuts it back to what arrived. A
// 100000-byte file without a limit gives reads of 65536, 34464 and 0 bytes, the last one ending
// the loop. A limit of 100000 ends it without that empty read.
QByteArray _readUpTo(const QString& path, qsizetype maxBytes) {
    Handle in(_open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
    if (!in.valid()) _failLastError("read", path);
    QByteArray bytes;
    static constexpr qsizetype kChunk = 1 << 16;
    while (bytes.size() < maxBytes) {
        const qsizetype want = std::min(kChunk, maxBytes - bytes.size());
        const qsizetype at = bytes.size();
        bytes.resize(at + want);
        DWORD got = 0;
        if (!::ReadFile(in.get(), bytes.data() + at, DWORD(want), &got, nullptr))
            _failLastError("read", path);
        // Without this cut a short read would leave uninitialized bytes at the end of the result.
        bytes.resize(at + qsizetype(got));
        if (got == 0) break;
    }
    return bytes;
}
#else
[[noreturn]] void _failErrno(const char* operation, const QString& path) {
    // The generic category holds errno values, so callers can compare the code with std::errc, for
    // example file_exists for EEXIST. Call this before anything that may change errno.
    _fail(operation, path, std::error_code(errno, std::generic_category()));
}

void _writeAll(int fd, const char* data, qsizetype size, const QString& path) {
    while (size > 0) {
        // A write may take only part of the data: if 4 of 10 bytes are written, the next round
        // starts at byte 4 with 6 left.
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0) {
            // A signal came before anything was written, so the same bytes are tried again.
            if (errno == EINTR) continue;
            _failErrno("write", path);
        }
        data += n;
        size -= n;
    }
}

// Syncs first, since the descriptor is gone after the close. The close is checked too, because
// some file systems report a late write error only there.
void _syncAndClose(UniqueFd& fd, const QString& path) {
    if (::fsync(fd.get()) != 0) _failErrno("sync", path);
    if (fd.close() != 0) _failErrno("close", path);
}
#endif

}  // namespace

namespace fileops {

bool exists(const QString& path) {
    std::error_code ec;
    // Links are not followed, so a link whose target is missing still counts as existing: its name
    // is taken.
    const fs::file_status st = fs::symlink_status(_toPath(path), ec);
    // A missing path is an answer, not a failure. Other errors throw, so that "could not look" is
    // never taken for "not there".
    if (ec && ec != std::errc::no_such_file_or_directory) _fail("stat", path, ec);
    return fs::exists(st);
}

// Unlike exists, this follows links: a link to a folder is a folder here, and a broken link gives
// false.
bool isDirectory(const QString& path) {
    std::error_code ec;
    const bool result = fs::is_directory(_toPath(path), ec);
    if (ec && ec != std::errc::no_such_file_or_directory) _fail("stat", path, ec);
    return result;
}

bool isFile(const QString& path) {
    std::error_code ec;
    const bool result = fs::is_regular_file(_toPath(path), ec);
    if (ec && ec != std::errc::no_such_file_or_directory) _fail("stat", path, ec);
    return result;
}

// A missing file throws here, while the look-ups above answer false, since no size could stand for
// it.
std::int64_t fileSize(const QString& path) {
    std::error_code ec;
    const auto size = fs::file_size(_toPath(path), ec);
    if (ec) _fail("stat", path, ec);
    return std::int64_t(size);
}

void createDirectories(const QString& path) {
    std::error_code ec;
    fs::create_directories(_toPath(path), ec);
    if (ec) _fail("mkdir", path, ec);
    // A path that still is no folder fails as well, with the look-up's own error if it has one and
    // otherwise as not_a_directory.
    if (!fs::is_directory(_toPath(path), ec)) {
        _fail("mkdir", path, ec ? ec : std::make_error_code(std::errc::not_a_directory));
    }
}

// Notes the missing levels before creating them, since afterwards new and old folders look alike.
// For /lib/a/b where only /lib exists it notes /lib/a/b and /lib/a, creates both, then syncs /lib
// and /lib/a, the parents that hold the new entries.
void createDirectoriesDurable(const QString& path) {
    // The missing levels, deepest first.
    std::vector<fs::path> missing;
    std::error_code ec;
    fs::path p = fs::absolute(_toPath(path), ec).lexically_normal();
    // A trailing slash leaves an empty last part: "/lib/a/" becomes "/lib/a", or the same folder
    // would be noted twice.
    if (!ec && p.filename().empty() && p.has_relative_path()) p = p.parent_path();
    // Stops at the root, which has no relative part and is its own parent, so the walk always
    // ends. If no absolute path could be formed, nothing is noted and the folders are still
    // created.
    while (!ec && p.has_relative_path()) {
        std::error_code statEc;
        if (fs::exists(fs::symlink_status(p, statEc))) break;
        missing.push_back(p);
        p = p.parent_path();
    }
    createDirectories(path);
    // Goes from the top down, so a folder's own entry is flushed before the entries inside it.
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        try {
            syncDirectory(_fromPath(it->parent_path()));
        } catch (const FileSystemException&) {
            // Best effort: the folder exists either way.
        }
    }
}

bool createExclusive(const QString& path) {
#ifdef _WIN32
    Handle h(_open(path, GENERIC_WRITE, 0, CREATE_NEW));
    if (!h.valid()) {
        if (::GetLastError() == ERROR_FILE_EXISTS) return false;
        _failLastError("create", path);
    }
    return true;
#else
    // O_EXCL makes the check and the creation one step, so of two callers racing for a name only
    // one gets true. It also refuses a link at that name, even a broken one.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == EEXIST) return false;
        _failErrno("create", path);
    }
    ::close(fd);
    return true;
#endif
}

// Checking first and renaming afterwards would leave a gap in which another process could create
// the target, so each way used here lets the system refuse a taken name itself.
void renameNoReplace(const QString& from, const QString& to) {
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING the move fails on a target that exists, in one step.
    if (!::MoveFileExW(reinterpret_cast<const wchar_t*>(from.utf16()),
                       reinterpret_cast<const wchar_t*>(to.utf16()), 0)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS)
            _fail("rename", to, std::make_error_code(std::errc::file_exists));
        _fail("rename", from, std::error_code(int(error), std::system_category()));
    }
#else
    const QByteArray src = QFile::encodeName(from);
    const QByteArray dst = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, src.constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0) {
        return;
    }
    // EINVAL and ENOSYS mean the flag or the call is not supported, so the link fallback is tried.
    // Other errors, a taken target among them, are final.
    if (errno != EINVAL && errno != ENOSYS) _failErrno("rename", from);
    // File systems without RENAME_NOREPLACE: a hard link fails on an existing target.
    if (::link(src.constData(), dst.constData()) != 0) _failErrno("rename", from);
    // Between link and unlink the file has both names. If the old one cannot be removed, the new
    // one is taken back, so a failed rename leaves things as they were.
    if (::unlink(src.constData()) != 0) {
        // The clean-up unlink may overwrite errno, so the reason for the failure is kept first.
        const int saved = errno;
        ::unlink(dst.constData());
        _fail("rename", from, std::error_code(saved, std::generic_category()));
    }
#endif
}

void renameReplace(const QString& from, const QString& to) {
    std::error_code ec;
    fs::rename(_toPath(from), _toPath(to), ec);
    if (ec) _fail("rename", from, ec);
}

namespace {

// Existing content is cut off at the open, so a failure after that leaves the file empty or short;
// writeFileReplacing avoids this for the final name. The close is checked even without a flush,
// since it too can report a lost write.
void _writeFile(const QString& path, const QByteArray& bytes, bool flush) {
#ifdef _WIN32
    Handle out(_open(path, GENERIC_WRITE, 0, CREATE_ALWAYS));
    if (!out.valid()) _failLastError("open", path);
    _writeAll(out.get(), bytes.constData(), bytes.size(), path);
    if (flush) {
        _flushAndClose(out, path);
    } else if (!out.release()) {
        _failLastError("close", path);
    }
#else
    UniqueFd fd(::open(QFile::encodeName(path).constData(),
                       O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) _failErrno("open", path);
    _writeAll(fd.get(), bytes.constData(), bytes.size(), path);
    if (flush) {
        _syncAndClose(fd, path);
    } else if (fd.close() != 0) {
        _failErrno("close", path);
    }
#endif
}

void _copyFile(const QString& from, const QString& to,
               const std::function<void(const char* data, qsizetype size)>& onChunk, bool flush) {
#ifdef _WIN32
    // The source is opened before the target is emptied, so a source that cannot be opened leaves
    // the target as it was.
    Handle in(_open(from, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    if (!in.valid()) _failLastError("open", from);
    Handle out(_open(to, GENERIC_WRITE, 0, CREATE_ALWAYS));
    if (!out.valid()) _failLastError("open", to);
    static constexpr DWORD kChunk = 1 << 16;
    QByteArray buffer(qsizetype(kChunk), Qt::Uninitialized);
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(in.get(), buffer.data(), kChunk, &n, nullptr)) _failLastError("read", from);
        if (n == 0) break;
        // The sink sees the chunk before it is written. The buffer is reused for the next one, so
        // the pointer holds good only during the call.
        if (onChunk) onChunk(buffer.constData(), qsizetype(n));
        _writeAll(out.get(), buffer.constData(), qsizetype(n), to);
    }
    if (flush) {
        _flushAndClose(out, to);
    } else if (!out.release()) {
        _failLastError("close", to);
    }
#else
    // Never waits on a pipe put where the file was: only a regular file is read.
    UniqueFd in(::open(QFile::encodeName(from).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0) _failErrno("open", from);
    struct stat st {};
    // Asks the open descriptor rather than the path, so the file checked is the very file read,
    // even if the name changes meanwhile. It comes before the target is opened, so a refused
    // source leaves the target alone.
    if (::fstat(in.get(), &st) != 0) _failErrno("open", from);
    if (!S_ISREG(st.st_mode)) _fail("open", from, makeErrorCode(BookFileProblem::notRegular));
    UniqueFd out(
        ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (out.get() < 0) _failErrno("open", to);
    static constexpr size_t kChunk = 1 << 16;
    QByteArray buffer(qsizetype(kChunk), Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in.get(), buffer.data(), kChunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            _failErrno("read", from);
        }
        if (n == 0) break;
        if (onChunk) onChunk(buffer.constData(), qsizetype(n));
        _writeAll(out.get(), buffer.constData(), n, to);
    }
    if (flush) {
        _syncAndClose(out, to);
    } else if (out.close() != 0) {
        _failErrno("close", to);
    }
#endif
}

}  // namespace

void writeFileDurable(const QString& path, const QByteArray& bytes) {
    _writeFile(path, bytes, true);
}

void writeFile(const QString& path, const QByteArray& bytes) { _writeFile(path, bytes, false); }

void writeFileReplacing(const QString& path, const QByteArray& bytes, const ReplaceSteps& steps) {
    const QString part = path + QStringLiteral(".part");
    // A fresh file: never writes through whatever an old ".part" name points to.
    remove(part);
    // True once the old file is out of the way and ".part" may be the only whole copy; from then
    // on the clean-up must not delete it.
    bool partIsTheCopy = false;
    try {
        writeFileDurable(part, bytes);
        // A throw from here ends in the outer handler, which deletes ".part" and leaves the old
        // file untouched.
        if (steps.beforeReplace) steps.beforeReplace();
        try {
            renameReplace(part, path);
        } catch (const FileSystemException&) {
            if (!steps.deleteOldWhenMoveFails) throw;
            // If this delete throws, the flag is still false: ".part" is removed and the old file
            // stays. Setting the flag any earlier would leave ".part" behind for nothing.
            if (exists(path)) remove(path);
            partIsTheCopy = true;
            renameReplace(part, path);
        }
    } catch (...) {
        // A failure to clean up is swallowed, so that the caller gets the first error, the one
        // that stopped the write.
        if (!partIsTheCopy) {
            try {
                remove(part);
            } catch (const FileSystemException&) {
            }
        }
        throw;
    }
    try {
        syncDirectory(QFileInfo(path).absolutePath());
    } catch (const FileSystemException&) {
        // The file is in place; some file systems cannot flush a folder's entries.
    }
}

void copyFileDurable(const QString& from, const QString& to) { copyFileDurable(from, to, {}); }

void copyFileDurable(const QString& from, const QString& to,
                     const std::function<void(const char* data, qsizetype size)>& onChunk) {
    _copyFile(from, to, onChunk, true);
}

void copyFile(const QString& from, const QString& to,
              const std::function<void(const char* data, qsizetype size)>& onChunk) {
    _copyFile(from, to, onChunk, false);
}

void syncFile(const QString& path) {
#ifdef _WIN32
    // FlushFileBuffers needs write access, though nothing is written. The wide sharing lets the
    // open succeed while another handle is still writing the file.
    Handle h(_open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                   OPEN_EXISTING));
    if (!h.valid()) _failLastError("open", path);
    _flushAndClose(h, path);
#else
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) _failErrno("open", path);
    _syncAndClose(fd, path);
#endif
}

void syncFileData(const QString& path) {
#ifdef _WIN32
    // Here the content is flushed by the full syncFile.
    syncFile(path);
#else
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) _failErrno("open", path);
    if (::fdatasync(fd.get()) != 0) _failErrno("sync", path);
    if (fd.close() != 0) _failErrno("close", path);
#endif
}

// Does nothing on Windows. Elsewhere it flushes the folder's list of names, which syncing a file
// inside it need not cover.
void syncDirectory(const QString& path) {
#ifndef _WIN32
    UniqueFd fd(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() < 0) _failErrno("open", path);
    // EINVAL means that this file system cannot sync a folder, which is accepted; real disk errors
    // still throw.
    if (::fsync(fd.get()) != 0 && errno != EINVAL) _failErrno("sync", path);
#else
    Q_UNUSED(path);
#endif
}

QByteArray readFile(const QString& path) {
#ifdef _WIN32
    return _readUpTo(path, std::numeric_limits<qsizetype>::max());
#endif
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // QFile gives no std::error_code, so the path's status is asked for one. If that finds
        // nothing wrong, the failed open is reported as permission denied.
        std::error_code ec;
        (void)fs::status(_toPath(path), ec);
        _fail("read", path, ec ? ec : std::make_error_code(std::errc::permission_denied));
    }
    QByteArray bytes = file.readAll();
    // readAll returns what it got even after an error, so without this check a cut-off read would
    // pass for the whole file.
    if (file.error() != QFileDevice::NoError) {
        _fail("read", path, std::make_error_code(std::errc::io_error));
    }
    return bytes;
}

// A link is removed itself, not what it points to. A missing path gives false, while a folder with
// entries throws.
bool remove(const QString& path) {
    std::error_code ec;
    const bool removed = fs::remove(_toPath(path), ec);
    if (ec) _fail("remove", path, ec);
    return removed;
}

bool removeEmptyDirectory(const QString& path) {
    std::error_code ec;
    const fs::path p = _toPath(path);
    // Links are not followed, so a link to an empty folder gives false and stays. A path that
    // cannot be looked up gives false too.
    if (!fs::is_directory(fs::symlink_status(p, ec))) return false;
    // is_empty also answers false on an error, so the code tells a folder in use from one that
    // could not be read.
    if (!fs::is_empty(p, ec)) {
        if (ec) _fail("remove", path, ec);
        return false;
    }
    fs::remove(p, ec);
    if (ec) {
        // Something may have been put into the folder since the check. The system then refuses the
        // removal, and the answer is the same as for any folder in use.
        if (ec == std::errc::directory_not_empty) return false;
        _fail("remove", path, ec);
    }
    return true;
}

#ifndef _WIN32
// The kind of a listed entry, links not followed: as the listing gives it (the entry's type),
// looked up only where the file system gives none there.
fs::file_type _listedType(const fs::directory_entry& entry) {
    std::error_code ec;
    // This must come first: is_directory and is_regular_file follow links, and would report a link
    // as the kind of its target.
    if (entry.is_symlink(ec)) return fs::file_type::symlink;
    if (ec) return fs::file_type::none;
    if (entry.is_directory(ec)) return fs::file_type::directory;
    if (entry.is_regular_file(ec)) return fs::file_type::regular;
    // Pipes, sockets and devices end up as unknown, which listDirectory marks as neither file nor
    // folder.
    return ec ? fs::file_type::none : fs::file_type::unknown;
}
#endif

QStringList subfolderNames(const QString& folder) {
    QStringList names;
    const fs::path root = _toPath(folder);
    std::error_code ec;
    fs::directory_iterator it(root, ec);
    if (ec) {
        if (ec == std::errc::no_such_file_or_directory) return names;
        _fail("list", folder, ec);
    }
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) _fail("list", folder, ec);
        std::error_code stEc;
        // An entry whose kind cannot be read has another type here and is left out, without
        // failing the listing.
        if (it->symlink_status(stEc).type() == fs::file_type::directory) {
            names.append(_fromPath(it->path().filename()));
        }
    }
    // A failed increment turns the iterator into the end one, so the loop stops as if it were
    // done. Without this check a cut-off listing would pass for a whole one.
    if (ec) _fail("list", folder, ec);
    return names;
}

QList<DirectoryEntry> listDirectory(const QString& folder) {
    QList<DirectoryEntry> entries;
#ifdef _WIN32
    // The search gives each entry's attributes: no file is opened to tell its kind.
    const QString pattern = QString(folder).replace(u'/', u'\\') +
                            (folder.endsWith(u'/') || folder.endsWith(u'\\') ? "*" : "\\*");
    // The search takes a pattern, not a folder: "C:/books" becomes "C:\books\*", and "C:/" becomes
    // "C:\*" without a second separator.
    WIN32_FIND_DATAW found;
    HANDLE search =
        ::FindFirstFileExW(reinterpret_cast<const wchar_t*>(pattern.utf16()), FindExInfoBasic,
                           &found, FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // Not even "." in it (a drive's empty root); a folder that is not there fails.
        const DWORD error = ::GetLastError();
        const DWORD kind = ::GetFileAttributesW(
            reinterpret_cast<const wchar_t*>(QString(folder).replace(u'/', u'\\').utf16()));
        if (error == ERROR_FILE_NOT_FOUND && kind != INVALID_FILE_ATTRIBUTES &&
            (kind & FILE_ATTRIBUTE_DIRECTORY))
            return entries;
        _fail("list", folder, std::error_code(int(error), std::system_category()));
    }
    do {
        const QString name = QString::fromWCharArray(found.cFileName);
        // In a do-while loop, continue goes to the condition, so the next entry is still fetched.
        if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
        const DWORD attributes = found.dwFileAttributes;
        // Symbolic links and junctions are links; other reparse points (a cloud drive's files
        // on demand) are what their attributes say.
        const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
                          (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
                           found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
        DirectoryEntry entry;
        entry.name = name;
        entry.isDirectory = !link && (attributes & FILE_ATTRIBUTE_DIRECTORY);
        // Reads isDirectory, so that must be set first.
        entry.isFile = !link && !entry.isDirectory && !(attributes & FILE_ATTRIBUTE_DEVICE);
        entries.append(std::move(entry));
    } while (::FindNextFileW(search, &found));
    // Taken before FindClose, which may change it. FindNextFileW returns false both at the end and
    // on an error, and only this code tells them apart.
    const DWORD error = ::GetLastError();
    ::FindClose(search);
    if (error != ERROR_NO_MORE_FILES)
        _fail("list", folder, std::error_code(int(error), std::system_category()));
#else
    std::error_code ec;
    fs::directory_iterator it(_toPath(folder), ec);
    if (ec) _fail("list", folder, ec);
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        const fs::file_type type = _listedType(*it);
        DirectoryEntry entry;
        entry.name = _fromPath(it->path().filename());
        entry.isFile = type == fs::file_type::regular;
        entry.isDirectory = type == fs::file_type::directory;
        entries.append(std::move(entry));
    }
    // Catches a listing that broke off, since the iterator equals the end one after an error.
    if (ec) _fail("list", folder, ec);
#endif
    return entries;
}

// Compares the files themselves, not the spelling: a relative and an absolute path, a link and its
// target, or two hard links all match.
bool sameFile(const QString& a, const QString& b) {
    std::error_code ec;
    const bool same = fs::equivalent(_toPath(a), _toPath(b), ec);
    return !ec && same;
}

// Keeps the folders still to be read on a stack instead of calling itself, so deep trees cost no
// call depth. Links are neither entered nor listed, so a link back to a parent cannot make the
// walk endless.
DirectoryListing listFilesRecursive(const QString& root) {
    DirectoryListing listing;
    std::vector<fs::path> pending{_toPath(root)};
    // True until the first folder opens. Since the root is taken first, an open failure while this
    // holds is the root's own and throws; later ones are only recorded.
    bool atRoot = true;
    while (!pending.empty()) {
        const fs::path dir = std::move(pending.back());
        pending.pop_back();
        std::error_code ec;
        fs::directory_iterator it(dir, ec);
        if (ec) {
            if (atRoot) _fail("list", root, ec);
            listing.unreadableFolders.append(_fromPath(dir));
            continue;
        }
        atRoot = false;
        for (const fs::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) break;
            std::error_code stEc;
            const fs::file_type type = it->symlink_status(stEc).type();
            if (type == fs::file_type::directory) {
                pending.push_back(it->path());
            } else if (type == fs::file_type::regular) {
                listing.files.append(_fromPath(it->path()));
            }
        }
        // The files found before the error stay in the listing, so a folder named here may still
        // have some of its files in it.
        if (ec) listing.unreadableFolders.append(_fromPath(dir));
    }
    return listing;
}

}  // namespace fileops
