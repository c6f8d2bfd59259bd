// War and Peace in every format, from its record to its first page painted, as the shelf
// opens a book: the screen the book's route gives (the reading screen, or the PDF screen for
// a PDF) pushed onto a window's navigation stack without its transition, until the first page
// is on the screen and the window has painted it. A library in a temporary folder, the
// default reader settings, the window of the end-to-end run (1280 x 781). The PDF is written
// here from the first 60,000 characters of the plain text, as the end-to-end run writes its
// own. Goal: under 300 ms for every format.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <memory>

#include "app/navigation.h"
#include "base/await_task.h"
#include "bench_support.h"
#include "formats/format_detector.h"
#include "formats/pdf/pdf_cover.h"
#include "formats/pdf/pdf_document.h"
#include "library/db/library_repository.h"
#include "settings/settings_store.h"
#include "text_pdf_book.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_screen.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_state.h"
#include "ui/shell/app_context.h"
#include "ui/shell/navigation_stack.h"

namespace {

const QSize kWindow(1280, 781);
const QString kCorpus = QStringLiteral(LUNOKA_CORPUS_DIR "/war-and-peace/");

// Whether the screen shows its book's first page: the laid-out page, or the PDF's rendered
// page; false for an error.
bool pageShown(QWidget* screen, bool* failed) {
    if (auto* reader = qobject_cast<ReaderScreen*>(screen)) {
        ReaderScreenState& state = reader->state();
        *failed = bool(state.error());
        return !state.isLoading() && bool(state.paging().page());
    }
    auto* pdf = static_cast<PdfScreen*>(screen);
    *failed = pdf->errorView() != nullptr;
    const PdfPageView* viewer = pdf->viewer();
    return viewer && viewer->currentPage() && viewer->isPageRendered(*viewer->currentPage());
}

void openToFirstPage(benchmark::State& state, const QString& file) {
    if (!QFileInfo::exists(file)) return state.SkipWithError("corpus absent");
    ReaderBenchLibrary library;
    library.loadSettings(ReaderSettings::defaults());
    QFile in(file);
    in.open(QIODevice::ReadOnly);
    const std::optional<BookFormat> format = detectFormat(file, in.read(kFormatHeadBytes));
    if (!format) return state.SkipWithError("not a book");
    if (*format == BookFormat::pdf) ensurePdfEngine().waitForFinished();
    NewBook book = warAndPeaceRecord(file);
    book.format = *format;
    const BookRecord record = awaitTask(library.repo->insertBook(book));
    {
        QWidget window;
        window.resize(kWindow);
        AppContext context(&window);
        OverlayHost overlays(&window);
        auto* stack = new NavigationStack(&window);
        stack->setAnimated(false);
        stack->resize(kWindow);
        stack->setHome(new QWidget);
        context.provide<LibraryRepository>(library.repo.get());
        context.provide<SettingsStore>(library.store.get());
        context.provide<NavigationStack>(stack);
        ReaderScreenEnvironment environment;
        environment.platform = &library.platform;
        window.show();
        for (auto _ : state) {
            QPointer<QWidget> screen = bookRoute(record, std::nullopt, environment);
            (void)stack->push(screen);
            bool failed = false;
            spinUntil([&] { return !screen || pageShown(screen, &failed) || failed; });
            if (!screen || failed) {
                state.SkipWithError("the book did not open");
                break;
            }
            window.repaint();
            state.PauseTiming();
            // The closing writes and the PDF's release finish outside the measured time.
            stack->goHome();
            spinUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !screen && PdfDocument::openCount() == 0;
            });
            state.ResumeTiming();
        }
    }
    library.close();
}

void BM_OpenToFirstPage(benchmark::State& state, const char* name) {
    openToFirstPage(state, kCorpus + QLatin1String(name));
}

void BM_OpenPdfToFirstPage(benchmark::State& state) {
    QFile text(kCorpus + QStringLiteral("war-and-peace.pandoc.txt"));
    if (!text.open(QIODevice::ReadOnly)) return state.SkipWithError("corpus absent");
    QTemporaryDir scratch;
    const QString pdf = scratch.filePath(QStringLiteral("war-and-peace.excerpt.pdf"));
    if (!writeTextPdfBook(pdf, QStringLiteral("War and Peace (excerpt)"),
                          QString::fromUtf8(text.readAll()).left(60000)))
        return state.SkipWithError("the PDF was not written");
    openToFirstPage(state, pdf);
}

}  // namespace

BENCHMARK_CAPTURE(BM_OpenToFirstPage, epub, "war-and-peace.se.epub")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenToFirstPage, fb2_calibre, "war-and-peace.calibre.fb2")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenToFirstPage, fb2_pandoc, "war-and-peace.pandoc-notes.fb2")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenToFirstPage, fb2zip, "war-and-peace.calibre.fb2.zip")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenToFirstPage, docx, "war-and-peace.pandoc-notes.docx")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenToFirstPage, rtf, "war-and-peace.pandoc-notes.rtf")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenToFirstPage, html, "war-and-peace.pandoc.html")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_OpenToFirstPage, txt, "war-and-peace.pandoc.txt")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenPdfToFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
