#include <benchmark/benchmark.h>

#include <QFile>
#include <functional>

#include "formats/epub/epub_package.h"
#include "formats/epub/epub_parser.h"

namespace {

QByteArray warAndPeace() {
    QFile file(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.se.epub"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

int tocCount(const QList<TocEntry>& entries) {
    int n = 0;
    for (const TocEntry& e : entries) n += 1 + tocCount(e.children);
    return n;
}

// The whole book: package, 393 spine documents, endnotes, contents from the navigation file,
// on as many threads as the parse takes (the machine's cores, at most 8). Goal: under 50 ms.
void BM_ParseEpubWarAndPeace(benchmark::State& state) {
    const QByteArray bytes = warAndPeace();
    if (bytes.isEmpty()) {
        state.SkipWithError("corpus absent");
        return;
    }
    BookDocument doc;
    for (auto _ : state) {
        doc = parseEpub(bytes, QStringLiteral("war-and-peace.se.epub"), {}, int(state.range(0)));
        benchmark::DoNotOptimize(doc);
    }
    state.counters["blocks"] = double(doc.blocks().size());
    state.counters["notes"] = double(doc.notes().size());
    state.counters["toc"] = double(tocCount(doc.toc()));
    state.counters["anchors"] = double(doc.anchors().size());
    state.counters["images"] = double(doc.images().size());
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
// threads:0 is the parse as the program runs it; 1, 2 and 4 pin the number of threads, so a
// machine of two cores is seen beside one.
BENCHMARK(BM_ParseEpubWarAndPeace)
    ->ArgName("threads")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ReadEpubMetaWarAndPeace(benchmark::State& state) {
    const QByteArray bytes = warAndPeace();
    if (bytes.isEmpty()) {
        state.SkipWithError("corpus absent");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(readEpubMeta(bytes, QStringLiteral("war-and-peace.se.epub")));
}
BENCHMARK(BM_ReadEpubMetaWarAndPeace)->Unit(benchmark::kMillisecond);

// The add check: the package, and every spine document unpacked and counted, none held.
void BM_CheckEpubWarAndPeace(benchmark::State& state) {
    const QByteArray bytes = warAndPeace();
    if (bytes.isEmpty()) {
        state.SkipWithError("corpus absent");
        return;
    }
    for (auto _ : state) checkEpub(bytes, QStringLiteral("war-and-peace.se.epub"));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_CheckEpubWarAndPeace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
