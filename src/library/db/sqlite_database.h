#pragma once

#include <QFuture>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A value of a statement's parameter or result column.
using SqlValue = std::variant<std::monostate, std::int64_t, double, QString, QByteArray>;
using SqlParams = std::vector<SqlValue>;

inline SqlValue sqlNull() { return std::monostate{}; }
inline bool isNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }

// One result row; values are looked up by column name.
class SqlRow {
public:
    SqlRow(std::shared_ptr<const QStringList> columns, std::vector<SqlValue> values)
        : m_columns(std::move(columns)), m_values(std::move(values)) {}
    // The value of that column; NULL for a column the row does not have.
    const SqlValue& operator[](QStringView column) const;
    const QStringList& columns() const { return *m_columns; }
    const std::vector<SqlValue>& values() const { return m_values; }

private:
    std::shared_ptr<const QStringList> m_columns;
    std::vector<SqlValue> m_values;
};

// The current row of a statement being stepped: its columns read in place, without a copy of
// the row. Valid only inside the callback it is handed to.
class SqlCursor {
public:
    explicit SqlCursor(sqlite3_stmt* stmt) : m_stmt(stmt) {}

    // The index of the named column, or -1.
    int column(const char* name) const;
    // Only an integer gives a value; NULL and other types give none.
    std::optional<std::int64_t> integer(int column) const;
    // An integer or a real number; none for anything else.
    std::optional<double> number(int column) const;
    // Only a text gives a value.
    std::optional<QString> text(int column) const;
    // The same bytes in place, valid only while the row is the current one; none for anything
    // but a text.
    std::optional<QByteArrayView> textView(int column) const;
    // Any value but NULL as text, in place, the way SQLite's text functions (LIKE) read it.
    std::optional<QByteArrayView> asText(int column) const;

private:
    int _type(int column) const;
    sqlite3_stmt* m_stmt;
};

// The open connection, used only on the database's worker thread.
class SqliteConnection {
public:
    explicit SqliteConnection(sqlite3* handle) : m_handle(handle) {}
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs one statement with bound parameters and returns its rows.
    std::vector<SqlRow> query(const std::string& sql, const SqlParams& params = {});
    // Runs one statement with bound parameters and hands each row to `onRow` while it is the
    // current one; a row is never copied (large results map straight to their values).
    void forEachRow(const std::string& sql, const SqlParams& params,
                    const std::function<void(const SqlCursor&)>& onRow);
    // Runs one statement with bound parameters; the number of rows it changed.
    std::int64_t execute(const std::string& sql, const SqlParams& params = {});
    std::int64_t lastInsertRowId() const;
    // Runs `body` inside BEGIN IMMEDIATE ... COMMIT; any exception rolls back and passes on.
    template <class F>
    auto transaction(F&& body) {
        _begin();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<F, SqliteConnection&>>) {
                body(*this);
                _commit();
            } else {
                auto result = body(*this);
                _commit();
                return result;
            }
        } catch (...) {
            _rollback();
            throw;
        }
    }
    sqlite3* handle() const { return m_handle; }
    // The longest LIKE pattern, in bytes, this connection takes.
    int likePatternLimit() const;

    // Calls `onChange` with the table and rowid of every row this connection inserts, updates or
    // deletes (SQLite's update hook: commits of other connections are not seen), as long as the
    // connection is open. It must not use the connection.
    void onRowChange(std::function<void(std::string_view table, std::int64_t rowid)> onChange);
    // The object of type T kept with the connection, made from it on first use; it lives as long
    // as the connection.
    template <class T>
    T& attached() {
        std::shared_ptr<void>& slot = m_attached[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>(*this);
        return *static_cast<T*>(slot.get());
    }

private:
    sqlite3_stmt* _prepare(const std::string& sql);
    void _begin();
    void _commit();
    void _rollback() noexcept;
    void _closeStatements() noexcept;
    friend class SqliteDatabase;

    sqlite3* m_handle;
    std::unordered_map<std::string, sqlite3_stmt*> m_statements;
    std::vector<std::function<void(std::string_view, std::int64_t)>> m_rowListeners;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_attached;
};

// While it lives, the commits of a connection in WAL mode are not synced to the disk
// (synchronous = NORMAL): each is in the system's cache when it returns, so a killed process
// loses none of them, and it reaches the disk with the next synced commit, a checkpoint or a
// sync of the log file (logPath). In a rollback journal, where NORMAL could cost the database
// on a power cut, it changes nothing. The level before is restored when it ends.
class UnsyncedCommits {
public:
    explicit UnsyncedCommits(SqliteConnection& connection);
    ~UnsyncedCommits();
    UnsyncedCommits(const UnsyncedCommits&) = delete;
    UnsyncedCommits& operator=(const UnsyncedCommits&) = delete;

    // The write-ahead log, which holds the unsynced commits; empty when commits are synced as
    // usual.
    const QString& logPath() const { return m_logPath; }

private:
    SqliteConnection& m_connection;
    std::int64_t m_level = -1;  // the level to restore; -1 when none was changed
    QString m_logPath;
};

// How a database file is opened.
struct SqliteOpenOptions {
    int version = 1;        // recorded in user_version after the creation step
    QStringList configure;  // run at every opening, before anything else
    QStringList create;     // run in one transaction when user_version is still 0
    // Run at every opening in that same transaction, after the creation step: tables added
    // beside the first schema, each written so that running it again changes nothing ("IF
    // NOT EXISTS"). The version stays, so earlier programs still open the file.
    QStringList additions;
    // How long closing waits for the worker to finish the queued statements.
    std::chrono::milliseconds closeWait{3000};
};

// A SQLite database whose statements all run, one at a time in the order issued, on the
// database's own worker thread, which owns the connection. Closing it (destroying the object,
// the last owner letting go, closes it too) lets the queued work run, then the connection is
// closed and the thread ends; a job submitted once it is closing is refused at once, so every
// job the worker took is answered. The destructor joins the thread; a thread still busy after
// `closeWait` (a statement stuck on a hung disk) is not waited for: it is left to finish its
// queue and end by itself, and is deleted once it has.
class SqliteDatabase {
public:
    // The open database at `path`; opening the same path while it is open (and not closing)
    // gives the same object. The opening itself runs on the worker; `opened()` reports how it
    // went.
    static std::shared_ptr<SqliteDatabase> open(const QString& path,
                                                const SqliteOpenOptions& options);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // Finishes when the opening has completed; fails with its error.
    QFuture<void> opened() const { return m_opened; }

    // Runs `job` on the worker with the connection; the future carries its result or error.
    // A failed opening fails every job with the opening's error; once the database is closing,
    // the future has already failed with a LibraryException when this returns.
    template <class F>
    auto run(F job) -> QFuture<std::invoke_result_t<F, SqliteConnection&>> {
        using R = std::invoke_result_t<F, SqliteConnection&>;
        auto promise = std::make_shared<QPromise<R>>();
        promise->start();
        QFuture<R> future = promise->future();
        _enqueue([promise, job = std::move(job)](SqliteConnection* connection,
                                                 std::exception_ptr error) mutable {
            try {
                if (error) std::rethrow_exception(error);
                if constexpr (std::is_void_v<R>) {
                    job(*connection);
                } else {
                    promise->addResult(job(*connection));
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    // Work done in steps while no job waits: `step` runs on the worker only when the queue is
    // empty, one call at a time, until it returns true (done) or throws (given up); a job that
    // comes in waits at most for the step under way. Steps not yet run when the database closes
    // are dropped. Background jobs run in the order given, one after the other.
    void runWhenIdle(std::function<bool(SqliteConnection&)> step);

    // Takes no more jobs: a later `run` fails at once. The jobs already queued still run, then
    // the worker closes the connection and ends. Returns at once; a second call does nothing.
    void close();
    bool isClosed() const;

    // Threads running workers now, across all databases (for shutdown checks).
    static int runningWorkers();

private:
    class Worker;
    // Called on the worker with the connection, or with the error instead (a failed opening;
    // on the caller's thread, a closed database).
    using Job = std::function<void(SqliteConnection*, std::exception_ptr)>;
    SqliteDatabase(QString path, SqliteOpenOptions options);
    void _enqueue(Job job);

    QString m_path;
    std::chrono::milliseconds m_closeWait;
    std::unique_ptr<Worker> m_worker;
    QFuture<void> m_opened;
};
