/*
 * Reads the bytes of a regular file, either whole or just its start, and reports each failure as a
 * FileSystemException. Both entry points look at the kind and size of the file first and only then
 * allocate and read. On POSIX the descriptor that passed the check is also the one read from, so
 * the name is not resolved again in between. Refusals carry codes of a category private to this
 * code, which is how bookFileProblem tells them from the system's own codes.
 */
#include "library/files/book_file_read.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <string>

#include "library/files/file_system_error.h"
#include "library/files/unique_fd.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

class BookFileCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "book file"; }
    // The value arrives as a plain int, so it may match neither enumerator; it then leaves the
    // switch and gets the general text.
    std::string message(int value) const override {
        switch (BookFileProblem(value)) {
            case BookFileProblem::notRegular:
                return "not a regular file";
            case BookFileProblem::tooLarge:
                return "file too large for a book";
        }
        return "not a book file";
    }
};

// Error categories are equal only when they are the same object. Each code made here must
// therefore refer to this one instance, or the comparison in bookFileProblem would miss it.
const BookFileCategory& _category() {
    static const BookFileCategory category;
    return category;
}

[[noreturn]] void _refuse(const QString& path, BookFileProblem problem) {
    throw FileSystemException(QStringLiteral("read"), path, makeErrorCode(problem));
}

#ifndef _WIN32
// Call this directly after the failed system call: errno is read here, and another call in between
// could overwrite it.
[[noreturn]] void _failErrno(const QString& path) {
    throw FileSystemException(QStringLiteral("read"), path,
                              std::error_code(errno, std::generic_category()));
}

// Opens a regular file for reading; its size found then. A special file is refused before it is
// opened (opening a device may act on it, a pipe would wait for a writer), and again when what
// was opened is not the regular file looked at.
void _openRegular(const QString& path, UniqueFd& file, std::int64_t& size) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) _failErrno(path);
    if (!S_ISREG(st.st_mode)) _refuse(path, BookFileProblem::notRegular);
    // O_NONBLOCK matters if the name has become a pipe since the stat: the open returns instead of
    // waiting for a writer. O_NOCTTY keeps a terminal from becoming the process's controlling one,
    // and O_CLOEXEC keeps the descriptor out of programs started meanwhile.
    file.reset(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0) {
        // Opening a socket, for one, fails with ENXIO, so this counts as the wrong kind of file
        // and not as a system failure.
        if (errno == ENXIO) _refuse(path, BookFileProblem::notRegular);
        _failErrno(path);
    }
    // Asks about the open descriptor, not the name, so kind and size belong to the very file that
    // is read next.
    if (::fstat(file.get(), &st) != 0) _failErrno(path);
    if (!S_ISREG(st.st_mode)) _refuse(path, BookFileProblem::notRegular);
    size = std::int64_t(st.st_size);
}

// Up to `count` bytes from the start; fewer when the file ends first.
QByteArray _readUpTo(int fd, std::int64_t count, const QString& path) {
    // The buffer starts with indeterminate bytes; the truncate at the end must cut off whatever
    // was not filled.
    QByteArray bytes(qsizetype(count), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < bytes.size()) {
        // One read may deliver less than asked. For 10 bytes, a first read of 6 leaves done at 6,
        // and the next asks for 4 at offset 6.
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            _failErrno(path);
        }
        // The file has become shorter than the size found: what was read is returned, without an
        // error.
        if (n == 0) break;
        done += qsizetype(n);
    }
    bytes.truncate(done);
    return bytes;
}

// To the end, in room that grows with what arrives, refused once past `maxBytes`: for a file
// whose size reads 0, which the kernel's own files report whatever they hold.
QByteArray _readToEnd(int fd, std::int64_t maxBytes, const QString& path) {
    constexpr qsizetype kStep = 64 * 1024;
    QByteArray bytes;
    qsizetype done = 0;
    for (;;) {
        // Growing only when the buffer is full also keeps the requested count above 0; a read of 0
        // bytes would look like the end of the file.
        if (done == bytes.size()) {
            if (done > maxBytes) _refuse(path, BookFileProblem::tooLarge);
            // The one byte beyond the limit tells a file that just fits from one that is too
            // large. With maxBytes 100000 the room grows from 65536 to 100001: a file of 100000
            // bytes then meets its end with a byte to spare, while a longer one fills the room and
            // is refused above.
            bytes.resize(std::min<std::int64_t>(std::max(done * 2, kStep), maxBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            _failErrno(path);
        }
        if (n == 0) break;
        done += qsizetype(n);
    }
    if (done > maxBytes) _refuse(path, BookFileProblem::tooLarge);
    bytes.truncate(done);
    return bytes;
}
#else
void _checkRegular(const QString& path, std::int64_t& size) {
    const QFileInfo info(path);
    if (!info.exists()) {
        throw FileSystemException(QStringLiteral("read"), path,
                                  std::make_error_code(std::errc::no_such_file_or_directory));
    }
    if (!info.isFile()) _refuse(path, BookFileProblem::notRegular);
    size = info.size();
}

QByteArray _readUpTo(const QString& path, std::int64_t count) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw FileSystemException(QStringLiteral("read"), path,
                                  std::make_error_code(std::errc::permission_denied));
    }
    QByteArray bytes = file.read(count);
    // An empty result can mean an empty file or a failed read; only the error state tells them
    // apart.
    if (file.error() != QFileDevice::NoError) {
        throw FileSystemException(QStringLiteral("read"), path,
                                  std::make_error_code(std::errc::io_error));
    }
    return bytes;
}
#endif

}  // namespace

std::error_code makeErrorCode(BookFileProblem problem) { return {int(problem), _category()}; }

std::optional<BookFileProblem> bookFileProblem(const FileSystemException& error) {
    // The number alone is ambiguous: 1 is notRegular in this category but EPERM in the generic
    // one.
    if (error.code().category() != _category()) return std::nullopt;
    return BookFileProblem(error.code().value());
}

namespace fileops {

QByteArray readBookFile(const QString& path, std::int64_t maxBytes) {
    std::int64_t size = 0;
#ifndef _WIN32
    UniqueFd file;
    _openRegular(path, file, size);
    // Compared before the buffer is allocated, so an oversized file costs no memory. A size equal
    // to maxBytes passes.
    if (size > maxBytes) _refuse(path, BookFileProblem::tooLarge);
    if (size == 0) return _readToEnd(file.get(), maxBytes, path);
    return _readUpTo(file.get(), size, path);
#else
    _checkRegular(path, size);
    if (size > maxBytes) _refuse(path, BookFileProblem::tooLarge);
    return _readUpTo(path, size);
#endif
}

QByteArray readBookHead(const QString& path, qsizetype maxBytes) {
    std::int64_t size = 0;
#ifndef _WIN32
    UniqueFd file;
    _openRegular(path, file, size);
    // A large file is cut here, not refused. A size of 0 is not believed, so maxBytes are asked
    // for; a file that really is empty ends at the first read and gives an empty result.
    return _readUpTo(file.get(), size == 0 ? maxBytes : std::min<std::int64_t>(size, maxBytes),
                     path);
#else
    _checkRegular(path, size);
    return _readUpTo(path, std::min<std::int64_t>(size, maxBytes));
#endif
}

}  // namespace fileops
