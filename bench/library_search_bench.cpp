// The library search and the bookmark list over a library of 10,000 books: the search's query
// alone (its list freed too), also after a change and as the first of a session, the search
// page's answer after a keystroke (its 200 ms pause included), and the bookmark list of 5,000
// bookmarks from its opening until its rows are shown. The query that every book matches, warm
// and as the first of a session, also over 100,000 books.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QThread>
#include <QVBoxLayout>
#include <QWidget>
#include <nlohmann/json.hpp>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/list_row.h"
#include "ui/common/kit/text_field.h"
#include "ui/shelf/library/bookmarks_screen.h"
#include "ui/shelf/library/search_screen.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"

namespace {

constexpr int kBooks = 10'000;
constexpr int kLargeLibraryBooks = 100'000;
constexpr int kBookmarks = 5'000;

const char* const kWords[] = {"Tide",  "Ash",     "Winter", "Harbour", "Lamp", "Stone",
                              "River", "Letters", "Глина",  "Ёлка",    "Зима", "Дорога"};

// `count` books by 500 authors in 10 series each, and 5,000 bookmarks on 2,500 of them.
struct Library : BenchLibrary {
    explicit Library(int count = kBooks) {
        QList<NewBook> rows;
        for (int i = 0; i < count; ++i) {
            NewBook row;
            row.path = dir.path() + QStringLiteral("/books/%1.fb2").arg(i);
            row.title = QStringLiteral("%1 %2 %3")
                            .arg(QString::fromUtf8(kWords[i % 12]),
                                 QString::fromUtf8(kWords[(i / 12) % 12]))
                            .arg(i);
            row.author = QStringLiteral("Author %1").arg(i % 500);
            row.series = QStringLiteral("Series %1").arg(i % 10);
            row.hash = QString::number(i).rightJustified(40, u'0');
            row.sizeBytes = 100000;
            rows.append(row);
        }
        awaitTask(repo->insertBooks(rows));
        const QList<BookRecord> books = awaitTask(repo->all());
        QList<std::pair<std::int64_t, nlohmann::ordered_json>> marks;
        for (int i = 0; i < kBookmarks; ++i) {
            marks.append({books[(i * 4) % kBooks].id,
                          {{"excerpt", "The tide came in over the flats and went out again"},
                           {"created_at", 1770000000000 + i},
                           {"position", R"({"b":12,"c":0})"}}});
        }
        awaitTask(repo->restoreBookmarks(marks));
    }
};

Library& _library() {
    static Library* library = new Library;
    return *library;
}

Library& _largeLibrary() {
    static Library* library = new Library(kLargeLibraryBooks);
    return *library;
}

void BM_SearchQuery(benchmark::State& state) {
    Library& lib = _library();
    // A letter in every book, a word, words of the title and of the author (every word
    // anywhere, in any order), and a query that finds nothing.
    const char* queries[] = {
        "e",           "winter",          "ёлка 4", "author 42", "nothing like this",
        "winter tide", "42 series author"};
    const QString query = QString::fromUtf8(queries[state.range(0)]);
    qsizetype found = 0;
    for (auto _ : state) found = awaitTask(lib.repo->findListed(query)).size();
    state.SetLabel(query.toStdString());
    state.counters["found"] = double(found);
}
BENCHMARK(BM_SearchQuery)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();

// A letter after a book changed (its row is read again), the first search of a session at
// once after the shelf's first read (the read ahead of the search's rows has barely begun),
// and the first search as a user meets it: the search page opened and a letter typed, at
// least the page's 200 ms pause after the shelf has its counts (the rows read ahead by then).
void BM_SearchQueryAfterAChange(benchmark::State& state) {
    Library& lib = _library();
    const bool first = state.range(0) >= 1;
    const bool later = state.range(0) == 2;
    const QList<BookRecord> books = awaitTask(lib.repo->all());
    qsizetype found = 0;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (first) {
            awaitTask(lib.repo->close());
            awaitTask(lib.repo->statusCounts());  // as the shelf does: the table is read
            lib.repo->readAheadForSearch();       // and after its first frame the rows
            if (later) QThread::msleep(200);
        } else {
            const int changed = round++;
            awaitTask(lib.repo->setStatus(books[changed % 100].id,
                                          changed % 2 ? BookStatus::planned : BookStatus::unread));
        }
        state.ResumeTiming();
        found = awaitTask(lib.repo->findListed(QStringLiteral("e"))).size();
    }
    state.SetLabel(later   ? "first search, 200 ms after the shelf"
                   : first ? "first search, at once"
                           : "after a change");
    state.counters["found"] = double(found);
}
BENCHMARK(BM_SearchQueryAfterAChange)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// "e", which every book matches, over 100,000 books: warm (0), and as the first search of a
// session at once after the shelf's first read (1); a query that finds nothing as the first
// search (2).
void BM_SearchQuery100000Books(benchmark::State& state) {
    Library& lib = _largeLibrary();
    const bool first = state.range(0) >= 1;
    const QString query =
        state.range(0) == 2 ? QStringLiteral("nothing like this") : QStringLiteral("e");
    qsizetype found = 0;
    // Warm: the first search is the statement's, which then has the listing read; the second
    // waits for that read.
    if (!first) {
        awaitTask(lib.repo->findListed(QStringLiteral("e")));
        found = awaitTask(lib.repo->findListed(QStringLiteral("e"))).size();
    }
    for (auto _ : state) {
        if (first) {
            state.PauseTiming();
            awaitTask(lib.repo->close());
            awaitTask(lib.repo->statusCounts());
            lib.repo->readAheadForSearch();
            state.ResumeTiming();
        }
        found = awaitTask(lib.repo->findListed(query)).size();
    }
    state.SetLabel(state.range(0) == 2 ? "first search, nothing found"
                   : first             ? "first search, at once"
                                       : "warm");
    state.counters["found"] = double(found);
}
BENCHMARK(BM_SearchQuery100000Books)
    ->DenseRange(0, 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);

// A window with the library in its context and a navigation stack.
struct Window {
    QWidget window;
    AppContext context{&window};
    NavigationStack* stack = new NavigationStack;
    Window() {
        Library& lib = _library();
        context.provide<LibraryRepository>(lib.repo.get());
        context.provide<NavigationStack>(stack);
        (new QVBoxLayout(&window))->addWidget(stack);
        stack->setAnimated(false);
        stack->setHome(new QWidget);
        window.resize(1100, 780);
        window.show();
        spinUntil([&] { return window.isVisible(); });
    }
};

// From a keystroke until the books found are shown.
void BM_SearchAnswersAfterTheLastKeystroke(benchmark::State& state) {
    AppTheme::registerFonts();
    Window w;
    auto* page = new SearchScreen;
    w.stack->push(page);
    spinUntil([&] { return page->isVisible(); });
    int round = 0;
    for (auto _ : state) {
        int searched = 0;
        const auto connection =
            QObject::connect(page, &SearchScreen::searched, [&] { ++searched; });
        page->field()->lineEdit()->setText(round++ % 2 ? QStringLiteral("winter")
                                                       : QStringLiteral("tide"));
        spinUntil([&] { return searched > 0; });
        QObject::disconnect(connection);
    }
    state.counters["found"] = double(page->results().size());
}
BENCHMARK(BM_SearchAnswersAfterTheLastKeystroke)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// From the push of the page until its rows are laid out and painted.
void BM_BookmarksOpen5000(benchmark::State& state) {
    AppTheme::registerFonts();
    Window w;
    qsizetype rows = 0;
    for (auto _ : state) {
        auto* page = new BookmarksScreen;
        bool loaded = false;
        QObject::connect(page, &BookmarksScreen::loaded, [&] { loaded = true; });
        w.stack->push(page);
        spinUntil([&] { return loaded; });
        page->list()->viewport()->repaint();
        rows = page->list()->model()->rowCount();
        state.PauseTiming();
        w.stack->pop();
        spinUntil([&] { return w.stack->depth() == 1; });
        state.ResumeTiming();
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_BookmarksOpen5000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv); }
