#include "ui/shelf/shelf_screen_state.h"

#include <QWidget>

#include "base/detached_task.h"
#include "library/import_service.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "library/shelf_return.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/common/shelf_services.h"
#include "ui/shelf/dropped_files.h"
#include "ui/shelf/library/book_actions.h"
#include "ui/shelf/library/bookmarks_screen.h"
#include "ui/shelf/library/library_screens.h"
#include "ui/shelf/library/search_screen.h"
#include "ui/shell/app_context.h"

ShelfScreenState::ShelfScreenState(QWidget* screen, ShelfEnvironment& environment,
                                   Scheduler* scheduler)
    : QObject(screen), m_screen(screen), m_environment(environment), m_reloadTimer(scheduler) {}

ShelfScreenState::~ShelfScreenState() {
    disconnect(m_changesSubscription);
    m_reloadTimer.stop();
}

void ShelfScreenState::start() {
    if (m_repository) return;
    m_repository = &AppContext::service<LibraryRepository>(m_screen);
    m_changesSubscription = connect(m_repository, &LibraryRepository::changed, this,
                                    &ShelfScreenState::_libraryChanged);
    startDetached(reload(), "Loading the shelf");
}

void ShelfScreenState::_libraryChanged() {
    // A burst of writes gives one reload, 120 ms after its last event.
    m_reloadTimer.start(kReloadDelay, [this] { startDetached(reload(), "Reloading the shelf"); });
}

void ShelfScreenState::setDragging(bool dragging) {
    if (m_dragging == dragging) return;
    m_dragging = dragging;
    Q_EMIT draggingChanged(dragging);
}

QCoro::Task<> ShelfScreenState::reload() {
    if (!m_repository) co_return;
    QPointer<ShelfScreenState> self(this);
    Q_EMIT reloadStarted();
    auto loading = ShelfData::load(*m_repository);
    ShelfData data = co_await loading;
    if (!self) co_return;
    m_data = data;
    Q_EMIT dataChanged();
    if (m_data->total() == 0 && !m_autoReturnTried) {
        m_autoReturnTried = true;
        startDetached(returnShelf(true), "Bringing the books back");
    } else if (!m_resumeChecked) {
        m_resumeChecked = true;
        startDetached(_finishCutReturn(), "Finishing a bringing back");
    }
}

QCoro::Task<> ShelfScreenState::_finishCutReturn() {
    QPointer<ShelfScreenState> self(this);
    LibraryPaths* paths = AppContext::of(m_screen).find<LibraryPaths>();
    if (!paths) co_return;
    // A bringing back that the end of the program cut short goes on, quietly.
    auto checking = isShelfReturnPending(*paths);
    const bool pending = co_await checking;
    if (!pending || !self) co_return;
    auto returning = returnShelf(true);
    co_await returning;
}

QCoro::Task<> ShelfScreenState::_waitForReturn() {
    if (!m_returning) co_return;
    const Completion<> running = *m_returning;
    co_await running;
}

QCoro::Task<> ShelfScreenState::add() {
    QPointer<ShelfScreenState> self(this);
    auto waiting = _waitForReturn();
    co_await waiting;
    if (!self) co_return;
    std::unique_ptr<AddBooksRun> run = _flow();
    auto adding = run->pickAndAdd();
    co_await adding;
}

QCoro::Task<> ShelfScreenState::dropped(QStringList paths) {
    QPointer<ShelfScreenState> self(this);
    auto waiting = _waitForReturn();
    co_await waiting;
    if (!self) co_return;
    auto picking = pickedFromPaths(std::move(paths));
    QList<PickedBook> books = co_await picking;
    if (books.isEmpty() || !self) co_return;
    std::unique_ptr<AddBooksRun> run = _flow();
    auto adding = run->addPicked(std::move(books));
    co_await adding;
}

std::unique_ptr<AddBooksRun> ShelfScreenState::_flow() {
    AppContext& context = AppContext::of(m_screen);
    return context.get<AddBooksRuns>().make(m_screen, context.get<ImportService>(),
                                            context.get<LibraryRepository>(), m_environment);
}

void ShelfScreenState::openBook(const BookRecord& book) {
    startDetached(readBook(m_screen, book), "Opening a book");
}

void ShelfScreenState::showBookMenu(const BookRecord& book) {
    startDetached(::showBookMenu(m_screen, book), "The book menu");
}

void ShelfScreenState::navigate(const ShelfDestination& destination) {
    using Kind = ShelfDestination::Kind;
    QWidget* screen = m_screen;
    switch (destination.kind) {
        case Kind::allBooks:
            startDetached(openAllBooks(screen), "Opening all books");
            return;
        case Kind::authors:
            startDetached(openAuthors(screen), "Opening the authors");
            return;
        case Kind::series:
            startDetached(openSeriesList(screen), "Opening the series");
            return;
        case Kind::titles:
            startDetached(openTitles(screen), "Opening the titles");
            return;
        case Kind::status:
            if (destination.status)
                startDetached(openStatus(screen, *destination.status), "Opening a status");
            return;
        case Kind::search:
            startDetached(openSearch(screen), "Opening the search");
            return;
        case Kind::bookmarks:
            startDetached(openBookmarks(screen), "Opening the bookmarks");
            return;
    }
}

void ShelfScreenState::runCommand(const QString& id) {
    if (id == QLatin1String("refresh"))
        startDetached(refresh(), "Refreshing the library");
    else if (id == QLatin1String("folder"))
        startDetached(changeFolder(), "The library folder");
    else if (id == QLatin1String("save"))
        startDetached(saveToFile(), "Saving the shelf to a file");
    else if (id == QLatin1String("load"))
        startDetached(loadFromFile(), "Loading the shelf from a file");
    else if (id == QLatin1String("language"))
        startDetached(chooseLanguage(), "Choosing the language");
    else if (id == QLatin1String("about"))
        startDetached(about(), "About");
}
