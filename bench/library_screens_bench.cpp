// Opening and scrolling the library's collection screens and the book card over a library of
// 10,000 books with cover thumbnails. Goals: the all-books grid to its first painted frame in
// under 200 ms and each scroll frame in under 16 ms; the list of 2,000 authors in under 100 ms;
// the book card in under 100 ms (its genres come later).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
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
// thumbnails, stored through the repository as the import and a shelf copy store them.
struct Library : BenchLibrary {
    std::int64_t cardBook = 0;

    Library() {
        const QStringList thumbnails = makeThumbnails(dir.filePath("covers"), kThumbnails);
        QList<NewBook> books;
        // What a shelf copy restores: the status and progress (title, author and series kept).
        QList<nlohmann::ordered_json> states;
        const char* statuses[] = {"unread", "planned", "reading", "finished"};
        for (int i = 0; i < kBooks; ++i) {
            NewBook book;
            book.path = dir.filePath(QStringLiteral("books/%1.fb2").arg(i));
            book.format = BookFormat::fb2;
            book.title = QStringLiteral("Book %1 with a title long enough for two lines").arg(i);
            book.author = QStringLiteral("Author %1").arg(i % kAuthors, 4, 10, QChar('0'));
            if (i % 3) {
                book.series = QStringLiteral("Series %1").arg(i % 7);
                book.seriesIndex = i % 12 + 1;
            }
            book.sizeBytes = 200000 + i;
            book.hash = QString::number(i).rightJustified(40, QLatin1Char('0'));
            book.coverThumbPath = thumbnails[i % kThumbnails];
            nlohmann::ordered_json state{{"title", book.title.toStdString()},
                                         {"author", book.author.toStdString()},
                                         {"status", statuses[i % 4]},
                                         {"progress", (i % 100) / 100.0}};
            if (book.series) {
                state["series"] = book.series->toStdString();
                state["series_index"] = *book.seriesIndex;
            }
            states.append(std::move(state));
            books.append(std::move(book));
        }
        // Two transactions: the new rows, then their states.
        const QList<std::int64_t> ids = awaitTask(repo->insertBooks(books));
        QList<std::pair<std::int64_t, nlohmann::ordered_json>> restored;
        for (qsizetype i = 0; i < ids.size(); ++i) restored.emplaceBack(ids[i], states[i]);
        awaitTask(repo->restoreBookStates(restored));
        cardBook = kBooks / 2;
    }
};

std::unique_ptr<Library> g_library;

Library& _library() {
    if (!g_library) g_library = std::make_unique<Library>();
    return *g_library;
}

// A window of 1280 x 800 with the library's repository in its context.
struct Window {
    QWidget root;
    AppContext context{&root};
    OverlayHost overlays{&root};
    QVBoxLayout* layout = new QVBoxLayout(&root);

    explicit Window(Library& library) {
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
    Library& library = _library();
    QImage frame(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        Window window(library);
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
    Library& library = _library();
    Window window(library);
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
