/*
 * Times parseRtf on three inputs and readPdfInfo on a fourth. Each input is ready before the timed
 * loop starts, so only the parsing is measured, and the byte counts turn the times into
 * throughput. The corpus book is read from disk and its benchmark is skipped without it; the other
 * inputs are built in memory.
 */
#include <benchmark/benchmark.h>

#include <QFile>

#include "formats/pdf/pdf_info.h"
#include "formats/rtf/rtf_parser.h"

namespace {

QByteArray corpusFile(const char* relative) {
    QFile file(QStringLiteral(LUNOKA_CORPUS_DIR "/") + QLatin1String(relative));
    // A file that cannot be opened gives an empty array, which the caller takes as an absent
    // corpus.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

void BM_ParseRtfWarAndPeace(benchmark::State& state) {
    const QByteArray bytes = corpusFile("war-and-peace/war-and-peace.pandoc-notes.rtf");
    if (bytes.isEmpty()) {
        state.SkipWithError("corpus absent");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(parseRtf(bytes, QStringLiteral("war-and-peace.rtf")));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseRtfWarAndPeace)->Unit(benchmark::kMillisecond);

// Cyrillic text written as hexadecimal escapes under code page 1251, War and Peace's size.
void BM_ParseRtfCp1251Escapes(benchmark::State& state) {
    QByteArray bytes = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Times;}}\\f0 ";
    const QByteArray para =
        "\\'c2\\'ee\\'e9\\'ed\\'e0 \\'e8 \\'ec\\'e8\\'f0. {\\b \\'d2\\'ee\\'ec} "
        "\\'ef\\'e5\\'f0\\'e2\\'fb\\'e9.\\par\n";
    while (bytes.size() < 4'000'000) bytes.append(para);
    // Closes the group opened by the header; the paragraphs balance their own braces.
    bytes.append('}');
    for (auto _ : state) benchmark::DoNotOptimize(parseRtf(bytes, QStringLiteral("ru.rtf")));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseRtfCp1251Escapes)->Unit(benchmark::kMillisecond);

// A 4 MB PNG picture in hexadecimal digits.
void BM_ParseRtfPicture(benchmark::State& state) {
    QByteArray bytes = "{\\rtf1 before{\\pict\\pngblip ";
    // 128 digits stand for 64 bytes, so 4 MB of text holds a picture of nearly 2 MB. The bytes are
    // filler, not a real PNG.
    const QByteArray line(128, 'a');
    while (bytes.size() < 4'000'000) bytes.append(line).append('\n');
    bytes.append("}after}");
    for (auto _ : state) benchmark::DoNotOptimize(parseRtf(bytes, QStringLiteral("pict.rtf")));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ParseRtfPicture)->Unit(benchmark::kMillisecond);

// The information search over a 24 MiB file whose dictionary is near its start.
void BM_ReadPdfInfo24MiB(benchmark::State& state) {
    QByteArray bytes = "%PDF-1.4\n7 0 obj\n<< /Title (War and Peace) >>\nendobj\n";
    // Keeps 40 bytes back for the trailer, which takes 32, so the file ends 8 bytes short of 24
    // MiB.
    bytes.append(QByteArray(25'165'824 - bytes.size() - 40, 'x'));
    bytes.append("trailer << /Info 7 0 R >>\n%%EOF\n");
    for (auto _ : state) benchmark::DoNotOptimize(readPdfInfo(bytes));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(BM_ReadPdfInfo24MiB)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
