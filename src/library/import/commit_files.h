#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class FileOperations;
struct PickedBook;

// The file steps of a commit that run on a worker thread, shared by the commit of one book and
// the commit of many.
namespace commit_files {

struct Copied {
    QString hash;  // SHA-1 of the bytes written, 40 lower-case hexadecimal digits
    std::int64_t size = 0;
};

// Writes or copies the picked book to `temp` in `folder` (made when missing), hashing exactly
// the bytes that are written, and flushes it unless `flush` is false (then FileOperations::
// flushFile must follow). A file that grew past the size analysed stops the copy there
// (BookContentChanged).
Copied copyTo(FileOperations& files, const PickedBook& book, const QString& folder,
              const QString& temp, std::int64_t expected, bool flush = true);

// Flushes the entries of the folder and of its parents up to `root`; a folder that cannot be
// flushed (some file systems cannot) is passed over.
void syncFolders(FileOperations& files, const QString& folder, const QString& root);

// Runs `step` once for each index below `count`, on up to `threads` threads (the calling
// thread one of them), and returns when all have run. `step` must not throw.
void sideBySide(std::size_t count, int threads, const std::function<void(std::size_t)>& step);

// The flushes of files written one after another (FileOperations::flushFile), done on up to
// `threads` threads of their own while the caller takes the files in order as they are done.
// With one thread or less nothing runs beside the caller: each file is flushed by `take`.
class Flushes {
public:
    // An empty path is passed over.
    Flushes(FileOperations& files, QStringList paths, int threads);
    // Waits for the flushes under way.
    ~Flushes();
    Flushes(const Flushes&) = delete;
    Flushes& operator=(const Flushes&) = delete;

    // Waits until file `i` is flushed; its failure, if any. Each index once, in order.
    std::exception_ptr take(std::size_t i);

private:
    void _run();

    FileOperations& m_files;
    const QStringList m_paths;
    std::vector<std::exception_ptr> m_failures;
    std::vector<char> m_done;
    std::atomic<qsizetype> m_next{0};
    QMutex m_lock;
    QWaitCondition m_flushed;
    std::vector<std::unique_ptr<QThread>> m_threads;
};

}  // namespace commit_files
