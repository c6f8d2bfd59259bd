#pragma once

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLineEdit>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "base/completion.h"
#include "library/import/import_candidate.h"
#include "library/import/known_author.h"
#include "library/library_test_support.h"
#include "library/services/import_service.h"
#include "test_support.h"
#include "ui/common/cover_cache.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/shelf/add/plan_item.h"
#include "ui/shelf/common/author_series_dialog.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/common/shelf_services.h"
#include "ui/shelf/shelf_screen.h"
#include "ui/shelf/shelf_screen_state.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"

namespace shelf_test {

// Runs the event loop until `done` holds; the screens work on a database, so the limit is the
// one for such work.
[[nodiscard]] inline testing::AssertionResult waitUntil(
    const std::function<bool()>& done,
    std::chrono::milliseconds limit = testing_support::kWorkLimit,
    std::source_location where = std::source_location::current()) {
    return testing_support::waitUntil(done, limit, where);
}
[[nodiscard]] inline testing::AssertionResult waitUntil(
    const std::function<bool()>& done, std::string_view what,
    std::chrono::milliseconds limit = testing_support::kWorkLimit,
    std::source_location where = std::source_location::current()) {
    return testing_support::waitUntil(done, what, limit, where);
}

// Lets pending events (queued resumes, deferred deletes, zero timers) run.
inline void settle(int turns = 5) {
    for (int i = 0; i < turns; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// Platform operations with answers set by the test.
class FakeShelfEnvironment final : public ShelfEnvironment {
public:
    QList<PickedBook> files;
    std::optional<QString> folder;
    std::optional<QByteArray> backup;
    // Whether the save dialog was confirmed (false: cancelled).
    bool saveConfirmed = false;
    // Set: the save, or the pick of a shelf copy, fails with it.
    std::exception_ptr saveFailure;
    std::exception_ptr backupFailure;
    QList<std::optional<QStringList>> filePicks;
    int folderPicks = 0;
    // The folder each folder picker was to open in.
    QStringList folderStarts;
    int backupPicks = 0;
    // The proposed name and the bytes of every save asked for.
    QList<std::pair<QString, QByteArray>> saves;

    QCoro::Task<QList<PickedBook>> filePicker(std::optional<QStringList> extensions) override {
        filePicks.append(extensions);
        QList<PickedBook> picked = files;
        co_return picked;
    }
    QCoro::Task<std::optional<QString>> folderPicker(QString startFolder) override {
        ++folderPicks;
        folderStarts.append(startFolder);
        std::optional<QString> chosen = folder;
        co_return chosen;
    }
    QCoro::Task<bool> backupSaver(QString name, QByteArray bytes) override {
        saves.append({name, bytes});
        if (saveFailure) std::rethrow_exception(saveFailure);
        const bool confirmed = saveConfirmed;
        co_return confirmed;
    }
    QCoro::Task<std::optional<QByteArray>> backupPicker() override {
        ++backupPicks;
        if (backupFailure) std::rethrow_exception(backupFailure);
        std::optional<QByteArray> bytes = backup;
        co_return bytes;
    }
};

// Records the books it was asked to open.
class FakeBookOpener final : public BookOpener {
public:
    QList<BookRecord> opened;
    QList<QWidget*> contexts;
    QCoro::Task<> openBook(QWidget* context, BookRecord book) override {
        contexts.append(context);
        opened.append(book);
        co_return;
    }
    QList<Bookmark> openedAt;
    QCoro::Task<> openBookAt(QWidget*, BookRecord book, Bookmark bookmark) override {
        opened.append(book);
        openedAt.append(bookmark);
        co_return;
    }
};

// Records the runs it made and what each was asked to do.
class FakeAddBooksRuns final : public AddBooksRuns {
public:
    struct Record {
        QWidget* context = nullptr;
        ShelfEnvironment* environment = nullptr;
        int picks = 0;
        QList<QList<PickedBook>> added;
    };
    std::shared_ptr<QList<Record>> runs = std::make_shared<QList<Record>>();

    std::unique_ptr<AddBooksRun> make(QWidget* context, ImportService&, LibraryRepository&,
                                      ShelfEnvironment& environment) override {
        runs->append(Record{context, &environment, 0, {}});
        return std::make_unique<Run>(runs, runs->size() - 1);
    }

private:
    class Run final : public AddBooksRun {
    public:
        Run(std::shared_ptr<QList<Record>> runs, qsizetype index)
            : m_runs(std::move(runs)), m_index(index) {}
        QCoro::Task<> pickAndAdd() override {
            ++(*m_runs)[m_index].picks;
            co_return;
        }
        QCoro::Task<> addPicked(QList<PickedBook> books) override {
            (*m_runs)[m_index].added.append(books);
            co_return;
        }

    private:
        std::shared_ptr<QList<Record>> m_runs;
        qsizetype m_index;
    };
};

// The library's services and the shelf's collaborators, as the application provides them.
inline void provideServices(AppContext& context, library_test::Library& library,
                            ImportService& importService, BookOpener& opener, AddBooksRuns& runs) {
    context.provide<LibraryRepository>(library.repo.get());
    context.provide<LibraryPaths>(library.paths.get());
    context.provide<ImportService>(&importService);
    context.provide<BookOpener>(&opener);
    context.provide<AddBooksRuns>(&runs);
}

// A window with the services of the application in its context and the shelf in it, over a
// real database in a temporary folder.
struct ShelfWindow {
    library_test::Library library;
    ImportService importService{*library.repo, library.paths};
    FakeShelfEnvironment environment;
    FakeBookOpener opener;
    FakeAddBooksRuns runs;
    QWidget window;
    AppContext context{&window};
    OverlayHost overlays{&window};
    // The window's snacks go away by themselves only when the test moves this clock on.
    ManualScheduler snackClock;
    SnackHost snacks{&window, &snackClock};
    // The window's screens, the shelf at the bottom; pages change at once.
    NavigationStack* stack = nullptr;
    ShelfScreen* screen = nullptr;

    explicit ShelfWindow(Scheduler* scheduler = nullptr) : m_scheduler(scheduler) {
        AppTheme::registerFonts();
        CoverCache::shared().setSynchronous(true);
        provideServices(context, library, importService, opener, runs);
    }
    ~ShelfWindow() {
        // An empty library's first load starts a quiet bring-back; it runs on the services
        // below, so it ends before they go. A dialog it waits on is closed as dismissed.
        if (screen) {
            EXPECT_TRUE(waitUntil([this] {
                for (OverlayLayer* layer : overlays.layers())
                    if (!layer->isClosed()) layer->close();
                return !screen->state()->returning();
            }));
        }
        delete stack;
        settle();
    }

    // Builds and shows the shelf at the window size; waits for the first load unless told not.
    ShelfScreen& open(QSize size = {1100, 780}, bool waitForLoad = true) {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new NavigationStack(&window);
        stack->setAnimated(false);
        context.provide<NavigationStack>(stack);
        layout->addWidget(stack);
        screen = new ShelfScreen(environment, nullptr, m_scheduler);
        stack->setHome(screen);
        window.resize(size);
        window.show();
        if (waitForLoad) loaded();
        return *screen;
    }
    void loaded() {
        EXPECT_TRUE(waitUntil([this] { return screen->view() != ShelfScreen::View::loading; }));
        QCoreApplication::processEvents();
    }

private:
    Scheduler* m_scheduler;
};

// The shelf's navigation rows and the page each opens.
inline constexpr std::pair<const char*, const char*> kCollectionRows[] = {
    {"shelf-all-books", "all-books-screen"},
    {"shelf-authors", "authors-screen"},
    {"shelf-series", "series-list-screen"},
    {"shelf-titles", "titles-screen"},
    {"shelf-status-reading", "status-screen-reading"},
    {"shelf-status-planned", "status-screen-planned"},
    {"shelf-status-finished", "status-screen-finished"},
    {"shelf-status-unread", "status-screen-unread"},
    {"shelf-search", "search-screen"},
    {"shelf-all-bookmarks", "bookmarks-screen"},
};

// Starts a task and keeps its result once it ends (none while it runs).
template <class T>
std::shared_ptr<std::optional<T>> started(QCoro::Task<T> task) {
    auto out = std::make_shared<std::optional<T>>();
    [](QCoro::Task<T> running, std::shared_ptr<std::optional<T>> result) -> QCoro::Task<> {
        *result = co_await std::move(running);
    }(std::move(task), out);
    return out;
}
// Starts a task without a result; true once it has ended.
inline std::shared_ptr<bool> started(QCoro::Task<> task) {
    auto done = std::make_shared<bool>(false);
    [](QCoro::Task<> running, std::shared_ptr<bool> ended) -> QCoro::Task<> {
        co_await std::move(running);
        *ended = true;
    }(std::move(task), done);
    return done;
}

// Types any text into a widget as key presses (QTest's own helper is Latin-1 only).
inline void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}
// Replaces the text of a line edit as the user does: select all, erase, type.
inline void retype(QLineEdit* edit, const QString& text) {
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    typeText(edit, text);
}

// A child of `parent` with that object name, or null.
template <class T = QWidget>
T* named(const QObject* parent, const char* name) {
    return parent ? parent->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// An analysed file: author and series count as present exactly when the file names usable
// ones, as the analysis decides.
inline ImportCandidate candidate(const QString& title, const QStringList& authors = {},
                                 std::optional<QString> series = std::nullopt,
                                 std::optional<double> index = std::nullopt,
                                 const QString& extension = QStringLiteral("fb2")) {
    ImportCandidate c;
    c.book = PickedBook::fromBytes(title + QLatin1Char('.') + extension, title.toUtf8());
    c.format = bookFormatFromName(extension.toLower()).value_or(BookFormat::fb2);
    c.meta.title = title;
    c.meta.authors = authors;
    c.meta.series = series;
    c.meta.seriesIndex = index;
    c.noAuthor = !knownAuthor(c.meta).has_value();
    c.noSeries = !isKnownName(series);
    c.hash = QString::fromLatin1(
        QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha1).toHex());
    c.size = title.size();
    return c;
}

// A book added as the add-books flow adds it: its file in the library folder under its author
// and series, and its record. Titles must differ (the content is the title).
inline BookRecord storeBook(ImportService& service, const QString& title, const QString& author,
                            std::optional<QString> series = std::nullopt,
                            std::optional<double> index = std::nullopt) {
    const ImportCandidate c = candidate(title, {author}, series, index);
    return library_test::await(service.commit(c, ImportDecision{author, series, index})).book;
}

inline std::shared_ptr<PlanItem> item(ImportCandidate c,
                                      std::shared_ptr<PlanItem> copyOf = nullptr) {
    return std::make_shared<PlanItem>(std::move(c), std::move(copyOf));
}

inline QCoro::Task<QStringList> ready(QStringList names) { co_return names; }

inline QCoro::Task<QStringList> failing() {
    throw std::runtime_error("the library is not there");
    co_return QStringList();
}

inline QCoro::Task<QStringList> waitFor(Completion<QStringList> done) {
    QStringList names = co_await done;
    co_return names;
}

// Loaders with fixed answers, counting their calls.
struct FixedLoaders {
    QStringList authors;
    QMap<QString, QStringList> series;
    std::shared_ptr<QStringList> seriesCalls = std::make_shared<QStringList>();
    std::shared_ptr<int> authorCalls = std::make_shared<int>(0);

    AuthorsLoader authorsLoader() const {
        const QStringList names = authors;
        auto calls = authorCalls;
        return [names, calls] {
            ++*calls;
            return ready(names);
        };
    }
    SeriesLoader seriesLoader() const {
        const QMap<QString, QStringList> all = series;
        auto calls = seriesCalls;
        return [all, calls](QString author) {
            calls->append(author);
            return ready(all.value(author));
        };
    }
};

// Series loads that finish when the test says: one pending answer per call, in call order.
struct PendingSeries {
    std::shared_ptr<QList<std::pair<QString, Completion<QStringList>>>> calls =
        std::make_shared<QList<std::pair<QString, Completion<QStringList>>>>();

    SeriesLoader loader() const {
        auto all = calls;
        return [all](QString author) {
            Completion<QStringList> done;
            all->append({author, done});
            return waitFor(done);
        };
    }
};

// Runs the dialog and keeps its answer once it closes.
struct DialogRun {
    std::shared_ptr<bool> closed = std::make_shared<bool>(false);
    std::shared_ptr<std::optional<PlaceResult>> result =
        std::make_shared<std::optional<PlaceResult>>();
};

inline DialogRun runDialog(QWidget* context, bool offerApplyRest, const QString& title,
                           const ImportDecision& decision, AuthorsLoader authors,
                           SeriesLoader series, AuthorSeriesDialogOptions options = {}) {
    DialogRun run;
    [](DialogRun out, QWidget* ctx, bool rest, QString t, ImportDecision d, AuthorsLoader a,
       SeriesLoader s, AuthorSeriesDialogOptions o) -> QCoro::Task<> {
        auto showing = showAuthorSeriesDialog(ctx, rest, t, d, a, s, o);
        *out.result = co_await std::move(showing);
        *out.closed = true;
    }(run, context, offerApplyRest, title, decision, std::move(authors), std::move(series),
                                                    std::move(options));
    return run;
}

}  // namespace shelf_test
