// Dropping a folder of 1,000 small FB2 books (100 authors, most in a series) on a window with
// the add-books flow, over a real library in a temporary folder:
// - BM_DropFolderUntilPlacement: from the drop to the placement screen (then cancelled, so
//   nothing is written and every round starts alike). Counters: the time until the working
//   dialog is shown and painted (goal: 100 ms) and until the placement screen is on top; the
//   longest turn of the event loop (goal: at most 50 ms) before the dialog, while it shows,
//   and from its closing until the screen has measured its rows.
// - BM_CopyBooks: "Sort" on that screen, the 1,000 copies under the working dialog and the
//   summary; the longest turn while copying. One round (each needs an empty library).

#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <memory>

#include "base/await_task.h"
#include "bench_support.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"
#include "library/services/import_service.h"
#include "ui/common/cover_cache.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/shelf/add/add_books_flow.h"
#include "ui/shelf/add/add_books_runs.h"
#include "ui/shelf/add/placement_screen.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/dropped_files.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"

namespace {

constexpr int kBooks = 1000;

class NoPlatform final : public ShelfEnvironment {
public:
    QCoro::Task<QList<PickedBook>> filePicker(std::optional<QStringList>) override {
        co_return QList<PickedBook>();
    }
    QCoro::Task<std::optional<QString>> folderPicker(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> backupSaver(QString, QByteArray) override { co_return false; }
    QCoro::Task<std::optional<QByteArray>> backupPicker() override { co_return std::nullopt; }
};

QByteArray _fb2(int i) {
    QByteArray out =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\"><description>"
        "<title-info><author><first-name>Имя" +
        QByteArray::number(i % 100) + "</first-name><last-name>Автор" +
        QByteArray::number(i % 100) + "</last-name></author><book-title>Книга номер " +
        QByteArray::number(i) + "</book-title>";
    if (i % 10 < 7)
        out += "<sequence name=\"Серия " + QByteArray::number(i % 300) + "\" number=\"" +
               QByteArray::number(i % 9 + 1) + "\"/>";
    out += "</title-info></description><body><section>";
    for (int p = 0; p < 20; ++p)
        out += "<p>Абзац " + QByteArray::number(p) + " книги " + QByteArray::number(i) +
               ": немного текста, чтобы файл был похож на маленькую книгу.</p>";
    out += "</section></body></FictionBook>\n";
    return out;
}

// The books folder, written once for the whole program.
const QString& _booksFolder() {
    static QTemporaryDir dir;
    static const bool written = [] {
        for (int i = 0; i < kBooks; ++i) {
            QDir().mkpath(dir.filePath(QStringLiteral("drop/%1").arg(i % 10)));
            QFile f(dir.filePath(QStringLiteral("drop/%1/book-%2.fb2").arg(i % 10).arg(i)));
            if (!f.open(QIODevice::WriteOnly)) std::abort();
            f.write(_fb2(i));
        }
        return true;
    }();
    (void)written;
    static const QString folder = dir.filePath(QStringLiteral("drop"));
    return folder;
}

// A window with the flow's services over a new library.
struct Window : BenchLibrary {
    ImportService& service = importService();
    NoPlatform platform;
    AddBooksFlowRuns runs;
    QWidget root;
    AppContext context{&root};
    OverlayHost* host = new OverlayHost(&root);
    NavigationStack* stack = new NavigationStack;
    QWidget* home = new QWidget;

    Window() {
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(stack);
        stack->setAnimated(false);
        stack->setHome(home);
        context.provide<NavigationStack>(stack);
        root.resize(1100, 800);
        root.show();
        QCoreApplication::processEvents();
    }
    ~Window() {
        for (OverlayLayer* layer : host->layers()) layer->close();
        stack->goHome();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        close();
    }

    OverlayLayer* layer(const char* name) const {
        for (OverlayLayer* l : host->layers())
            if (l->objectName() == QLatin1String(name)) return l;
        return nullptr;
    }
    PlacementScreen* placement() const { return qobject_cast<PlacementScreen*>(stack->top()); }

    // Turns the event loop until `done`; the longest turn goes into `longest`.
    void turnUntil(const std::function<bool()>& done, qint64& longest) {
        QElapsedTimer turn;
        QElapsedTimer all;
        all.start();
        while (!done()) {
            if (all.elapsed() > 600'000) std::abort();
            turn.restart();
            QCoreApplication::processEvents();
            longest = std::max(longest, turn.elapsed());
        }
    }

    // The drop: the folder's books, then a new run with them.
    std::shared_ptr<bool> drop() {
        auto done = std::make_shared<bool>(false);
        std::unique_ptr<AddBooksRun> run = runs.make(home, service, *repo, platform);
        [](std::shared_ptr<bool> out, std::unique_ptr<AddBooksRun> run) -> QCoro::Task<> {
            auto listing = pickedFromPaths({_booksFolder()});
            const QList<PickedBook> books = co_await listing;
            auto adding = run->addPicked(books);
            co_await adding;
            *out = true;
        }(done, std::move(run));
        return done;
    }
};

void BM_DropFolderUntilPlacement(benchmark::State& state) {
    _booksFolder();
    double toDialog = 0;
    double toPlacement = 0;
    qint64 beforeDialog = 0;
    qint64 analysing = 0;
    qint64 opening = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        QElapsedTimer clock;
        clock.start();
        auto done = window->drop();
        // Shown, and painted by the next turn.
        window->turnUntil([&] { return window->layer("working-dialog") != nullptr; }, beforeDialog);
        QCoreApplication::processEvents();
        toDialog = std::max<double>(toDialog, clock.elapsed());
        window->turnUntil([&] { return window->layer("working-dialog") == nullptr; }, analysing);
        window->turnUntil([&] { return window->placement() != nullptr; }, opening);
        toPlacement = std::max<double>(toPlacement, clock.elapsed());
        state.PauseTiming();
        // The screen measures its rows over the next turns.
        QElapsedTimer settling;
        settling.start();
        window->turnUntil([&] { return settling.elapsed() > 500; }, opening);
        if (window->placement()->state().items().size() != kBooks) std::abort();
        window->stack->goHome();
        qint64 ignored = 0;
        window->turnUntil([&] { return *done; }, ignored);
        window.reset();
        state.ResumeTiming();
    }
    state.counters["to_dialog_ms"] = toDialog;
    state.counters["to_placement_ms"] = toPlacement;
    state.counters["turn_before_dialog_ms"] = static_cast<double>(beforeDialog);
    state.counters["turn_analysing_ms"] = static_cast<double>(analysing);
    state.counters["turn_opening_ms"] = static_cast<double>(opening);
}
BENCHMARK(BM_DropFolderUntilPlacement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CopyBooks(benchmark::State& state) {
    _booksFolder();
    qint64 longestTurn = 0;
    double perBook = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        auto done = window->drop();
        qint64 ignored = 0;
        window->turnUntil([&] { return window->placement() != nullptr; }, ignored);
        // Every book names its author, so nothing blocks "Sort".
        PlacementScreen* screen = window->placement();
        if (!screen->state().canSort()) std::abort();
        auto* sort = screen->findChild<QAbstractButton*>(QStringLiteral("placement-sort"));
        QElapsedTimer clock;
        state.ResumeTiming();
        clock.start();
        sort->click();
        window->turnUntil([&] { return window->layer("add-summary") != nullptr; }, longestTurn);
        perBook = double(clock.elapsed()) / kBooks;
        state.PauseTiming();
        if (window->repo && awaitTask(window->repo->bookCount()) != kBooks) std::abort();
        window->layer("add-summary")->close();
        window->turnUntil([&] { return *done; }, ignored);
        window.reset();
        state.ResumeTiming();
    }
    state.counters["per_book_ms"] = perBook;
    state.counters["longest_turn_ms"] = static_cast<double>(longestTurn);
}
BENCHMARK(BM_CopyBooks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    preferOffscreen();
    QApplication app(argc, argv);
    AppTheme::registerFonts();
    AppTheme::light().apply(app);
    CoverCache::shared().setSynchronous(true);
    return runBenchmarks(argc, argv);
}
