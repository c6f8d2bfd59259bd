#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <nlohmann/json.hpp>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "library/shelf_copy/shelf_auto_save.h"
#include "library/shelf_copy/shelf_backup.h"

namespace {

// A copy of 5,000 books with two bookmarks each, in the layout the program writes.
QByteArray largeCopy() {
    using Json = nlohmann::ordered_json;
    Json copy{
        {"kind", "lunoka-reader-shelf"}, {"version", 1}, {"savedAt", "2025-01-05T14:03:12.345"}};
    Json books = Json::array();
    Json bookmarks = Json::array();
    for (int i = 0; i < 5000; ++i) {
        const std::string hash = std::string(32, 'a') + std::to_string(10000000 + i);
        books.push_back({{"hash", hash},
                         {"title", "Война и мир, том " + std::to_string(i)},
                         {"author", "Лев Толстой"},
                         {"series", nullptr},
                         {"series_index", nullptr},
                         {"status", "reading"},
                         {"added_at", 1736000000000 + i},
                         {"last_opened_at", 1736085792345 + i},
                         {"progress", 0.25},
                         {"position", R"({"b":120,"c":34})"},
                         {"pdf_page", nullptr},
                         {"reading_seconds", 3600},
                         {"start_progress", 0.0}});
        for (int k = 0; k < 2; ++k) {
            bookmarks.push_back(
                {{"hash", hash},
                 {"position", R"({"b":12,"c":3})"},
                 {"pdf_page", nullptr},
                 {"excerpt", "«Ну, князь, Генуя и Лукка — поместья фамилии Буонапарте…»"},
                 {"note", nullptr},
                 {"created_at", 1736000000000 + k}});
        }
    }
    copy["books"] = std::move(books);
    copy["bookmarks"] = std::move(bookmarks);
    const std::string text = copy.dump(1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

void BM_ParseShelfCopy5000Books(benchmark::State& state) {
    const QByteArray bytes = largeCopy();
    for (auto _ : state) benchmark::DoNotOptimize(ShelfBackup::parse(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseShelfCopy5000Books)->Unit(benchmark::kMillisecond);

double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// A copy just under the bound (about 170,000 books, written row by row as text), parsed once:
// the time, and the process's peak memory before and after.
void BM_ParseShelfCopyAtTheBound(benchmark::State& state) {
    QByteArray bytes = R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [)";
    const QByteArray end = "]}";
    for (int i = 0; bytes.size() < kMaxShelfCopyBytes - 1000; ++i) {
        if (i > 0) bytes += ',';
        bytes += R"({"hash": ")" + QByteArray::number(10'000'000 + i).rightJustified(40, 'a') +
                 R"(", "title": "Война и мир, том )" + QByteArray::number(i) +
                 R"(", "author": "Лев Толстой", "series": null, "series_index": null, )"
                 R"("status": "reading", "added_at": 1736000000000, )"
                 R"("last_opened_at": 1736085792345, "progress": 0.25, )"
                 R"("position": "{\"b\":120,\"c\":34}", "pdf_page": null, )"
                 R"("reading_seconds": 3600, "start_progress": 0.0})";
    }
    bytes += end;
    state.counters["copy_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    state.counters["peak_before_MB"] = peakMegabytes();
    for (auto _ : state) benchmark::DoNotOptimize(ShelfBackup::parse(bytes));
    state.counters["peak_after_MB"] = peakMegabytes();
}
BENCHMARK(BM_ParseShelfCopyAtTheBound)->Unit(benchmark::kMillisecond)->Iterations(1);

// A copy of `rows` short book rows, each only a hash, as a copy cut down by hand or made by a
// hostile program may be.
QByteArray shortRowsCopy(int rows) {
    QByteArray bytes = R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [)";
    bytes.reserve(qsizetype(rows) * 56 + 100);
    for (int i = 0; i < rows; ++i) {
        if (i > 0) bytes += ",\n";
        bytes += R"({"hash": ")" + QByteArray::number(i, 16).rightJustified(40, '0') + "\"}";
    }
    bytes += "]}";
    return bytes;
}

// The parse of a copy of 100,000 and 1,000,000 short rows; the time per 100,000 rows.
void BM_ParseShortRows(benchmark::State& state) {
    const int rows = int(state.range(0));
    const QByteArray bytes = shortRowsCopy(rows);
    state.counters["copy_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) benchmark::DoNotOptimize(ShelfBackup::parse(bytes));
    state.counters["ms_per_100k_rows"] =
        double(timer.elapsed()) / double(state.iterations()) / (rows / 100'000.0);
    state.counters["peak_MB"] = peakMegabytes();
}
BENCHMARK(BM_ParseShortRows)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A library of 15 books and a copy of `rows` rows: the 15 books, and as bookmarks of them the
// rest (what a copy of that size holds most of); the restore of it, as the bringing back does
// it after the parse.
void BM_RestoreRows(benchmark::State& state) {
    const int rows = int(state.range(0));
    BenchLibrary lib;
    QList<NewBook> books;
    for (int i = 0; i < 15; ++i) {
        NewBook book;
        book.path = lib.dir.path() + QStringLiteral("/Book %1.fb2").arg(i);
        book.title = QStringLiteral("Book %1").arg(i);
        book.author = QStringLiteral("Author");
        book.hash = QString::number(i).rightJustified(40, u'0');
        books.append(book);
    }
    awaitTask(lib.repo->insertBooks(books));
    QByteArray bytes = R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [)";
    for (int i = 0; i < 15; ++i) {
        if (i > 0) bytes += ",\n";
        bytes += R"({"hash": ")" + QByteArray::number(i).rightJustified(40, '0') +
                 R"(", "status": "reading", "progress": 0.5, "last_opened_at": 1736085792345})";
    }
    bytes += R"(], "bookmarks": [)";
    for (int i = 0; i < rows - 15; ++i) {
        if (i > 0) bytes += ",\n";
        bytes += R"({"hash": ")" + QByteArray::number(i % 15).rightJustified(40, '0') +
                 R"(", "excerpt": "x", "created_at": )" + QByteArray::number(1000 + i) + "}";
    }
    bytes += "]}";
    state.counters["copy_MB"] = double(bytes.size()) / (1024.0 * 1024.0);
    QElapsedTimer timer;
    timer.start();
    for (auto _ : state) {
        ShelfBackup backup(*lib.repo, lib.paths);
        ShelfBackupData data = ShelfBackup::parse(bytes);
        const ShelfRestoreResult result = awaitTask(backup.restore(std::move(data)));
        if (result.bookmarks != rows - 15) state.SkipWithError("bookmarks missing");
    }
    state.counters["ms_per_100k_rows"] =
        double(timer.elapsed()) / double(state.iterations()) / (rows / 100'000.0);
    state.counters["peak_MB"] = peakMegabytes();
}
// 600,000 such rows make a copy near the 64 MB bound.
BENCHMARK(BM_RestoreRows)->Arg(100'000)->Arg(600'000)->Unit(benchmark::kMillisecond)->Iterations(1);

// A library of 10,000 books whose copy lies in its folder, with the automatic save after its
// first write.
struct SavedLibrary : BenchLibrary {
    std::unique_ptr<ShelfAutoSave> autoSave;

    SavedLibrary() {
        awaitTask(paths->root());
        QList<NewBook> books;
        for (int i = 0; i < 10'000; ++i) {
            NewBook book;
            book.path = dir.path() + QStringLiteral("/Documents/LunokaReader/Book %1.fb2").arg(i);
            book.title = QStringLiteral("Война и мир, том %1").arg(i);
            book.author = QStringLiteral("Лев Толстой");
            book.hash = QString::number(i).rightJustified(40, u'0');
            books.append(book);
        }
        awaitTask(repo->insertBooks(books));
        autoSave = std::make_unique<ShelfAutoSave>(std::make_shared<ShelfBackup>(*repo, paths),
                                                   ShelfAutoSave::SettingsSnapshot());
        autoSave->start(*repo);
        autoSave->schedule();
        awaitTask(autoSave->flush());
    }
};

// The exit's write of the copy when nothing changed since the last one.
void BM_ExitFlushNothingChanged(benchmark::State& state) {
    SavedLibrary lib;
    for (auto _ : state) awaitTask(lib.autoSave->flush());
}
BENCHMARK(BM_ExitFlushNothingChanged)->Unit(benchmark::kMillisecond);

// The same after a change: the whole copy merged and written.
void BM_ExitFlushAfterAChange(benchmark::State& state) {
    SavedLibrary lib;
    for (auto _ : state) {
        lib.autoSave->schedule();
        awaitTask(lib.autoSave->flush());
    }
}
BENCHMARK(BM_ExitFlushAfterAChange)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runCoreBenchmarks(argc, argv); }
