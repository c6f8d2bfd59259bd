#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <system_error>

#include "formats/zip/zip_pack.h"

class FileSystemException;

// The largest book file the library takes: the largest archive entry the readers unpack.
inline constexpr std::int64_t kMaxBookFileBytes = kMaxZipEntryBytes;

// Why a file that exists is not read as a book, carried as the code of a FileSystemException.
enum class BookFileProblem {
    notRegular = 1,  // a device, a pipe, a socket or a folder (links are followed)
    tooLarge,        // more than the limit
};
std::error_code makeErrorCode(BookFileProblem problem);
// The problem a failure names, or none for any other file-system failure.
std::optional<BookFileProblem> bookFileProblem(const FileSystemException& error);

namespace fileops {

// The content of a regular file (links followed) of at most `maxBytes`. The kind and the size
// are checked before a byte is read; special files are never opened for reading, so a pipe
// cannot hold the caller, and no more than the size found at opening is read (a file whose
// size reads 0, as the kernel's own files do, is read to its end within `maxBytes`). Refusals
// are FileSystemExceptions with a BookFileProblem code; other failures carry the system's code.
QByteArray readBookFile(const QString& path, std::int64_t maxBytes = kMaxBookFileBytes);
// At most `maxBytes` from the start of a regular file, refusing special files like
// readBookFile (whatever their size).
QByteArray readBookHead(const QString& path, qsizetype maxBytes);

}  // namespace fileops
