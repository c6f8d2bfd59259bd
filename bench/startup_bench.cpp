// The whole program's start-up, side by side with a bare Qt widget program started the same
// way (same platform plugin, a fresh home folder each time): each is started, reports its
// processor time (all threads) and wall time at its first painted frame (for the reader: the
// shelf with its content), and is then killed. One iteration starts both, alternating which
// goes first; the counters are the means, and `cpu_ratio` is the reader's processor time over
// the bare program's; over a library, `app_after_cpu_ms` is the processor time the reader takes
// after its first frame until it is idle (then it is killed). Three libraries: none (a new user's
// first start), 10,000 and 100,000 books (a home made once, whose program is started again each
// time). A second benchmark times the exit with nothing pending. LUNOKA_STARTUP_READER names
// another build's program to measure instead; LUNOKA_STARTUP_HOME names a folder that keeps the
// homes (one folder for each size in it, made there when it has no library yet), so that a profiler
// can start the program in one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"

namespace {

struct Start {
    double cpuMs = 0;
    double wallMs = 0;
    double endMs = 0;    // from SIGTERM to the end of the process, when asked for
    double afterMs = 0;  // processor time after the first frame until the program is idle
};

// Processor time of a process so far (all its threads), from /proc; -1 when unreadable.
double processCpuMs(qint64 pid) {
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return -1;
    const QByteArray line = stat.readAll();
    // The fields after the command's closing parenthesis: state is the 3rd, utime the 14th.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13) return -1;
    const double ticks = double(sysconf(_SC_CLK_TCK));
    return (fields[11].toDouble() + fields[12].toDouble()) * 1e3 / ticks;
}

// Waits until the process has used no processor time for half a second (at most 15 s) and
// gives the time it used since `fromMs`.
double cpuUntilIdle(qint64 pid, double fromMs) {
    double last = processCpuMs(pid);
    QElapsedTimer waited, still;
    waited.start();
    still.start();
    while (waited.elapsed() < 15'000 && still.elapsed() < 500) {
        QThread::msleep(50);
        const double now = processCpuMs(pid);
        if (now < 0) break;
        if (now > last) {
            last = now;
            still.restart();
        }
    }
    return std::max(0.0, last - fromMs);
}

QString readerProgram() {
    const QString other = qEnvironmentVariable("LUNOKA_STARTUP_READER");
    return other.isEmpty() ? QStringLiteral(LUNOKA_READER_PROGRAM) : other;
}

// Starts the program in `home` (a fresh one when empty) and reads its "shown" line; then kills
// it, or with `askToEnd` asks it to end as closing its window does (SIGTERM) and times that.
// With `afterWork`, waits until the program is idle after its first frame and counts the
// processor time it took meanwhile.
std::optional<Start> startIn(const QString& program, const QString& home, bool askToEnd = false,
                             bool afterWork = false) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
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
    if (result && afterWork) {
        const double atFrame = processCpuMs(child.processId());
        if (atFrame >= 0) result->afterMs = cpuUntilIdle(child.processId(), atFrame);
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

std::optional<Start> startFresh(const QString& program, bool askToEnd = false) {
    QTemporaryDir home;
    return startIn(program, home.path(), askToEnd);
}

// The folders of a home as the program sees them: the library under Documents, the database
// where the program made it on its first start there.
class HomeEnvironment final : public LibraryEnvironment {
public:
    HomeEnvironment(QString documents, QString support)
        : m_documents(std::move(documents)), m_support(std::move(support)) {}
    QString documentsDir() const override { return m_documents; }
    QString appSupportDir() const override { return m_support; }
    std::optional<QString> preference(const QString&) const override { return std::nullopt; }
    void setPreference(const QString&, const QString&) override {}

private:
    QString m_documents, m_support;
};

// A home whose library holds `count` books (files in 100 author folders of 5 series, their
// records, every fourth one being read, a cover thumbnail for each), made once: the program
// starts in it first to make its folders and database, then the books go in.
class LibraryHome {
public:
    explicit LibraryHome(int count) {
        m_kept = qEnvironmentVariable("LUNOKA_STARTUP_HOME");
        if (!m_kept.isEmpty()) {
            m_kept += QStringLiteral("/%1").arg(count);
            if (QFileInfo::exists(filePath(QStringLiteral("Documents/LunokaReader")))) return;
            QDir().mkpath(m_kept);
        }
        if (!startIn(readerProgram(), path()))
            throw std::runtime_error("the program did not start in the new home");
        QString database;
        QDirIterator found(path(), {QStringLiteral("library.db")}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        if (found.hasNext()) database = found.next();
        const QString documents = filePath(QStringLiteral("Documents"));
        const QString root = documents + QStringLiteral("/LunokaReader");
        // The library folder is made at the first book; the database at the first start.
        if (database.isEmpty() || !QDir().mkpath(root))
            throw std::runtime_error("no library.db or library folder in the home");
        auto paths = std::make_shared<LibraryPaths>(
            std::make_shared<HomeEnvironment>(documents, QFileInfo(database).path()));
        LibraryRepository repo([database]() -> QCoro::Task<QString> { co_return database; }, paths);
        const QStringList thumbnails = makeThumbnails(filePath(QStringLiteral("thumbs")), 60);
        QList<NewBook> books;
        for (int i = 0; i < count; ++i) {
            const QString author = QStringLiteral("Author %1").arg(i % 100);
            const QString series = QStringLiteral("Series %1").arg(i / 100 % 5);
            const QString title = QStringLiteral("Book %1").arg(i);
            const QString folder = root + "/" + author + "/" + series;
            QDir().mkpath(folder);
            const QString path = folder + "/" + title + ".fb2";
            const QByteArray bytes = fb2BookBytes(title, author, 20);
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                throw std::runtime_error("cannot write a book");
            NewBook book;
            book.path = path;
            book.format = BookFormat::fb2;
            book.title = title;
            book.author = author;
            book.series = series;
            book.seriesIndex = i % 10 + 1;
            book.sizeBytes = bytes.size();
            book.hash = QString::fromLatin1(
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
            book.coverThumbPath = thumbnails[i % thumbnails.size()];
            books.append(std::move(book));
        }
        const QList<std::int64_t> ids = awaitTask(repo.insertBooks(books));
        QList<std::pair<std::int64_t, nlohmann::ordered_json>> states;
        for (qsizetype i = 0; i < ids.size(); i += 4) {
            states.emplaceBack(ids[i], nlohmann::ordered_json{{"status", "reading"},
                                                              {"progress", (i % 100) / 100.0}});
        }
        awaitTask(repo.restoreBookStates(states));
        awaitTask(repo.close());
    }
    QString path() const { return m_kept.isEmpty() ? m_home.path() : m_kept; }

private:
    QString filePath(const QString& name) const { return path() + QLatin1Char('/') + name; }

    QTemporaryDir m_home;
    QString m_kept;
};

// Argument: the books in the library (0: a fresh home each time).
void BM_StartUpToFirstPaintedShelf(benchmark::State& state) {
    const QString reader = readerProgram();
    const QString bare = QStringLiteral(LUNOKA_BARE_WIDGET_PROGRAM);
    std::unique_ptr<LibraryHome> library;
    if (state.range(0) > 0) {
        try {
            library = std::make_unique<LibraryHome>(int(state.range(0)));
        } catch (const std::exception& e) {
            state.SkipWithError(e.what());
            return;
        }
    }
    const auto startReader = [&] {
        return library ? startIn(reader, library->path(), false, true) : startFresh(reader);
    };
    // A first start of each warms the disk cache and the font cache; it is not counted.
    startFresh(bare);
    startReader();
    Start app, yardstick;
    int runs = 0;
    for (auto _ : state) {
        const bool bareFirst = runs % 2 == 0;
        std::optional<Start> a, b;
        if (bareFirst) b = startFresh(bare);
        a = startReader();
        if (!bareFirst) b = startFresh(bare);
        if (!a || !b) {
            state.SkipWithError("a program did not report its first frame");
            break;
        }
        app.cpuMs += a->cpuMs;
        app.wallMs += a->wallMs;
        app.afterMs += a->afterMs;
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
    if (library) state.counters["app_after_cpu_ms"] = app.afterMs / runs;
}
BENCHMARK(BM_StartUpToFirstPaintedShelf)
    ->Arg(0)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// Closing with nothing pending: from the exit request (SIGTERM, the same exit as closing the
// window) to the end of the process, the shelf copy written as every exit does.
void BM_ExitWithNothingPending(benchmark::State& state) {
    const QString reader = readerProgram();
    double ended = 0, slowest = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::optional<Start> run = startFresh(reader, true);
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
