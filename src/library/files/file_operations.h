#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "library/files/file_system.h"

// The file operations of the import service, so that tests can put a failing layer between
// the service and the disk. The system implementation forwards to `fileops`; every failure is a
// FileSystemException with the operating system's error code. Calls may come from worker
// threads, one at a time per operation of the service, unless the layer takes calls at once.
class FileOperations {
public:
    using ChunkSink = std::function<void(const char* data, qsizetype size)>;

    virtual ~FileOperations() = default;

    // Whether calls may come from several threads at once (the real file system's may): the
    // flushes of a batch of books then run side by side, so the disk has several at a time.
    virtual bool takesCallsAtOnce() const { return false; }

    // A file, folder or link of that name; links are not followed.
    virtual bool exists(const QString& path) = 0;
    virtual bool isFile(const QString& path) = 0;
    virtual bool isDirectory(const QString& path) = 0;
    virtual std::int64_t fileSize(const QString& path) = 0;
    virtual void createDirectories(const QString& path) = 0;
    // False when the name is taken.
    virtual bool createExclusive(const QString& path) = 0;
    virtual void renameNoReplace(const QString& from, const QString& to) = 0;
    virtual void renameReplace(const QString& from, const QString& to) = 0;
    virtual void writeFileDurable(const QString& path, const QByteArray& bytes) = 0;
    virtual void copyFileDurable(const QString& from, const QString& to,
                                 const ChunkSink& onChunk) = 0;
    // writeFileDurable and copyFileDurable that may leave the flush to flushFile (fileops::
    // writeFile): a batch writes its files, then flushes them. A layer without them writes
    // durably at once and flushes nothing more.
    virtual void writeFileUnflushed(const QString& path, const QByteArray& bytes) {
        writeFileDurable(path, bytes);
    }
    virtual void copyFileUnflushed(const QString& from, const QString& to,
                                   const ChunkSink& onChunk) {
        copyFileDurable(from, to, onChunk);
    }
    virtual void flushFile(const QString& path) { static_cast<void>(path); }
    virtual void syncDirectory(const QString& path) = 0;
    virtual QByteArray readFile(const QString& path) = 0;
    // False when there was nothing to remove.
    virtual bool remove(const QString& path) = 0;
    // False when the folder is missing or not empty.
    virtual bool removeEmptyDirectory(const QString& path) = 0;
    // The direct entries of a folder; a missing or unreadable folder fails.
    virtual QList<fileops::DirectoryEntry> listDirectory(const QString& path) = 0;
    // At most `maxBytes` from the start of the file.
    virtual QByteArray readHead(const QString& path, qsizetype maxBytes) = 0;
    // Whether both names lead to the same file or folder; false when either is missing.
    virtual bool sameFile(const QString& a, const QString& b) = 0;
};

// The real file system.
std::shared_ptr<FileOperations> systemFileOperations();
