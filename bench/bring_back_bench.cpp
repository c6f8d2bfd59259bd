// Bringing a library of 10,000 FB2 books back into an empty database: the files in the library
// folder and the automatic shelf copy with every book's reading state and 5,000 bookmarks, as
// the empty shelf's button does it (working dialog, rescan, restore, snack). Besides the time
// it counts the longest wait between two turns of the UI thread's event loop (the working
// dialog's bar moves at every turn) and what came back.
#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/services/import_service.h"
#include "library/shelf_copy/shelf_backup.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/shelf_screen_state.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kBooks = 10'000;
// Must not exceed kBooks: each of the first kBookmarks books gets one bookmark.
constexpr int kBookmarks = 5'000;

// The folder of a library whose database was lost: its books and its shelf copy.
struct Folder : BenchLibrary {
    QString root;

    // Writes files only and adds nothing to the repository, so the database has no books when the
    // rescan starts. The JSON entries are gathered in the same loop as the files, because each
    // needs the hash of the bytes just written.
    Folder() {
        using Json = nlohmann::ordered_json;
        root = awaitTask(paths->root());
        Json books = Json::array();
        Json marks = Json::array();
        for (int i = 0; i < kBooks; ++i) {
            const QString author = QStringLiteral("Author %1").arg(i % 100);
            // Each of the 100 authors gets 100 books, 20 in each of five series folders. Book 1234
            // goes to "Author 34/Series 2", as 1234 / 100 = 12 and 12 % 5 = 2.
            const QString folder =
                root + "/" + author + QStringLiteral("/Series %1").arg(i / 100 % 5);
            QDir().mkpath(folder);
            // The length runs from 20 to 79 paragraphs; book 1234 has 20 + 34 = 54. The number in
            // the title makes every file's bytes differ, and so its hash.
            const QByteArray bytes =
                fb2BookBytes(QStringLiteral("Book %1").arg(i), author, 20 + i % 60);
            QFile file(folder + QStringLiteral("/Book %1.fb2").arg(i));
            // A short write counts as a failure too, since the hash below is taken from the full
            // bytes.
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                throw std::runtime_error("cannot write a book");
            // The entries hold no path and share the title "Book", so this hash of the contents is
            // what ties an entry to its file.
            const std::string hash =
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().toStdString();
            // Every third book is being read, 3,334 of the 10,000, and the rest are finished.
            // Adding i to the times sets them one millisecond apart, so no two books tie.
            books.push_back({{"hash", hash},
                             {"title", "Book"},
                             {"author", author.toStdString()},
                             {"series", nullptr},
                             {"series_index", nullptr},
                             {"status", i % 3 == 0 ? "reading" : "finished"},
                             {"added_at", 1700000000000 + i},
                             {"last_opened_at", 1770000000000 + i},
                             {"progress", 0.25},
                             {"position", R"({"b":12,"c":3})"},
                             {"pdf_page", nullptr},
                             {"reading_seconds", 3600},
                             {"start_progress", 0.0}});
            // Books 0 to 4,999 get a bookmark, under the same hash as their entry above.
            if (i < kBookmarks) {
                marks.push_back({{"hash", hash},
                                 {"position", R"({"b":7,"c":0})"},
                                 {"pdf_page", nullptr},
                                 {"excerpt", "The tide came in over the flats"},
                                 {"note", nullptr},
                                 {"created_at", 1770000000000 + i}});
            }
        }
        Json copy{{"kind", "lunoka-reader-shelf"}, {"version", 1}, {"savedAt", "2026-03-05"}};
        // Moved, as a copy would duplicate thousands of JSON objects.
        copy["books"] = std::move(books);
        copy["bookmarks"] = std::move(marks);
        const std::string text = copy.dump(1);
        // The file is flushed and closed when it leaves scope at the end of the constructor, so
        // the copy is complete before a benchmark looks for it.
        QFile file(root + "/" + kShelfCopyFileName);
        if (!file.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write the copy");
        file.write(text.data(), qint64(text.size()));
    }
};

// Only returnShelf() and the starting and stopping of the tick timer are timed; building the
// folder and window, the counts and the clean-up are paused. The counts are read back from the
// database, so they show what was really stored.
void BM_BringBack10000BooksWithTheirStates(benchmark::State& state) {
    AppTheme::registerFonts();
    std::int64_t books = 0;
    std::int64_t bookmarks = 0;
    qint64 longestTurn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // On the heap so that reset() below can delete the 10,000 files while the timing is
        // paused.
        auto folder = std::make_unique<Folder>();
        QWidget window;
        AppContext context(&window);
        OverlayHost overlays(&window);
        SnackHost snacks(&window);
        auto* screen = new QWidget;
        (new QVBoxLayout(&window))->addWidget(screen);
        // The context is handed bare pointers; the folder keeps the ownership.
        context.provide<LibraryRepository>(folder->repo.get());
        context.provide<LibraryPaths>(folder->paths.get());
        context.provide<ImportService>(&folder->importService());
        SystemShelfEnvironment environment;
        ShelfScreenState shelf(screen, environment);
        window.resize(1100, 780);
        window.show();
        QElapsedTimer turn;
        QTimer ticks;
        // restart() returns the time since the last tick and begins the next span. Ticks at 0, 4
        // and 64 ms leave 60 as the longest.
        QObject::connect(&ticks, &QTimer::timeout,
                         [&] { longestTurn = std::max(longestTurn, turn.restart()); });
        state.ResumeTiming();

        // Started before the timer, because the first tick already calls restart().
        turn.start();
        // With an interval of 0 the timer fires whenever the event loop comes round, so a long gap
        // between ticks means that the UI thread was held up.
        ticks.start(0);
        awaitTask(shelf.returnShelf());
        // Stopped before the checks, so that waiting for the counts does not enter the longest
        // turn.
        ticks.stop();

        state.PauseTiming();
        // Read before reset(), which takes the repository away.
        books = awaitTask(folder->repo->bookCount());
        bookmarks = awaitTask(folder->repo->bookmarks()).size();
        // An empty snack means the return ended without its message, so the run is reported as an
        // error.
        if (snacks.currentText().isEmpty()) state.SkipWithError("no snack");
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["books"] = double(books);
    state.counters["bookmarks"] = double(bookmarks);
    state.counters["longest_turn_ms"] = double(longestTurn);
}
// One round, as each needs 10,000 new files and an empty database. Real time includes the waits
// that this thread's CPU time would leave out.
BENCHMARK(BM_BringBack10000BooksWithTheirStates)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The two halves on their own: the rescan that adds the books, then the restore of the copy.
void BM_BringBackSteps(benchmark::State& state) {
    double rescan = 0, restore = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto folder = std::make_unique<Folder>();
        // Works on the same repository and paths as the import service, so the restore meets the
        // books that the rescan added.
        ShelfBackup backup(*folder->repo, folder->paths);
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        // Goes first: the copy has reading states and hashes but no file paths, so the book files
        // are found here.
        awaitTask(folder->importService().rescan());
        // restart() also begins the second measurement, so finding and reading the copy counts
        // towards the restore.
        rescan = double(clock.restart());
        std::optional<ShelfBackupData> data = awaitTask(backup.findInLibrary());
        if (!data) state.SkipWithError("no copy");
        // The data is moved in to spare a copy of all the entries.
        awaitTask(backup.restore(std::move(*data)));
        restore = double(clock.elapsed());
        state.PauseTiming();
        folder.reset();
        state.ResumeTiming();
    }
    state.counters["rescan_ms"] = rescan;
    state.counters["restore_ms"] = restore;
}
BENCHMARK(BM_BringBackSteps)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
