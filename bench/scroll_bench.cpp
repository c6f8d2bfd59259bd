// The scroll reader on War and Peace (FB2) in a view of 1200 x 900 at 18 px: a frame of
// scrolling, a jump to the middle of the book and its first paint, and memory over a scroll
// through the whole book.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "base/scheduler.h"
#include "bench_support.h"
#include "formats/fb2/fb2_parser.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/hyphenation/hyphenator.h"
#include "reader/layout/paginator.h"
#include "reader/layout/picture_cache.h"
#include "ui/reader/scroll/scroll_reader.h"
#include "ui/reader/scroll/scroll_reader_state.h"

namespace {

const QSize kView(1200, 900);
const QMarginsF kMargins(20, 16, 20, 16);

ReaderSettings settings() {
    return ReaderSettings().copyWith({.fontFamily = serifFamily(), .fontSize = 18});
}

ScrollReader::Fields fieldsAt(const BookDocument& doc, ReadingPosition anchor) {
    return {.document = doc,
            .styler = std::make_shared<BlockStyler>(doc, settings(), 1),
            .anchor = anchor,
            .contentWidth = kView.width() - kMargins.left() - kMargins.right(),
            .margins = kMargins};
}

ReadingPosition positionAt(const BookDocument& doc, double progress) {
    const Paginator p(doc, PageSpec::fromSettings(QSizeF(kView), settings(), 1));
    return p.positionAtProgress(progress);
}

// A shown reader and a canvas to paint it on, as the window would each frame.
struct Scene {
    ManualScheduler time;
    PictureCache pictures;
    ScrollReader view;
    QImage canvas{kView, QImage::Format_ARGB32_Premultiplied};

    explicit Scene(ScrollReader::Fields fields)
        : view(std::move(fields), nullptr, &time, &pictures) {
        view.resize(kView);
        view.show();
        QCoreApplication::processEvents();
    }
    void paint() {
        canvas.fill(Qt::white);
        view.render(&canvas);
    }
    void wheel(double pixels) {
        QWheelEvent e(QPointF(600, 450), QPointF(600, 450), QPoint(0, int(-pixels)),
                      QPoint(0, int(-pixels)), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
        QCoreApplication::sendEvent(&view, &e);
    }
};

qint64 heapInUse() { return qint64(mallinfo2().uordblks); }

// CPU time of this thread in milliseconds: the machine's other work does not count.
double threadMs() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Goal: under 8 ms a frame. One frame of a wheel scroll (75 px, three lines): the offset moves,
// blocks coming into reach are laid out, far ones dropped, the top reported, the view painted.
void BM_ScrollFrame(benchmark::State& state) {
    const BookDocument* doc = warAndPeaceDocument();
    if (!doc) return state.SkipWithError("corpus absent");
    Hyphenator::russian();
    Scene scene(fieldsAt(*doc, positionAt(*doc, 0.3)));
    scene.paint();
    double longest = 0;
    for (auto _ : state) {
        const double start = threadMs();
        scene.wheel(75);
        scene.paint();
        longest = std::max(longest, threadMs() - start);
    }
    state.counters["longest_cpu_ms"] = longest;
    state.counters["built_blocks"] = double(scene.view.state().blocks().size());
}

// Goal: under 8 ms a frame. The frames of page steps: a step of 0.9 x 900 px animated over
// 200 ms, one frame every 16 ms.
void BM_PageStepFrame(benchmark::State& state) {
    const BookDocument* doc = warAndPeaceDocument();
    if (!doc) return state.SkipWithError("corpus absent");
    Hyphenator::russian();
    Scene scene(fieldsAt(*doc, positionAt(*doc, 0.5)));
    scene.paint();
    double longest = 0;
    for (auto _ : state) {
        const double start = threadMs();
        if (!scene.view.isAnimating()) scene.view.scrollByPage(1);
        scene.time.advance(ScrollReader::kFrameInterval);
        scene.paint();
        longest = std::max(longest, threadMs() - start);
    }
    state.counters["longest_cpu_ms"] = longest;
}

// Goal: under 50 ms. A jump of the open reader to the middle of the book, to its first paint.
void BM_JumpToMiddleAndPaint(benchmark::State& state) {
    const BookDocument* doc = warAndPeaceDocument();
    if (!doc) return state.SkipWithError("corpus absent");
    Hyphenator::russian();
    const ReadingPosition middle = positionAt(*doc, 0.5);
    const ReadingPosition start{0, 0};
    Scene scene(fieldsAt(*doc, start));
    scene.paint();
    int serial = 0;
    for (auto _ : state) {
        ScrollReader::Fields f = scene.view.fields();
        f.anchor = serial % 2 ? start : middle;
        f.jumpSerial = ++serial;
        scene.view.setFields(f);
        scene.time.advance(std::chrono::milliseconds(0));
        scene.paint();
    }
}

// Goal: under 50 ms. A new reader opened at the middle of the book (the switch from pages to
// the scroll), to its first paint.
void BM_OpenAtMiddleAndPaint(benchmark::State& state) {
    const BookDocument* doc = warAndPeaceDocument();
    if (!doc) return state.SkipWithError("corpus absent");
    Hyphenator::russian();
    const ReadingPosition middle = positionAt(*doc, 0.5);
    for (auto _ : state) {
        Scene scene(fieldsAt(*doc, middle));
        scene.time.advance(std::chrono::milliseconds(0));
        scene.paint();
    }
}

// Goal: bounded. A scroll through the whole book in frames of 75 px: the blocks laid out at
// most, and the heap in use between a tenth and nine tenths of the way.
void BM_MemoryOverTheWholeBook(benchmark::State& state) {
    const BookDocument* doc = warAndPeaceDocument();
    if (!doc) return state.SkipWithError("corpus absent");
    Hyphenator::russian();
    size_t most = 0;
    double growth = 0, frames = 0;
    for (auto _ : state) {
        Scene scene(fieldsAt(*doc, {0, 0}));
        std::optional<qint64> early;
        qint64 late = 0;
        int n = 0;
        for (;; ++n) {
            const double before = scene.view.state().offset();
            scene.wheel(75);
            if (n % 50 == 0) scene.paint();
            most = std::max(most, scene.view.state().blocks().size());
            const double p = scene.view.state().progress();
            if (!early && p >= 0.1) {
                malloc_trim(0);
                early = heapInUse();
            }
            if (p >= 0.9 && late == 0) {
                malloc_trim(0);
                late = heapInUse();
            }
            if (scene.view.state().offset() == before) break;
        }
        growth = double(late - early.value_or(late)) / (1 << 20);
        frames = n;
    }
    state.counters["most_blocks"] = double(most);
    state.counters["heap_growth_MB"] = growth;
    state.counters["frames"] = frames;
}

}  // namespace

BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PageStepFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JumpToMiddleAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenAtMiddleAndPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemoryOverTheWholeBook)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
