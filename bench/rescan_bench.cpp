// Rescan figures: a library of 10,000 FB2 books (files and records made here) rescanned with
// no change, and with 100 new files; the reads of book content are counted.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
#include "library/files/file_operations.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"

namespace {

// Spread over 100 authors with 5 series each, this gives 500 folders of 20 books.
constexpr int kBooks = 10'000;

// The real file system, counting the reads of file content.
class Counting final : public FileOperations {
public:
    // Counts calls, not bytes. Atomic, so the count holds whichever thread the service reads on.
    std::atomic<int> heads{0};
    std::atomic<int> wholeFiles{0};

    bool exists(const QString& p) override { return m_real->exists(p); }
    bool isFile(const QString& p) override { return m_real->isFile(p); }
    bool isDirectory(const QString& p) override { return m_real->isDirectory(p); }
    std::int64_t fileSize(const QString& p) override { return m_real->fileSize(p); }
    void createDirectories(const QString& p) override { m_real->createDirectories(p); }
    bool createExclusive(const QString& p) override { return m_real->createExclusive(p); }
    void renameNoReplace(const QString& a, const QString& b) override {
        m_real->renameNoReplace(a, b);
    }
    void renameReplace(const QString& a, const QString& b) override { m_real->renameReplace(a, b); }
    void writeFileDurable(const QString& p, const QByteArray& b) override {
        m_real->writeFileDurable(p, b);
    }
    // Goes straight to the real file system, so content read for a copy shows in neither counter.
    void copyFileDurable(const QString& a, const QString& b, const ChunkSink& s) override {
        m_real->copyFileDurable(a, b, s);
    }
    void syncDirectory(const QString& p) override { m_real->syncDirectory(p); }
    QByteArray readFile(const QString& p) override {
        ++wholeFiles;
        return m_real->readFile(p);
    }
    bool remove(const QString& p) override { return m_real->remove(p); }
    bool removeEmptyDirectory(const QString& p) override { return m_real->removeEmptyDirectory(p); }
    QList<fileops::DirectoryEntry> listDirectory(const QString& p) override {
        return m_real->listDirectory(p);
    }
    QByteArray readHead(const QString& p, qsizetype maxBytes) override {
        ++heads;
        return m_real->readHead(p, maxBytes);
    }
    bool sameFile(const QString& a, const QString& b) override { return m_real->sameFile(a, b); }

private:
    std::shared_ptr<FileOperations> m_real = systemFileOperations();
};

// A library of kBooks books in 100 author folders, 5 series each, with their records.
struct Library : BenchLibrary {
    // Shared with the service: the service's reads raise the counters, and the benchmarks reset
    // and report them through this pointer.
    std::shared_ptr<Counting> files = std::make_shared<Counting>();
    std::unique_ptr<ImportService> service;
    QString root;

    // Writes each book to disk and builds a matching record from the same bytes, then stores all
    // the records at once, so no import has to run to fill the library.
    Library() {
        service = std::make_unique<ImportService>(*repo, paths, resizeCoverImage, createCoverThumb,
                                                  files);
        root = awaitTask(paths->root());
        // The records go in through the repository, in one transaction.
        QList<NewBook> books;
        for (int i = 0; i < kBooks; ++i) {
            // For i = 1234 this gives Author 34, Series 2 (1234 / 100 = 12, 12 % 5 = 2) and Book
            // 1234. Books 500 apart share a folder, and the number in the title keeps their file
            // names apart.
            const QString author = QStringLiteral("Author %1").arg(i % 100);
            const QString series = QStringLiteral("Series %1").arg(i / 100 % 5);
            const QString title = QStringLiteral("Book %1").arg(i);
            const QString folder = root + "/" + author + "/" + series;
            QDir().mkpath(folder);
            const QString path = folder + "/" + title + ".fb2";
            // The last argument runs from 20 to 79, so the books are not all alike; i = 1234 gives
            // 20 + 34 = 54.
            const QByteArray bytes = fb2BookBytes(title, author, 20 + i % 60);
            QFile file(path);
            // A short write counts as a failure too, since a cut file would no longer match the
            // size and hash recorded below.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
                throw std::runtime_error("cannot write a book");
            }
            NewBook book;
            book.path = path;
            book.format = BookFormat::fb2;
            book.title = title;
            book.author = author;
            book.series = series;
            book.seriesIndex = i % 10;
            book.sizeBytes = bytes.size();
            book.hash = QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
            books.append(std::move(book));
        }
        awaitTask(repo->insertBooks(books));
    }
    ~Library() {
        // The service was built on *repo, so it must be gone before close() runs.
        service.reset();
        close();
    }
};

// One library serves both benchmarks, so files added by one stay there for whatever runs after it.
std::unique_ptr<Library> g_library;

// Made at the first use; closed in main while the application object still exists.
Library& _library() {
    // Both benchmarks call this before their timed loop, so building the library is never part of
    // a figure, and a run that selects neither of them does not build it.
    if (!g_library) g_library = std::make_unique<Library>();
    return *g_library;
}

void BM_Rescan10000BooksNoChange(benchmark::State& state) {
    Library& lib = _library();
    awaitTask(lib.service->rescan());  // the records and folders in the caches, as in use
    // Cleared after the warm-up rescan, so that only reads made in the timed loop are counted.
    lib.files->heads = 0;
    lib.files->wholeFiles = 0;
    for (auto _ : state) {
        const RescanResult result = awaitTask(lib.service->rescan());
        // A default-made result stands for no change. Anything else means the files and records
        // disagree, and the time would not be that of an idle rescan.
        if (!(result == RescanResult{})) state.SkipWithError("the rescan changed something");
    }
    // An average per rescan: 10 heads over the 5 iterations would show as 2.
    state.counters["heads_read"] = double(lib.files->heads) / double(state.iterations());
    state.counters["files_read"] = double(lib.files->wholeFiles) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kBooks);
}
// Real time, because the benchmark's own thread may only be waiting in awaitTask while work goes
// on elsewhere.
BENCHMARK(BM_Rescan10000BooksNoChange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Rescan10000BooksWith100New(benchmark::State& state) {
    Library& lib = _library();
    int round = 0;
    int added = 0;
    // The counters are shared with the other benchmark and may still hold its reads.
    lib.files->heads = 0;
    lib.files->wholeFiles = 0;
    for (auto _ : state) {
        // Making the files is preparation and stays outside the measured time.
        state.PauseTiming();
        // A new folder each round, so the rescan meets 100 unknown paths. The increment happens
        // here, so folder New 0 holds the titles New 1-0 to New 1-99.
        const QString folder = lib.root + QStringLiteral("/New %1").arg(round++);
        QDir().mkpath(folder);
        for (int i = 0; i < 100; ++i) {
            // Destroyed at the end of each pass, which flushes and closes the file before the
            // rescan looks at it.
            QFile file(folder + QStringLiteral("/new %1.fb2").arg(i));
            file.open(QIODevice::WriteOnly);
            file.write(
                fb2BookBytes(QStringLiteral("New %1-%2").arg(round).arg(i), "New Author", 40));
        }
        state.ResumeTiming();
        added += awaitTask(lib.service->rescan()).added;
    }
    // With every new file taken in, three rounds add 300 and this shows 100; a lower figure means
    // that some were not added.
    state.counters["added"] = double(added) / double(state.iterations());
    state.counters["heads_read"] = double(lib.files->heads) / double(state.iterations());
    state.counters["files_read"] = double(lib.files->wholeFiles) / double(state.iterations());
}
// The count is fixed because each round leaves its 100 files in the library: three rounds take it
// from 10,000 books to at most 10,300.
BENCHMARK(BM_Rescan10000BooksWith100New)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int result = runBenchmarks(argc, argv);
    // Does nothing if no benchmark asked for the library.
    g_library.reset();
    return result;
}
