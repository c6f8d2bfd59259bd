// The second layer of the reading engine on War and Peace (FB2), pages of 800 x 1000 at 18 px:
// laying out sections, the first page, counting every page, painting a page, cache memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "bench_support.h"
#include "formats/fb2/fb2_parser.h"
#include "formats/txt/txt_parser.h"
#include "reader/layout/hyphenation/hyphenator.h"
#include "reader/layout/page_painter.h"
#include "reader/layout/paginator.h"
#include "reader/layout/picture_cache.h"
#include "reader/layout/section_layout.h"

namespace {

const QSizeF kPage(800, 1000);

PageSpec spec() {
    const ReaderSettings settings =
        ReaderSettings().copyWith({.fontFamily = serifFamily(), .fontSize = 18});
    return PageSpec::fromSettings(kPage, settings, 1);
}

// The section whose weight comes closest to 40,000 characters.
int fullSection(Paginator& p) {
    int best = 0;
    qint64 bestChars = -1;
    for (int k = 0; k < p.sectionCount(); ++k) {
        qint64 chars = 0;
        for (int b = p.sectionStarts()[k]; b < p._sectionEnd(k); ++b) chars += p._weight(b);
        if (std::abs(chars - 40000) < std::abs(bestChars - 40000)) {
            best = k;
            bestChars = chars;
        }
    }
    return best;
}

qint64 heapInUse() { return qint64(mallinfo2().uordblks); }

// The book's paragraphs alone, without headings or contents: its sections are cut by weight, so
// most hold 40,000 characters and a little more.
const BookDocument* runningText() {
    static const std::optional<BookDocument> doc = []() -> std::optional<BookDocument> {
        const BookDocument* book = warAndPeaceDocument();
        if (!book) return std::nullopt;
        QList<BlockPtr> blocks;
        for (const BlockPtr& b : book->blocks())
            if (blockAs<ParagraphBlock>(b)) blocks.append(b);
        return book->withBlocks(blocks).withToc({});
    }();
    return doc ? &*doc : nullptr;
}

// Goal: under 15 ms for a section of 40,000 characters.
void BM_LayoutSection(benchmark::State& state) {
    const BookDocument* doc = runningText();
    if (!doc) return state.SkipWithError("corpus absent");
    Hyphenator::russian();
    Paginator p(*doc, spec());
    const int k = fullSection(p);
    SectionLayout layout(*doc, spec());
    qsizetype pages = 0;
    for (auto _ : state) {
        const QList<PagePtr> laid = layout.paginate(k, p.sectionStarts()[k], p._sectionEnd(k));
        pages = laid.size();
        benchmark::DoNotOptimize(laid.data());
    }
    qint64 chars = 0;
    for (int b = p.sectionStarts()[k]; b < p._sectionEnd(k); ++b) chars += p._weight(b);
    state.counters["chars"] = double(chars);
    state.counters["pages"] = double(pages);
}

// Goal: under 40 ms from the parsed book to its first page.
void BM_FirstPage(benchmark::State& state) {
    const BookDocument* doc = warAndPeaceDocument();
    if (!doc) return state.SkipWithError("corpus absent");
    Hyphenator::russian();
    for (auto _ : state) {
        Paginator p(*doc, spec());
        benchmark::DoNotOptimize(p.pageAt({0, 0}).get());
    }
}

// Goal: every page counted under 1.5 s in all, each warm-up step under 16 ms.
void BM_CountAllPages(benchmark::State& state) {
    const BookDocument* doc = warAndPeaceDocument();
    if (!doc) return state.SkipWithError("corpus absent");
    Hyphenator::russian();
    double longestStep = 0;
    int pages = 0, sections = 0;
    for (auto _ : state) {
        Paginator p(*doc, spec());
        QElapsedTimer step;
        for (;;) {
            step.start();
            const bool done = p.warmBook(nullptr);
            longestStep = std::max(longestStep, step.nsecsElapsed() / 1e6);
            if (done) break;
        }
        pages = 0;
        for (int count : p.pageCounts()) pages += count;
        sections = p.sectionCount();
    }
    state.counters["pages"] = pages;
    state.counters["sections"] = sections;
    state.counters["longest_step_ms"] = longestStep;
}

// Goal: under 4 ms to paint one page (text and highlight; pictures once decoded).
void BM_PaintPage(benchmark::State& state) {
    const BookDocument* doc = warAndPeaceDocument();
    if (!doc) return state.SkipWithError("corpus absent");
    Paginator p(*doc, spec());
    const PagePtr page = p.pageAt(p.positionAtProgress(0.5));
    const PositionedFragment& first = page->fragments.first();
    const PagePainter painter(page, TextHighlight{{first.block, first.start}, 40});
    const QSizeF content = p.spec().contentSize();
    QImage image(kPage.toSize(), QImage::Format_ARGB32_Premultiplied);
    PictureCache pictures;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter canvas(&image);
        canvas.translate(p.spec().padding().left(), p.spec().padding().top());
        painter.paint(canvas, content);
        paintPagePictures(canvas, *page, *doc, [&](const QByteArray& bytes, QSize box) {
            return pictures.get(bytes, box);
        });
    }
    state.counters["fragments"] = double(page->fragments.size());
}

// Goal: under 40 MB for the pages of the 12 cached sections (the largest ones).
void BM_CachedSectionsMemory(benchmark::State& state) {
    const BookDocument* doc = warAndPeaceDocument();
    if (!doc) return state.SkipWithError("corpus absent");
    Hyphenator::russian();
    double megabytes = 0;
    for (auto _ : state) {
        Paginator p(*doc, spec());
        QList<std::pair<qint64, int>> bySize;
        for (int k = 0; k < p.sectionCount(); ++k) {
            qint64 chars = 0;
            for (int b = p.sectionStarts()[k]; b < p._sectionEnd(k); ++b) chars += p._weight(b);
            bySize.append({chars, k});
        }
        std::sort(bySize.begin(), bySize.end(), std::greater<>());
        malloc_trim(0);
        const qint64 before = heapInUse();
        for (int i = 0; i < Paginator::cacheLimit && i < bySize.size(); ++i)
            p._sectionPages(bySize[i].second);
        megabytes = double(heapInUse() - before) / (1 << 20);
    }
    state.counters["MB"] = megabytes;
}

// A text file whose whole text is one line of 1.6 million characters.
const QByteArray& oneLineBytes() {
    static const QByteArray bytes = oneLineText().toUtf8();
    return bytes;
}

// Goal: under 300 ms from the file's bytes to its first page painted.
void BM_OneLineTextFirstPage(benchmark::State& state) {
    Hyphenator::russian();
    QImage image(kPage.toSize(), QImage::Format_ARGB32_Premultiplied);
    qsizetype chars = 0;
    for (auto _ : state) {
        const BookDocument doc = parseTxt(oneLineBytes(), QStringLiteral("one-line.txt"));
        chars = doc.blocks().value(0) ? doc.blocks()[0]->text().size() : 0;
        Paginator p(doc, spec());
        const PagePtr page = p.pageAt({0, 0});
        image.fill(Qt::white);
        QPainter canvas(&image);
        PagePainter(page, std::nullopt).paint(canvas, p.spec().contentSize());
    }
    state.counters["chars"] = double(chars);
}

// What laying that line out in one piece costs (each section is laid out this way): the time
// the first page took before long blocks were cut.
void BM_OneLineTextInOnePiece(benchmark::State& state) {
    const BookDocument doc = parseTxt(oneLineBytes(), QStringLiteral("one-line.txt"));
    Hyphenator::russian();
    SectionLayout layout(doc, spec());
    for (auto _ : state) benchmark::DoNotOptimize(layout.paginate(0, 0, 1).size());
}

}  // namespace

BENCHMARK(BM_LayoutSection)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountAllPages)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PaintPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CachedSectionsMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OneLineTextFirstPage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneLineTextInOnePiece)->Unit(benchmark::kMillisecond)->Iterations(2);

int main(int argc, char** argv) { return runGuiBenchmarks(argc, argv); }
