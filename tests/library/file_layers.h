#pragma once

// File layers that tests put between the library and the disk: one that fails chosen calls, one
// that behaves like a file system ignoring letter case, one that makes every folder its own
// drive. Used by the tests and by the children of the durability tests (no test framework here).

#include <QDir>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <system_error>

#include "library/files/file_operations.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/files/library_path_rules.h"

namespace file_layers {

[[noreturn]] inline void fail(const QString& path, std::errc code) {
    throw FileSystemException(QStringLiteral("injected"), path, std::make_error_code(code));
}

// Forwards every call to the next layer, telling `before` about it first.
class ForwardingFileOperations : public FileOperations {
public:
    explicit ForwardingFileOperations(std::shared_ptr<FileOperations> nextLayer = nullptr)
        : next(nextLayer ? std::move(nextLayer) : systemFileOperations()) {}

    bool exists(const QString& p) override { return (before("exists", p), next->exists(p)); }
    bool isFile(const QString& p) override { return (before("isFile", p), next->isFile(p)); }
    bool isDirectory(const QString& p) override {
        return (before("isDirectory", p), next->isDirectory(p));
    }
    std::int64_t fileSize(const QString& p) override {
        return (before("fileSize", p), next->fileSize(p));
    }
    void createDirectories(const QString& p) override {
        before("createDirectories", p), next->createDirectories(p);
    }
    bool createExclusive(const QString& p) override {
        return (before("createExclusive", p), next->createExclusive(p));
    }
    void renameNoReplace(const QString& a, const QString& b) override {
        before("renameNoReplace", a), next->renameNoReplace(a, b);
    }
    void renameReplace(const QString& a, const QString& b) override {
        before("renameReplace", a), next->renameReplace(a, b);
    }
    void writeFileDurable(const QString& p, const QByteArray& bytes) override {
        before("writeFileDurable", p), next->writeFileDurable(p, bytes);
    }
    void copyFileDurable(const QString& from, const QString& to, const ChunkSink& sink) override {
        before("copyFileDurable", to), next->copyFileDurable(from, to, sink);
    }
    void flushFile(const QString& p) override { before("flushFile", p), next->flushFile(p); }
    void syncDirectory(const QString& p) override {
        before("syncDirectory", p), next->syncDirectory(p);
    }
    QByteArray readFile(const QString& p) override {
        return (before("readFile", p), next->readFile(p));
    }
    bool remove(const QString& p) override { return (before("remove", p), next->remove(p)); }
    bool removeEmptyDirectory(const QString& p) override {
        return (before("removeEmptyDirectory", p), next->removeEmptyDirectory(p));
    }
    QList<fileops::DirectoryEntry> listDirectory(const QString& p) override {
        return (before("listDirectory", p), next->listDirectory(p));
    }
    QByteArray readHead(const QString& p, qsizetype maxBytes) override {
        return (before("readHead", p), next->readHead(p, maxBytes));
    }
    bool sameFile(const QString& a, const QString& b) override {
        return (before("sameFile", a), next->sameFile(a, b));
    }

protected:
    virtual void before(const char* operation, const QString& path) {
        (void)operation;
        (void)path;
    }

    std::shared_ptr<FileOperations> next;
};

// Fails chosen calls: the n-th call only, or from it on, or every call `failWhen` picks
// (operation name and path; the source path of a rename). `onCall` sees every call first.
class FailingFileOperations final : public ForwardingFileOperations {
public:
    using ForwardingFileOperations::ForwardingFileOperations;

    std::atomic<int> calls{0};
    int failAt = 0;            // 0: never
    bool failOnwards = false;  // also every call after the n-th
    std::errc code = std::errc::no_space_on_device;
    std::function<bool(const char* operation, const QString& path)> failWhen;
    std::function<void(const char* operation, const QString& path)> onCall;

    void writeFileDurable(const QString& p, const QByteArray& bytes) override {
        if (failsNow("writeFileDurable", p)) {
            // Half a file, as a full disk leaves it.
            next->writeFileDurable(p, bytes.left(bytes.size() / 2));
            fail(p, code);
        }
        next->writeFileDurable(p, bytes);
    }
    void copyFileDurable(const QString& from, const QString& to, const ChunkSink& sink) override {
        if (failsNow("copyFileDurable", to)) {
            next->writeFileDurable(to, "partial");
            fail(to, code);
        }
        next->copyFileDurable(from, to, sink);
    }

protected:
    void before(const char* operation, const QString& path) override {
        if (failsNow(operation, path)) fail(path, code);
    }

private:
    bool failsNow(const char* operation, const QString& path) {
        if (onCall) onCall(operation, path);
        const int n = ++calls;
        if (failWhen && failWhen(operation, path)) return true;
        return failAt > 0 && (n == failAt || (failOnwards && n > failAt));
    }
};

// Every folder is a drive of its own: a rename between two folders fails as it does across
// file systems, so moves must copy.
class CrossDeviceFileOperations final : public ForwardingFileOperations {
public:
    using ForwardingFileOperations::ForwardingFileOperations;

    void renameNoReplace(const QString& a, const QString& b) override {
        check(a, b);
        next->renameNoReplace(a, b);
    }
    void renameReplace(const QString& a, const QString& b) override {
        check(a, b);
        next->renameReplace(a, b);
    }

private:
    static void check(const QString& a, const QString& b) {
        if (library_path::parentOf(a) != library_path::parentOf(b)) {
            fail(a, std::errc::cross_device_link);
        }
    }
};

// A file system that ignores letter case when it looks names up and keeps the case it was
// given, over a real one that does not: each name is matched against the folder's entries
// without regard to case.
class CaseBlindFileOperations final : public FileOperations {
public:
    explicit CaseBlindFileOperations(std::shared_ptr<FileOperations> nextLayer = nullptr)
        : next(nextLayer ? std::move(nextLayer) : systemFileOperations()) {}

    bool exists(const QString& p) override { return next->exists(resolve(p)); }
    bool isFile(const QString& p) override { return next->isFile(resolve(p)); }
    bool isDirectory(const QString& p) override { return next->isDirectory(resolve(p)); }
    std::int64_t fileSize(const QString& p) override { return next->fileSize(resolve(p)); }
    void createDirectories(const QString& p) override { next->createDirectories(resolve(p)); }
    bool createExclusive(const QString& p) override { return next->createExclusive(resolve(p)); }
    void renameNoReplace(const QString& a, const QString& b) override {
        const QString from = resolve(a);
        const QString to = target(from, b);
        if (to.isEmpty()) fail(b, std::errc::file_exists);
        next->renameNoReplace(from, to);
    }
    void renameReplace(const QString& a, const QString& b) override {
        const QString from = resolve(a);
        const QString to = target(from, b);
        next->renameReplace(from, to.isEmpty() ? resolve(b) : to);
    }
    void writeFileDurable(const QString& p, const QByteArray& bytes) override {
        next->writeFileDurable(resolve(p), bytes);
    }
    void copyFileDurable(const QString& from, const QString& to, const ChunkSink& sink) override {
        next->copyFileDurable(resolve(from), resolve(to), sink);
    }
    void syncDirectory(const QString& p) override { next->syncDirectory(resolve(p)); }
    QByteArray readFile(const QString& p) override { return next->readFile(resolve(p)); }
    bool remove(const QString& p) override { return next->remove(resolve(p)); }
    bool removeEmptyDirectory(const QString& p) override {
        return next->removeEmptyDirectory(resolve(p));
    }
    QList<fileops::DirectoryEntry> listDirectory(const QString& p) override {
        return next->listDirectory(resolve(p));
    }
    QByteArray readHead(const QString& p, qsizetype maxBytes) override {
        return next->readHead(resolve(p), maxBytes);
    }
    bool sameFile(const QString& a, const QString& b) override {
        return next->sameFile(resolve(a), resolve(b));
    }

    // The real name of a path: each part that exists under another letter case takes that case.
    QString resolve(const QString& path) const {
        const QString cleaned = library_path::clean(path);
        const QStringList parts = cleaned.split(u'/');
        QString current = parts.first().isEmpty() ? QStringLiteral("/") : parts.first();
        for (qsizetype i = 1; i < parts.size(); ++i) {
            if (parts[i].isEmpty()) continue;
            current = QDir(current).filePath(match(current, parts[i]));
        }
        return current;
    }

private:
    // The entry of the folder whose name equals `name` without regard to case, else `name`.
    static QString match(const QString& folder, const QString& name) {
        if (fileops::exists(QDir(folder).filePath(name))) return name;
        if (!fileops::isDirectory(folder)) return name;
        for (const fileops::DirectoryEntry& entry : fileops::listDirectory(folder)) {
            if (entry.name.compare(name, Qt::CaseInsensitive) == 0) return entry.name;
        }
        return name;
    }

    // Where a rename of `from` to `to` lands: the name as given in the real folder of `to`;
    // empty when another entry already holds that name under some letter case.
    QString target(const QString& from, const QString& to) const {
        const QString folder = resolve(library_path::parentOf(to));
        const QString name = library_path::clean(to).section(u'/', -1);
        const QString existing = QDir(folder).filePath(match(folder, name));
        const QString wanted = QDir(folder).filePath(name);
        if (fileops::exists(existing) && existing != from) return QString();
        return wanted;
    }

    std::shared_ptr<FileOperations> next;
};

}  // namespace file_layers
