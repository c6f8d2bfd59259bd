// Opening War and Peace (FB2) in the reader screen, from its record to the first laid-out page:
// the record read by id, the file read, parsed (in the background worker: the file is past
// 512 KiB), the book marked opened, paginated for a 1100 x 800 reading area and the page that
// holds the position laid out. A real library in a temporary folder; the project's test font.
// Goal: under 150 ms.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
#include "reader/reader_platform.h"
#include "settings/settings_store.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/shell/app_context.h"

namespace {

const QSize kArea(1100, 800);

// A library holding one record of a corpus file.
struct Library : ReaderBenchLibrary {
    std::int64_t bookId = 0;

    explicit Library(const QString& file) {
        loadSettings(ReaderSettings::defaults().copyWith({.fontFamily = serifFamily()}));
        NewBook book = warAndPeaceRecord(file);
        book.author = QStringLiteral("Лев Толстой");
        bookId = awaitTask(repo->insertBook(book)).id;
    }

    ReaderScreenState::Services services() {
        ReaderScreenState::Services s;
        s.repository = repo.get();
        s.store = store.get();
        s.platform = &platform;
        return s;
    }
};

void openFrom(benchmark::State& state, const char* name) {
    const QString file = QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/") + QLatin1String(name);
    if (!QFileInfo::exists(file)) return state.SkipWithError("corpus absent");
    Library library(file);
    std::int64_t pages = 0;
    for (auto _ : state) {
        ReaderScreenState reader(library.bookId, std::nullopt);
        reader.layoutScreen(QSizeF(kArea));
        reader.start(library.services());
        spinUntil([&] { return !reader.isLoading(); });
        if (reader.error() || !reader.paging().page()) {
            state.SkipWithError("the book did not open");
            break;
        }
        pages += reader.paging().page()->fragments.size() > 0;
        state.PauseTiming();
        reader.close();
        state.ResumeTiming();
    }
    state.counters["pages"] = double(pages);
}

void BM_OpenWarAndPeaceFb2(benchmark::State& state) {
    openFrom(state, "war-and-peace.pandoc-notes.fb2");
}

void BM_OpenWarAndPeaceCalibreFb2(benchmark::State& state) {
    openFrom(state, "war-and-peace.calibre.fb2");
}

// Opens the book through the screen widget, shown in a window, until its page view holds the
// page (and, with `paint`, has painted it), for every iteration.
void openScreens(benchmark::State& state, ReaderBenchLibrary& library, std::int64_t id,
                 bool paint) {
    QWidget window;
    window.resize(kArea);
    AppContext context(&window);
    context.provide<LibraryRepository>(library.repo.get());
    context.provide<SettingsStore>(library.store.get());
    window.show();
    for (auto _ : state) {
        auto* screen =
            new ReaderScreen(id, std::nullopt, &window, {nullptr, nullptr, &library.platform});
        screen->resize(kArea);
        screen->show();
        spinUntil([&] { return !screen->state().isLoading(); });
        if (screen->state().error() || !screen->state().paging().page()) {
            state.SkipWithError("the book did not open");
            delete screen;
            break;
        }
        if (paint) benchmark::DoNotOptimize(screen->grab().size());
        state.PauseTiming();
        delete screen;
        state.ResumeTiming();
    }
}

// The same through the screen widget.
void BM_OpenWarAndPeaceFb2Screen(benchmark::State& state) {
    const QString file =
        QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc-notes.fb2");
    if (!QFileInfo::exists(file)) return state.SkipWithError("corpus absent");
    Library library(file);
    openScreens(state, library, library.bookId, false);
}

// A text file whose whole text is one line of 1.6 million characters (War and Peace's text with
// its line breaks made spaces), opened through the screen widget with the default settings, as
// a reader opens it, until its first page is painted. Goal: within 300 ms.
void BM_OpenOneLineTextScreen(benchmark::State& state) {
    ReaderBenchLibrary library;
    library.loadSettings(ReaderSettings::defaults());
    const QString file = library.dir.filePath(QStringLiteral("one-line.txt"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(oneLineText().toUtf8());
    out.close();
    NewBook book = warAndPeaceRecord(file);
    book.format = BookFormat::txt;
    openScreens(state, library, awaitTask(library.repo->insertBook(book)).id, true);
}

}  // namespace

BENCHMARK(BM_OpenWarAndPeaceFb2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenWarAndPeaceCalibreFb2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenWarAndPeaceFb2Screen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenOneLineTextScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
