// The page-number warm-up on War and Peace (FB2 and EPUB) in a reading area of 1280 x 800, the
// reader's default settings with the test font: the book opened at its start, then warm-up
// steps until every section is counted, as the reader runs them on the UI thread between
// events. Counters: the longest step, the 99th percentile and the mean step (ms, wall clock),
// the longest step's own CPU time (without the time a loaded machine gave to others), the
// number of steps and the time until the numbers are exact. Goal: every step under 8 ms.
#include <benchmark/benchmark.h>
#include <time.h>

#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <vector>

#include "bench_support.h"
#include "formats/epub/epub_parser.h"
#include "reader/layout/paginator.h"
#include "ui/reader/reader_screen_state.h"

namespace {

// This thread's CPU time: a step's own work, without the time the machine gave to others.
double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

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
    const PageSpec spec = ReaderPaging::readingAreaGeometry(QSizeF(1280, 800), settings, 1).spec;
    double total = 0, untilExact = 0, longestCpu = 0;
    std::vector<double> times;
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
            const double cpuBefore = threadCpuMs();
            counted = paginator.warmBook(page.get());
            const double ms = double(step.nsecsElapsed()) / 1e6;
            longestCpu = std::max(longestCpu, threadCpuMs() - cpuBefore);
            times.push_back(ms);
            total += ms;
        }
        untilExact += double(whole.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    const auto at = [&](double share) {
        return times.empty() ? 0 : times[std::min(times.size() - 1, size_t(share * times.size()))];
    };
    state.counters["longest_step_ms"] = times.empty() ? 0 : times.back();
    state.counters["p99_step_ms"] = at(0.99);
    state.counters["longest_step_cpu_ms"] = longestCpu;
    state.counters["mean_step_ms"] = times.empty() ? 0 : total / double(times.size());
    state.counters["steps"] = double(times.size()) / double(state.iterations());
    state.counters["exact_after_ms"] = untilExact / double(state.iterations());
}

void BM_WarmUpFb2(benchmark::State& state) { warmUp(state, warAndPeaceDocument()); }
void BM_WarmUpEpub(benchmark::State& state) { warmUp(state, warAndPeaceEpub()); }

}  // namespace

BENCHMARK(BM_WarmUpFb2)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WarmUpEpub)->Iterations(3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runGuiBenchmarks(argc, argv); }
