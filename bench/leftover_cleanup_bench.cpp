// The start-up clean-up of leftovers (`ImportService::cleanUpLeftovers`, run at every start
// after the shelf's first frame) on a library folder of 10,000 and 100,000 books, each with a
// cover thumbnail, and nothing left behind: its time against the anchor of listing the names
// of the same two folders (a walk of their entries, the folders' kinds as the listing gives
// them, no file looked at), both warm, in one run. Counter `ratio`: clean-up / listing (goal:
// about 1, no more than listing costs).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"

namespace {

// A library folder of `books` files in 100 author folders of 5 series each, a thumbnail each
// in the covers folder; no records (the clean-up asks the database only of what it finds).
struct Library : BenchLibrary {
    QString root;
    QString covers;

    explicit Library(int books) {
        root = awaitTask(paths->root());
        covers = awaitTask(paths->coversDir());
        const QByteArray bytes(200, 'b');
        for (int i = 0; i < books; ++i) {
            const QString folder =
                root + QStringLiteral("/Author %1/Series %2").arg(i % 100).arg(i / 100 % 5);
            if (i < 500) QDir().mkpath(folder);
            _write(folder + QStringLiteral("/%1. Book %2.fb2").arg(i / 500 % 100).arg(i), bytes);
            _write(covers + QStringLiteral("/%1.jpg").arg(i, 40, 16, QLatin1Char('0')), bytes);
        }
    }

    static void _write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write a file");
    }
};

// The anchor: every name below the folder, folders entered by the kind their entry gives.
qint64 listNames(const QString& folder) {
    namespace fs = std::filesystem;
    qint64 names = 0;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(QFile::encodeName(folder).toStdString(), ec), end;
         !ec && it != end; it.increment(ec))
        ++names;
    return names;
}

std::map<int, std::unique_ptr<Library>> g_libraries;

Library& _library(int books) {
    std::unique_ptr<Library>& library = g_libraries[books];
    if (!library) library = std::make_unique<Library>(books);
    return *library;
}

void BM_StartUpCleanUp(benchmark::State& state) {
    Library& lib = _library(int(state.range(0)));
    ImportService& service = lib.importService();
    // Warm: the folders' entries in the system's cache, as at a start after the first.
    awaitTask(service.cleanUpLeftovers());
    (void)listNames(lib.root);
    qint64 cleanUpNs = 0;
    qint64 listingNs = 0;
    qint64 names = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const LeftoverCleanup removed = awaitTask(service.cleanUpLeftovers());
        cleanUpNs += clock.nsecsElapsed();
        if (removed.temporaryFiles != 0 || removed.reservations != 0)
            state.SkipWithError("the clean-up found something");
        state.PauseTiming();
        clock.restart();
        names = listNames(lib.root) + listNames(lib.covers);
        listingNs += clock.nsecsElapsed();
        state.ResumeTiming();
    }
    state.counters["names"] = double(names);
    state.counters["listing_ms"] = double(listingNs) / 1e6 / double(state.iterations());
    state.counters["ratio"] = double(cleanUpNs) / double(listingNs);
}
BENCHMARK(BM_StartUpCleanUp)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int result = runBenchmarks(argc, argv);
    g_libraries.clear();
    return result;
}
