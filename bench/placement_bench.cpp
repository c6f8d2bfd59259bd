// Opening the placement screen for a plan of 1,000 small books (100 authors, most with series,
// some without an author, every 50th file a second copy): from building the screen to its
// first painted frame with every row measured. The goal is 300 ms; the longest single turn
// of the event loop on the way is reported too (goal: at most 50 ms).

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <algorithm>

#include "bench_support.h"
#include "library/import/import_candidate.h"
#include "library/import/known_author.h"
#include "ui/shelf/add/placement_list.h"
#include "ui/shelf/add/placement_screen.h"
#include "ui/shell/app_theme.h"

namespace {

QCoro::Task<QStringList> _ready(QStringList names) { co_return names; }

// `oneAuthor`: every book by the same author in a series of its own, so each row's series is
// compared with all the others (the worst case of the similar-series band).
ImportCandidate _candidate(int i, bool oneAuthor) {
    ImportCandidate c;
    const QString title = QStringLiteral("Книга номер %1 с названием подлиннее").arg(i);
    c.book = PickedBook::fromBytes(QStringLiteral("book-%1.fb2").arg(i), title.toUtf8());
    c.format = BookFormat::fb2;
    c.meta.title = title;
    const int kind = i % 20;
    if (oneAuthor) {
        c.meta.authors = {QStringLiteral("Автор Имя")};
        c.meta.series = QStringLiteral("Отдельная серия %1").arg(i);
    } else {
        if (kind < 18) c.meta.authors = {QStringLiteral("Автор%1 Имя%1").arg(i % 100)};
        if (kind < 13) {
            c.meta.series = QStringLiteral("Серия %1").arg(i % 7 + (i % 100) * 7);
            c.meta.seriesIndex = (i % 9) + 1;
        }
    }
    c.noAuthor = !knownAuthor(c.meta).has_value();
    c.noSeries = !isKnownName(c.meta.series);
    c.hash = QString::number(i).rightJustified(40, u'0');
    return c;
}

PlanItems _plan(int count, bool oneAuthor) {
    PlanItems items;
    for (int i = 0; i < count; ++i) {
        // Every 50th file is a second copy of the one before it.
        std::shared_ptr<PlanItem> source = i % 50 == 49 ? items.last() : nullptr;
        items.append(std::make_shared<PlanItem>(_candidate(i, oneAuthor), source));
    }
    return items;
}

void BM_OpenPlacementScreen(benchmark::State& state) {
    AppTheme::registerFonts();
    AppTheme::light().apply(*qApp);
    const int count = static_cast<int>(state.range(0));
    QStringList authors;
    for (int i = 0; i < 300; ++i) authors.append(QStringLiteral("Автор%1 Имя%1").arg(i));
    AuthorsLoader loadAuthors = [authors] { return _ready(authors); };
    SeriesLoader loadSeries = [](QString author) {
        return _ready({author + QStringLiteral(" — серия"), QStringLiteral("Серия 3")});
    };
    QList<ProblemFile> extras;
    for (int i = 0; i < 20; ++i)
        extras.append({QStringLiteral("broken-%1.docx").arg(i),
                       QStringLiteral("Couldn't open the file broken-%1.docx: the file is damaged "
                                      "or isn't a book")
                           .arg(i)});
    qint64 longestTurn = 0;
    int turns = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const PlanItems items = _plan(count, state.range(1) != 0);
        state.ResumeTiming();
        QElapsedTimer turn;
        turn.start();
        auto* screen = new PlacementScreen(items, loadAuthors, loadSeries, extras);
        screen->resize(1280, 800);
        screen->show();
        longestTurn = std::max(longestTurn, turn.elapsed());
        PlacementListView* list = screen->list();
        const QModelIndex last = list->rows()->index(list->rows()->rowCount() - 1);
        // Until every row is measured (the scroll range then covers the last row).
        for (int guard = 0; guard < 1000; ++guard) {
            turns = guard + 1;
            turn.restart();
            QCoreApplication::processEvents();
            longestTurn = std::max(longestTurn, turn.elapsed());
            if (list->visualRect(last).isValid() && list->verticalScrollBar()->maximum() > 0 &&
                guard > 2)
                break;
        }
        QImage frame(screen->size(), QImage::Format_ARGB32_Premultiplied);
        turn.restart();
        screen->render(&frame);
        longestTurn = std::max(longestTurn, turn.elapsed());
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        delete screen;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["longest_turn_ms"] = static_cast<double>(longestTurn);
    state.counters["turns"] = turns;
}
BENCHMARK(BM_OpenPlacementScreen)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The texts of every row as one refresh makes them, on a new state (nothing memoised).
void BM_RowTexts(benchmark::State& state) {
    const PlanItems items = _plan(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) {
        PlacementState rows(items, {});
        int total = 0;
        for (const auto& item : items) {
            total += rows.placementLine(*item).size() + rows.detailLine(*item).size();
            total += static_cast<int>(rows.tags(*item).size());
            if (rows.similar(*item)) ++total;
        }
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_RowTexts)->Args({1000, 0})->Args({1000, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
