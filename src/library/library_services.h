#pragma once

#include <qcoro/qcorotask.h>

#include <QFuture>
#include <memory>

class FileOperations;
class ImportService;
class LibraryEnvironment;
class LibraryPaths;
class LibraryRepository;
class PreferencesStore;

// The three library services the screens use, created together and closed together: the
// library paths, the repository over the book database and the import service. Creating them
// opens no file; the database opens at the repository's first operation. Soon after creation
// the import service clears what killed operations of an earlier run left behind.
class LibraryServices {
public:
    // The program's services: the platform's folders, the saved root in `preferences`.
    static std::unique_ptr<LibraryServices> create(std::shared_ptr<PreferencesStore> preferences);
    // Services over the given folders and file layer (the real file system when null).
    static std::unique_ptr<LibraryServices> create(std::shared_ptr<LibraryEnvironment> environment,
                                                   std::shared_ptr<FileOperations> files = nullptr);
    ~LibraryServices();
    LibraryServices(const LibraryServices&) = delete;
    LibraryServices& operator=(const LibraryServices&) = delete;

    const std::shared_ptr<LibraryPaths>& paths() const { return m_paths; }
    const std::shared_ptr<LibraryRepository>& repository() const { return m_repository; }
    const std::shared_ptr<ImportService>& importService() const { return m_importService; }

    // Finishes when the start-up clean-up has ended, however it ended.
    QFuture<void> startedUp() const { return m_startedUp; }

    // While the token lives, dispose waits before it closes the database: for an operation a
    // screen started that goes on after the screen has gone (a rescan, a restore). UI thread.
    std::shared_ptr<void> keep();

    // Waits for the start-up clean-up and for every token of `keep`, then closes the database;
    // once no operation holds it any longer its worker thread is joined. A failure while
    // closing passes on.
    QCoro::Task<void> dispose();

private:
    struct Busy;

    LibraryServices();

    std::shared_ptr<LibraryPaths> m_paths;
    std::shared_ptr<LibraryRepository> m_repository;
    std::shared_ptr<ImportService> m_importService;
    QFuture<void> m_startedUp;
    std::shared_ptr<Busy> m_busy;
};
