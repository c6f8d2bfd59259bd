/*
 * Walks the numbered names of a book's place in order, plain name first, and stops at the first
 * that fits: a free one, one it could claim, or a file that already holds the content. The
 * coroutine methods ask the repository for records and may suspend between looking and acting;
 * their static twins do the same walk without suspending and take the record lookup as a callback.
 * Claiming therefore relies on exclusive creation, not on the earlier look. Both kinds share the
 * path splitting and the numbering, so they try the same names in the same order.
 */
#include "library/import/target_names.h"

#include <QCryptographicHash>
#include <QDir>
#include <QStringList>
#include <utility>

#include "base/background_task.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/book_naming.h"
#include "library/book_record.h"
#include "library/db/library_repository.h"
#include "library/files/file_operations.h"
#include "library/files/file_system_error.h"
#include "library/files/library_path_rules.h"
#include "library/library_exception.h"

namespace {

// Reservations: the plain name and the numbers 2 to 9,998.
constexpr int kMaxReservedNumber = 9'998;

// Target folder and file name of a relative path below the root.
std::pair<QString, QString> splitTarget(const QString& root, const QString& relativePath) {
    // With root "/lib", "A/B/x.epub" gives the folder "/lib/A/B" and the name "x.epub"; without a
    // slash the folder is the root itself.
    QStringList parts = relativePath.split(u'/');
    const QString name = parts.takeLast();
    QString folder = root;
    for (const QString& part : parts) folder = QDir(folder).filePath(part);
    return {folder, name};
}

QString candidateName(const QString& folder, const QString& name, const QString& extension,
                      int number) {
    // Number 1 stands for the plain name, so the first name with a number in it carries 2.
    return QDir(folder).filePath(number == 1 ? name : numberedFileName(name, extension, number));
}

}  // namespace

TargetNames::TargetNames(LibraryRepository& repository, std::shared_ptr<FileOperations> files)
    : m_repository(&repository), m_files(std::move(files)) {}

QCoro::Task<QString> TargetNames::freeTarget(QString root, QString relativePath, QString extension,
                                             std::optional<QString> self,
                                             Qt::CaseSensitivity selfCase) {
    const auto [folder, name] = splitTarget(root, relativePath);
    for (int number = 1;; ++number) {
        const QString candidate = candidateName(folder, name, extension, number);
        // Must come before the check below, since the book's own file would make its name count as
        // taken. A book at "X (3).epub" stays there when the plain name and (2) are taken, but
        // gets the plain name when that is free.
        if (self && sameName(*self, candidate, selfCase)) co_return candidate;
        auto checking = taken(candidate);
        if (!co_await checking) co_return candidate;
    }
}

QCoro::Task<QString> TargetNames::reserveTarget(QString root, QString relativePath,
                                                QString extension, std::optional<QString> self,
                                                Qt::CaseSensitivity selfCase) {
    const auto [folder, name] = splitTarget(root, relativePath);
    // The folder has to exist before a placeholder can be created in it.
    m_files->createDirectories(folder);
    for (int number = 1; number <= kMaxReservedNumber; ++number) {
        const QString candidate = candidateName(folder, name, extension, number);
        // No placeholder is made here: the name is already the book's own, so the caller must not
        // treat the result as a new empty file.
        if (self && sameName(*self, candidate, selfCase)) co_return candidate;
        auto checking = taken(candidate);
        if (co_await checking) continue;
        bool created = false;
        try {
            // The wait above lets other work run, so the name may be gone by now; exclusive
            // creation settles who gets it.
            created = m_files->createExclusive(candidate);
        } catch (const FileSystemException&) {
            // Another writer may have taken the name in between.
            if (!m_files->exists(candidate)) throw;
        }
        // When someone else was faster, created is still false and the next number is tried. A
        // failure with nothing at the name, such as a denied write, has been rethrown, as further
        // numbers would not help.
        if (created) co_return candidate;
    }
    throw LibraryException(L10n::current().text(msg::noFreeBookFileName));
}

QCoro::Task<TargetNames::Adoption> TargetNames::adoptable(QString root, QString relativePath,
                                                          QString extension, QString hash,
                                                          std::int64_t size) {
    Adoption found;
    // Reservations are empty files too, so an empty book could match another commit's placeholder.
    if (size <= 0) co_return found;
    const auto [folder, name] = splitTarget(root, relativePath);
    for (int number = 1; number <= kMaxReservedNumber; ++number) {
        const QString path = candidateName(folder, name, extension, number);
        bool sameSize = false;
        try {
            if (!m_files->exists(path)) {
                auto looking = m_repository->byPath(path);
                if (!(co_await looking)) {
                    found.free = path;  // the first free name: nothing lies there
                    co_return found;
                }
                // The file is gone but its record still holds the name, so it is neither free nor
                // adoptable.
                continue;
            }
            sameSize = m_files->isFile(path) && m_files->fileSize(path) == size;
        } catch (const FileSystemException&) {
            // A name that can't be examined is passed over; the search goes on with the next
            // number.
            sameSize = false;
        }
        // The checks run from cheap to costly: size, then the record, and the whole file is read
        // and hashed only when both allow it.
        if (!sameSize) continue;
        auto looking = m_repository->byPath(path);
        if (co_await looking) continue;
        // The worker holds its own share of the file operations, so they stay alive until it ends,
        // whatever happens to this object.
        const std::shared_ptr<FileOperations> files = m_files;
        auto hashing = inBackground([files, path]() -> QString {
            try {
                return QString::fromLatin1(
                    QCryptographicHash::hash(files->readFile(path), QCryptographicHash::Sha1)
                        .toHex());
            } catch (const FileSystemException&) {
                // Caught inside the worker so that a read failure does not come out of the
                // co_await below.
                return QString();
            }
        });
        const QString fileHash = co_await hashing;
        // The comparison is exact and toHex gives lower case, so the caller's hash must be a
        // lower-case hex SHA-1.
        if (fileHash == hash) {
            found.adoptable = path;
            co_return found;
        }
    }
    // Every reservable name was looked at without a match or a gap, so both fields stay empty.
    co_return found;
}

QString TargetNames::folderOf(const QString& root, const QString& relativePath) {
    return splitTarget(root, relativePath).first;
}

QString TargetNames::freeTargetNow(FileOperations& files, const QString& root,
                                   const QString& relativePath, const QString& extension,
                                   const Recorded& recorded) {
    const auto [folder, name] = splitTarget(root, relativePath);
    for (int number = 1;; ++number) {
        const QString candidate = candidateName(folder, name, extension, number);
        // The callback is asked only when nothing lies at the name. This finds a name without
        // claiming it, so it can be taken before the caller uses it.
        if (!files.exists(candidate) && !recorded(candidate)) return candidate;
    }
}

QString TargetNames::reserveTargetNow(FileOperations& files, const QString& root,
                                      const QString& relativePath, const QString& extension,
                                      const Recorded& recorded) {
    const auto [folder, name] = splitTarget(root, relativePath);
    files.createDirectories(folder);
    for (int number = 1; number <= kMaxReservedNumber; ++number) {
        const QString candidate = candidateName(folder, name, extension, number);
        // Nothing suspends between this look and the creation, but other threads and processes can
        // still step in, so the failure handling below is needed here too.
        if (files.exists(candidate) || recorded(candidate)) continue;
        bool created = false;
        try {
            created = files.createExclusive(candidate);
        } catch (const FileSystemException&) {
            // Another writer may have taken the name in between.
            if (!files.exists(candidate)) throw;
        }
        if (created) return candidate;
    }
    throw LibraryException(L10n::current().text(msg::noFreeBookFileName));
}

TargetNames::Adoption TargetNames::adoptableNow(FileOperations& files, const QString& root,
                                                const QString& relativePath,
                                                const QString& extension, const QString& hash,
                                                std::int64_t size, const Recorded& recorded) {
    Adoption found;
    // An empty content is refused for the same reason as in adoptable: it would match
    // placeholders.
    if (size <= 0) return found;
    const auto [folder, name] = splitTarget(root, relativePath);
    for (int number = 1; number <= kMaxReservedNumber; ++number) {
        const QString path = candidateName(folder, name, extension, number);
        bool sameSize = false;
        try {
            if (!files.exists(path)) {
                if (!recorded(path)) {
                    found.free = path;  // the first free name: nothing lies there
                    return found;
                }
                continue;
            }
            sameSize = files.isFile(path) && files.fileSize(path) == size;
        } catch (const FileSystemException&) {
            sameSize = false;
        }
        // The record is asked before the file is read, so a book already in the library costs no
        // hashing.
        if (!sameSize || recorded(path)) continue;
        QString fileHash;
        try {
            // Read and hashed on the calling thread, which blocks for the whole file; callers
            // belong on a worker.
            fileHash = QString::fromLatin1(
                QCryptographicHash::hash(files.readFile(path), QCryptographicHash::Sha1).toHex());
        } catch (const FileSystemException&) {
            fileHash.clear();
        }
        if (fileHash == hash) {
            found.adoptable = path;
            return found;
        }
    }
    return found;
}

bool TargetNames::ignoresCase(const QString& path) {
    const QString cleaned = library_path::clean(path);
    const qsizetype slash = cleaned.lastIndexOf(u'/');
    // Only the last part is swapped, so the answer holds for the folder that contains it. Without
    // a slash the index is -1 and the whole path is the name.
    const QString name = cleaned.mid(slash + 1);
    const QString swapped = library_path::swapCase(name);
    // A name without letters, such as "123", looks the same when swapped and can't be probed, so
    // the platform's usual rule is taken.
    if (swapped == name) return library_path::platformCase() == Qt::CaseInsensitive;
    try {
        // For "/d/Book" this asks whether "/d/bOOK" is the same file. Comparing identity rather
        // than existence matters: where case counts, both may exist as separate files.
        return m_files->sameFile(cleaned, cleaned.left(slash + 1) + swapped);
    } catch (const FileSystemException&) {
        // A probe that fails is answered as if letter case counted.
        return false;
    }
}

QCoro::Task<bool> TargetNames::taken(QString path) {
    // The disk is asked first, which saves the query for names in use. The record check then
    // protects the path of a book whose file is missing.
    if (m_files->exists(path)) co_return true;
    auto looking = m_repository->byPath(path);
    const std::optional<BookRecord> record = co_await looking;
    co_return record.has_value();
}

bool TargetNames::samePath(const QString& a, const QString& b) {
    return sameName(a, b, Qt::CaseInsensitive);
}

bool TargetNames::sameName(const QString& a, const QString& b, Qt::CaseSensitivity cs) {
    if (cs == Qt::CaseSensitive) return library_path::clean(a) == library_path::clean(b);
    // Both sides are cleaned before lowering, so differences in spelling that cleaning removes do
    // not count in either mode.
    return library_path::clean(a).toLower() == library_path::clean(b).toLower();
}
