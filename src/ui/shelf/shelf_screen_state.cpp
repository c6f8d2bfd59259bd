/*
 * Turns what the user does on the shelf into running tasks and passes the content's news on to the
 * screen. It owns the content, the bringing back and the adding, and hands loads and additions to
 * them. A finished load goes to the listeners of dataChanged first and to the bringing back after
 * that. Books, navigation rows and menu commands are started detached, so their callers do not
 * wait for the result.
 */
#include "ui/shelf/shelf_screen_state.h"

#include <QWidget>

#include "base/detached_task.h"
#include "library/db/library_repository.h"
#include "library/services/library_services.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shelf/library/book_actions.h"
#include "ui/shelf/library/bookmarks_screen.h"
#include "ui/shelf/library/library_screens.h"
#include "ui/shelf/library/search_screen.h"
#include "ui/shell/app_context.h"

// Members are built in the order of their declaration, and each of the last two takes a reference
// to the one before it. Another order would dereference a pointer that is still null. They are
// destroyed in reverse, so no piece outlives what it refers to.
ShelfScreenState::ShelfScreenState(QWidget* screen, ShelfEnvironment& environment,
                                   Scheduler* scheduler)
    : QObject(screen),
      m_screen(screen),
      m_environment(environment),
      m_content(std::make_unique<ShelfContent>(scheduler)),
      m_bringBack(std::make_unique<ShelfBringBack>(screen, *m_content)),
      m_adding(std::make_unique<ShelfAdding>(screen, environment, *m_bringBack)) {
    connect(m_content.get(), &ShelfContent::reloadStarted, this, &ShelfScreenState::reloadStarted);
    connect(m_content.get(), &ShelfContent::loaded, this, &ShelfScreenState::_loaded);
}

ShelfScreenState::~ShelfScreenState() = default;

void ShelfScreenState::start() {
    if (m_content->isFollowing()) return;
    // Following comes before the load, so a library change made while the first load runs is
    // noticed. It also makes isStarted() true, which turns later calls away.
    m_content->follow(AppContext::service<LibraryRepository>(m_screen));
    startDetached(reload(), "Loading the shelf");
}

void ShelfScreenState::firstFrameShown() {
    // The context and the library services may be absent and are then skipped. The repository is
    // fetched without such a test, so it is asked for only once start() has followed it.
    AppContext* context = AppContext::find(m_screen);
    if (LibraryServices* services = context ? context->find<LibraryServices>() : nullptr)
        services->shelfShown();
    if (m_content->isFollowing())
        AppContext::service<LibraryRepository>(m_screen).readAheadForSearch();
}

void ShelfScreenState::setDragging(bool dragging) {
    // Emits on real changes only, so a repeated report from the drop target causes no work.
    if (m_dragging == dragging) return;
    m_dragging = dragging;
    Q_EMIT draggingChanged(dragging);
}

QCoro::Task<> ShelfScreenState::reload() { return m_content->reload(); }

void ShelfScreenState::_loaded() {
    // The screen shows the new data before the bringing back looks at it and perhaps starts a run.
    // The dereference below relies on `loaded` being emitted only when data is present.
    Q_EMIT dataChanged();
    m_bringBack->loaded(*m_content->data());
}

QCoro::Task<> ShelfScreenState::returnShelf(bool quiet) { return m_bringBack->returnShelf(quiet); }

QCoro::Task<> ShelfScreenState::add() { return m_adding->add(); }

QCoro::Task<> ShelfScreenState::dropped(QStringList paths) {
    return m_adding->dropped(std::move(paths));
}

ShelfBackup ShelfScreenState::backup() const { return m_bringBack->backup(); }

SettingsStore* ShelfScreenState::settingsStore() const { return m_bringBack->settingsStore(); }

void ShelfScreenState::openBook(const BookRecord& book) {
    startDetached(readBook(m_screen, book), "Opening a book");
}

void ShelfScreenState::showBookMenu(const BookRecord& book) {
    // The leading :: picks the free function; without it the name would find this method instead.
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
            // A status destination without a status opens nothing, as reading the empty optional
            // would be undefined behaviour.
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

// The match is exact and case-sensitive: "refresh" starts the rescan, while "Refresh" matches no
// branch and does nothing.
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

#include "moc_shelf_screen_state.cpp"
