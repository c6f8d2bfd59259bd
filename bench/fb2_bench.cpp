// FB2 reading on the big corpus books: the raw XML parse, the whole document, the metadata.
#include <benchmark/benchmark.h>

#include <QFile>

#include "formats/fb2/fb2_meta.h"
#include "formats/fb2/fb2_parser.h"
#include "formats/fb2/fb2_unzip.h"
#include "formats/xml_document.h"

namespace {

// An empty array means the file could not be opened; the benchmarks test for that before their
// loops.
QByteArray corpusBook(const char* name) {
    QFile file(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Read at the first call and kept. The emptiness test ahead of each loop makes that call, so the
// disk is not timed.
const QByteArray& notesBook() {
    static const QByteArray bytes = corpusBook("war-and-peace.pandoc-notes.fb2");
    return bytes;
}

const QByteArray& calibreBook() {
    static const QByteArray bytes = corpusBook("war-and-peace.calibre.fb2");
    return bytes;
}

void BM_XmlParseOnly(benchmark::State& state) {
    if (notesBook().isEmpty()) return state.SkipWithError("no corpus");
    // Converted once, outside the loop, so only the XML parse is measured and not the UTF-8
    // decoding.
    const QString text = QString::fromUtf8(notesBook());
    // The temporary document lives to the end of the full expression, so its root is still valid
    // here, and its destruction counts in the time.
    for (auto _ : state) benchmark::DoNotOptimize(XmlDocument::parse(text).root());
}

void BM_ParseFb2WithNotes(benchmark::State& state) {
    if (notesBook().isEmpty()) return state.SkipWithError("no corpus");
    for (auto _ : state)
        benchmark::DoNotOptimize(parseFb2(notesBook(), QStringLiteral("w.fb2")).blocks().size());
}

void BM_ParseFb2Calibre(benchmark::State& state) {
    if (calibreBook().isEmpty()) return state.SkipWithError("no corpus");
    for (auto _ : state)
        benchmark::DoNotOptimize(parseFb2(calibreBook(), QStringLiteral("w.fb2")).blocks().size());
}

// Takes the same bytes as BM_ParseFb2Calibre, so the two times show what the metadata costs beside
// the full document.
void BM_ReadFb2Meta(benchmark::State& state) {
    if (calibreBook().isEmpty()) return state.SkipWithError("no corpus");
    for (auto _ : state)
        benchmark::DoNotOptimize(readFb2Meta(calibreBook(), QStringLiteral("w.fb2")).title);
}

void BM_UnzipFb2(benchmark::State& state) {
    // Static because the library may call this function several times while it settles the number
    // of iterations; the archive is read from the disk only once.
    static const QByteArray zipped = corpusBook("war-and-peace.calibre.fb2.zip");
    if (zipped.isEmpty()) return state.SkipWithError("no corpus");
    for (auto _ : state) benchmark::DoNotOptimize(unzipFb2(zipped).size());
}

}  // namespace

BENCHMARK(BM_XmlParseOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseFb2WithNotes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseFb2Calibre)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFb2Meta)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnzipFb2)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
