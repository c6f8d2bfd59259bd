// PDF page view figures on books of text pages (A4) made here with QPdfWriter, 300 pages and
// 2,262 (War and Peace's count as tools/text_pdf makes it), in a view of 1200 x 900: the first
// page on screen from the file, for both books; a page turn with the next page rendered ahead,
// and the memory the page cache holds while paging through the whole 300-page book; the first
// page beside MuPDF's `mutool draw` of the same page at the same size, for both books; and the
// whole PDF screen's first page, from pushing it to its first page painted (the book's record,
// the file, its outline, the reading record and its bookmarks, the bars).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "base/await_task.h"
#include "bench_support.h"
#include "child_run.h"
#include "formats/pdf/pdf_cover.h"
#include "formats/pdf/pdf_document.h"
#include "formats/pdf/pdf_engine.h"
#include "library/db/library_repository.h"
#include "settings/preferences_store.h"
#include "settings/settings_store.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/pdf/pdf_screen_state.h"
#include "ui/shell/app_context.h"
#include "ui/shell/navigation_stack.h"

namespace {

constexpr int kPages = 300;
constexpr int kLongBookPages = 2262;
const QSize kView(1200, 900);

QString g_book;
QTemporaryDir* g_dir = nullptr;
QString g_otherBook;  // LUNOKA_BENCH_PDF

void _writeBook(const QString& path, int pages) {
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font(QStringLiteral("DejaVu Serif"));
    font.setPointSizeF(11);
    painter.setFont(font);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) writer.newPage();
        painter.drawText(QPointF(250, 250), QStringLiteral("Chapter %1").arg(page + 1));
        for (int line = 0; line < 45; ++line)
            painter.drawText(QPointF(250, 400 + line * 70),
                             QStringLiteral("Line %1 of page %2: the quick brown fox jumps over "
                                            "the lazy dog, again and again, to fill the page.")
                                 .arg(line + 1)
                                 .arg(page + 1));
    }
}

// The book of `pages` pages, written the first time it is asked for; the book LUNOKA_BENCH_PDF
// names instead of each.
QString _bookOf(int pages) {
    if (!g_otherBook.isEmpty()) return g_otherBook;
    static std::map<int, QString> books;
    QString& path = books[pages];
    if (path.isEmpty()) {
        path = g_dir->filePath(QStringLiteral("book-%1.pdf").arg(pages));
        _writeBook(path, pages);
    }
    return path;
}

// Sleeps in the event loop until `done` holds: a waiting benchmark burns no processor time of
// its own, so the process's processor time is the work's.
template <typename F>
bool _waitFor(F done, int ms = 10'000) {
    QElapsedTimer timer;
    timer.start();
    QTimer wake;  // looks at `done` now and then, also when no event comes
    wake.start(20);
    while (!done()) {
        if (timer.elapsed() > ms) return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Processor time of this process so far (all threads).
double _processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

std::shared_ptr<const PdfDocument> _open(const QString& book = g_book) {
    QFuture<std::shared_ptr<const PdfDocument>> f = PdfDocument::open(book);
    f.waitForFinished();
    return f.result();
}

// The book's first page in the view, from the file to its picture painted; `openedMs`, when
// given, adds the time the opening took.
bool _showFirstPage(PdfPageView& view, const QString& book, double* openedMs = nullptr) {
    QElapsedTimer opening;
    opening.start();
    std::shared_ptr<const PdfDocument> document = _open(book);
    if (openedMs) *openedMs += double(opening.nsecsElapsed()) / 1e6;
    view.resize(kView);
    view.setDocument(std::move(document), 1);
    view.show();
    const bool shown = _waitFor([&] { return view.isPageRendered(1); });
    view.repaint();
    return shown;
}

// Lets the document go and waits until it has closed.
void _letGo(PdfPageView& view) {
    view.setDocument(nullptr);
    _waitFor([] { return PdfDocument::openCount() == 0; });
}

// From the file to the first page painted: opening, layout, rendering and painting; the
// argument is the book's page count.
void BM_FirstPageOnScreen(benchmark::State& state) {
    const QString book = _bookOf(int(state.range(0)));
    ensurePdfEngine().waitForFinished();
    for (auto _ : state) {
        PdfPageView view;
        if (!_showFirstPage(view, book)) state.SkipWithError("no page");
        state.PauseTiming();
        _letGo(view);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPageOnScreen)
    ->Arg(kPages)
    ->Arg(kLongBookPages)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first page on screen beside `mutool draw` (MuPDF's command-line renderer) drawing the same
// page at the same pixel size, one after the other in each iteration. The view's figures are
// the wall time from the file to the painted page and the processor time of this whole process
// over it (the PDF lane included); mutool's are those of its process, from its start to its
// end (it starts, opens, renders and writes nothing), less those of a mutool that only starts
// and ends, since the view's figures count no start of a process. The argument is the book's
// page count. Skipped without mutool (mupdf-tools, which scripts/setup.sh installs).
void BM_FirstPageBesideMutool(benchmark::State& state) {
    const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
    if (mutool.isEmpty()) {
        state.SkipWithError("mutool is not installed (mupdf-tools)");
        return;
    }
    const QString book = _bookOf(int(state.range(0)));
    ensurePdfEngine().waitForFinished();
    double viewWall = 0, viewCpu = 0, viewOpen = 0, toolWall = 0, toolCpu = 0, startWall = 0,
           startCpu = 0;
    QSize pixels;
    int runs = 0;
    for (auto _ : state) {
        QElapsedTimer wall;
        const double cpuBefore = _processCpuMs();
        wall.start();
        {
            PdfPageView view;
            if (!_showFirstPage(view, book, &viewOpen)) state.SkipWithError("no page");
            viewWall += double(wall.nsecsElapsed()) / 1e6;
            viewCpu += _processCpuMs() - cpuBefore;
            const QSizeF points = view.pageLayout().pageRects[0].size() * view.transform().zoom;
            pixels = QSize(qRound(points.width()), qRound(points.height()));
            state.PauseTiming();
            _letGo(view);
        }
        const std::optional<ChildRun> tool =
            runChild(mutool, {QStringLiteral("draw"), QStringLiteral("-w"),
                              QString::number(pixels.width()), QStringLiteral("-h"),
                              QString::number(pixels.height()), book, QStringLiteral("1")});
        const std::optional<ChildRun> start = runChild(mutool, {QStringLiteral("-v")});
        state.ResumeTiming();
        if (!tool || !start) {
            state.SkipWithError("mutool failed");
            break;
        }
        toolWall += tool->wallMs;
        toolCpu += tool->cpuMs;
        startWall += start->wallMs;
        startCpu += start->cpuMs;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["width_px"] = pixels.width();
    state.counters["height_px"] = pixels.height();
    state.counters["view_wall_ms"] = viewWall / runs;
    state.counters["view_cpu_ms"] = viewCpu / runs;
    state.counters["view_open_ms"] = viewOpen / runs;
    state.counters["mutool_wall_ms"] = toolWall / runs;
    state.counters["mutool_cpu_ms"] = toolCpu / runs;
    state.counters["mutool_start_wall_ms"] = startWall / runs;
    state.counters["mutool_start_cpu_ms"] = startCpu / runs;
    // The view's process has long started, so mutool's own start (a run that only prints its
    // version) is taken off its figures; the ratios with it left in are kept for comparison.
    const double drawWall = toolWall - startWall, drawCpu = toolCpu - startCpu;
    state.counters["wall_ratio"] = drawWall > 0 ? viewWall / drawWall : 0;
    state.counters["cpu_ratio"] = drawCpu > 0 ? viewCpu / drawCpu : 0;
    state.counters["wall_ratio_with_start"] = toolWall > 0 ? viewWall / toolWall : 0;
    state.counters["cpu_ratio_with_start"] = toolCpu > 0 ? viewCpu / toolCpu : 0;
}
BENCHMARK(BM_FirstPageBesideMutool)
    ->Arg(kPages)
    ->Arg(kLongBookPages)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// The PDF library's own floor beside the same `mutool draw`: its load of the file, the page
// count and the first page's size, and that page rendered at the view's size and laid on white,
// all on this thread with nothing of the view, the lane or the event loop. What the view's
// ratio has above this one is the program's own.
void BM_EngineFirstPageBesideMutool(benchmark::State& state) {
    const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
    if (mutool.isEmpty()) {
        state.SkipWithError("mutool is not installed (mupdf-tools)");
        return;
    }
    const QString book = _bookOf(int(state.range(0)));
    ensurePdfEngine().waitForFinished();
    PdfEngine* engine = pdfEngine();
    if (!engine) {
        state.SkipWithError("no PDF library");
        return;
    }
    // The view's picture of page 1: its width fitted into the view less the margins.
    QSize pixels;
    {
        PdfPageView view;
        if (!_showFirstPage(view, book)) state.SkipWithError("no page");
        const QSizeF points = view.pageLayout().pageRects[0].size() * view.transform().zoom;
        pixels = QSize(qRound(points.width()), qRound(points.height()));
        _letGo(view);
    }
    double engineCpu = 0, engineOpen = 0, engineRender = 0, toolCpu = 0, startCpu = 0;
    int runs = 0;
    for (auto _ : state) {
        const double before = _processCpuMs();
        {
            std::unique_ptr<PdfEngineDocument> document =
                engine->load(book, std::chrono::seconds(20));
            if (!document->ready() || document->pageCount() < 1) state.SkipWithError("no PDF");
            (void)document->pagePointSize(0);
            const double opened = _processCpuMs();
            QImage page = document->render(0, pixels, true);
            layPdfPageOnWhite(page, false);
            const double rendered = _processCpuMs();
            if (page.isNull()) state.SkipWithError("no page");
            engineOpen += opened - before;
            engineRender += rendered - opened;
            engineCpu += rendered - before;
            state.PauseTiming();
        }
        const std::optional<ChildRun> tool =
            runChild(mutool, {QStringLiteral("draw"), QStringLiteral("-w"),
                              QString::number(pixels.width()), QStringLiteral("-h"),
                              QString::number(pixels.height()), book, QStringLiteral("1")});
        const std::optional<ChildRun> start = runChild(mutool, {QStringLiteral("-v")});
        state.ResumeTiming();
        if (!tool || !start) {
            state.SkipWithError("mutool failed");
            break;
        }
        toolCpu += tool->cpuMs;
        startCpu += start->cpuMs;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["engine_cpu_ms"] = engineCpu / runs;
    state.counters["engine_open_cpu_ms"] = engineOpen / runs;
    state.counters["engine_render_cpu_ms"] = engineRender / runs;
    state.counters["mutool_cpu_ms"] = toolCpu / runs;
    state.counters["mutool_start_cpu_ms"] = startCpu / runs;
    const double drawCpu = toolCpu - startCpu;
    state.counters["cpu_ratio"] = drawCpu > 0 ? engineCpu / drawCpu : 0;
}
BENCHMARK(BM_EngineFirstPageBesideMutool)
    ->Arg(kPages)
    ->Arg(kLongBookPages)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// A turn to the next page once it has been rendered ahead, as between two turns of a reader.
void BM_PageTurn(benchmark::State& state) {
    PdfPageView view;
    view.resize(kView);
    view.setDocument(_open(), 1);
    view.show();
    int page = 1;
    qint64 slowest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int next = page % kPages + 1;
        _waitFor([&] { return view.isPageRendered(next); });
        state.ResumeTiming();
        QElapsedTimer turn;
        turn.start();
        view.goToPage(next);
        if (!_waitFor([&] { return view.isPageRendered(next); })) state.SkipWithError("no page");
        view.repaint();
        slowest = std::max(slowest, turn.nsecsElapsed());
        page = next;
    }
    state.counters["slowest_ms"] = double(slowest) / 1e6;
    state.counters["cache_MiB"] = double(view.cacheBytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_PageTurn)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(299);

// Paging through the whole book as fast as pages arrive: the cache stays within its limit.
void BM_CacheWhilePagingThrough(benchmark::State& state) {
    for (auto _ : state) {
        PdfPageView view;
        view.resize(kView);
        view.setDocument(_open(), 1);
        view.show();
        qint64 most = 0;
        for (int page = 1; page <= kPages; ++page) {
            view.goToPage(page);
            _waitFor([&] { return view.isPageRendered(page); });
            view.repaint();
            most = std::max(most, view.cacheBytes());
        }
        state.counters["cache_peak_MiB"] = double(most) / (1024.0 * 1024.0);
        state.counters["cache_limit_MiB"] = double(PdfPageCache::kDefaultLimit) / (1024.0 * 1024.0);
    }
}
BENCHMARK(BM_CacheWhilePagingThrough)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The PDF screen pushed onto a window's navigation stack, until its first page is painted.
void BM_ScreenFirstPage(benchmark::State& state) {
    ensurePdfEngine().waitForFinished();
    BenchLibrary library;
    LibraryRepository& repository = *library.repo;
    MemoryPreferencesStore preferences;
    const std::unique_ptr<SettingsStore> settings = SettingsStore::load(preferences);
    NewBook book;
    book.path = g_book;
    book.format = BookFormat::pdf;
    book.title = QStringLiteral("Benchmark");
    book.author = QStringLiteral("Bench");
    book.hash = QString(40, u'b');
    const std::int64_t id = awaitTask(repository.insertBook(book)).id;
    {
        QWidget root;
        root.resize(kView);
        AppContext context(&root);
        OverlayHost overlays(&root);
        auto* stack = new NavigationStack(&root);
        stack->setAnimated(false);
        stack->resize(kView);
        stack->setHome(new QWidget);
        context.provide<LibraryRepository>(&repository);
        context.provide<SettingsStore>(settings.get());
        context.provide<NavigationStack>(stack);
        root.show();
        for (auto _ : state) {
            auto* screen = new PdfScreen(id);
            (void)stack->push(screen);
            const bool shown = _waitFor([&] {
                PdfPageView* viewer = screen->viewer();
                return viewer && viewer->currentPage() &&
                       viewer->isPageRendered(*viewer->currentPage());
            });
            if (!shown) state.SkipWithError("no page");
            root.repaint();
            state.PauseTiming();
            stack->goHome();
            _waitFor([] { return PdfDocument::openCount() == 0; });
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            state.ResumeTiming();
        }
    }
    library.close();
}
BENCHMARK(BM_ScreenFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    preferOffscreen();
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_dir = &dir;
    // LUNOKA_BENCH_PDF names another book of at least 300 pages to measure instead (of both
    // books of the first-page benchmarks, too).
    g_otherBook = qEnvironmentVariable("LUNOKA_BENCH_PDF");
    g_book = _bookOf(kPages);
    return runBenchmarks(argc, argv);
}
