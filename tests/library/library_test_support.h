#pragma once

#include <qcoro/qcorotask.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "base/await_task.h"
#include "library/db/library_repository.h"
#include "library/files/library_paths.h"

namespace library_test {

// A connection of its own to a database file, past the repository: statements that change the
// database behind its back (a trigger that makes later writes fail, a dropped table) and reads
// of what it holds. A failure throws std::runtime_error with SQLite's message.
class RawDatabase {
public:
    enum class Access { readWrite, readOnly };

    explicit RawDatabase(const QString& databaseFile, Access access = Access::readWrite) {
        const int flags = access == Access::readOnly ? SQLITE_OPEN_READONLY
                                                     : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (sqlite3_open_v2(databaseFile.toUtf8().constData(), &m_db, flags, nullptr) !=
            SQLITE_OK) {
            const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
            sqlite3_close(m_db);
            throw std::runtime_error("RawDatabase: cannot open " + databaseFile.toStdString() +
                                     ": " + message);
        }
    }
    ~RawDatabase() { sqlite3_close(m_db); }
    RawDatabase(const RawDatabase&) = delete;
    RawDatabase& operator=(const RawDatabase&) = delete;

    // Waits up to `milliseconds` for a database that another connection holds.
    void waitWhenBusy(int milliseconds) { sqlite3_busy_timeout(m_db, milliseconds); }

    // Runs the statements (one or more, each ended by ';').
    void exec(const std::string& statements) {
        char* error = nullptr;
        const int rc = sqlite3_exec(m_db, statements.c_str(), nullptr, nullptr, &error);
        const std::string message = error ? error : sqlite3_errmsg(m_db);
        sqlite3_free(error);
        if (rc != SQLITE_OK) fail(message, statements);
    }

    // Every row of the query: NULL as an empty QVariant, INTEGER as qint64, REAL as double, TEXT
    // as QString, BLOB as QByteArray.
    QList<QVariantList> rows(const std::string& query) {
        QList<QVariantList> out;
        forEachRow(query, [&out](sqlite3_stmt* stmt) {
            QVariantList row;
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) row << value(stmt, c);
            out << row;
        });
        return out;
    }

    // The first column of every row as SQLite's text of it, "NULL" for NULL.
    QStringList column(const std::string& query) {
        QStringList out;
        forEachRow(query, [&out](sqlite3_stmt* stmt) {
            const auto* text = sqlite3_column_text(stmt, 0);
            out << (text ? QString::fromUtf8(reinterpret_cast<const char*>(text)) : "NULL");
        });
        return out;
    }

private:
    [[noreturn]] static void fail(const std::string& message, const std::string& sql) {
        throw std::runtime_error("RawDatabase: " + message + " (in: " + sql.substr(0, 200) + ")");
    }

    static QVariant value(sqlite3_stmt* stmt, int column) {
        switch (sqlite3_column_type(stmt, column)) {
            case SQLITE_INTEGER:
                return QVariant::fromValue(qint64(sqlite3_column_int64(stmt, column)));
            case SQLITE_FLOAT:
                return sqlite3_column_double(stmt, column);
            case SQLITE_TEXT:
                return QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                    sqlite3_column_bytes(stmt, column));
            case SQLITE_BLOB:
                return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, column)),
                                  sqlite3_column_bytes(stmt, column));
            default:
                return {};
        }
    }

    template <class F>
    void forEachRow(const std::string& query, F&& take) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, query.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(m_db);
            sqlite3_finalize(stmt);
            fail(message, query);
        }
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) take(stmt);
        const std::string message = rc == SQLITE_DONE ? std::string() : sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) fail(message, query);
    }

    sqlite3* m_db = nullptr;
};

// Runs one statement on the database file from outside the repository; throws when it fails.
inline void runSql(const QString& databaseFile, const std::string& statement) {
    RawDatabase(databaseFile).exec(statement);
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
