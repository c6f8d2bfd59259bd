// The reading settings panel over the reader screen at 1920 x 1080 with War and Peace (FB2)
// open. BM_FontSizeDragStep: one step of dragging the font-size slider (10 to 40 and round
// again), from the mouse move to the reading page painted: the store's change, the new
// pagination of the page shown and its painting, all on the UI thread; the page count follows
// later, one section per turn of the event loop. BM_OpenPanel: from the call that opens the
// side panel to its first frame painted (the panel laid out and drawn). A real library in a
// temporary folder; the project's test font. Goals: a step under 30 ms, the first frame under
// 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFileInfo>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <memory>

#include "base/await_task.h"
#include "base/detached_task.h"
#include "base/scheduler.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
#include "reader/layout/paginator.h"
#include "settings/settings_store.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/side_panel.h"
#include "ui/common/kit/step_slider.h"
#include "ui/reader/reader_layers.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/reader/reader_tap_hint.h"
#include "ui/reader/settings/reader_settings_panel.h"
#include "ui/reader/settings/text_tab.h"
#include "ui/shell/app_context.h"

namespace {

using namespace std::chrono_literals;

const QSize kScreen(1920, 1080);

QString warAndPeace() {
    return QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.pandoc-notes.fb2");
}

// The book open in a reader screen filling a window with an overlay host, on a clock that
// moves only when told.
struct OpenBook : ReaderBenchLibrary {
    ManualScheduler scheduler;
    QWidget window;
    std::unique_ptr<AppContext> context;
    OverlayHost* overlays = nullptr;
    ReaderScreen* screen = nullptr;
    QImage frame{kScreen, QImage::Format_ARGB32_Premultiplied};

    OpenBook() {
        preferences.setBool(ReaderTapHint::preferenceKey(), true);
        loadSettings(ReaderSettings::defaults().copyWith(
            {.fontFamily = serifFamily(), .fontSize = 10, .animation = PageAnimation::none}));
        const std::int64_t id = awaitTask(repo->insertBook(warAndPeaceRecord(warAndPeace()))).id;
        window.resize(kScreen);
        context = std::make_unique<AppContext>(&window);
        context->provide<LibraryRepository>(repo.get());
        context->provide<SettingsStore>(store.get());
        overlays = new OverlayHost(&window);
        screen = new ReaderScreen(id, std::nullopt, &window, {nullptr, &scheduler, &platform});
        screen->resize(kScreen);
        window.show();
        screen->show();
        spinUntil([&] { return !screen->state().isLoading(); });
        if (ok()) screen->state().goTo(screen->state().paginator()->positionAtProgress(0.4));
    }
    ~OpenBook() {
        for (OverlayLayer* layer : overlays->layers()) delete layer;
        delete screen;
        close();
    }

    bool ok() const { return !screen->state().error() && screen->state().paging().page(); }
    // The panel's layer once it is open.
    SidePanelLayer* openPanel() {
        startDetached(showReaderSettingsPanel(screen, screen->state(), &scheduler),
                      QStringLiteral("bench: settings"));
        return window.findChild<SidePanelLayer*>(QStringLiteral("reader-settings-side"));
    }
    void paintPage() {
        QPainter painter(&frame);
        screen->readingView()->render(&painter);
    }
};

void BM_FontSizeDragStep(benchmark::State& state) {
    if (!QFileInfo::exists(warAndPeace())) return state.SkipWithError("corpus absent");
    OpenBook book;
    if (!book.ok()) return state.SkipWithError("the book did not open");
    SidePanelLayer* layer = book.openPanel();
    if (!layer) return state.SkipWithError("no panel");
    // The panel stands in place and the page has followed the kept width.
    book.scheduler.advance(1s);
    StepSlider* slider = layer->findChild<StepSlider*>(QStringLiteral("size-slider"));
    const int y = slider->height() / 2;
    const auto at = [&](double size) { return QPointF(slider->positionOf(size), y); };
    QMouseEvent press(QEvent::MouseButtonPress, at(10), slider->mapToGlobal(at(10)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &press);
    double size = 10;
    int laidOut = 0;
    const ReadingPosition place = book.screen->state().position();
    for (auto _ : state) {
        state.PauseTiming();
        size = size >= 40 ? 10 : size + 1;
        // A frame has passed since the last step.
        book.scheduler.advance(ReaderShownSettings::kFrame);
        const int generation = book.screen->state().paging().layoutGeneration();
        QMouseEvent move(QEvent::MouseMove, at(size), slider->mapToGlobal(at(size)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        state.ResumeTiming();
        QApplication::sendEvent(slider, &move);
        book.paintPage();
        state.PauseTiming();
        laidOut += book.screen->state().paging().layoutGeneration() != generation;
        state.ResumeTiming();
    }
    QMouseEvent release(QEvent::MouseButtonRelease, at(size), slider->mapToGlobal(at(size)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &release);
    state.counters["laid_out"] = double(laidOut);
    const PagePtr page = book.screen->state().paging().page();
    state.counters["place_kept"] = page && page->start <= place && place < page->end;
}

void BM_OpenPanel(benchmark::State& state) {
    if (!QFileInfo::exists(warAndPeace())) return state.SkipWithError("corpus absent");
    OpenBook book;
    if (!book.ok()) return state.SkipWithError("the book did not open");
    QImage panelFrame;
    for (auto _ : state) {
        SidePanelLayer* layer = book.openPanel();
        if (!layer) return state.SkipWithError("no panel");
        // The first frame: the panel laid out at its size and painted.
        panelFrame = layer->panel()->grab().toImage();
        state.PauseTiming();
        layer->close();
        book.scheduler.advance(1s);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["width"] = panelFrame.width();
}

}  // namespace

BENCHMARK(BM_FontSizeDragStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenPanel)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
