// The reader's panels on War and Peace: the search's matching (a rare word, and "the", which
// stops at 500 hits) in the worker, the gathering of the block texts, the longest the UI
// thread is held while a search runs in the panel, the contents of every entry opened with the
// current row placed until its first painted frame, and a footnote's sheet from the tap until
// it is painted. The project's test font.
// Goals: matching under 30 ms; the UI thread never held over 16 ms; gathering under 20 ms;
// contents under 50 ms; footnote under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QVBoxLayout>
#include <ctime>
#include <memory>

#include "base/await_task.h"
#include "base/detached_task.h"
#include "bench_support.h"
#include "core/model/book_document.h"
#include "formats/io/book_io.h"
#include "reader/layout/page_geometry.h"
#include "reader/layout/paginator.h"
#include "reader/search/book_search_engine.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/common/kit/text_field.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/panels/book_search_panel.h"
#include "ui/reader/panels/link_handler.h"
#include "ui/reader/panels/reader_sheet.h"
#include "ui/reader/panels/search_handler.h"
#include "ui/reader/panels/toc_handler.h"
#include "ui/reader/reader_over_document.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"

namespace {

const QString kRare = QString::fromUtf8("Bagratión");

const BookDocument* epubDocument() {
    static const std::optional<BookDocument> doc = []() -> std::optional<BookDocument> {
        QFile file(QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/war-and-peace.se.epub"));
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        return awaitTask(
            parseBook(file.readAll(), BookFormat::epub, QStringLiteral("war-and-peace.se.epub")));
    }();
    return doc ? &*doc : nullptr;
}

// The reader over a parsed book paginated in the test font.
class Reader : public ReaderOverDocument {
public:
    explicit Reader(const BookDocument& document) : ReaderOverDocument(document, serifFamily()) {}
};

// A shown window with its overlay and snack hosts.
struct Window {
    QWidget root;
    AppContext context{&root};
    OverlayHost* overlays = new OverlayHost(&root);
    SnackHost* snacks = new SnackHost(&root);
    Window() {
        AppTheme::registerFonts();
        root.resize(900, 900);
        root.show();
        QCoreApplication::processEvents();
    }
};

// Notes when a widget of a kind is first painted.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(std::function<bool(QObject*)> watched) : m_watched(std::move(watched)) {
        qApp->installEventFilter(this);
    }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    bool painted = false;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Paint && !painted && m_watched(o)) painted = true;
        return false;
    }

private:
    std::function<bool(QObject*)> m_watched;
};

void BM_GatherBlockTexts(benchmark::State& state) {
    const BookDocument* book = warAndPeaceDocument();
    if (!book) return state.SkipWithError("corpus absent");
    for (auto _ : state) benchmark::DoNotOptimize(searchTextsOf(*book));
    state.counters["blocks"] = double(book->blocks().size());
}

void matches(benchmark::State& state, const QString& query) {
    const BookDocument* book = warAndPeaceDocument();
    if (!book) return state.SkipWithError("corpus absent");
    const QStringList texts = searchTextsOf(*book);
    qsizetype hits = 0;
    for (auto _ : state) hits = findMatches(texts, query).hits.size();
    state.counters["hits"] = double(hits);
}

void BM_FindMatchesRareWord(benchmark::State& state) { matches(state, kRare); }
// The same name typed without its accent, as readers type it.
void BM_FindMatchesRareWordUnaccented(benchmark::State& state) {
    matches(state, QStringLiteral("bagration"));
}
void BM_FindMatchesThe(benchmark::State& state) { matches(state, QStringLiteral("the")); }
void BM_FindMatchesNowhere(benchmark::State& state) { matches(state, QStringLiteral("zebra")); }

// searchBlocks: the copies handed to the worker and the result back on this thread.
void BM_SearchBlocksInTheWorker(benchmark::State& state) {
    const BookDocument* book = warAndPeaceDocument();
    if (!book) return state.SkipWithError("corpus absent");
    const QStringList texts = searchTextsOf(*book);
    for (auto _ : state) benchmark::DoNotOptimize(awaitTask(searchBlocks(texts, kRare)));
}

// The panel's search from Enter until every hit has its row and the list is painted: the
// longest single turn of the event loop (the UI thread held) in milliseconds, over the run, as
// wall time and as the UI thread's own processor time.
void heldWhileSearching(benchmark::State& state, const QString& query) {
    const BookDocument* book = warAndPeaceDocument();
    if (!book) return state.SkipWithError("corpus absent");
    Reader reader(*book);
    double longest = 0;
    double longestCpu = 0;
    for (auto _ : state) {
        Window window;
        SearchPanel* panel = nullptr;
        startDetached(openSearch(&window.root, reader), QStringLiteral("bench: search"));
        spinUntil([&] {
            auto* sheet = qobject_cast<BottomSheet*>(window.overlays->topLayer());
            auto* frame = sheet ? qobject_cast<ReaderSheetFrame*>(sheet->content()) : nullptr;
            panel = frame ? qobject_cast<SearchPanel*>(frame->content()) : nullptr;
            return panel != nullptr;
        });
        QCoreApplication::processEvents();
        FirstPaint painted([panel](QObject* o) { return o == panel->hitList()->viewport(); });
        panel->field()->lineEdit()->setText(query);
        QElapsedTimer turn;
        turn.start();
        Q_EMIT panel->field()->lineEdit()->returnPressed();
        // One zero-delay timer per turn of the loop measures how long each turn held it.
        QEventLoop loop;
        QTimer tick;
        timespec cpuThen;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuThen);
        tick.setInterval(0);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const double ms = turn.nsecsElapsed() / 1e6;
            timespec cpuNow;
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpuNow);
            const double cpu = double(cpuNow.tv_sec - cpuThen.tv_sec) * 1e3 +
                               double(cpuNow.tv_nsec - cpuThen.tv_nsec) / 1e6;
            cpuThen = cpuNow;
            longest = std::max(longest, ms);
            longestCpu = std::max(longestCpu, cpu);
            turn.restart();
            if (!panel->busy() && panel->result() && painted.painted && panel->hitsComplete())
                loop.quit();
        });
        tick.start();
        loop.exec();
        state.PauseTiming();
        window.overlays->topLayer()->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = longest;
    // The UI thread's own time in that turn: on a loaded machine the wall time also counts the
    // time the thread waited for a core.
    state.counters["longest_turn_cpu_ms"] = longestCpu;
}

void BM_UiThreadWhileSearchingRareWord(benchmark::State& state) {
    heldWhileSearching(state, kRare);
}
void BM_UiThreadWhileSearchingThe(benchmark::State& state) {
    heldWhileSearching(state, QStringLiteral("the"));
}

// The contents from the tap to the list's first painted frame, the current row placed.
void BM_OpenContentsToFirstFrame(benchmark::State& state) {
    const BookDocument* book = epubDocument();
    if (!book) return state.SkipWithError("corpus absent");
    Reader reader(*book);
    const QList<TocRow> rows = flattenToc(book->toc());
    // Deep in the book, so the list starts far down.
    reader.setPosition({rows[rows.size() * 3 / 4].entry.blockIndex + 1, 0});
    Window window;
    for (auto _ : state) {
        FirstPaint painted([](QObject* o) {
            return o->parent() && qobject_cast<TocList*>(o->parent()) != nullptr;
        });
        startDetached(openToc(&window.root, reader), QStringLiteral("bench: contents"));
        spinUntil([&] { return painted.painted; });
        state.PauseTiming();
        window.overlays->topLayer()->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["entries"] = double(rows.size());
}

// A note's sheet from the tap until it is painted.
void BM_FootnoteSheetShown(benchmark::State& state) {
    const BookDocument* book = warAndPeaceDocument();
    if (!book) return state.SkipWithError("corpus absent");
    Reader reader(*book);
    const QString note = book->notes().firstKey();
    Window window;
    for (auto _ : state) {
        FirstPaint painted([](QObject* o) { return qobject_cast<FootnoteView*>(o) != nullptr; });
        startDetached(openLink(&window.root, reader, note), QStringLiteral("bench: note"));
        spinUntil([&] { return painted.painted; });
        state.PauseTiming();
        window.overlays->topLayer()->close();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_GatherBlockTexts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMatchesRareWord)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMatchesRareWordUnaccented)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMatchesThe)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindMatchesNowhere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchBlocksInTheWorker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiThreadWhileSearchingRareWord)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_UiThreadWhileSearchingThe)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenContentsToFirstFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FootnoteSheetShown)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
