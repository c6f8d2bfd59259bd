#pragma once

#include <qcoro/qcorotask.h>

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>

#include "base/clock.h"
#include "base/completion.h"
#include "base/scheduler.h"
#include "l10n/message.h"
#include "library/book_record.h"
#include "library/folder/library_rescan.h"
#include "library/shelf_copy/bring_back.h"
#include "library/shelf_copy/shelf_backup.h"
#include "ui/shelf/shelf_adding.h"
#include "ui/shelf/shelf_bring_back.h"
#include "ui/shelf/shelf_content.h"
#include "ui/shelf/shelf_data.h"

class AppLocalizations;
class QWidget;
class SettingsStore;
class ShelfEnvironment;

// Where a navigation row of the shelf leads; `status` only for the status collections.
struct ShelfDestination {
    enum class Kind { allBooks, authors, series, titles, search, status, bookmarks };
    Kind kind = Kind::allBooks;
    std::optional<BookStatus> status;

    bool operator==(const ShelfDestination&) const = default;
};

// The shelf's data and decisions, apart from its painting: the drag state and the commands that
// open what the shelf leads to, over the pieces it is made of: the content with its delayed
// reload after library changes (ShelfContent), the bringing back (ShelfBringBack) and adding
// books (ShelfAdding). Lives as long as its screen; every operation stops quietly when the
// screen has gone while it waited. UI thread only.
class ShelfScreenState : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kReloadDelay = ShelfContent::kReloadDelay;

    // `screen` is the context of the services (the repository, the import service, the book
    // opener and the add-books runs of its window) and owns the state.
    ShelfScreenState(QWidget* screen, ShelfEnvironment& environment,
                     Scheduler* scheduler = nullptr);
    ~ShelfScreenState() override;

    // Subscribes to the repository's changes, then starts the first reload without waiting.
    // Later calls do nothing.
    void start();
    bool isStarted() const { return m_content->isFollowing(); }
    // The shelf's first frame with its content is on screen: the start-up clean-up of the
    // library folder starts and the library search's rows are read ahead now, behind it.
    void firstFrameShown();

    // None until the first load has finished.
    const std::optional<ShelfData>& data() const { return m_content->data(); }
    bool isDragging() const { return m_dragging; }
    void setDragging(bool dragging);
    bool autoBringBackTried() const { return m_bringBack->autoBringBackTried(); }
    bool isReloadPending() const { return m_content->isReloadPending(); }
    ShelfEnvironment& environment() const { return m_environment; }

    // Loads the shelf and shows it; the first load that finds the library empty starts the
    // quiet bringing back once; the first that finds books finishes quietly a bringing back
    // that an earlier run of the program left unfinished. A failed load keeps what was shown
    // and passes on.
    QCoro::Task<> reload();
    // After a running bringing back: a new add-books run that lets the user pick files.
    QCoro::Task<> add();
    // After a running bringing back: the books of the dropped paths, added by a new run when
    // there are any.
    QCoro::Task<> dropped(QStringList paths);
    // Brings books and shelf back into an empty library: rescans the library folder and
    // restores reading states, bookmarks and settings from the shelf copy there. One run at a
    // time: a request during a run waits for it, then (unless `quiet`) runs again only while
    // the shelf still shows no books. `quiet` shows no working dialog and no problem.
    QCoro::Task<> returnShelf(bool quiet = false);

    // Shows the book's reading screen (through the window's BookOpener); not waited for.
    void openBook(const BookRecord& book);
    // The book's menu over the shelf; not waited for.
    void showBookMenu(const BookRecord& book);
    // A navigation row: the collection, the search or the bookmark list it leads to, pushed
    // over the shelf and not waited for.
    void navigate(const ShelfDestination& destination);
    // A header menu entry by its identifier ("refresh", "folder", "save", "load", "language",
    // "about"): starts its command, not waited for.
    void runCommand(const QString& id);

    // The menu's commands. Each reports its outcome in a snack or a problem dialog and stops
    // quietly once the screen is gone.
    // Rescans the library folder under a working dialog and sums up what it found.
    QCoro::Task<> refresh();
    // Shows the library folder; "Change folder" picks another one and rescans it there.
    QCoro::Task<> changeFolder();
    // Saves the shelf copy to a file the user chooses.
    QCoro::Task<> saveToFile();
    // Loads a shelf copy the user picks (after a running bringing back); an empty library is
    // rescanned first and takes the copy's settings too.
    QCoro::Task<> loadFromFile();
    // Lets the user choose the interface language, kept in the settings.
    QCoro::Task<> chooseLanguage();
    QCoro::Task<> about();

    // The summary of a rescan: new, removed, then moved and copies when there are any, then
    // the books that cannot be seen; in the language of L10n::current().
    static QString rescanText(const RescanResult& result);
    // The proposed file name of a saved copy on that local date.
    static QString backupFileName(const QDate& date);

    // A shelf copy of the screen's repository and library paths.
    ShelfBackup backup() const;
    // The window's settings store; null when it has none.
    SettingsStore* settingsStore() const;

    // The bringing back that is running; adding books waits for it to end.
    void setReturning(std::optional<Completion<>> run) { m_bringBack->setRunning(std::move(run)); }
    const std::optional<Completion<>>& returning() const { return m_bringBack->running(); }
    // The wall clock for the saved copy's date; the system's by default. Must outlive the state.
    void setClock(const Clock& clock) { m_clock = &clock; }

Q_SIGNALS:
    void dataChanged();
    void draggingChanged(bool dragging);
    void reloadStarted();

private:
    void _loaded();

    QPointer<QWidget> m_screen;
    ShelfEnvironment& m_environment;
    // In the order they depend on each other.
    std::unique_ptr<ShelfContent> m_content;
    std::unique_ptr<ShelfBringBack> m_bringBack;
    std::unique_ptr<ShelfAdding> m_adding;
    bool m_dragging = false;
    const Clock* m_clock = &Clock::system();
};
