// Opening and scrolling the library's collection screens and the book card over a library of
// 10,000 books with cover thumbnails. Goals: the all-books grid to its first painted frame in
// under 200 ms and each scroll frame in under 16 ms; the list of 2,000 authors in under 100 ms;
// the book card in under 100 ms (its genres come later).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <stdexcept>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/search_key.h"
#include "ui/common/cover_cache.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/shelf/library/book_card_screen.h"
#include "ui/shelf/library/book_collection_screen.h"
#include "ui/shelf/library/book_collection_view.h"
#include "ui/shelf/library/library_screens.h"
#include "ui/shelf/library/name_list_screen.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kBooks = 10000;
constexpr int kAuthors = 2000;
constexpr int kThumbnails = 60;

// 10,000 books by 2,000 authors, two thirds in series, each with one of 60 made-up
// thumbnails; the rows written in one transaction (the schema comes from the repository).
struct _Library : BenchLibrary {
    std::int64_t cardBook = 0;

    _Library() {
        const QStringList thumbnails = makeThumbnails(dir.filePath("covers"), kThumbnails);
        awaitTask(repo->bookCount());
        awaitTask(repo->close());
        const QString databaseFile = awaitTask(paths->databasePath());
        sqlite3* db = nullptr;
        if (sqlite3_open(databaseFile.toUtf8().constData(), &db) != SQLITE_OK)
            throw std::runtime_error("cannot open the database");
        execSql(db, "BEGIN");
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO books (path, format, title, author, series, series_index, "
                           "size_bytes, hash, status, added_at, progress, cover_thumb_path, "
                           "search_key, sort_key) VALUES (?, 'fb2', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                           "?, ?)",
                           -1, &insert, nullptr);
        const char* statuses[] = {"unread", "planned", "reading", "finished"};
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < kBooks; ++i) {
            const QString author = QStringLiteral("Author %1").arg(i % kAuthors, 4, 10, QChar('0'));
            const std::optional<QString> series =
                i % 3 ? std::optional(QStringLiteral("Series %1").arg(i % 7)) : std::nullopt;
            const QString title =
                QStringLiteral("Book %1 with a title long enough for two lines").arg(i);
            auto text = [&](int column, const QString& value) {
                const QByteArray utf8 = value.toUtf8();
                sqlite3_bind_text(insert, column, utf8.constData(), int(utf8.size()),
                                  SQLITE_TRANSIENT);
            };
            text(1, dir.filePath(QStringLiteral("books/%1.fb2").arg(i)));
            text(2, title);
            text(3, author);
            if (series) {
                text(4, *series);
                sqlite3_bind_double(insert, 5, i % 12 + 1);
            } else {
                sqlite3_bind_null(insert, 4);
                sqlite3_bind_null(insert, 5);
            }
            sqlite3_bind_int64(insert, 6, 200000 + i);
            text(7, QString::number(i).rightJustified(40, QLatin1Char('0')));
            text(8, QString::fromLatin1(statuses[i % 4]));
            sqlite3_bind_int64(insert, 9, now);
            sqlite3_bind_double(insert, 10, (i % 100) / 100.0);
            text(11, thumbnails[i % kThumbnails]);
            text(12, searchKey(title + "\n" + author + (series ? "\n" + *series : QString())));
            text(13, searchKey(title));
            if (sqlite3_step(insert) != SQLITE_DONE) throw std::runtime_error("insert failed");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        execSql(db, "COMMIT");
        sqlite3_close(db);
        cardBook = kBooks / 2;
        awaitTask(repo->bookCount());  // opened again before anything is measured
    }
};

std::unique_ptr<_Library> g_library;

_Library& _library() {
    if (!g_library) g_library = std::make_unique<_Library>();
    return *g_library;
}

// A window of 1280 x 800 with the library's repository in its context.
struct _Window {
    QWidget root;
    AppContext context{&root};
    OverlayHost overlays{&root};
    QVBoxLayout* layout = new QVBoxLayout(&root);

    explicit _Window(_Library& library) {
        AppTheme::light().apply(*qApp);
        context.provide<LibraryRepository>(library.repo.get());
        layout->setContentsMargins(0, 0, 0, 0);
        root.resize(1280, 800);
    }
    void show(QWidget* page) {
        layout->addWidget(page);
        root.show();
    }
    // The whole window painted once, as a frame.
    void paint(QImage& frame) { root.render(&frame); }
};

// From making the screen to its first painted frame with content.
template <class Make>
void _firstFrame(benchmark::State& state, Make make) {
    _Library& library = _library();
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        _Window window(library);
        LibraryPage* page = make();
        window.show(page);
        spinUntil([&] { return page->view() != LibraryPage::View::loading; });
        window.paint(frame);
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

void BM_AllBooksGridFirstFrame(benchmark::State& state) {
    _firstFrame(state, [] {
        BookCollectionScreen* screen = allBooksScreen();
        screen->setGrid(true);
        return screen;
    });
}
BENCHMARK(BM_AllBooksGridFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllBooksListFirstFrame(benchmark::State& state) {
    _firstFrame(state, [] { return allBooksScreen(); });
}
BENCHMARK(BM_AllBooksListFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AuthorsFirstFrame(benchmark::State& state) {
    _firstFrame(state, [] { return authorsScreen(); });
    state.counters["authors"] = kAuthors;
}
BENCHMARK(BM_AuthorsFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The author rows from all 10,000 books, as the authors list makes them after its query.
void BM_AuthorRows(benchmark::State& state) {
    const QList<BookRecord> books = awaitTask(_library().repo->all());
    for (auto _ : state) benchmark::DoNotOptimize(authorRows(nullptr, books));
}
BENCHMARK(BM_AuthorRows)->Unit(benchmark::kMillisecond)->UseRealTime();

// The query all the collections start with.
void BM_AllBooksQuery(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(awaitTask(_library().repo->all()));
}
BENCHMARK(BM_AllBooksQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BookCardFirstFrame(benchmark::State& state) {
    const std::int64_t id = _library().cardBook;
    _firstFrame(state, [id] { return new BookCardScreen(id); });
}
BENCHMARK(BM_BookCardFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// One frame of the grid or the list after a scroll by a third of the view, the covers cached.
void _scrollFrame(benchmark::State& state, bool grid) {
    _Library& library = _library();
    _Window window(library);
    BookCollectionScreen* screen = allBooksScreen();
    screen->setGrid(grid);
    window.show(screen);
    spinUntil([&] { return screen->view() == LibraryPage::View::content; });
    QWidget* viewport = screen->collection()->viewport();
    QScrollBar* bar = screen->collection()->verticalScrollBar();
    QImage frame(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    // List rows are measured in batches, a turn of the event loop each: all of them first.
    BookCollectionView* view = screen->collection();
    spinUntil([&] {
        const QList<BookGroup>& groups = view->groups();
        return view->bookRect(0, groups.value(0).books.size() - 1).isValid();
    });
    // Every thumbnail decoded at the cell's size before measuring.
    for (int step = 0; step < 40; ++step) {
        bar->setValue(bar->value() + viewport->height());
        viewport->render(&frame);
        CoverCache::shared().waitForLoads();
        QCoreApplication::processEvents();
    }
    bar->setValue(0);
    for (auto _ : state) {
        int next = bar->value() + viewport->height() / 3;
        if (next > bar->maximum()) next = 0;
        bar->setValue(next);
        viewport->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["rows"] = screen->collection()->model()->rowCount();
    state.counters["scroll_range"] = bar->maximum();
    delete screen;
}

void BM_AllBooksGridScrollFrame(benchmark::State& state) { _scrollFrame(state, true); }
BENCHMARK(BM_AllBooksGridScrollFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AllBooksListScrollFrame(benchmark::State& state) { _scrollFrame(state, false); }
BENCHMARK(BM_AllBooksListScrollFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    preferOffscreen();
    QApplication app(argc, argv);
    const int result = runBenchmarks(argc, argv);
    g_library.reset();
    return result;
}
