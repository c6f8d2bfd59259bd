/*
 * Keeps a table of claimed paths and makes the guards that enter it, act on files and undo their
 * step when they end. A derived guard's destructor does its disk work first and the Claim base
 * drops the claim afterwards, so a path stays claimed until its file is dealt with. FileSteps,
 * handles and guards own the shared state together, which keeps the table and the file layer alive
 * until the last of them is gone. Errors while a destructor cleans up are swallowed; those of
 * explicit steps such as mark, move and undo reach the caller.
 */
#include "library/files/file_steps.h"

#include <QMutex>
#include <QMutexLocker>

#include "base/background_task.h"
#include "library/files/file_operations.h"
#include "library/files/file_system_error.h"
#include "library/files/library_path_rules.h"
#include "library/files/temp_name_counter.h"

// The file layer is set in the FileSteps constructor and not changed afterwards, so it is read
// without the lock.
struct FileSteps::Shared {
    std::shared_ptr<FileOperations> files;
    // Path -> number of guards claiming it: two operations may claim one name (a reservation
    // and the move onto it), and the first to end must not drop the other's claim.
    QHash<QString, int> claims;
    mutable QMutex lock;  // of `claims`
};

namespace {

// Runs from destructors, possibly while another exception unwinds the stack; one escaping here
// would end the program.
void deleteIfThere(FileOperations& files, const QString& path) noexcept {
    try {
        if (files.exists(path)) files.remove(path);
    } catch (...) {
    }
}

void releaseIfEmpty(FileOperations& files, const QString& path) noexcept {
    try {
        // The size is checked at the moment of release, so a reservation that has received content
        // since it was made stays.
        if (files.isFile(path) && files.fileSize(path) == 0) files.remove(path);
    } catch (...) {
    }
}

}  // namespace

FileSteps::Claim::Claim(std::shared_ptr<Shared> shared, QString path)
    : m_shared(std::move(shared)), m_path(std::move(path)) {
    const QMutexLocker locked(&m_shared->lock);
    // A path not yet in the table is inserted with 0, so its first claim makes it 1 and a second
    // one 2.
    ++m_shared->claims[m_path];
}

// The source loses its shared state, so its files() gives null. That is what disarms a moved-from
// OwnedFile, ReservedName or MovedFile, whose own flag still says there is work to do.
FileSteps::Claim::Claim(Claim&& other) noexcept
    : m_shared(std::move(other.m_shared)), m_path(std::move(other.m_path)) {
    other.m_shared.reset();
}

FileSteps::Claim::~Claim() { drop(); }

FileOperations* FileSteps::Claim::files() const {
    return m_shared ? m_shared->files.get() : nullptr;
}

void FileSteps::Claim::drop() noexcept {
    if (!m_shared) return;
    {
        // The inner scope unlocks before m_shared is reset: this may be the last owner, and the
        // mutex is destroyed with the shared state.
        const QMutexLocker locked(&m_shared->lock);
        const auto it = m_shared->claims.find(m_path);
        // With two guards on one path the first brings the count from 2 to 1 and the entry stays;
        // the second reaches 0 and erases it.
        if (it != m_shared->claims.end() && --*it <= 0) m_shared->claims.erase(it);
    }
    m_shared.reset();
}

FileSteps::OwnedFile::~OwnedFile() {
    if (!m_kept) remove();
}

void FileSteps::OwnedFile::remove() noexcept {
    if (FileOperations* layer = files()) deleteIfThere(*layer, m_path);
    // Set even when the deletion failed, so the destructor does not try a second time.
    m_kept = true;
}

FileSteps::ReservedName::~ReservedName() {
    if (!m_kept) release();
}

void FileSteps::ReservedName::release() noexcept {
    if (FileOperations* layer = files()) releaseIfEmpty(*layer, m_path);
    m_kept = true;
}

FileSteps::MovedFile::~MovedFile() {
    if (m_committed || !files()) return;
    try {
        undo();
    } catch (...) {
        // The file stays under its new name; a rescan finds it by its content.
    }
}

void FileSteps::MovedFile::undo() {
    if (m_committed) return;
    // Set before the rename, so that a rename that throws is not repeated by the destructor.
    m_committed = true;
    if (FileOperations* layer = files()) layer->renameNoReplace(m_path, m_from);
}

FileSteps::FileSteps(std::shared_ptr<FileOperations> files) : m_shared(std::make_shared<Shared>()) {
    m_shared->files = std::move(files);
}

const std::shared_ptr<FileOperations>& FileSteps::files() const { return m_shared->files; }

FileSteps::Claim FileSteps::claim(const QString& path) { return Claim(m_shared, path); }

FileSteps::OwnedFile FileSteps::own(const QString& path) { return OwnedFile(m_shared, path); }

FileSteps::OwnedFile FileSteps::mark(const QString& folder) {
    // The guard comes before the file, so the marker never exists unclaimed, and a failure in the
    // steps below ends the claim again.
    OwnedFile marker = own(temporaryNameFor(folder + u'/'));
    FileOperations& layer = *m_shared->files;
    layer.createDirectories(folder);
    if (!layer.createExclusive(marker.path())) {
        throw FileSystemException(QStringLiteral("create"), marker.path(),
                                  std::make_error_code(std::errc::file_exists));
    }
    return marker;
}

FileSteps::ReservedName FileSteps::reserved(const QString& path) {
    return ReservedName(m_shared, path);
}

FileSteps::MovedFile FileSteps::move(const QString& from, const QString& to) {
    // Claimed before the rename: the new name is never a leftover, not even for a moment.
    MovedFile moved(m_shared, from, to);
    try {
        m_shared->files->renameNoReplace(from, to);
    } catch (...) {
        // Without this the destructor would rename `to` back to `from`, and when the move failed
        // because the name was taken, that would carry off somebody else's file.
        moved.commit();  // nothing was moved
        throw;
    }
    return moved;
}

// Touches no file: the rename has already happened, and only the claim and the duty to undo it
// start here.
FileSteps::MovedFile FileSteps::moved(const QString& from, const QString& to) {
    return MovedFile(m_shared, from, to);
}

bool FileSteps::claimed(const QString& path) const {
    const QMutexLocker locked(&m_shared->lock);
    return m_shared->claims.contains(path);
}

bool FileSteps::claimedLike(const QString& path) const {
    const QString cleaned = library_path::clean(path);
    const QMutexLocker locked(&m_shared->lock);
    // The keys are stored as they were given, so a lookup by the cleaned path could miss one. Each
    // key is cleaned and compared instead, which takes time in proportion to the number of claims.
    for (auto it = m_shared->claims.cbegin(); it != m_shared->claims.cend(); ++it) {
        if (library_path::clean(it.key()) == cleaned) return true;
    }
    return false;
}

void FileSteps::deleteQuietly(const QString& file) { deleteIfThere(*m_shared->files, file); }

void FileSteps::removeEmptyDirs(const QString& folder, const QString& root) {
    handle().removeEmptyDirs(folder, root);
}

const std::shared_ptr<FileOperations>& FileSteps::Handle::files() const { return m_shared->files; }

FileSteps::Claim FileSteps::Handle::claim(const QString& path) const {
    return Claim(m_shared, path);
}

FileSteps::OwnedFile FileSteps::Handle::own(const QString& path) const {
    return OwnedFile(m_shared, path);
}

FileSteps::ReservedName FileSteps::Handle::reserved(const QString& path) const {
    return ReservedName(m_shared, path);
}

void FileSteps::Handle::removeEmptyDirs(const QString& folder, const QString& root) const {
    FileOperations& files = *m_shared->files;
    try {
        // Walks upwards: from root/a/b it tries b, then a, and stops at the root, which is not
        // strictly inside itself. A folder outside the root ends the loop at once.
        for (QString current = folder; library_path::isStrictlyInside(current, root);
             current = library_path::parentOf(current)) {
            // A missing folder does not end the walk, as its parent may still be there and empty.
            // A folder that stays does end it, since its parents then have content.
            if (!files.exists(current)) continue;
            if (!files.removeEmptyDirectory(current)) break;
        }
    } catch (const FileSystemException&) {
    }
}

bool FileSteps::fileThere(const QString& path) {
    try {
        return m_shared->files->isFile(path);
    } catch (const FileSystemException&) {
        return true;  // can't be looked at: not taken for gone
    }
}

// The paths are taken by value because the coroutine outlives the call expression; references
// could dangle after the co_await. The worker gets its own copies too and does not touch this
// FileSteps.
QCoro::Task<void> FileSteps::replaceReserved(QString file, QString path) {
    const std::shared_ptr<FileOperations> files = m_shared->files;
    auto moving = inBackground([files, file, path] {
        renameOntoReserved(*files, file, path);
        try {
            files->syncDirectory(library_path::parentOf(path));
        } catch (const FileSystemException&) {
            // The file is in place; some file systems cannot flush a folder's entries.
        }
    });
    co_await moving;
}

// If the name holds content, the non-replacing rename fails and both files stay. If the
// reservation has vanished, the same branch simply moves the file to the free name.
void FileSteps::renameOntoReserved(FileOperations& files, const QString& file,
                                   const QString& path) {
    // Over our own empty reservation in one step; never over a file with content.
    if (files.isFile(path) && files.fileSize(path) == 0) {
        files.renameReplace(file, path);
    } else {
        files.renameNoReplace(file, path);
    }
}
