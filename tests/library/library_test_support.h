#pragma once

#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QTemporaryDir>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/await_task.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"

namespace library_test {

// Runs one statement on the database file from outside the repository (a trigger that makes
// later writes fail, for example); throws when it fails.
inline void runSql(const QString& databaseFile, const char* statement) {
    sqlite3* db = nullptr;
    const bool opened = sqlite3_open(databaseFile.toUtf8().constData(), &db) == SQLITE_OK;
    char* error = nullptr;
    const bool ran = opened && sqlite3_exec(db, statement, nullptr, nullptr, &error) == SQLITE_OK;
    const std::string message = error ? error : (db ? sqlite3_errmsg(db) : "no database");
    sqlite3_free(error);
    sqlite3_close(db);
    if (!ran) throw std::runtime_error("runSql: " + message);
}

// Runs the event loop until the task is done; its exception is rethrown here.
template <class T>
T await(QCoro::Task<T>&& task) {
    return awaitTask(std::move(task));
}

// Lets the statements started so far end and their change events arrive: the repository runs
// its statements one after another, so a read started now answers after them.
inline void drain(LibraryRepository& repo) {
    for (int i = 0; i < 2; ++i) {
        (void)await(repo.bookCount());
        QCoreApplication::processEvents();
    }
}

// A repository over a database in a temporary folder; counts change events.
struct Library {
    QTemporaryDir dir;
    std::shared_ptr<LibraryEnvironment> environment = folderLibraryEnvironment(dir.path());
    std::shared_ptr<LibraryPaths> paths = std::make_shared<LibraryPaths>(environment);
    std::unique_ptr<LibraryRepository> repo;
    int events = 0;

    Library() {
        auto p = paths;
        repo = std::make_unique<LibraryRepository>([p] { return p->databasePath(); }, paths);
        QObject::connect(repo.get(), &LibraryRepository::changed, [this] { ++events; });
    }
    ~Library() {
        if (repo) {
            try {
                await(repo->close());
            } catch (...) {
            }
        }
    }
    QString databaseFile() const { return environment->appSupportDir() + "/library.db"; }
    QString root() const { return environment->documentsDir() + "/LunokaReader"; }

    // A book with distinct path and hash derived from the title.
    BookRecord add(const QString& title, const QString& author = QStringLiteral("Ivo Brandt"),
                   std::optional<QString> series = std::nullopt,
                   std::optional<double> index = std::nullopt) {
        NewBook book;
        book.path = dir.path() + "/books/" + title + ".fb2";
        book.format = BookFormat::fb2;
        book.title = title;
        book.author = author;
        book.series = series;
        book.seriesIndex = index;
        book.sizeBytes = 1000;
        book.hash = QString::number(qHash(title), 16).rightJustified(40, u'0');
        return await(repo->insertBook(book));
    }
};

}  // namespace library_test
