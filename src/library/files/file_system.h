#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// File operations of the library. Every failure throws FileSystemException with the
// operating system's error code; paths are absolute or relative QStrings.
namespace fileops {

bool exists(const QString& path);
bool isDirectory(const QString& path);
bool isFile(const QString& path);
std::int64_t fileSize(const QString& path);

// Creates the folder and its missing parents; an existing folder is fine.
void createDirectories(const QString& path);
// Like createDirectories, and then flushes the entry of each folder it made to the disk (a
// sync of its parent), so a folder that a later durable write goes into survives a crash.
// The syncs are best effort: a parent that cannot be opened or flushed is no failure.
void createDirectoriesDurable(const QString& path);

// Creates an empty file only when nothing has that name; false when the name is taken.
bool createExclusive(const QString& path);

// Renames; fails with errc::file_exists when `to` exists (never replaces it).
void renameNoReplace(const QString& from, const QString& to);
// Renames, atomically replacing an existing file at `to`.
void renameReplace(const QString& from, const QString& to);

// Writes the bytes (replacing the content) and flushes them to the disk before returning.
void writeFileDurable(const QString& path, const QByteArray& bytes);
// What a replacing write does between its steps.
struct ReplaceSteps {
    // Runs once the new content is whole on the disk, before it takes the name; a throw stops
    // the write with the old file in place.
    std::function<void()> beforeReplace;
    // Where the one-step move fails, the old file is deleted and the move tried again; a
    // failure after the delete keeps the ".part" file, then the only whole copy.
    bool deleteOldWhenMoveFails = false;
};
// Writes the bytes to `path` + ".part", flushed, and moves that over `path` in one step, so
// `path` holds either its old content or all of the new one; the folder's entries are then
// flushed (best effort). A failure removes the ".part" file (see ReplaceSteps) and passes on.
void writeFileReplacing(const QString& path, const QByteArray& bytes,
                        const ReplaceSteps& steps = {});
// Copies a file's content into `to` (created or truncated) and flushes it to the disk.
void copyFileDurable(const QString& from, const QString& to);
// Copies like copyFileDurable, handing every chunk read from `from` to `onChunk` (on the calling
// thread) before it is written; a chunk sink that throws stops the copy with its exception.
void copyFileDurable(const QString& from, const QString& to,
                     const std::function<void(const char* data, qsizetype size)>& onChunk);
// writeFileDurable and copyFileDurable without the flush (syncFile flushes later): files
// written one after another and then flushed one after another cost the disk less, since a
// folder's entries and the blocks of file records that several of them share are then written
// once.
void writeFile(const QString& path, const QByteArray& bytes);
void copyFile(const QString& from, const QString& to,
              const std::function<void(const char* data, qsizetype size)>& onChunk);
// Flushes a folder's entries (after a create or rename in it) to the disk.
void syncDirectory(const QString& path);
// Flushes what has been written to an existing file, through whichever handle, to the disk.
void syncFile(const QString& path);
// Like syncFile for the file's content and what reading it back needs (its size), without its
// times (fdatasync): a log rewritten in place reaches the disk without a journal commit of the
// file system.
void syncFileData(const QString& path);

QByteArray readFile(const QString& path);

// Removes a file or an empty folder; false when there was nothing to remove.
bool remove(const QString& path);
// Removes a folder only when it is empty; false when it is not empty or missing.
bool removeEmptyDirectory(const QString& path);

// Names of the direct subfolders, in listing order, without following links; a missing
// folder gives an empty list.
QStringList subfolderNames(const QString& folder);

// One entry of a folder; links are neither files nor folders here.
struct DirectoryEntry {
    QString name;
    bool isFile = false;
    bool isDirectory = false;
};
// The direct entries of a folder, in listing order, without following links; a missing or
// unreadable folder fails, and so does an error part-way through the listing. The kinds come
// with the listing (no file is looked at where the file system tells them there).
QList<DirectoryEntry> listDirectory(const QString& folder);

// Whether both names lead to the same file or folder; false when either is missing.
bool sameFile(const QString& a, const QString& b);

struct DirectoryListing {
    QStringList files;              // regular files as root-joined paths, links not followed
    QStringList unreadableFolders;  // folders below the root whose entries could not be read
};
// Every file below `root`; a subfolder that cannot be read is reported and skipped, while an
// unreadable root fails.
DirectoryListing listFilesRecursive(const QString& root);

}  // namespace fileops
