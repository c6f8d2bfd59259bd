// A book's first page in a new process: `page_dump` starts, reads War and Peace, parses it,
// lays out and draws page 1 of a 1100 x 780 window and writes it as a PNG, beside MuPDF's
// `mutool draw` writing page 1 of the same book's PDF (made by `text_pdf` from the plain text,
// A5 pages) as a PNG 780 pixels high. The two run in turn, whole processes from their start to
// their end; the ratios are taken pair by pair and their medians reported, so a drift of the
// machine's speed moves both sides alike. Goals: at most 2.5 times mutool's wall time for the
// EPUB and the FB2, 3 times for the DOCX (bench/goals.md). Skipped without the corpus or mutool
// (mupdf-tools).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <vector>

#include "bench_support.h"
#include "child_run.h"

namespace {

const QString kCorpus = QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/");

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The whole book as a PDF, made once per run of this program.
const QString& warAndPeacePdf() {
    static QTemporaryDir dir;
    static const QString pdf = [] {
        const QString path = dir.filePath(QStringLiteral("war-and-peace.pdf"));
        const std::optional<ChildRun> made =
            runChild(QStringLiteral(LUNOKA_TEXT_PDF_PROGRAM),
                     {kCorpus + QStringLiteral("war-and-peace.pandoc.txt"), path,
                      QStringLiteral("--title"), QStringLiteral("War and Peace"),
                      QStringLiteral("--chars"), QStringLiteral("100000000")});
        return made && QFileInfo(path).size() > 0 ? path : QString();
    }();
    return pdf;
}

void BM_ColdFirstPageBesideMutool(benchmark::State& state, const char* book) {
    const QString file = kCorpus + QLatin1String(book);
    if (!QFileInfo::exists(file)) return state.SkipWithError("corpus absent");
    const QString mutool = QStandardPaths::findExecutable(QStringLiteral("mutool"));
    if (mutool.isEmpty()) return state.SkipWithError("mutool is not installed (mupdf-tools)");
    const QString& pdf = warAndPeacePdf();
    if (pdf.isEmpty()) return state.SkipWithError("the PDF was not written");
    QTemporaryDir out;
    const QStringList ours = {file,
                              QStringLiteral("--size"),
                              QStringLiteral("1100x780"),
                              QStringLiteral("--page"),
                              QStringLiteral("0"),
                              QStringLiteral("--out"),
                              out.filePath(QStringLiteral("page.png"))};
    const QStringList theirs = {
        QStringLiteral("draw"), QStringLiteral("-o"),  out.filePath(QStringLiteral("mutool.png")),
        QStringLiteral("-h"),   QStringLiteral("780"), pdf,
        QStringLiteral("1")};
    std::vector<double> wall, cpu, toolWall, toolCpu, wallRatio, cpuRatio, peak;
    for (auto _ : state) {
        const std::optional<ChildRun> a = runChild(QStringLiteral(LUNOKA_PAGE_DUMP_PROGRAM), ours);
        state.PauseTiming();
        const std::optional<ChildRun> b = runChild(mutool, theirs);
        state.ResumeTiming();
        if (!a || !b) return state.SkipWithError("a program failed");
        wall.push_back(a->wallMs);
        cpu.push_back(a->cpuMs);
        peak.push_back(a->peakMb);
        toolWall.push_back(b->wallMs);
        toolCpu.push_back(b->cpuMs);
        wallRatio.push_back(a->wallMs / b->wallMs);
        cpuRatio.push_back(a->cpuMs / std::max(b->cpuMs, 0.001));
    }
    state.counters["wall_ms"] = median(wall);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["peak_MB"] = median(peak);
    state.counters["mutool_wall_ms"] = median(toolWall);
    state.counters["mutool_cpu_ms"] = median(toolCpu);
    state.counters["wall_ratio"] = median(wallRatio);
    state.counters["cpu_ratio"] = median(cpuRatio);
}

}  // namespace

BENCHMARK_CAPTURE(BM_ColdFirstPageBesideMutool, epub, "war-and-peace.se.epub")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_ColdFirstPageBesideMutool, fb2, "war-and-peace.pandoc-notes.fb2")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(15);
BENCHMARK_CAPTURE(BM_ColdFirstPageBesideMutool, docx, "war-and-peace.pandoc-notes.docx")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(15);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
