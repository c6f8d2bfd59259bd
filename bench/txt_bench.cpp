/*
 * Measures parseTxt and decodeText on input already in memory, so reading the disk stays outside
 * the timed loops. Two benchmarks share one corpus file and are skipped when it yields no bytes;
 * the third builds its own input and runs without the corpus. Each reports throughput beside the
 * time.
 */
#include <benchmark/benchmark.h>

#include <QFile>

#include "formats/text_decoder.h"
#include "formats/txt/txt_parser.h"

namespace {

QByteArray warAndPeace() {
    QFile file(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc.txt"));
    // A file that cannot be opened gives the same empty array as an empty one; the benchmarks test
    // for that before their loops.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void BM_ParseTxtWarAndPeace(benchmark::State& state) {
    const QByteArray bytes = warAndPeace();
    if (bytes.isEmpty()) {
        state.SkipWithError("corpus absent");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(parseTxt(bytes, QStringLiteral("war-and-peace.txt")));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseTxtWarAndPeace)->Unit(benchmark::kMillisecond);

void BM_DecodeUtf8WarAndPeace(benchmark::State& state) {
    const QByteArray bytes = warAndPeace();
    if (bytes.isEmpty()) {
        state.SkipWithError("corpus absent");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(decodeText(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_DecodeUtf8WarAndPeace)->Unit(benchmark::kMillisecond);

// The legacy-encoding guess over a Russian text of War and Peace's size.
void BM_GuessRussian(benchmark::State& state) {
    QByteArray bytes;
    // Not valid UTF-8 from the start: 0xC2 needs a continuation byte after it, and 0xEE is none.
    const QByteArray line(
        "\xC2\xEE\xE9\xED\xE0 \xE8 \xEC\xE8\xF0. \xD2\xEE\xEC \xEF\xE5\xF0\xE2\xFB\xE9.\n");
    while (bytes.size() < 3'300'000) bytes.append(line);
    for (auto _ : state) benchmark::DoNotOptimize(decodeText(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_GuessRussian)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
