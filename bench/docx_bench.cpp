/*
 * Times two ways into one DOCX book held in memory: the full parse into blocks and notes, and the
 * reading of its metadata alone. Each benchmark loads the file before its loop, so disk time stays
 * out of the figures. An empty byte array stands for a file that could not be opened, and the
 * benchmark is then skipped with an error.
 */
#include <benchmark/benchmark.h>

#include <QFile>

#include "formats/docx/docx_package.h"
#include "formats/docx/docx_parser.h"

namespace {

QByteArray warAndPeace() {
    QFile file(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc-notes.docx"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void BM_ParseDocxWarAndPeace(benchmark::State& state) {
    const QByteArray bytes = warAndPeace();
    if (bytes.isEmpty()) {
        state.SkipWithError("corpus absent");
        return;
    }
    qsizetype blocks = 0;
    qsizetype notes = 0;
    for (auto _ : state) {
        // Made and destroyed inside the iteration, so freeing the document is timed too; only the
        // two counts outlive it.
        const BookDocument doc = parseDocx(bytes, QStringLiteral("war-and-peace.docx"));
        blocks = doc.blocks().size();
        notes = doc.notes().size();
        benchmark::DoNotOptimize(doc);
    }
    state.counters["blocks"] = double(blocks);
    state.counters["notes"] = double(notes);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseDocxWarAndPeace)->Unit(benchmark::kMillisecond);

void BM_ReadDocxMetaWarAndPeace(benchmark::State& state) {
    const QByteArray bytes = warAndPeace();
    if (bytes.isEmpty()) {
        state.SkipWithError("corpus absent");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(readDocxMeta(bytes, QStringLiteral("w.docx")));
}
BENCHMARK(BM_ReadDocxMetaWarAndPeace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
