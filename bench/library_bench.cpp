// Book database figures: filling a library of 10,000 books, reading it back, and the two
// interactive lookups (search, author list) on that library.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <algorithm>
#include <memory>
#include <optional>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"

namespace {

constexpr int kBooks = 10'000;
constexpr int kAuthors = 1'000;

template <class T>
T _await(QCoro::Task<T>&& task) {
    return awaitTask(std::move(task));
}

struct Library : BenchLibrary {
    QString author(int i) const { return QStringLiteral("Автор%1 Фамилия%1").arg(i % kAuthors); }

    NewBook book(int i) const {
        NewBook b;
        b.path = dir.path() +
                 QStringLiteral("/Documents/LunokaReader/%1/Book %2.fb2").arg(author(i)).arg(i);
        b.format = BookFormat::fb2;
        b.title = QStringLiteral("Книга номер %1 — The Tide of %2").arg(i).arg(i * 7919 % 10007);
        b.author = author(i);
        if (i % 3 == 0) {
            b.series = QStringLiteral("Серия %1").arg(i % 97);
            b.seriesIndex = double(i % 12);
        }
        b.sizeBytes = 100'000 + i;
        b.hash = QString::number(i, 16).rightJustified(40, u'0');
        return b;
    }

    void fill(int count) {
        for (int i = 0; i < count; ++i) _await(repo->insertBook(book(i)));
        const QString root = _await(paths->root());
        for (int i = 0; i < kAuthors; ++i) QDir(root).mkpath(author(i));
    }
};

Library& _shared() {
    static Library* library = [] {
        auto* l = new Library;
        l->fill(kBooks);
        return l;
    }();
    return *library;
}

void BM_Insert10000Books(benchmark::State& state) {
    for (auto _ : state) {
        Library lib;
        for (int i = 0; i < kBooks; ++i)
            benchmark::DoNotOptimize(_await(lib.repo->insertBook(lib.book(i))));
    }
    state.SetItemsProcessed(state.iterations() * kBooks);
}
BENCHMARK(BM_Insert10000Books)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadAll10000Books(benchmark::State& state) {
    Library& lib = _shared();
    for (auto _ : state) {
        const QList<BookRecord> all = _await(lib.repo->all());
        if (all.size() != kBooks) state.SkipWithError("wrong count");
    }
}
BENCHMARK(BM_ReadAll10000Books)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// A library that has been read: every book with its cover and annotation, half of them opened
// with a reading position, as the shelf and the collection screens list it.
Library& _sharedRead() {
    static Library* library = [] {
        auto* l = new Library;
        for (int i = 0; i < kBooks; ++i) {
            NewBook b = l->book(i);
            b.coverThumbPath = l->dir.path() + QStringLiteral("/Support/covers/") + b.hash +
                               QStringLiteral(".png");
            b.annotation = QStringLiteral(
                               "Роман-эпопея о русском обществе в эпоху войн против "
                               "Наполеона, о семьях Ростовых, Болконских и Безуховых. ")
                               .repeated(3);
            _await(l->repo->insertBook(b));
        }
        // One statement of a second connection instead of 5,000 writes of the repository.
        const QString file = _await(l->paths->databasePath());
        sqlite3* db = nullptr;
        sqlite3_open(file.toUtf8().constData(), &db);
        sqlite3_exec(db,
                     "UPDATE books SET last_opened_at = added_at + id * 60000, progress = 0.37, "
                     "start_progress = 0.1, reading_seconds = id * 7, status = 'reading', "
                     "position = '{\"b\":' || (id % 900) || ',\"c\":' || (id % 311) || '}' "
                     "WHERE id % 2 = 0",
                     nullptr, nullptr, nullptr);
        sqlite3_close(db);
        return l;
    }();
    return *library;
}

void BM_ReadAll10000ReadBooks(benchmark::State& state) {
    Library& lib = _sharedRead();
    for (auto _ : state) {
        const QList<BookRecord> all = _await(lib.repo->all());
        const auto read = std::count_if(all.cbegin(), all.cend(),
                                        [](const BookRecord& b) { return b.position.has_value(); });
        if (all.size() != kBooks || read != kBooks / 2) state.SkipWithError("wrong rows");
    }
}
BENCHMARK(BM_ReadAll10000ReadBooks)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

// What a user opening "All books" waits for: the first `all()` of a repository opened anew
// over that library, each iteration in a repository and a database connection of its own.
// With `shelf` the shelf has been shown first: its read ahead has run while the database had
// nothing else to do; without, the list is asked for the moment the database has opened.
void BM_FirstReadAll10000ReadBooks(benchmark::State& state, bool shelf) {
    Library& lib = _sharedRead();
    // The shared repository lets the file go, so each one below opens a connection of its own.
    _await(lib.repo->close());
    for (auto _ : state) {
        state.PauseTiming();
        auto repo = std::make_unique<LibraryRepository>(
            [p = lib.paths] { return p->databasePath(); }, lib.paths);
        if (_await(repo->bookCount()) != kBooks) state.SkipWithError("wrong count");
        if (shelf) {
            repo->readAheadForSearch();
            _await(repo->readAheadDone());
        }
        state.ResumeTiming();
        const QList<BookRecord> all = _await(repo->all());
        state.PauseTiming();
        const auto read = std::count_if(all.cbegin(), all.cend(),
                                        [](const BookRecord& b) { return b.position.has_value(); });
        if (all.size() != kBooks || read != kBooks / 2) state.SkipWithError("wrong rows");
        _await(repo->close());
        repo.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_FirstReadAll10000ReadBooks, opened, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();
BENCHMARK_CAPTURE(BM_FirstReadAll10000ReadBooks, afterShelf, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime();

void BM_Search(benchmark::State& state) {
    Library& lib = _shared();
    const QString queries[] = {QStringLiteral("tide of 42"), QStringLiteral("АВТОР17 "),
                               QStringLiteral("100%"), QStringLiteral("серия 5")};
    size_t matched = 0;
    for (auto _ : state) {
        for (const QString& q : queries) matched += _await(lib.repo->all({.query = q})).size();
    }
    state.SetItemsProcessed(state.iterations() * std::size(queries));  // items = searches
    benchmark::DoNotOptimize(matched);
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AuthorList(benchmark::State& state) {
    Library& lib = _shared();
    for (auto _ : state) {
        const QStringList authors = _await(lib.repo->authors());
        if (authors.size() != kAuthors) state.SkipWithError("wrong author count");
    }
}
BENCHMARK(BM_AuthorList)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runCoreBenchmarks(argc, argv); }
