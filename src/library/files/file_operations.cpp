/*
 * Connects the FileOperations interface to the real disk: each call goes straight to a function of
 * `fileops`, and its result or exception comes back unchanged. The object has no fields, so a
 * single instance serves all callers.
 */
#include "library/files/file_operations.h"

#include "library/files/book_file_read.h"
#include "library/files/file_system.h"

namespace {

class SystemFileOperations final : public FileOperations {
public:
    // Overrides the cautious default of false. Calls share no state in this object, so it needs no
    // lock of its own.
    bool takesCallsAtOnce() const override { return true; }
    bool exists(const QString& path) override { return fileops::exists(path); }
    bool isFile(const QString& path) override { return fileops::isFile(path); }
    bool isDirectory(const QString& path) override { return fileops::isDirectory(path); }
    std::int64_t fileSize(const QString& path) override { return fileops::fileSize(path); }
    void createDirectories(const QString& path) override { fileops::createDirectories(path); }
    bool createExclusive(const QString& path) override { return fileops::createExclusive(path); }
    void renameNoReplace(const QString& from, const QString& to) override {
        fileops::renameNoReplace(from, to);
    }
    void renameReplace(const QString& from, const QString& to) override {
        fileops::renameReplace(from, to);
    }
    void writeFileDurable(const QString& path, const QByteArray& bytes) override {
        fileops::writeFileDurable(path, bytes);
    }
    void copyFileDurable(const QString& from, const QString& to,
                         const ChunkSink& onChunk) override {
        fileops::copyFileDurable(from, to, onChunk);
    }
    // Replaces the base version, which writes durably. After this call or copyFileUnflushed the
    // content may not have reached the disk yet, so a caller that relies on it must call flushFile
    // for that path.
    void writeFileUnflushed(const QString& path, const QByteArray& bytes) override {
        fileops::writeFile(path, bytes);
    }
    void copyFileUnflushed(const QString& from, const QString& to,
                           const ChunkSink& onChunk) override {
        fileops::copyFile(from, to, onChunk);
    }
    void flushFile(const QString& path) override { fileops::syncFile(path); }
    void syncDirectory(const QString& path) override { fileops::syncDirectory(path); }
    QByteArray readFile(const QString& path) override { return fileops::readFile(path); }
    bool remove(const QString& path) override { return fileops::remove(path); }
    bool removeEmptyDirectory(const QString& path) override {
        return fileops::removeEmptyDirectory(path);
    }
    QList<fileops::DirectoryEntry> listDirectory(const QString& path) override {
        return fileops::listDirectory(path);
    }
    // Goes through the book reader, so a folder, pipe or device is refused with a BookFileProblem
    // code. readFile above takes the general fileops::readFile instead and has no size limit to
    // pass.
    QByteArray readHead(const QString& path, qsizetype maxBytes) override {
        return fileops::readBookHead(path, maxBytes);
    }
    bool sameFile(const QString& a, const QString& b) override { return fileops::sameFile(a, b); }
};

}  // namespace

std::shared_ptr<FileOperations> systemFileOperations() {
    // Initialised once, even when several threads ask first at the same time. The static keeps its
    // own reference, so the object does not end when the last caller lets go of it.
    static const std::shared_ptr<FileOperations> instance =
        std::make_shared<SystemFileOperations>();
    return instance;
}
