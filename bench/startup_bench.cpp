// The whole program's start-up, side by side with a bare Qt widget program started the same
// way (same platform plugin, a fresh home folder each time): each is started, reports its
// processor time (all threads) and wall time at its first painted frame (for the reader: the
// shelf with its content, as a new user sees it), and is then killed. One iteration starts
// both, alternating which goes first; the counters are the means, and `cpu_ratio` is the
// reader's processor time over the bare program's. A second benchmark times the exit with
// nothing pending.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>

#include "bench_support.h"

namespace {

struct Start {
    double cpuMs = 0;
    double wallMs = 0;
    double endMs = 0;  // from SIGTERM to the end of the process, when asked for
};

// Starts the program in a fresh home and reads its "shown" line; then kills it, or with
// `askToEnd` asks it to end as closing its window does (SIGTERM) and times that.
std::optional<Start> _start(const QString& program, bool askToEnd = false) {
    QTemporaryDir home;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME",
                             "XDG_DOCUMENTS_DIR"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LUNOKA_REPORT_SHOWN"), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setReadChannel(QProcess::StandardError);
    child.start(program, {});
    if (!child.waitForStarted(10'000)) return std::nullopt;
    static const QRegularExpression shown(QStringLiteral("^shown .*cpu_ms=(\\d+) ms=(\\d+)"),
                                          QRegularExpression::MultilineOption);
    QByteArray err;
    std::optional<Start> result;
    while (!result && child.waitForReadyRead(30'000)) {
        err += child.readAllStandardError();
        child.readAllStandardOutput();
        const QRegularExpressionMatch m = shown.match(QString::fromUtf8(err));
        if (m.hasMatch()) result = Start{m.captured(1).toDouble(), m.captured(2).toDouble()};
    }
    if (result && askToEnd) {
        QElapsedTimer ending;
        ending.start();
        child.terminate();
        if (!child.waitForFinished(10'000) || child.exitCode() != 0) return std::nullopt;
        result->endMs = double(ending.nsecsElapsed()) / 1e6;
        return result;
    }
    child.kill();
    child.waitForFinished(10'000);
    return result;
}

void BM_StartUpToFirstPaintedShelf(benchmark::State& state) {
    const QString reader = QStringLiteral(LUNOKA_READER_PROGRAM);
    const QString bare = QStringLiteral(LUNOKA_BARE_WIDGET_PROGRAM);
    // A first start of each warms the disk cache and the font cache; it is not counted.
    _start(bare);
    _start(reader);
    Start app, yardstick;
    int runs = 0;
    for (auto _ : state) {
        const bool bareFirst = runs % 2 == 0;
        std::optional<Start> a, b;
        if (bareFirst) b = _start(bare);
        a = _start(reader);
        if (!bareFirst) b = _start(bare);
        if (!a || !b) {
            state.SkipWithError("a program did not report its first frame");
            break;
        }
        app.cpuMs += a->cpuMs;
        app.wallMs += a->wallMs;
        yardstick.cpuMs += b->cpuMs;
        yardstick.wallMs += b->wallMs;
        ++runs;
    }
    if (runs == 0) return;
    state.counters["app_cpu_ms"] = app.cpuMs / runs;
    state.counters["bare_cpu_ms"] = yardstick.cpuMs / runs;
    state.counters["app_wall_ms"] = app.wallMs / runs;
    state.counters["bare_wall_ms"] = yardstick.wallMs / runs;
    state.counters["cpu_ratio"] = yardstick.cpuMs > 0 ? app.cpuMs / yardstick.cpuMs : 0;
}
BENCHMARK(BM_StartUpToFirstPaintedShelf)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// Closing with nothing pending: from the exit request (SIGTERM, the same exit as closing the
// window) to the end of the process, the shelf copy written as every exit does.
void BM_ExitWithNothingPending(benchmark::State& state) {
    const QString reader = QStringLiteral(LUNOKA_READER_PROGRAM);
    double ended = 0, slowest = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::optional<Start> run = _start(reader, true);
        if (!run) {
            state.SkipWithError("the program did not show its shelf or end with code 0");
            break;
        }
        ended += run->endMs;
        slowest = std::max(slowest, run->endMs);
        ++runs;
    }
    if (runs == 0) return;
    state.counters["end_ms"] = ended / runs;
    state.counters["slowest_end_ms"] = slowest;
}
BENCHMARK(BM_ExitWithNothingPending)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) {
    // The children inherit the platform: offscreen unless one is set.
    preferOffscreen();
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
