// Painting a screenful of book tiles from a model of 10,000 books, after the covers are cached:
// the goal is one frame (16 ms). Thumbnails are made up in a temporary folder; a third of the
// books have none and get drawn covers.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include "ui/shell/app_theme.h"
#include "bench_support.h"
#include "library/book_record.h"
#include "ui/common/book_list_model.h"
#include "ui/common/book_tile_view.h"
#include "ui/common/cover_cache.h"

namespace {

QList<BookRecord> _books(const QTemporaryDir& dir, int count) {
    const QStringList thumbnails = makeThumbnails(dir.path(), 40);
    QList<BookRecord> books;
    for (int i = 0; i < count; ++i) {
        BookRecord b;
        b.id = i + 1;
        b.title = QStringLiteral("Book number %1 with a title long enough for two lines").arg(i);
        b.author = QStringLiteral("Author %1").arg(i % 300);
        b.status = static_cast<BookStatus>(i % 4);
        b.progress = (i % 100) / 100.0;
        if (i % 3 != 0) b.coverThumbPath = thumbnails[i % thumbnails.size()];
        books.append(b);
    }
    return books;
}

void _paintScreenful(benchmark::State& state, BookTileDelegate::Mode mode) {
    AppTheme::light().apply(*qApp);
    QTemporaryDir dir;
    CoverCache cache;
    BookTileView view(mode, nullptr, &cache);
    if (mode == BookTileDelegate::Mode::grid) view.setCellSize(QSize(120, 216));
    view.books()->setBooks(_books(dir, 10000));
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    view.doItemsLayout();
    for (int i = 0; i < 100; ++i) QCoreApplication::processEvents();  // batched list layout
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // First paint starts the decodes; the benchmark measures the painting once they are cached.
    view.viewport()->render(&frame);
    cache.waitForLoads();
    view.viewport()->render(&frame);
    const int decodes = cache.decodeCount();
    for (auto _ : state) {
        view.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.counters["decodes"] = decodes;
    int tiles = 0;
    for (int row = 0; row < view.books()->rowCount(); ++row)
        if (view.visualRect(view.books()->index(row)).intersects(view.viewport()->rect())) ++tiles;
    state.counters["tiles"] = tiles;
    state.counters["extra_decodes"] = cache.decodeCount() - decodes;
}

void BM_GridScreenful(benchmark::State& state) {
    _paintScreenful(state, BookTileDelegate::Mode::grid);
}
BENCHMARK(BM_GridScreenful)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ListScreenful(benchmark::State& state) {
    _paintScreenful(state, BookTileDelegate::Mode::list);
}
BENCHMARK(BM_ListScreenful)->Unit(benchmark::kMillisecond)->UseRealTime();

// Scrolling: each frame shows the next screenful, so layouts of new rows are made as they come.
void BM_GridScroll(benchmark::State& state) {
    AppTheme::light().apply(*qApp);
    QTemporaryDir dir;
    CoverCache cache;
    cache.setSynchronous(true);
    BookTileView view(BookTileDelegate::Mode::grid, nullptr, &cache);
    view.setCellSize(QSize(120, 216));
    view.books()->setBooks(_books(dir, 10000));
    view.resize(1280, 800);
    view.show();
    QCoreApplication::processEvents();
    QImage frame(view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    view.viewport()->render(&frame);
    int offset = 0;
    for (auto _ : state) {
        offset = (offset + 228) % std::max(1, view.verticalScrollBar()->maximum());
        view.verticalScrollBar()->setValue(offset);
        view.viewport()->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_GridScroll)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
