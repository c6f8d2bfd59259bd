#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>

#include "base/scheduler.h"
#include "library/book_record.h"
#include "base/completion.h"
#include "ui/shelf/shelf_data.h"

class AddBooksRun;
class LibraryRepository;
class QWidget;
class ShelfEnvironment;

// Where a navigation row of the shelf leads; `status` only for the status collections.
struct ShelfDestination {
    enum class Kind { allBooks, authors, series, titles, search, status, bookmarks };
    Kind kind = Kind::allBooks;
    std::optional<BookStatus> status;

    bool operator==(const ShelfDestination&) const = default;
};

// The shelf's data and decisions, apart from its painting: the last loaded content, the
// delayed reload after library changes, the drag state, and the commands that add books and
// open what the shelf leads to. Lives as long as its screen; every operation stops quietly
// when the screen has gone while it waited. UI thread only.
class ShelfScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReloadDelay{120};

    // `screen` is the context of the services (the repository, the import service, the book
    // opener and the add-books runs of its window) and owns the state.
    ShelfScreenState(QWidget* screen, ShelfEnvironment& environment,
                     Scheduler* scheduler = nullptr);
    ~ShelfScreenState() override;

    // Subscribes to the repository's changes, then starts the first reload without waiting.
    // Later calls do nothing.
    void start();
    bool isStarted() const { return m_repository != nullptr; }

    // None until the first load has finished.
    const std::optional<ShelfData>& data() const { return m_data; }
    bool isDragging() const { return m_dragging; }
    void setDragging(bool dragging);
    bool autoReturnTried() const { return m_autoReturnTried; }
    bool isReloadPending() const { return m_reloadTimer.isActive(); }
    ShelfEnvironment& environment() const { return m_environment; }

    // Loads the shelf and shows it; the first load that finds the library empty starts the
    // quiet bringing back once. A failed load keeps what was shown and passes on.
    QCoro::Task<> reload();
    // After a running bringing back: a new add-books run that lets the user pick files.
    QCoro::Task<> add();
    // After a running bringing back: the books of the dropped paths, added by a new run when
    // there are any.
    QCoro::Task<> dropped(QStringList paths);
    // Bringing books and shelf back from the library folder; not done yet beyond telling
    // `returnShelfRequested`.
    QCoro::Task<> returnShelf(bool quiet = false);

    // Shows the book's reading screen (through the window's BookOpener); not waited for.
    void openBook(const BookRecord& book);
    // The book's menu over the shelf; not waited for.
    void showBookMenu(const BookRecord& book);
    // A navigation row: the collection screen it leads to, pushed over the shelf and not
    // waited for; search and the bookmark list are only told through `destinationRequested`.
    void navigate(const ShelfDestination& destination);
    // A header menu entry by its identifier ("refresh", "folder", "save", "load", "language",
    // "about"): told through `commandRequested`.
    void runCommand(const QString& id);

    // The bringing back that is running; adding books waits for it to end.
    void setReturning(std::optional<Completion<>> run) { m_returning = std::move(run); }
    const std::optional<Completion<>>& returning() const { return m_returning; }

Q_SIGNALS:
    void dataChanged();
    void draggingChanged(bool dragging);
    void reloadStarted();
    void destinationRequested(const ShelfDestination& destination);
    void commandRequested(const QString& id);
    void returnShelfRequested(bool quiet);

private:
    void _libraryChanged();
    QCoro::Task<> _waitForReturn();
    // A new add-books run from the screen's context.
    std::unique_ptr<AddBooksRun> _flow();

    QPointer<QWidget> m_screen;
    ShelfEnvironment& m_environment;
    LibraryRepository* m_repository = nullptr;
    std::optional<ShelfData> m_data;
    QMetaObject::Connection m_changesSubscription;
    ScheduledCall m_reloadTimer;
    bool m_dragging = false;
    bool m_autoReturnTried = false;
    std::optional<Completion<>> m_returning;
};
