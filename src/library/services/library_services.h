#pragma once

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <chrono>
#include <memory>

class FileOperations;
class ImportService;
class LibraryEnvironment;
class LibraryPaths;
class LibraryRepository;
class PreferencesStore;
class Scheduler;

// The three library services the screens use, created together and closed together: the
// library paths, the repository over the book database and the import service. Creating them
// opens no file; the database opens at the repository's first operation. After creation the
// import service clears what killed operations of an earlier run left behind (the start-up
// clean-up); it takes the library queue's first turn at once, so every queued operation (adding
// books, rescans, bringing back, moves) runs after it.
class LibraryServices {
public:
    // When the start-up clean-up runs.
    enum class CleanUpStart {
        nextTurn,  // on the next turn of the event loop
        // once shelfShown is called (the program's first frame is on screen), or at the latest
        // kShelfShownLimit after creation
        afterShelfShown,
    };
    static constexpr std::chrono::milliseconds kShelfShownLimit{5000};

    // The program's services: the platform's folders, the saved root in `preferences`.
    static std::unique_ptr<LibraryServices> create(std::shared_ptr<PreferencesStore> preferences);
    // Services over the given folders and file layer (the real file system when null).
    // `scheduler` (the system's when null) times the limit of afterShelfShown.
    static std::unique_ptr<LibraryServices> create(std::shared_ptr<LibraryEnvironment> environment,
                                                   std::shared_ptr<FileOperations> files = nullptr,
                                                   CleanUpStart start = CleanUpStart::nextTurn,
                                                   Scheduler* scheduler = nullptr);
    ~LibraryServices();
    LibraryServices(const LibraryServices&) = delete;
    LibraryServices& operator=(const LibraryServices&) = delete;

    const std::shared_ptr<LibraryPaths>& paths() const { return m_paths; }
    const std::shared_ptr<LibraryRepository>& repository() const { return m_repository; }
    const std::shared_ptr<ImportService>& importService() const { return m_importService; }

    // Finishes when the start-up clean-up has ended, however it ended.
    QFuture<void> startedUp() const { return m_startedUp; }
    // The shelf's first frame is on screen: a clean-up held for it starts. Later calls, and
    // calls for services of CleanUpStart::nextTurn, do nothing. UI thread.
    void shelfShown();

    // While the token lives, dispose waits before it closes the database: for an operation a
    // screen started that goes on after the screen has gone (a rescan, a restore). UI thread.
    std::shared_ptr<void> keep();

    // Starts a clean-up still held, waits for it and for every token of `keep`, then closes the
    // database; once no operation holds it any longer its worker thread is joined. A failure
    // while closing passes on.
    QCoro::Task<void> dispose();

private:
    struct Busy;
    struct Gate;

    LibraryServices();

    std::shared_ptr<LibraryPaths> m_paths;
    std::shared_ptr<LibraryRepository> m_repository;
    std::shared_ptr<ImportService> m_importService;
    QFuture<void> m_startedUp;
    std::shared_ptr<Gate> m_gate;
    std::shared_ptr<Busy> m_busy;
};
