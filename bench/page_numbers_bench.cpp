// The page-number warm-up on War and Peace (FB2 and EPUB) in a reading area of 1280 x 800, the
// reader's default settings with the test font: the book opened at its start, then warm-up
// steps until every section is counted, as the reader runs them on the UI thread between
// events. Counters: the longest step and the mean step (ms), the number of steps and the time
// until the numbers are exact. Goal: every step under 8 ms.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>

#include "bench_support.h"
#include "formats/epub/epub_parser.h"
#include "reader/layout/paginator.h"
#include "ui/reader/reader_screen_state.h"

namespace {

const BookDocument* warAndPeaceEpub() {
    static const std::optional<BookDocument> doc = []() -> std::optional<BookDocument> {
        QFile file(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.se.epub"));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return parseEpub(file.readAll(), QStringLiteral("war-and-peace.se.epub"));
    }();
    return doc ? &*doc : nullptr;
}

void warmUp(benchmark::State& state, const BookDocument* doc) {
    if (!doc) return state.SkipWithError("corpus absent");
    const ReaderSettings settings =
        ReaderSettings::defaults().copyWith({.fontFamily = serifFamily()});
    const PageSpec spec =
        ReaderScreenState::readingAreaGeometry(QSizeF(1280, 800), settings, 1).spec;
    double longest = 0, total = 0, untilExact = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Paginator paginator(*doc, spec);
        const PagePtr page = paginator.pageAt({0, 0});
        state.ResumeTiming();
        QElapsedTimer whole;
        whole.start();
        for (bool counted = paginator.bookCounted(); !counted;) {
            QElapsedTimer step;
            step.start();
            counted = paginator.warmBook(page.get());
            const double ms = double(step.nsecsElapsed()) / 1e6;
            longest = std::max(longest, ms);
            total += ms;
            ++steps;
        }
        untilExact += double(whole.nsecsElapsed()) / 1e6;
    }
    state.counters["longest_step_ms"] = longest;
    state.counters["mean_step_ms"] = steps ? total / double(steps) : 0;
    state.counters["steps"] = double(steps) / double(state.iterations());
    state.counters["exact_after_ms"] = untilExact / double(state.iterations());
}

void BM_WarmUpFb2(benchmark::State& state) { warmUp(state, warAndPeaceDocument()); }
void BM_WarmUpEpub(benchmark::State& state) { warmUp(state, warAndPeaceEpub()); }

}  // namespace

BENCHMARK(BM_WarmUpFb2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmUpEpub)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runGuiBenchmarks(argc, argv); }
