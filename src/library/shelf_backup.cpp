#include "library/shelf_backup.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "core/model/bounded_json.h"
#include "core/model/reading_position.h"
#include "l10n/l10n.h"
#include "l10n/shelf_messages.h"
#include "library/book_file_read.h"
#include "library/file_system.h"
#include "library/file_system_error.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "library/shelf_return.h"
#include "library/stored_names.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kKind = "lunoka-reader-shelf";
constexpr int kVersion = 1;
// A clock a little ahead is no fault; a time further ahead than this is.
constexpr std::int64_t kClockSlackMs = 24LL * 3600 * 1000;
// A hundred years of reading.
constexpr std::int64_t kMaxReadingSeconds = 3'155'760'000;

enum class Column { text, real, integer, position };

struct Key {
    const char* name;
    Column kind;
};

constexpr Key kBookKeys[] = {
    {"hash", Column::text},           {"title", Column::text},
    {"author", Column::text},         {"series", Column::text},
    {"series_index", Column::real},   {"status", Column::text},
    {"added_at", Column::integer},    {"last_opened_at", Column::integer},
    {"progress", Column::real},       {"position", Column::position},
    {"pdf_page", Column::integer},    {"reading_seconds", Column::integer},
    {"start_progress", Column::real},
};

constexpr Key kBookmarkKeys[] = {
    {"hash", Column::text},    {"position", Column::position}, {"pdf_page", Column::integer},
    {"excerpt", Column::text}, {"note", Column::text},         {"created_at", Column::integer},
};

// Refusals of parse that the library folder's copy is told apart by.
class CopyTooNew : public FormatException {
public:
    using FormatException::FormatException;
};
class CopyTooLarge : public FormatException {
public:
    using FormatException::FormatException;
};

// The row with exactly the copy's keys in the copy's order; a whole number stored in a real
// column is written as a real (2.0), so readers can tell the column kinds apart.
template <std::size_t N>
Json orderedRow(const Json& row, const Key (&keys)[N]) {
    Json out = Json::object();
    for (const Key& key : keys) {
        const auto it = row.find(key.name);
        Json value = it == row.end() ? Json(nullptr) : *it;
        if (key.kind == Column::real && value.is_number_integer()) {
            value = value.get<double>();
        }
        out[key.name] = std::move(value);
    }
    return out;
}

QString localIso(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

// The part of a set-aside copy's name that tells when it was set aside.
QString setAsideStamp(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
}

QString copyPath(const QString& root) { return QDir(root).filePath(kShelfCopyFileName); }

[[noreturn]] void notShelfCopy() {
    const AppLocalizations& l = L10n::current();
    throw FormatException(msg::notShelfCopy(l, kShelfCopyFileName, l.text(msg::saveShelfToFile)));
}

[[noreturn]] void copyTooLarge() {
    throw CopyTooLarge(L10n::current().text(msg::shelfCopyTooLarge));
}

Json parseJson(const std::string& text) {
    // The JSON reader does not recurse, but copying or comparing its values does.
    if (bounded_json::nestsDeeperThan(text)) notShelfCopy();
    // The root's keys once each: of two "books" arrays neither is the copy's (the reader would
    // quietly keep the last).
    QSet<QByteArray> rootKeys;
    bool repeated = false;
    const Json::parser_callback_t keys = [&](int depth, Json::parse_event_t event, Json& parsed) {
        if (event == Json::parse_event_t::key && depth == 1 && parsed.is_string()) {
            const std::string& key = parsed.get_ref<const std::string&>();
            const QByteArray name(key.data(), qsizetype(key.size()));
            if (rootKeys.contains(name)) repeated = true;
            rootKeys.insert(name);
        }
        return true;
    };
    Json root;
    try {
        root = Json::parse(text, keys);
    } catch (const Json::parse_error&) {
        notShelfCopy();
    }
    if (repeated) notShelfCopy();
    return root;
}

// The elements that are objects, moved out of the array under `key`.
std::vector<Json> objectRows(Json& root, const char* key) {
    std::vector<Json> rows;
    const auto it = root.find(key);
    if (it == root.end() || !it->is_array()) return rows;
    rows.reserve(it->size());
    for (Json& element : *it) {
        if (element.is_object()) rows.push_back(std::move(element));
    }
    return rows;
}

std::optional<std::int64_t> integerOf(const Json& value) {
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return std::int64_t(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    return std::nullopt;
}

std::optional<std::int64_t> integer(const Json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end()) return std::nullopt;
    return integerOf(*it);
}

std::optional<QString> hashOf(const Json& row) {
    const auto it = row.find("hash");
    if (it == row.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

// The position's text as the repository writes it; none when it does not read back as a
// position (within the bounds every stored position is read with).
std::optional<std::string> positionText(const std::string& text) {
    // UTF-8 takes at most three bytes per UTF-16 unit: longer text is too long either way.
    if (text.size() > std::size_t(ReadingPosition::kMaxJsonTextLength) * 3) return std::nullopt;
    try {
        return ReadingPosition::fromJsonText(QString::fromStdString(text))
            .toJsonText()
            .toStdString();
    } catch (const FormatException&) {
        return std::nullopt;
    }
}

// The value of a column, checked: none (null) when it is absent, null or of another kind;
// `damaged` tells the last case.
Json checkedValue(const Json& row, const Key& key, bool& damaged) {
    const auto it = row.find(key.name);
    if (it == row.end() || it->is_null()) return nullptr;
    const Json& value = *it;
    switch (key.kind) {
        case Column::text:
            if (value.is_string()) return value;
            break;
        case Column::real:
            if (value.is_number()) return value.get<double>();
            break;
        case Column::integer:
            if (const std::optional<std::int64_t> number = integerOf(value)) return *number;
            break;
        case Column::position:
            if (value.is_string()) {
                if (std::optional<std::string> text = positionText(value.get<std::string>())) {
                    return *text;
                }
            }
            break;
    }
    damaged = true;
    return nullptr;
}

// A time of the copy: none before the epoch, and now for one further ahead than a clock can
// be wrong.
Json clampedTime(const Json& value, std::int64_t nowMs) {
    const std::optional<std::int64_t> ms = integerOf(value);
    if (!ms || *ms < 0) return nullptr;
    return *ms > nowMs + kClockSlackMs ? nowMs : *ms;
}

Json clampedShare(const Json& value) {
    if (!value.is_number()) return nullptr;
    return std::clamp(value.get<double>(), 0.0, 1.0);
}

// A book row with the copy's keys and checked values; none when it has no usable hash.
std::optional<Json> checkedBook(const Json& row, std::int64_t nowMs, bool& damaged) {
    if (!hashOf(row)) {
        damaged = true;
        return std::nullopt;
    }
    Json out = Json::object();
    for (const Key& key : kBookKeys) out[key.name] = checkedValue(row, key, damaged);
    out["added_at"] = clampedTime(out["added_at"], nowMs);
    out["last_opened_at"] = clampedTime(out["last_opened_at"], nowMs);
    if (!out["progress"].is_null()) out["progress"] = clampedShare(out["progress"]);
    if (!out["start_progress"].is_null())
        out["start_progress"] = clampedShare(out["start_progress"]);
    if (const std::optional<std::int64_t> page = integerOf(out["pdf_page"])) {
        if (*page < 0 || *page > std::numeric_limits<int>::max()) out["pdf_page"] = nullptr;
    }
    if (const std::optional<std::int64_t> seconds = integerOf(out["reading_seconds"])) {
        out["reading_seconds"] = std::clamp<std::int64_t>(*seconds, 0, kMaxReadingSeconds);
    }
    return out;
}

// A bookmark row with checked values; none without a hash, an excerpt or a creation time
// that can be believed (the last two tell a bookmark from the book's others).
std::optional<Json> checkedBookmark(const Json& row, std::int64_t nowMs, bool& damaged) {
    Json out = Json::object();
    for (const Key& key : kBookmarkKeys) out[key.name] = checkedValue(row, key, damaged);
    const std::optional<std::int64_t> created = integerOf(out["created_at"]);
    if (!out["hash"].is_string() || !out["excerpt"].is_string() || !created || *created < 0 ||
        *created > nowMs + kClockSlackMs) {
        damaged = true;
        return std::nullopt;
    }
    if (const std::optional<std::int64_t> page = integerOf(out["pdf_page"])) {
        if (*page < 0 || *page > std::numeric_limits<int>::max()) out["pdf_page"] = nullptr;
    }
    return out;
}

std::int64_t openedAtOrNever(const Json& row) {
    return integer(row, "last_opened_at").value_or(std::numeric_limits<std::int64_t>::min());
}

// Checks the rows in place (see ShelfBackupData) and gives how many could not be read whole.
// Of two rows of one book the one opened later is kept, else the first.
int checkRows(std::vector<Json>& books, std::vector<Json>& bookmarks) {
    const std::int64_t nowMs = QDateTime::currentMSecsSinceEpoch();
    int skipped = 0;
    std::vector<Json> checkedBooks;
    checkedBooks.reserve(books.size());
    QHash<QString, std::size_t> bookAt;
    for (const Json& row : books) {
        bool damaged = false;
        std::optional<Json> checked = checkedBook(row, nowMs, damaged);
        if (damaged) ++skipped;
        if (!checked) continue;
        const QString hash = *hashOf(*checked);
        const auto earlier = bookAt.constFind(hash);
        if (earlier == bookAt.cend()) {
            bookAt.insert(hash, checkedBooks.size());
            checkedBooks.push_back(std::move(*checked));
        } else if (openedAtOrNever(*checked) > openedAtOrNever(checkedBooks[*earlier])) {
            checkedBooks[*earlier] = std::move(*checked);
        }
    }
    books = std::move(checkedBooks);
    std::vector<Json> checkedMarks;
    checkedMarks.reserve(bookmarks.size());
    for (const Json& row : bookmarks) {
        bool damaged = false;
        std::optional<Json> checked = checkedBookmark(row, nowMs, damaged);
        if (damaged) ++skipped;
        if (checked) checkedMarks.push_back(std::move(*checked));
    }
    bookmarks = std::move(checkedMarks);
    return skipped;
}

Json copyObject(const QString& savedAt, const std::vector<Json>& books,
                const std::vector<Json>& bookmarks, std::optional<Json> settings) {
    Json copy = Json::object();
    copy["kind"] = kKind;
    copy["version"] = kVersion;
    copy["savedAt"] = savedAt.toStdString();
    Json& bookRows = copy["books"] = Json::array();
    for (const Json& row : books) bookRows.push_back(orderedRow(row, kBookKeys));
    Json& bookmarkRows = copy["bookmarks"] = Json::array();
    for (const Json& row : bookmarks) bookmarkRows.push_back(orderedRow(row, kBookmarkKeys));
    if (settings) copy["settings"] = std::move(*settings);
    return copy;
}

QByteArray encode(const Json& copy) {
    const std::string text = copy.dump(1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// What the root holds under the copy's name. A file that cannot be read for a reason of the
// file system (no access, a failing disk) is none of the states: `readError` holds why.
struct Inspection {
    ShelfCopyFound::State state = ShelfCopyFound::State::absent;
    std::optional<ShelfBackupData> data;
    std::exception_ptr readError;
};

Inspection inspectFile(const QString& path) {
    using State = ShelfCopyFound::State;
    Inspection found;
    QByteArray bytes;
    try {
        // Only a regular file, and only up to the bound, is read: a pipe cannot hold us.
        bytes = fileops::readBookFile(path, kMaxShelfCopyBytes);
    } catch (const FileSystemException& e) {
        const std::optional<BookFileProblem> problem = bookFileProblem(e);
        if (problem == BookFileProblem::tooLarge) {
            found.state = State::tooLarge;
        } else if (problem == BookFileProblem::notRegular) {
            found.state = State::unreadable;
        } else {
            found.readError = std::current_exception();
        }
        return found;
    }
    try {
        found.data = ShelfBackup::parse(bytes);
        found.state = State::usable;
    } catch (const CopyTooNew&) {
        found.state = State::tooNew;
    } catch (const CopyTooLarge&) {
        found.state = State::tooLarge;
    } catch (const FormatException&) {
        found.state = State::unreadable;
    } catch (...) {
        found.readError = std::current_exception();
    }
    return found;
}

// The copy in the root. When the final name is missing, a ".part" file that parses is a whole
// copy: the fall-back of writeCopy deletes the old copy before its rename, and a crash between
// the two leaves only that. A folder under the final name counts as nothing.
Inspection inspect(const QString& root) {
    const QString path = copyPath(root);
    try {
        if (fileops::exists(path)) {
            if (fileops::isDirectory(path)) return {};
            return inspectFile(path);
        }
        const QString part = path + QStringLiteral(".part");
        if (!fileops::isFile(part)) return {};
        Inspection fromPart = inspectFile(part);
        if (fromPart.state == ShelfCopyFound::State::usable) return fromPart;
    } catch (...) {
        Inspection failed;
        failed.readError = std::current_exception();
        return failed;
    }
    return {};
}

// Moves the copy at `path` to a free dated name beside it; the new path.
QString moveAside(const QString& path, const QString& stamp) {
    const QString folder = QFileInfo(path).path();
    const QString base = kShelfCopyFileName.chopped(int(QStringLiteral(".json").size()));
    constexpr int kTries = 100;
    for (int n = 1;; ++n) {
        const QString name = base + u' ' + stamp +
                             (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) +
                             QStringLiteral(".json");
        const QString aside = QDir(folder).filePath(name);
        try {
            fileops::renameNoReplace(path, aside);
        } catch (const FileSystemException& e) {
            if (e.code() == std::errc::file_exists && n < kTries) continue;
            throw;
        }
        try {
            fileops::syncDirectory(folder);
        } catch (const FileSystemException&) {
            // Moved; some file systems cannot flush a folder's entries.
        }
        return aside;
    }
}

// The earlier copy's row knows more of a book than the library's: it was opened after
// anything the library knows of (the library has not taken the copy's state yet).
bool knowsMore(const Json& earlier, const Json& library) {
    const std::optional<std::int64_t> copied = integer(earlier, "last_opened_at");
    if (!copied) return false;
    const std::optional<std::int64_t> here = integer(library, "last_opened_at");
    return !here || *copied > *here;
}

QString bookmarkKey(const Json& row) {
    const auto excerpt = row.find("excerpt");
    return LibraryRepository::bookmarkKey(hashOf(row).value_or(QString()),
                                          integer(row, "created_at").value_or(0),
                                          excerpt != row.end() && excerpt->is_string()
                                              ? QString::fromStdString(excerpt->get<std::string>())
                                              : QString());
}

// What the program deleted since the last write, which the earlier copy must not carry on.
struct Deleted {
    QSet<QString> books;      // hashes
    QSet<QString> bookmarks;  // LibraryRepository::bookmarkKey
};

// Merges the earlier copy into the new one so that no state it holds is lost: rows of books
// the library does not hold (their files are not back yet) are carried over, and so are rows
// of books the library holds but knows less of; bookmarks the library lacks are carried with
// them. What was deleted in the program is dropped.
void merge(Json& copy, const ShelfBackupData& earlier, const Deleted& deleted) {
    Json& books = copy["books"];
    QHash<QString, std::size_t> held;
    for (std::size_t i = 0; i < books.size(); ++i) {
        if (const std::optional<QString> hash = hashOf(books[i])) held.insert(*hash, i);
    }
    QSet<QString> carried;
    for (const Json& row : earlier.books) {
        const std::optional<QString> hash = hashOf(row);
        if (!hash || deleted.books.contains(*hash) || carried.contains(*hash)) continue;
        const auto at = held.constFind(*hash);
        if (at == held.cend()) {
            books.push_back(orderedRow(row, kBookKeys));
            carried.insert(*hash);
        } else if (knowsMore(row, books[*at])) {
            Json kept = orderedRow(row, kBookKeys);
            // What the row does not say, the library does (a restore would keep it too).
            for (const char* key : {"title", "author", "added_at"}) {
                if (kept[key].is_null()) kept[key] = books[*at][key];
            }
            books[*at] = std::move(kept);
        }
    }
    Json& bookmarks = copy["bookmarks"];
    QSet<QString> have;
    for (const Json& row : bookmarks) have.insert(bookmarkKey(row));
    for (const Json& row : earlier.bookmarks) {
        const std::optional<QString> hash = hashOf(row);
        if (!hash || deleted.books.contains(*hash)) continue;
        if (!carried.contains(*hash) && !held.contains(*hash)) continue;
        const QString key = bookmarkKey(row);
        if (have.contains(key) || deleted.bookmarks.contains(key)) continue;
        have.insert(key);
        bookmarks.push_back(orderedRow(row, kBookmarkKeys));
    }
}

struct WriteOutcome {
    bool written = false;
    std::optional<QString> setAside;
    std::exception_ptr error;
};

// Merges the earlier copy in, writes the ".part" file, flushed to the disk, and moves it over
// the final name. The move replaces an old copy in one step, so the final name always holds a
// whole copy; only when that move fails is the old copy deleted first. An earlier copy that
// cannot be read is moved aside first; one of a newer version is left alone, and nothing is
// written.
WriteOutcome writeCopy(const QString& root, Json copy, const Deleted& deleted,
                       const QString& stamp) {
    using State = ShelfCopyFound::State;
    WriteOutcome outcome;
    try {
        const QString target = copyPath(root);
        const Inspection earlier = inspect(root);
        if (earlier.readError) std::rethrow_exception(earlier.readError);
        switch (earlier.state) {
            case State::tooNew:
                return outcome;
            case State::usable:
                merge(copy, *earlier.data, deleted);
                break;
            case State::unreadable:
            case State::tooLarge:
            case State::absent:
                break;
        }
        const QByteArray bytes = encode(copy);
        // A copy the next write could not read would be set aside at once.
        if (bytes.size() > kMaxShelfCopyBytes) {
            throw FileSystemException(QStringLiteral("write"), target,
                                      std::make_error_code(std::errc::file_too_large));
        }
        fileops::ReplaceSteps steps;
        // Only once the new copy is whole: a write that fails leaves the old one where it was.
        if (earlier.state == State::unreadable || earlier.state == State::tooLarge)
            steps.beforeReplace = [&] { outcome.setAside = moveAside(target, stamp); };
        steps.deleteOldWhenMoveFails = true;
        fileops::writeFileReplacing(target, bytes, steps);
        outcome.written = true;
    } catch (...) {
        outcome.error = std::current_exception();
    }
    return outcome;
}

}  // namespace

QString ShelfRestoreResult::describe() const {
    const AppLocalizations& l = L10n::current();
    QString list = msg::shelfRestoredBooks(l, restored);
    if (bookmarks > 0) {
        list += l.language() == Language::zh ? QStringLiteral("，") : QStringLiteral(", ");
        list += msg::shelfRestoredBookmarks(l, bookmarks);
    }
    QString text = msg::shelfRestored(l, list);
    if (keptNewer > 0) text += u' ' + msg::shelfKeptNewer(l, keptNewer);
    if (missing > 0) text += u' ' + msg::shelfMissing(l, missing);
    if (skipped > 0) text += u' ' + msg::shelfSkipped(l, skipped);
    return text;
}

QString ShelfCopyFound::describe() const {
    const AppLocalizations& l = L10n::current();
    const QString aside = setAside ? QFileInfo(*setAside).fileName() : QString();
    switch (state) {
        case State::unreadable:
            return setAside ? msg::shelfCopyFoundSetAside(l, aside)
                            : l.text(msg::shelfCopyFoundUnreadable);
        case State::tooLarge:
            return setAside ? msg::shelfCopyFoundTooLargeSetAside(l, aside)
                            : l.text(msg::shelfCopyFoundTooLarge);
        case State::tooNew:
            return l.text(msg::shelfCopyFoundTooNew);
        case State::absent:
        case State::usable:
            break;
    }
    return {};
}

ShelfBackup::ShelfBackup(LibraryRepository& repository, std::shared_ptr<LibraryPaths> paths,
                         Clock now)
    : m_repository(&repository), m_paths(std::move(paths)), m_now(std::move(now)) {
    if (!m_now) m_now = [] { return QDateTime::currentDateTime(); };
}

LibraryRepository& ShelfBackup::_repository() const {
    if (!m_repository) throw std::logic_error("The library repository is gone");
    return *m_repository;
}

bool ShelfBackup::held() const { return m_repository && m_repository->shelfCopyHeld(); }

QCoro::Task<QByteArray> ShelfBackup::exportCopy(std::optional<nlohmann::ordered_json> settings) {
    const QString savedAt = localIso(m_now());
    const std::vector<Json> books = co_await _repository().backupBooks();
    const std::vector<Json> bookmarks = co_await _repository().backupBookmarks();
    co_return encode(copyObject(savedAt, books, bookmarks, std::move(settings)));
}

QCoro::Task<bool> ShelfBackup::saveToLibrary(std::optional<nlohmann::ordered_json> settings) {
    // A bringing back that has not ended restores the copy in the folder first.
    auto checkingReturn = isShelfReturnPending(*m_paths);
    if (co_await checkingReturn) co_return false;
    // An empty library never replaces a copy that lies in the folder.
    if (co_await _repository().bookCount() == 0) co_return false;
    const QString root = co_await m_paths->root(false);
    if (!fileops::isDirectory(root)) co_return false;
    const QDateTime now = m_now();
    const QString savedAt = localIso(now);
    const QString stamp = setAsideStamp(now);
    // Taken before the rows: a book deleted after this stays noted for the next write.
    const Deleted deleted{_repository().deletedHashes(), _repository().deletedBookmarks()};
    const std::vector<Json> books = co_await _repository().backupBooks();
    const std::vector<Json> bookmarks = co_await _repository().backupBookmarks();
    // A restore that began meanwhile has written only part of what the copy holds.
    if (held()) co_return false;
    const Json copy = copyObject(savedAt, books, bookmarks, std::move(settings));
    // Futures are made outside co_await: GCC destroys temporaries in it twice.
    QFuture<WriteOutcome> writing = QtConcurrent::run(
        [root, copy, deleted, stamp] { return writeCopy(root, copy, deleted, stamp); });
    const WriteOutcome outcome = co_await writing;
    if (outcome.setAside && m_setAsideNotice) m_setAsideNotice(*outcome.setAside);
    if (outcome.error) std::rethrow_exception(outcome.error);
    if (!outcome.written) co_return false;
    // Dropped from the copy now, so no later write needs them.
    if (m_repository) {
        m_repository->forgetDeletedHashes(deleted.books);
        m_repository->forgetDeletedBookmarks(deleted.bookmarks);
    }
    co_return true;
}

QCoro::Task<std::optional<ShelfBackupData>> ShelfBackup::findInLibrary() {
    try {
        const QString root = co_await m_paths->root(false);
        // A large copy takes a while to parse: off the UI thread.
        QFuture<std::optional<ShelfBackupData>> reading =
            QtConcurrent::run([root]() -> std::optional<ShelfBackupData> {
                Inspection found = inspect(root);
                if (found.state != ShelfCopyFound::State::usable) return std::nullopt;
                return std::move(found.data);
            });
        co_return co_await reading;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<ShelfCopyFound> ShelfBackup::lookInLibrary() {
    using State = ShelfCopyFound::State;
    try {
        const QString root = co_await m_paths->root(false);
        const QString stamp = setAsideStamp(m_now());
        QFuture<ShelfCopyFound> reading = QtConcurrent::run([root, stamp] {
            Inspection inspected = inspect(root);
            ShelfCopyFound found;
            found.data = std::move(inspected.data);
            found.state = inspected.readError ? State::unreadable : inspected.state;
            if (!inspected.readError &&
                (found.state == State::unreadable || found.state == State::tooLarge)) {
                try {
                    found.setAside = moveAside(copyPath(root), stamp);
                } catch (...) {
                    // Left where it is; the automatic save will not write over it either.
                }
            }
            return found;
        });
        co_return co_await reading;
    } catch (...) {
        co_return ShelfCopyFound{State::unreadable, std::nullopt, std::nullopt};
    }
}

ShelfBackupData ShelfBackup::parse(const QByteArray& bytes) {
    if (bytes.size() > kMaxShelfCopyBytes) copyTooLarge();
    // Malformed UTF-8 becomes U+FFFD before the JSON reader sees it.
    Json root =
        parseJson(bytes.isValidUtf8() ? std::string(bytes.constData(), std::size_t(bytes.size()))
                                      : QString::fromUtf8(bytes).toStdString());
    if (!root.is_object()) notShelfCopy();
    const auto kind = root.find("kind");
    if (kind == root.end() || !kind->is_string() || kind->get<std::string>() != kKind) {
        notShelfCopy();
    }
    const std::optional<std::int64_t> version = integer(root, "version");
    const bool versionUsable = version && *version <= kVersion;
    if (!versionUsable) throw CopyTooNew(L10n::current().text(msg::shelfCopyTooNew));

    ShelfBackupData data;
    data.books = objectRows(root, "books");
    data.bookmarks = objectRows(root, "bookmarks");
    data.skipped = checkRows(data.books, data.bookmarks);
    const auto settings = root.find("settings");
    if (settings != root.end() && settings->is_object()) data.settings = std::move(*settings);
    return data;
}

QByteArray ShelfBackup::readCopyFile(const QString& path) {
    try {
        return fileops::readBookFile(path, kMaxShelfCopyBytes);
    } catch (const FileSystemException& e) {
        if (bookFileProblem(e) == BookFileProblem::tooLarge) copyTooLarge();
        throw;
    }
}

QCoro::Task<ShelfRestoreResult> ShelfBackup::restore(ShelfBackupData data) {
    // Rows are written in chunks, each in one transaction: a library of thousands of books
    // comes back in seconds, and a failure part-way keeps the chunks written before it.
    constexpr qsizetype kChunk = 500;
    using Rows = QList<std::pair<std::int64_t, Json>>;
    // The automatic save would write the half-restored database over the copy.
    const std::shared_ptr<void> hold = _repository().holdShelfCopy();
    ShelfRestoreResult result;
    // Rows that did not come through parse are checked here; checked rows pass unchanged.
    result.skipped = data.skipped + checkRows(data.books, data.bookmarks);
    QStringList hashes;
    for (const std::vector<Json>* rows : {&data.books, &data.bookmarks})
        for (const Json& row : *rows)
            if (const std::optional<QString> hash = hashOf(row)) hashes.append(*hash);
    auto looking = _repository().byHashes(hashes);
    const QHash<QString, BookRecord> books = co_await looking;

    Rows states;
    for (const Json& row : data.books) {
        const std::optional<QString> hash = hashOf(row);
        if (!hash) continue;
        const auto book = books.constFind(*hash);
        if (book == books.cend()) {
            ++result.missing;
            continue;
        }
        const std::optional<std::int64_t> rowOpened = integer(row, "last_opened_at");
        const bool rowWins = !book->lastOpenedAt ||
                             (rowOpened && *rowOpened >= book->lastOpenedAt->toMSecsSinceEpoch());
        if (!rowWins) {
            ++result.keptNewer;
            continue;
        }
        states.append(std::pair(book->id, withStoredNames(row)));
        ++result.restored;
        if (states.size() == kChunk) {
            auto writing = _repository().restoreBookStates(std::exchange(states, {}));
            co_await writing;
        }
    }
    if (!states.isEmpty()) {
        auto writing = _repository().restoreBookStates(std::move(states));
        co_await writing;
    }

    Rows marks;
    for (const Json& row : data.bookmarks) {
        const std::optional<QString> hash = hashOf(row);
        if (!hash) continue;
        const auto book = books.constFind(*hash);
        if (book == books.cend()) continue;
        marks.append(std::pair(book->id, row));
        if (marks.size() == kChunk) {
            auto writing = _repository().restoreBookmarks(std::exchange(marks, {}));
            result.bookmarks += co_await writing;
        }
    }
    if (!marks.isEmpty()) {
        auto writing = _repository().restoreBookmarks(std::move(marks));
        result.bookmarks += co_await writing;
    }

    result.settings = std::move(data.settings);
    co_return result;
}
