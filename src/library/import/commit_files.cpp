/*
 * Writes picked books to temporary files while hashing them, and gets files and folder entries
 * flushed to disk, on several threads where asked. A copy made without a flush can have its file
 * flushed afterwards through Flushes, which works ahead in the background and hands over each
 * outcome by index. Folder entries are flushed separately from file contents.
 */
#include "library/import/commit_files.h"

#include <QCryptographicHash>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

#include "library/files/file_operations.h"
#include "library/files/file_system_error.h"
#include "library/files/library_path_rules.h"
#include "library/import/import_wording.h"
#include "library/import/picked_book.h"

namespace commit_files {

Copied copyTo(FileOperations& files, const PickedBook& book, const QString& folder,
              const QString& temp, std::int64_t expected, bool flush) {
    files.createDirectories(folder);
    QCryptographicHash sha(QCryptographicHash::Sha1);
    Copied copied;
    if (book.bytes) {
        sha.addData(*book.bytes);
        copied.size = book.bytes->size();
        if (flush)
            files.writeFileDurable(temp, *book.bytes);
        else
            files.writeFileUnflushed(temp, *book.bytes);
    } else {
        const auto hashing = [&](const char* data, qsizetype size) {
            copied.size += size;
            // Stops a source that has grown beyond the expected size as soon as the excess
            // arrives. A source that has shrunk passes here and shows only in the returned size.
            if (copied.size > expected) throw BookContentChanged();
            sha.addData(QByteArrayView(data, size));
        };
        const QString source = book.path.value_or(QString());
        if (flush)
            files.copyFileDurable(source, temp, hashing);
        else
            files.copyFileUnflushed(source, temp, hashing);
    }
    copied.hash = QString::fromLatin1(sha.result().toHex());
    return copied;
}

void syncFolders(FileOperations& files, const QString& folder, const QString& root) {
    for (QString current = folder;; current = library_path::parentOf(current)) {
        try {
            files.syncDirectory(current);
        } catch (const FileSystemException&) {
            // The entries are in place; some file systems cannot flush a folder.
        }
        // Tested after the flush so that the root is included: for root/a/b the order is root/a/b,
        // root/a, root.
        if (!library_path::isStrictlyInside(current, root)) break;
    }
}

// The calling thread works too, so 5 threads and 3 items start only 2 helpers. The step runs
// concurrently for different indexes and must not throw: an exception may not leave a helper
// thread, and one here would skip the waits below.
void sideBySide(std::size_t count, int threads, const std::function<void(std::size_t)>& step) {
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < count; i = next++) step(i);
    };
    const std::size_t helpers =
        std::min<std::size_t>(std::size_t(std::max(threads, 1)) - 1, count > 0 ? count - 1 : 0);
    std::vector<std::unique_ptr<QThread>> started;
    for (std::size_t h = 0; h < helpers; ++h) {
        started.emplace_back(QThread::create(work));
        started.back()->start();
    }
    work();
    // The helpers use this call's local variables by reference, so none may outlive it.
    for (const std::unique_ptr<QThread>& thread : started) thread->wait();
}

Flushes::Flushes(FileOperations& files, QStringList paths, int threads)
    : m_files(files),
      m_paths(std::move(paths)),
      m_failures(std::size_t(m_paths.size())),
      m_done(std::size_t(m_paths.size()), 0) {
    // Without threads nothing is flushed ahead; take() then does the work itself.
    if (threads <= 1) return;
    const qsizetype helpers = std::min<qsizetype>(threads, m_paths.size());
    for (qsizetype h = 0; h < helpers; ++h) {
        m_threads.emplace_back(QThread::create([this] { _run(); }));
        m_threads.back()->start();
    }
}

Flushes::~Flushes() {
    // Nothing more is started; those under way end.
    m_next = m_paths.size();
    for (const std::unique_ptr<QThread>& thread : m_threads) thread->wait();
}

void Flushes::_run() {
    for (qsizetype i = m_next++; i < m_paths.size(); i = m_next++) {
        std::exception_ptr failure;
        if (!m_paths.at(i).isEmpty()) {
            try {
                m_files.flushFile(m_paths.at(i));
            } catch (...) {
                failure = std::current_exception();
            }
        }
        // Failure and done mark are set under one lock, so a woken take() sees both. An empty path
        // is marked done without a failure, or its take() would wait forever.
        const QMutexLocker locked(&m_lock);
        m_failures[std::size_t(i)] = failure;
        m_done[std::size_t(i)] = 1;
        m_flushed.wakeAll();
    }
}

// Returns the failure instead of throwing it; null means flushed or an empty path. With threads it
// waits for that index alone, and without them each call flushes the file again.
std::exception_ptr Flushes::take(std::size_t i) {
    if (m_threads.empty()) {
        if (m_paths.at(qsizetype(i)).isEmpty()) return {};
        try {
            m_files.flushFile(m_paths.at(qsizetype(i)));
        } catch (...) {
            return std::current_exception();
        }
        return {};
    }
    QMutexLocker locked(&m_lock);
    while (!m_done[i]) m_flushed.wait(&m_lock);
    return m_failures[i];
}

}  // namespace commit_files
