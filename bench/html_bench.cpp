// Markup tree, block writer and the whole HTML book reader on War and Peace (3.4 MB, one file).
#include <benchmark/benchmark.h>

#include <QFile>

#include "formats/html/html_blocks.h"
#include "formats/html/html_parser.h"
#include "formats/html/html_tree.h"

namespace {

// Read once and shared by every benchmark here; empty when the file cannot be opened.
const QByteArray& bookBytes() {
    static const QByteArray bytes = [] {
        QFile file(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc.html"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    return bytes;
}

// Marks the run as skipped itself, so a caller only has to return on false. It also makes the
// first read of the file happen before the timed loop.
bool haveBook(benchmark::State& state) {
    if (!bookBytes().isEmpty()) return true;
    state.SkipWithError("corpus book not found");
    return false;
}

void BM_DecodeHtmlBytes(benchmark::State& state) {
    if (!haveBook(state)) return;
    for (auto _ : state) benchmark::DoNotOptimize(decodeHtmlBytes(bookBytes()));
    state.SetBytesProcessed(state.iterations() * bookBytes().size());
}
BENCHMARK(BM_DecodeHtmlBytes)->Unit(benchmark::kMillisecond);

void BM_ParseHtmlTree(benchmark::State& state) {
    if (!haveBook(state)) return;
    // Decoded ahead of the loop, so this time does not include what BM_DecodeHtmlBytes measures.
    const QString text = decodeHtmlBytes(bookBytes());
    qsizetype nodes = 0;
    for (auto _ : state) {
        const HtmlTree tree = parseHtmlTree(text);
        nodes = tree.nodeCount();
    }
    state.counters["nodes"] = double(nodes);
    // Counts the bytes of the file, not the decoded UTF-16 text, so the throughput is on the same
    // scale as that of the decoding and the whole reader.
    state.SetBytesProcessed(state.iterations() * bookBytes().size());
}
BENCHMARK(BM_ParseHtmlTree)->Unit(benchmark::kMillisecond);

void BM_WriteHtmlBlocks(benchmark::State& state) {
    if (!haveBook(state)) return;
    const HtmlTree tree = parseHtmlTree(decodeHtmlBytes(bookBytes()));
    HtmlContext ctx;
    // Keeps links inside the document and drops the rest: "#n1" comes back unchanged, while "#"
    // alone (size 1) and "other.html" give none.
    ctx.resolveLink = [](const QString& href) -> std::optional<QString> {
        if (href.startsWith(u'#') && href.size() > 1) return href;
        return std::nullopt;
    };
    qsizetype blocks = 0;
    for (auto _ : state) {
        // A new writer each time, so the block count is that of one pass; the tree is built once
        // and only read.
        HtmlBlockWriter writer;
        writer.addDocument(tree.root(), ctx);
        blocks = writer.blocks().size();
    }
    state.counters["blocks"] = double(blocks);
}
BENCHMARK(BM_WriteHtmlBlocks)->Unit(benchmark::kMillisecond);

// Starts from the raw bytes, unlike the tree and block benchmarks, which are handed prepared
// input.
void BM_ParseHtmlBook(benchmark::State& state) {
    if (!haveBook(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(parseHtmlBook(bookBytes(), QStringLiteral("war-and-peace.html")));
    state.SetBytesProcessed(state.iterations() * bookBytes().size());
}
BENCHMARK(BM_ParseHtmlBook)->Unit(benchmark::kMillisecond);

void BM_ReadHtmlMeta(benchmark::State& state) {
    if (!haveBook(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(readHtmlMeta(bookBytes(), QStringLiteral("war-and-peace.html")));
}
BENCHMARK(BM_ReadHtmlMeta)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
