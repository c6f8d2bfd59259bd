// The shelf copy at its bound: a copy of 1,000,000 short rows ({"hash": ...}, 54 MB, under the
// 64 MB bound) beside three books in the library folder (their rows among the million, with a
// reading state each).
// - `library_tool bring-back` and `load-copy` of it, each a whole process in a new home, in
//   turns with python3's json.load of the same file; the ratios are taken pair by pair and
//   their medians reported, with each side's peak resident set beside them. Goal: at most 4
//   times python's wall time, at most its peak.
// - The bringing back inside one process: the resident set once it has ended, against the same
//   bringing back of the folder without the copy. Goal: near it.
// - The save of the copy into that folder (as the exit's write does it): its time and the growth
//   of the peak. Goal: within the exit's 3 s.
// Skipped without python3 (the first two) or the library tool.
#include <benchmark/benchmark.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <stdexcept>
#include <vector>

#include "base/await_task.h"
#include "bench_support.h"
#include "child_run.h"
#include "library/services/import_service.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/shelf_backup.h"

namespace {

constexpr int kRows = 1'000'000;
constexpr int kBooks = 3;

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// The three books and the copy, made once per run of this program.
struct Material {
    QTemporaryDir dir;
    QList<std::pair<QString, QByteArray>> books;  // file name, bytes
    QString copy;                                 // the copy's path

    Material() {
        QByteArray text = R"({"kind": "lunoka-reader-shelf", "version": 1, "books": [)";
        text.reserve(qsizetype(kRows) * 55 + 1000);
        for (int i = 0; i < kBooks; ++i) {
            const QByteArray bytes = fb2BookBytes(QStringLiteral("Book %1").arg(i),
                                                  QStringLiteral("Author %1").arg(i), 40);
            books.append({QStringLiteral("Book %1.fb2").arg(i), bytes});
            const QByteArray hash =
                QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex();
            text += R"({"hash": ")" + hash +
                    R"(", "status": "reading", "progress": 0.5, "last_opened_at": 1736085792345},)"
                    "\n";
        }
        for (int i = kBooks; i < kRows; ++i) {
            if (i > kBooks) text += ",\n";
            text +=
                R"({"hash": ")" +
                QCryptographicHash::hash(QByteArray::number(i), QCryptographicHash::Sha1).toHex() +
                "\"}";
        }
        text += "]}";
        copy = dir.filePath(QStringLiteral("copy.json"));
        writeFile(copy, text);
    }

    // A library folder that holds the books, and the copy when asked for.
    void fillRoot(const QString& root, bool withCopy) const {
        for (const auto& [name, bytes] : books) writeFile(root + u'/' + name, bytes);
        if (withCopy && !QFile::copy(copy, root + u'/' + kShelfCopyFileName))
            throw std::runtime_error("cannot copy the copy");
    }
};

const Material& material() {
    static const Material made;
    return made;
}

const QString& python() {
    static const QString path = QStandardPaths::findExecutable(QStringLiteral("python3"));
    return path;
}

// One command of the tool in a new home, beside python's json.load of the copy, in turns.
void besidePython(benchmark::State& state, bool loadCopy) {
    const QString tool = QStringLiteral(LUNOKA_LIBRARY_TOOL_PROGRAM);
    if (!QFileInfo::exists(tool)) return state.SkipWithError("no library_tool");
    if (python().isEmpty()) return state.SkipWithError("python3 is not installed");
    const Material& m = material();
    const QStringList theirs = {QStringLiteral("-c"),
                                QStringLiteral("import json, sys; json.load(open(sys.argv[1]))"),
                                m.copy};
    std::vector<double> wall, cpu, peak, pyWall, pyCpu, pyPeak, wallRatio, peakRatio;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir home;
        // The library folder of the program run with HOME set to the home.
        m.fillRoot(home.path() + QStringLiteral("/Documents/LunokaReader"), !loadCopy);
        const QStringList ours = loadCopy ? QStringList{QStringLiteral("--home"), home.path(),
                                                        QStringLiteral("load-copy"), m.copy}
                                          : QStringList{QStringLiteral("--home"), home.path(),
                                                        QStringLiteral("bring-back")};
        state.ResumeTiming();
        const std::optional<ChildRun> a = runChild(tool, ours);
        state.PauseTiming();
        const std::optional<ChildRun> b = runChild(python(), theirs);
        state.ResumeTiming();
        if (!a || !b) return state.SkipWithError("a program failed");
        wall.push_back(a->wallMs);
        cpu.push_back(a->cpuMs);
        peak.push_back(a->peakMb);
        pyWall.push_back(b->wallMs);
        pyCpu.push_back(b->cpuMs);
        pyPeak.push_back(b->peakMb);
        wallRatio.push_back(a->wallMs / b->wallMs);
        peakRatio.push_back(a->peakMb / b->peakMb);
    }
    state.counters["wall_ms"] = median(wall);
    state.counters["cpu_ms"] = median(cpu);
    state.counters["peak_MB"] = median(peak);
    state.counters["python_wall_ms"] = median(pyWall);
    state.counters["python_cpu_ms"] = median(pyCpu);
    state.counters["python_peak_MB"] = median(pyPeak);
    state.counters["wall_ratio"] = median(wallRatio);
    state.counters["peak_ratio"] = median(peakRatio);
}

void BM_BringBackMillionRowsBesidePython(benchmark::State& state) { besidePython(state, false); }
BENCHMARK(BM_BringBackMillionRowsBesidePython)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_LoadCopyMillionRowsBesidePython(benchmark::State& state) { besidePython(state, true); }
BENCHMARK(BM_LoadCopyMillionRowsBesidePython)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

double residentMb() { return double(procStatusKb("VmRSS")) / 1024.0; }

// The bringing back as the shelf runs it, on a library of its own; the resident set after it.
double bringBack(bool withCopy) {
    BenchLibrary lib;
    material().fillRoot(awaitTask(lib.paths->root()), withCopy);
    ShelfBackup copy(*lib.repo, lib.paths);
    const BringBackResult result = awaitTask(bringBackShelf(
        lib.importService().rescanFunction(), *lib.repo, *lib.paths, copy, SettingsApplier()));
    if (result.found != kBooks ||
        (withCopy && (!result.restored || result.restored->restored != kBooks)))
        throw std::runtime_error("the bringing back did not bring the books back");
    return residentMb();
}

void BM_MemoryAfterBringingBackMillionRows(benchmark::State& state) {
    material();
    for (auto _ : state) {
        const double without = bringBack(false);
        resetPeak();
        const double before = residentMb();
        const double with = bringBack(true);
        state.counters["rss_after_without_copy_MB"] = without;
        state.counters["rss_after_with_copy_MB"] = with;
        state.counters["kept_MB"] = with - without;
        state.counters["peak_growth_MB"] = double(procStatusKb("VmHWM")) / 1024.0 - before;
    }
}
BENCHMARK(BM_MemoryAfterBringingBackMillionRows)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

// The save that the exit makes with the copy in the folder: it reads the copy, finds that with
// the library's rows it would pass the bound, keeps it aside whole and writes the library's.
void BM_SaveWithTheMillionRowCopyInTheFolder(benchmark::State& state) {
    const Material& m = material();
    BenchLibrary lib;
    QList<NewBook> books;
    for (const auto& [name, bytes] : m.books) {
        NewBook book;
        book.path = lib.dir.path() + QStringLiteral("/Documents/LunokaReader/") + name;
        book.title = name;
        book.author = QStringLiteral("Author");
        book.hash =
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
        books.append(book);
    }
    awaitTask(lib.repo->insertBooks(books));
    const QString root = awaitTask(lib.paths->root());
    ShelfBackup backup(*lib.repo, lib.paths);
    std::vector<double> ms, growth;
    for (auto _ : state) {
        state.PauseTiming();
        for (const QString& name : QDir(root).entryList({QStringLiteral("*.json")}, QDir::Files))
            QFile::remove(root + u'/' + name);
        if (!QFile::copy(m.copy, root + u'/' + kShelfCopyFileName))
            return state.SkipWithError("cannot copy the copy");
        resetPeak();
        const double before = residentMb();
        state.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        if (!awaitTask(backup.saveToLibrary())) return state.SkipWithError("nothing written");
        ms.push_back(double(timer.nsecsElapsed()) / 1e6);
        growth.push_back(double(procStatusKb("VmHWM")) / 1024.0 - before);
    }
    state.counters["save_ms"] = median(ms);
    state.counters["peak_growth_MB"] = median(growth);
}
BENCHMARK(BM_SaveWithTheMillionRowCopyInTheFolder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return runCoreBenchmarks(argc, argv); }
