/*
 * Runs SQL on a database file from one dedicated thread per open database. A job handed to the
 * database is queued under a mutex, taken by the worker loop and given the connection, which
 * prepares, binds and steps cached statements and turns SQLite failures into exceptions.
 * Background steps share that loop but get a turn only when no job waits. Databases are shared per
 * path through a registry of weak pointers. Closing only sets a flag: the loop empties the job
 * queue first, then drops the background steps, closes the connection and ends.
 */
#include "library/db/sqlite_database.h"

#include <sqlite3.h>

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>

#include "l10n/l10n.h"
#include "l10n/library_database_messages.h"
#include "library/db/database_exception.h"
#include "library/library_exception.h"

namespace {

Q_LOGGING_CATEGORY(lcDatabase, "lunoka.database")

std::atomic<int> _runningWorkers{0};

// The text is copied while the exception is built, before unwinding resets the statement, so the
// reset cannot replace the error being reported. Without a connection only the bare result code is
// left to describe.
[[noreturn]] void _throwFrom(sqlite3* db, int rc) {
    const int code = db ? sqlite3_extended_errcode(db) : rc;
    const char* message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw DatabaseException(code, QString::fromUtf8(message), db ? sqlite3_system_errno(db) : 0);
}

// `index` counts from 1, as SQLite numbers parameters.
void _bind(sqlite3* db, sqlite3_stmt* stmt, int index, const SqlValue& value) {
    int rc = SQLITE_OK;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        rc = sqlite3_bind_int64(stmt, index, *i);
    } else if (const auto* d = std::get_if<double>(&value)) {
        rc = sqlite3_bind_double(stmt, index, *d);
    } else if (const auto* s = std::get_if<QString>(&value)) {
        const QByteArray utf8 = s->toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; `utf8` is gone at the end of this
        // branch, long before the statement is stepped.
        rc = sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    } else if (const auto* b = std::get_if<QByteArray>(&value)) {
        rc = sqlite3_bind_blob(stmt, index, b->constData(), int(b->size()), SQLITE_TRANSIENT);
    } else {
        rc = sqlite3_bind_null(stmt, index);
    }
    if (rc != SQLITE_OK) _throwFrom(db, rc);
}

SqlValue _column(sqlite3_stmt* stmt, int index) {
    switch (sqlite3_column_type(stmt, index)) {
        case SQLITE_INTEGER:
            return std::int64_t(sqlite3_column_int64(stmt, index));
        case SQLITE_FLOAT:
            return sqlite3_column_double(stmt, index);
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, index));
            // The byte count is asked for after the text pointer, since it refers to the form the
            // value was last converted to. Passing the length keeps a text with a zero byte inside
            // whole.
            return QString::fromUtf8(text, sqlite3_column_bytes(stmt, index));
        }
        case SQLITE_BLOB: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, index));
            // An empty blob comes back as an empty QByteArray, not as monostate, so it stays
            // distinct from NULL.
            return QByteArray(data, sqlite3_column_bytes(stmt, index));
        }
        default:
            return std::monostate{};
    }
}

// Resets a cached statement when its use ends, also on failure.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* stmt) : m_stmt(stmt) {}
    ~StatementUse() {
        // A statement left in mid-step would refuse new bindings at its next use and could keep a
        // read transaction open. Clearing the bindings frees the copied values and makes a
        // parameter not bound next time NULL instead of the old value.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* m_stmt;
};

// Guards the registry below. Its weak pointers let a database close when its last owner lets go,
// so an entry may already have expired.
QMutex _registryMutex;
QHash<QString, std::weak_ptr<SqliteDatabase>>& _openDatabases() {
    static QHash<QString, std::weak_ptr<SqliteDatabase>> registry;
    return registry;
}

}  // namespace

// The search is linear and case-sensitive, and of two columns with the same name the first wins. A
// found value is a reference into this row and lives no longer than the row does.
const SqlValue& SqlRow::operator[](QStringView column) const {
    static const SqlValue null;
    const qsizetype i = m_columns->indexOf(column);
    return i < 0 ? null : m_values[size_t(i)];
}

// The order matters: the hook goes first so that nothing calls a cleared listener, and attached
// objects are destroyed while the connection they were made from is still open. Statements are
// finalized last before closing, because sqlite3_close refuses a connection that still has any.
SqliteConnection::~SqliteConnection() {
    sqlite3_update_hook(m_handle, nullptr, nullptr);
    m_rowListeners.clear();
    m_attached.clear();
    _closeStatements();
    sqlite3_close(m_handle);
}

int SqliteConnection::likePatternLimit() const {
    // A new limit of -1 only reads the current one.
    return sqlite3_limit(m_handle, SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1);
}

void SqliteConnection::onRowChange(
    std::function<void(std::string_view table, std::int64_t rowid)> onChange) {
    // SQLite keeps a single update hook per connection, so it is set with the first listener and
    // passes each change on to the whole list. The hook holds `this`, which stays valid because
    // the connection cannot be copied and removes the hook when destroyed.
    if (m_rowListeners.empty()) {
        sqlite3_update_hook(
            m_handle,
            [](void* self, int, const char*, const char* table, sqlite3_int64 rowid) {
                for (const auto& listener : static_cast<SqliteConnection*>(self)->m_rowListeners)
                    listener(table, rowid);
            },
            this);
    }
    m_rowListeners.push_back(std::move(onChange));
}

// No StatementUse may be alive here, as its destructor would touch a finalized statement. Later
// calls simply prepare their SQL again.
void SqliteConnection::_closeStatements() noexcept {
    for (auto& [sql, stmt] : m_statements) sqlite3_finalize(stmt);
    m_statements.clear();
}

// The cache key is the exact SQL text and entries stay until _closeStatements, so values belong in
// parameters: each text with a value written into it would add another statement. The cache keeps
// ownership of the result.
sqlite3_stmt* SqliteConnection::_prepare(const std::string& sql) {
    if (const auto it = m_statements.find(sql); it != m_statements.end()) return it->second;
    sqlite3_stmt* stmt = nullptr;
    // No tail pointer is asked for, so only the first statement of the text is compiled.
    const int rc = sqlite3_prepare_v3(m_handle, sql.c_str(), int(sql.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        _throwFrom(m_handle, rc);
    }
    m_statements.emplace(sql, stmt);
    return stmt;
}

// The whole result is collected before returning, and the rows share one list of column names. An
// error in mid-result throws and discards the rows read so far.
std::vector<SqlRow> SqliteConnection::query(const std::string& sql, const SqlParams& params) {
    sqlite3_stmt* stmt = _prepare(sql);
    StatementUse use(stmt);
    // Shifts to SQLite's numbering: params[0] is bound to parameter 1.
    for (size_t i = 0; i < params.size(); ++i) _bind(m_handle, stmt, int(i + 1), params[i]);
    const int count = sqlite3_column_count(stmt);
    auto columns = std::make_shared<QStringList>();
    for (int i = 0; i < count; ++i)
        columns->append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    std::vector<SqlRow> rows;
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) _throwFrom(m_handle, rc);
        std::vector<SqlValue> values;
        values.reserve(size_t(count));
        for (int i = 0; i < count; ++i) values.push_back(_column(stmt, i));
        rows.emplace_back(columns, std::move(values));
    }
    return rows;
}

// An exception from `onRow` ends the loop and passes to the caller, with the statement reset on
// the way. `onRow` must not run the same SQL text on this connection: it would get the very
// statement being stepped here.
void SqliteConnection::forEachRow(const std::string& sql, const SqlParams& params,
                                  const std::function<void(const SqlCursor&)>& onRow) {
    sqlite3_stmt* stmt = _prepare(sql);
    StatementUse use(stmt);
    for (size_t i = 0; i < params.size(); ++i) _bind(m_handle, stmt, int(i + 1), params[i]);
    const SqlCursor cursor(stmt);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) _throwFrom(m_handle, rc);
        onRow(cursor);
    }
}

// Compares names byte by byte, and the first match wins. The -1 for a missing column may be passed
// straight to the readers, which then give no value.
int SqlCursor::column(const char* name) const {
    const int count = sqlite3_column_count(m_stmt);
    for (int i = 0; i < count; ++i) {
        if (std::strcmp(sqlite3_column_name(m_stmt, i), name) == 0) return i;
    }
    return -1;
}

// Treating a negative index as NULL lets callers look up an optional column once and read it
// without a check of their own.
int SqlCursor::_type(int column) const {
    return column < 0 ? SQLITE_NULL : sqlite3_column_type(m_stmt, column);
}

std::optional<std::int64_t> SqlCursor::integer(int column) const {
    if (_type(column) != SQLITE_INTEGER) return std::nullopt;
    return std::int64_t(sqlite3_column_int64(m_stmt, column));
}

std::optional<double> SqlCursor::number(int column) const {
    switch (_type(column)) {
        case SQLITE_INTEGER:
            // Beyond 2^53 an integer may be rounded here.
            return double(sqlite3_column_int64(m_stmt, column));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_stmt, column);
        default:
            return std::nullopt;
    }
}

std::optional<QString> SqlCursor::text(int column) const {
    if (_type(column) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    QString decoded = QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, column));
    // The decoder keeps room for one unit per byte, twice what a Cyrillic text needs: a list
    // of books would otherwise spread over twice the memory (shrunk in place).
    if (decoded.capacity() > decoded.size()) decoded.squeeze();
    return decoded;
}

std::optional<QByteArrayView> SqlCursor::textView(int column) const {
    if (_type(column) != SQLITE_TEXT) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

// A number is converted by SQLite in place: the integer 42 reads as the two bytes "42".
std::optional<QByteArrayView> SqlCursor::asText(int column) const {
    if (_type(column) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, column));
}

std::int64_t SqliteConnection::execute(const std::string& sql, const SqlParams& params) {
    sqlite3_stmt* stmt = _prepare(sql);
    StatementUse use(stmt);
    for (size_t i = 0; i < params.size(); ++i) _bind(m_handle, stmt, int(i + 1), params[i]);
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) _throwFrom(m_handle, rc);
    }
    return sqlite3_changes64(m_handle);
}

std::int64_t SqliteConnection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(m_handle);
}

// IMMEDIATE takes the write lock at the start, so a competing writer is met here, before `body`
// has done anything, and not at its first write.
void SqliteConnection::_begin() { execute("BEGIN IMMEDIATE"); }
void SqliteConnection::_commit() { execute("COMMIT"); }
void SqliteConnection::_rollback() noexcept {
    // After some errors SQLite has already rolled back by itself, and a ROLLBACK would then fail.
    // sqlite3_exec is used because it reports by return code, where execute would throw.
    if (!sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

// Every early return leaves m_level at -1, which tells the destructor to restore nothing. SQLite
// refuses to change this level inside a transaction, so the object has to begin and end outside
// one.
UnsyncedCommits::UnsyncedCommits(SqliteConnection& connection) : m_connection(connection) {
    const std::vector<SqlRow> mode = connection.query("PRAGMA journal_mode");
    const auto* name = mode.empty() ? nullptr : std::get_if<QString>(&mode.front().values()[0]);
    if (!name || name->compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) return;
    const std::vector<SqlRow> level = connection.query("PRAGMA synchronous");
    const auto* value =
        level.empty() ? nullptr : std::get_if<std::int64_t>(&level.front().values()[0]);
    // 0 (OFF) and 1 (NORMAL) sync no commit already.
    if (!value || *value <= 1) return;
    connection.execute("PRAGMA synchronous = NORMAL");
    m_level = *value;
    // The name is empty for a database without a file. sqlite3_filename_wal accepts only a pointer
    // that SQLite itself handed out, so `file` is passed on unconverted.
    if (const char* file = sqlite3_db_filename(connection.handle(), "main"); file && *file)
        m_logPath = QString::fromUtf8(sqlite3_filename_wal(file));
}

UnsyncedCommits::~UnsyncedCommits() {
    if (m_level < 0) return;
    // The level is the program's own number; PRAGMA takes no parameters.
    const std::string restore = "PRAGMA synchronous = " + std::to_string(m_level);
    // Goes past execute, which could throw out of a destructor; a failure here is ignored.
    sqlite3_exec(m_connection.handle(), restore.c_str(), nullptr, nullptr, nullptr);
}

// The thread that owns the connection and runs the queued jobs in order.
class SqliteDatabase::Worker : public QThread {
public:
    Worker(QString path, SqliteOpenOptions options)
        : m_path(std::move(path)), m_options(std::move(options)) {
        // Started before the thread runs, so the future handed out already stands for an operation
        // in progress.
        m_opened.start();
    }

    QFuture<void> openedFuture() { return m_opened.future(); }

    // False once stopping, and the job is left with the caller. Under the mutex that the loop
    // ends under, so a job taken is always run.
    bool enqueue(Job& job) {
        {
            std::lock_guard lock(m_mutex);
            if (m_stopping) return false;
            m_jobs.push_back(std::move(job));
        }
        // Notified after the mutex is released, so the woken worker need not wait for it again.
        // One notification is enough, as only the worker waits.
        m_wake.notify_one();
        return true;
    }

    void enqueueIdle(std::function<bool(SqliteConnection&)> step) {
        {
            std::lock_guard lock(m_mutex);
            // A step that comes too late is dropped without notice, since no future waits for it.
            if (m_stopping) return;
            m_idle.push_back(std::move(step));
        }
        m_wake.notify_one();
    }

    void stop() {
        {
            std::lock_guard lock(m_mutex);
            // Set under the mutex so that the change cannot fall between the worker's check of the
            // flag and its going to sleep, which would lose the wake-up.
            m_stopping = true;
        }
        m_wake.notify_one();
    }

    bool isStopping() {
        std::lock_guard lock(m_mutex);
        return m_stopping;
    }

protected:
    // A failed opening does not end the thread: it goes on with a null connection and answers each
    // job with the opening's error until it is stopped.
    void run() override {
        ++_runningWorkers;
        std::unique_ptr<SqliteConnection> connection;
        std::exception_ptr openError;
        try {
            connection = _open();
        } catch (...) {
            openError = std::current_exception();
            m_opened.setException(openError);
        }
        m_opened.finish();
        for (;;) {
            Job job;
            std::function<bool(SqliteConnection&)>* step = nullptr;
            {
                std::unique_lock lock(m_mutex);
                // Background steps count only with an open connection; after a failed opening they
                // would otherwise wake the loop and be called with a null one.
                m_wake.wait(lock, [this, &connection] {
                    return m_stopping || !m_jobs.empty() || (connection && !m_idle.empty());
                });
                // Jobs are looked at before the stop flag, which is what empties the queue on
                // closing: with two jobs queued at stop(), two passes run them and the third
                // breaks out.
                if (!m_jobs.empty()) {
                    job = std::move(m_jobs.front());
                    m_jobs.pop_front();
                } else if (m_stopping) {
                    break;
                } else {
                    // Only the worker takes from the front, so it stays valid unlocked.
                    step = &m_idle.front();
                }
            }
            if (job) {
                // Runs without the mutex, so other threads, and the job itself, can queue more
                // work meanwhile.
                job(connection.get(), openError);
                continue;
            }
            // Stays true when the step throws, so a failing step is removed and not tried again.
            bool done = true;
            try {
                done = (*step)(*connection);
            } catch (const std::exception& e) {
                qCWarning(lcDatabase, "database %s: background work given up: %s",
                          qPrintable(m_path), e.what());
            }
            // An unfinished step stays at the front and is called again, but only after another
            // look at the job queue.
            if (done) {
                std::lock_guard lock(m_mutex);
                m_idle.pop_front();
            }
        }
        // Needs no lock: m_stopping is set, so nothing is added any more. What the steps hold is
        // released while the connection is still open.
        m_idle.clear();
        connection.reset();
        // Counted down after the connection is closed, so a worker no longer counted has let go of
        // its file.
        --_runningWorkers;
    }

private:
    std::unique_ptr<SqliteConnection> _open() {
        sqlite3* handle = nullptr;
        // NOMUTEX leaves out SQLite's own locking of the connection, which this thread alone uses.
        const int rc = sqlite3_open_v2(
            m_path.toUtf8().constData(), &handle,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            const int code = handle ? sqlite3_extended_errcode(handle) : rc;
            const QString message =
                QString::fromUtf8(handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc));
            const int systemErrno = handle ? sqlite3_system_errno(handle) : 0;
            // SQLite usually gives a handle even when opening fails, and it must be closed. The
            // error details are copied before that because they belong to the handle.
            sqlite3_close(handle);
            throw DatabaseException(code, message, systemErrno);
        }
        // Owned from here on, so an exception in any later step closes the handle.
        auto connection = std::make_unique<SqliteConnection>(handle);
        sqlite3_extended_result_codes(handle, 1);
        // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
        sqlite3_busy_timeout(handle, 5000);
        // Run outside the transaction, since settings such as the journal mode cannot be switched
        // inside one.
        for (const QString& statement : m_options.configure) {
            connection->execute(statement.toStdString());
        }
        // The version is read under the write lock, so of two processes opening a new file the
        // second waits, then finds the version set and skips the creation. A failure rolls back
        // the tables and the version together, and the next opening starts afresh.
        connection->transaction([this](SqliteConnection& c) {
            const auto rows = c.query("PRAGMA user_version");
            const auto* version =
                rows.empty() ? nullptr : std::get_if<std::int64_t>(&rows[0].values()[0]);
            // Only 0 leads to creation; the stored number is not compared with m_options.version.
            // A file at 1 opened with version 2 skips this block and stays at 1.
            if (!version || *version == 0) {
                for (const QString& statement : m_options.create)
                    c.execute(statement.toStdString());
                // The version is the program's own constant; PRAGMA takes no parameters.
                c.execute("PRAGMA user_version = " + std::to_string(m_options.version));
            }
            for (const QString& statement : m_options.additions) c.execute(statement.toStdString());
        });
        // Statements of the creation step are not used again.
        connection->_closeStatements();
        return connection;
    }

    QString m_path;
    SqliteOpenOptions m_options;
    QPromise<void> m_opened;
    // Guards m_jobs, m_idle and m_stopping. The connection needs no lock, being a local of run().
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Job> m_jobs;
    std::deque<std::function<bool(SqliteConnection&)>> m_idle;
    bool m_stopping = false;
};

// Members are initialized in the order they are declared, so closeWait is read before `options` is
// moved into the worker. The future is taken before the thread starts.
SqliteDatabase::SqliteDatabase(QString path, SqliteOpenOptions options)
    : m_path(std::move(path)),
      m_closeWait(options.closeWait),
      m_worker(std::make_unique<Worker>(m_path, std::move(options))) {
    m_opened = m_worker->openedFuture();
    m_worker->start();
}

SqliteDatabase::~SqliteDatabase() {
    close();
    if (m_worker->wait(QDeadlineTimer(m_closeWait))) return;
    // Destroying a running QThread aborts the program, and waiting on would hold the caller
    // (the exit) for as long as the disk hangs. The thread finishes its queue, closes the
    // connection and ends by itself; its object is deleted after that.
    qCWarning(lcDatabase, "database %s: worker still busy after %lld ms, left to finish",
              qPrintable(m_path), static_cast<long long>(m_closeWait.count()));
    Worker* worker = m_worker.release();
    // Connected before the check below: a thread that ended earlier sent its signal to nobody, and
    // then only that branch deletes the object.
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    if (worker->isFinished()) {
        // Ended meanwhile; deleting it drops the deferred deletion posted for it, if any.
        worker->wait();
        delete worker;
    }
}

std::shared_ptr<SqliteDatabase> SqliteDatabase::open(const QString& path,
                                                     const SqliteOpenOptions& options) {
    // Makes a relative and an absolute spelling of a path share one entry. Symbolic links are not
    // resolved.
    const QString key = QFileInfo(path).absoluteFilePath();
    // Held from lookup to insertion, so two callers cannot both create a database for one path.
    // The wait is short, as the file is opened on the worker. When an open database is found, the
    // `options` of this call go unused.
    QMutexLocker lock(&_registryMutex);
    auto& registry = _openDatabases();
    // One that is closing is left to its last owners; the path gets a new connection.
    if (auto existing = registry.value(key).lock(); existing && !existing->isClosed())
        return existing;
    // A destroyed database does not remove its own entry, so expired ones are swept out here.
    registry.removeIf([](const auto& entry) { return entry.value().expired(); });
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<SqliteDatabase> database(new SqliteDatabase(path, options));
    registry.insert(key, database);
    return database;
}

void SqliteDatabase::_enqueue(Job job) {
    if (m_worker->enqueue(job)) return;
    // Refused here and now: a worker that is ending would never answer it.
    job(nullptr, std::make_exception_ptr(
                     LibraryException(L10n::current().text(msg::libraryDatabaseClosed))));
}

// There is no future for a step: if it throws, the error appears only in the log.
void SqliteDatabase::runWhenIdle(std::function<bool(SqliteConnection&)> step) {
    m_worker->enqueueIdle(std::move(step));
}

void SqliteDatabase::close() { m_worker->stop(); }

// True from the call of close() on, even while queued jobs are still running.
bool SqliteDatabase::isClosed() const { return m_worker->isStopping(); }

// Includes workers that a destructor left to finish. A worker counts once its thread has begun to
// run, which can be a moment after open() returns.
int SqliteDatabase::runningWorkers() { return _runningWorkers.load(); }
