// Page turns in the reader screen at 1920 x 1080 with War and Peace (FB2) open, one page and two
// side by side. BM_TurnPage: a Right key to the reading page until the page is painted (the
// reading page with its layers rendered into an image), without the slide. BM_SlideFrame: one
// frame of the slide painted (old and new pages both moving), the clock moved 16 ms a frame.
// A real library in a temporary folder; the project's test font. Goal: both under 16 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <memory>

#include "base/await_task.h"
#include "base/scheduler.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
#include "reader/layout/paginator.h"
#include "reader/reader_platform.h"
#include "settings/settings_store.h"
#include "ui/reader/reader_layers.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/shell/app_context.h"

namespace {

using namespace std::chrono_literals;

const QSize kScreen(1920, 1080);

// The book open in a reader screen filling a window, on a clock that moves only when told.
struct OpenBook : ReaderBenchLibrary {
    ManualScheduler scheduler;
    QWidget window;
    std::unique_ptr<AppContext> context;
    ReaderScreen* screen = nullptr;
    QImage frame{kScreen, QImage::Format_ARGB32_Premultiplied};

    OpenBook(const QString& file, bool slide, bool spread) {
        preferences.setBool(ReaderTapHint::preferenceKey(), true);
        loadSettings(ReaderSettings::defaults().copyWith(
            {.fontFamily = serifFamily(),
             .animation = slide ? PageAnimation::slide : PageAnimation::none,
             .twoPageSpread = spread}));
        const std::int64_t id = awaitTask(repo->insertBook(warAndPeaceRecord(file))).id;
        window.resize(kScreen);
        context = std::make_unique<AppContext>(&window);
        context->provide<LibraryRepository>(repo.get());
        context->provide<SettingsStore>(store.get());
        screen = new ReaderScreen(id, std::nullopt, &window, {nullptr, &scheduler, &platform});
        screen->resize(kScreen);
        window.show();
        screen->show();
        spinUntil([&] { return !screen->state().isLoading(); });
    }
    ~OpenBook() {
        delete screen;
        close();
    }

    bool ok() const { return !screen->state().error() && screen->state().paging().page(); }
    void key(int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(screen->readingView(), &press);
    }
    // The reading page as the window shows it.
    void paint() {
        QPainter painter(&frame);
        screen->readingView()->render(&painter);
    }
    // Back to the book's start once the end is near.
    void rewindAtEnd() {
        ReaderScreenState& state = screen->state();
        if (state.paginator()->next(*state.paging().page())) return;
        screen->state().jump(ReadingPosition::start());
    }
};

QString warAndPeace() {
    return QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc-notes.fb2");
}

void BM_TurnPage(benchmark::State& state) {
    if (!QFileInfo::exists(warAndPeace())) return state.SkipWithError("corpus absent");
    OpenBook book(warAndPeace(), false, state.range(0) != 0);
    if (!book.ok()) return state.SkipWithError("the book did not open");
    std::int64_t turns = 0;
    for (auto _ : state) {
        const PagePtr before = book.screen->state().paging().page();
        book.key(Qt::Key_Right);
        book.paint();
        state.PauseTiming();
        turns += book.screen->state().paging().page() != before;
        book.rewindAtEnd();
        state.ResumeTiming();
    }
    state.counters["turns"] = double(turns);
}

void BM_SlideFrame(benchmark::State& state) {
    if (!QFileInfo::exists(warAndPeace())) return state.SkipWithError("corpus absent");
    OpenBook book(warAndPeace(), true, state.range(0) != 0);
    if (!book.ok()) return state.SkipWithError("the book did not open");
    std::int64_t sliding = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!book.screen->state().navigation().outgoing()) {
            book.rewindAtEnd();
            book.key(Qt::Key_Right);
        }
        book.scheduler.advance(16ms);
        sliding += book.screen->state().navigation().outgoing() != nullptr;
        state.ResumeTiming();
        book.paint();
    }
    state.counters["sliding"] = double(sliding);
}

}  // namespace

BENCHMARK(BM_TurnPage)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SlideFrame)->ArgName("spread")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
