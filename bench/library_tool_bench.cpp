// Adding 200 small books as a whole process: `library_tool add` of a folder of 200 FB2 books
// (about 2 KB each, by 50 authors) into a new home, beside what the same files
// cost the system's own tools: `cp` of them into a folder, `sha256sum` of the copies and `sync`
// of each copy (one process each, all 200 files at once). The two run in turn in each
// iteration, both in the same temporary folder's file system; the ratios of wall time are
// taken pair by pair and their median reported. Goal: at most 2 times the tools' wall time
// (bench/goals.md).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <vector>

#include "bench_support.h"
#include "child_run.h"

namespace {

constexpr int kBooks = 200;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The folder of the books, written once per run of this program; its file paths.
QStringList books(const QString& folder) {
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < kBooks; ++i) {
        const QString path = folder + QStringLiteral("/book-%1.fb2").arg(i);
        QFile file(path);
        const QByteArray bytes = fb2BookBytes(QStringLiteral("Book %1").arg(i),
                                              QStringLiteral("Author %1").arg(i % 50), 12);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        paths.append(path);
    }
    return paths;
}

void BM_AddBooksBesideTools(benchmark::State& state) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    const QStringList files = books(source);
    if (files.size() != kBooks) return state.SkipWithError("the books were not written");
    const QString cp = QStandardPaths::findExecutable(QStringLiteral("cp"));
    const QString sha = QStandardPaths::findExecutable(QStringLiteral("sha256sum"));
    const QString sync = QStandardPaths::findExecutable(QStringLiteral("sync"));
    if (cp.isEmpty() || sha.isEmpty() || sync.isEmpty())
        return state.SkipWithError("cp, sha256sum or sync is missing");
    std::vector<double> ours, theirs, ratios;
    int round = 0;
    for (auto _ : state) {
        const QString home = dir.filePath(QStringLiteral("home-%1").arg(round));
        const QString copies = dir.filePath(QStringLiteral("copies-%1").arg(round));
        QDir().mkpath(home);
        QDir().mkpath(copies);
        QStringList copied;
        for (const QString& f : files)
            copied.append(copies + QLatin1Char('/') + QFileInfo(f).fileName());
        QStringList copyArgs = files;
        copyArgs.append(copies);
        std::optional<ChildRun> a, c, h, s;
        const auto tools = [&] {
            c = runChild(cp, copyArgs);
            h = runChild(sha, copied);
            s = runChild(sync, copied);
        };
        // In turns which goes first, so that neither meets only the other's writes to disk.
        if (round % 2 == 0) tools();
        a = runChild(QStringLiteral(LUNOKA_LIBRARY_TOOL_PROGRAM),
                     {QStringLiteral("--home"), home, QStringLiteral("add"), source});
        if (round % 2 == 1) tools();
        if (!a || !c || !h || !s) return state.SkipWithError("a program failed");
        const double toolsMs = c->wallMs + h->wallMs + s->wallMs;
        ours.push_back(a->wallMs);
        theirs.push_back(toolsMs);
        ratios.push_back(a->wallMs / toolsMs);
        // The folders stay until the end: files deleted just before would cost the next
        // round's new files a search past them (ext4 keeps recently freed inodes a while).
        ++round;
    }
    state.counters["tool_wall_ms"] = median(ours);
    state.counters["cp_sha256sum_sync_wall_ms"] = median(theirs);
    state.counters["wall_ratio"] = median(ratios);
}
BENCHMARK(BM_AddBooksBesideTools)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

}  // namespace

int main(int argc, char** argv) {
    // The tool inherits the platform: offscreen unless one is set.
    preferOffscreen();
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
