#include "library/shelf_backup.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <exception>
#include <stdexcept>
#include <utility>

#include "core/model/reading_position.h"
#include "l10n/l10n.h"
#include "l10n/shelf_messages.h"
#include "library/file_system.h"
#include "library/file_system_error.h"
#include "library/library_paths.h"
#include "library/library_repository.h"
#include "library/shelf_return.h"
#include "library/stored_names.h"

using Json = nlohmann::ordered_json;

namespace {

constexpr const char* _kKind = "lunoka-reader-shelf";
constexpr int _kVersion = 1;
// Far deeper than any copy this program writes; deeper input is refused, not recursed into.
constexpr int _kMaxJsonDepth = 128;

enum class _Column { text, real, integer };

struct _Key {
    const char* name;
    _Column kind;
};

constexpr _Key _kBookKeys[] = {
    {"hash", _Column::text},           {"title", _Column::text},
    {"author", _Column::text},         {"series", _Column::text},
    {"series_index", _Column::real},   {"status", _Column::text},
    {"added_at", _Column::integer},    {"last_opened_at", _Column::integer},
    {"progress", _Column::real},       {"position", _Column::text},
    {"pdf_page", _Column::integer},    {"reading_seconds", _Column::integer},
    {"start_progress", _Column::real},
};

constexpr _Key _kBookmarkKeys[] = {
    {"hash", _Column::text},    {"position", _Column::text}, {"pdf_page", _Column::integer},
    {"excerpt", _Column::text}, {"note", _Column::text},     {"created_at", _Column::integer},
};

// The row with exactly the copy's keys in the copy's order; a whole number stored in a real
// column is written as a real (2.0), so readers can tell the column kinds apart.
template <std::size_t N>
Json _orderedRow(const Json& row, const _Key (&keys)[N]) {
    Json out = Json::object();
    for (const _Key& key : keys) {
        const auto it = row.find(key.name);
        Json value = it == row.end() ? Json(nullptr) : *it;
        if (key.kind == _Column::real && value.is_number_integer()) {
            value = value.get<double>();
        }
        out[key.name] = std::move(value);
    }
    return out;
}

QString _localIso(const QDateTime& time) {
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
}

QString _copyPath(const QString& root) { return QDir(root).filePath(kShelfCopyFileName); }

[[noreturn]] void _notShelfCopy() {
    const AppLocalizations& l = L10n::current();
    throw FormatException(msg::notShelfCopy(l, kShelfCopyFileName, l.text(msg::saveShelfToFile)));
}

// Whether arrays and objects nest deeper than the limit (strings skipped); the JSON reader
// itself is not recursive, but copying or destroying its values is.
bool _nestsTooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > _kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

Json _parseJson(const std::string& text) {
    if (_nestsTooDeep(text)) _notShelfCopy();
    try {
        return Json::parse(text);
    } catch (const Json::parse_error&) {
        _notShelfCopy();
    }
}

// The elements that are objects, moved out of the array under `key`.
std::vector<Json> _objectRows(Json& root, const char* key) {
    std::vector<Json> rows;
    const auto it = root.find(key);
    if (it == root.end() || !it->is_array()) return rows;
    rows.reserve(it->size());
    for (Json& element : *it) {
        if (element.is_object()) rows.push_back(std::move(element));
    }
    return rows;
}

std::optional<std::int64_t> _integer(const Json& row, const char* key) {
    const auto it = row.find(key);
    if (it == row.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto u = it->get<std::uint64_t>();
        if (u > std::uint64_t(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return std::int64_t(u);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    return std::nullopt;
}

std::optional<QString> _hash(const Json& row) {
    const auto it = row.find("hash");
    if (it == row.end() || !it->is_string()) return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

Json _copyObject(const QString& savedAt, const std::vector<Json>& books,
                 const std::vector<Json>& bookmarks, std::optional<Json> settings) {
    Json copy = Json::object();
    copy["kind"] = _kKind;
    copy["version"] = _kVersion;
    copy["savedAt"] = savedAt.toStdString();
    Json& bookRows = copy["books"] = Json::array();
    for (const Json& row : books) bookRows.push_back(_orderedRow(row, _kBookKeys));
    Json& bookmarkRows = copy["bookmarks"] = Json::array();
    for (const Json& row : bookmarks) bookmarkRows.push_back(_orderedRow(row, _kBookmarkKeys));
    if (settings) copy["settings"] = std::move(*settings);
    return copy;
}

QByteArray _encode(const Json& copy) {
    const std::string text = copy.dump(1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// The copy in the root, read and parsed; none when it is absent or unusable. When the final
// name is missing, a ".part" file that parses is a whole copy: the fall-back of `_writeCopy`
// deletes the old copy before its rename, and a crash between the two leaves only that.
std::optional<ShelfBackupData> _readCopy(const QString& root) {
    try {
        const QString path = _copyPath(root);
        if (fileops::isFile(path)) return ShelfBackup::parse(fileops::readFile(path));
        const QString part = path + QStringLiteral(".part");
        if (fileops::exists(path) || !fileops::isFile(part)) return std::nullopt;
        return ShelfBackup::parse(fileops::readFile(part));
    } catch (...) {
        return std::nullopt;
    }
}

// Carries over the rows of the earlier copy whose books the library does not hold (their
// files are not back yet), with their bookmarks; books deleted in the program are dropped.
void _carryOver(Json& copy, const ShelfBackupData& earlier, const QSet<QString>& deleted) {
    QSet<QString> held;
    for (const Json& row : copy["books"]) {
        if (const std::optional<QString> hash = _hash(row)) held.insert(*hash);
    }
    QSet<QString> carried;
    Json& books = copy["books"];
    for (const Json& row : earlier.books) {
        const std::optional<QString> hash = _hash(row);
        if (!hash || held.contains(*hash) || deleted.contains(*hash)) continue;
        books.push_back(_orderedRow(row, _kBookKeys));
        carried.insert(*hash);
    }
    Json& bookmarks = copy["bookmarks"];
    for (const Json& row : earlier.bookmarks) {
        const std::optional<QString> hash = _hash(row);
        if (hash && carried.contains(*hash)) bookmarks.push_back(_orderedRow(row, _kBookmarkKeys));
    }
}

// Merges the earlier copy in (one that cannot be read is replaced as it is), writes the
// ".part" file, flushed to the disk, and moves it over the final name. The move replaces an
// old copy in one step, so the final name always holds a whole copy; only when that move
// fails is the old copy deleted first.
std::exception_ptr _writeCopy(const QString& root, Json copy, const QSet<QString>& deleted) {
    try {
        const QString target = _copyPath(root);
        const QString part = target + QStringLiteral(".part");
        if (const std::optional<ShelfBackupData> earlier = _readCopy(root)) {
            _carryOver(copy, *earlier, deleted);
        }
        const QByteArray bytes = _encode(copy);
        // A fresh file: never writes through whatever an old ".part" name points to.
        fileops::remove(part);
        fileops::writeFileDurable(part, bytes);
        try {
            fileops::renameReplace(part, target);
        } catch (const FileSystemException&) {
            if (fileops::exists(target)) fileops::remove(target);
            fileops::renameReplace(part, target);
        }
        try {
            fileops::syncDirectory(root);
        } catch (const FileSystemException&) {
            // The copy is in place; some file systems cannot flush a folder's entries.
        }
        return {};
    } catch (...) {
        return std::current_exception();
    }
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
    return text;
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

QCoro::Task<QByteArray> ShelfBackup::exportCopy(std::optional<nlohmann::ordered_json> settings) {
    const QString savedAt = _localIso(m_now());
    const std::vector<Json> books = co_await _repository().backupBooks();
    const std::vector<Json> bookmarks = co_await _repository().backupBookmarks();
    co_return _encode(_copyObject(savedAt, books, bookmarks, std::move(settings)));
}

QCoro::Task<bool> ShelfBackup::saveToLibrary(std::optional<nlohmann::ordered_json> settings) {
    // A bringing back that has not ended restores the copy in the folder first.
    auto checkingReturn = isShelfReturnPending(*m_paths);
    if (co_await checkingReturn) co_return false;
    // An empty library never replaces a copy that lies in the folder.
    if (co_await _repository().bookCount() == 0) co_return false;
    const QString root = co_await m_paths->root(false);
    if (!fileops::isDirectory(root)) co_return false;
    const QString savedAt = _localIso(m_now());
    // Taken before the rows: a book deleted after this stays noted for the next write.
    const QSet<QString> deleted = _repository().deletedHashes();
    const std::vector<Json> books = co_await _repository().backupBooks();
    const std::vector<Json> bookmarks = co_await _repository().backupBookmarks();
    const Json copy = _copyObject(savedAt, books, bookmarks, std::move(settings));
    // Futures are made outside co_await: GCC destroys temporaries in it twice.
    QFuture<std::exception_ptr> writing =
        QtConcurrent::run([root, copy, deleted] { return _writeCopy(root, copy, deleted); });
    const std::exception_ptr error = co_await writing;
    if (error) std::rethrow_exception(error);
    // Dropped from the copy now, so no later write needs them.
    if (m_repository) m_repository->forgetDeletedHashes(deleted);
    co_return true;
}

QCoro::Task<std::optional<ShelfBackupData>> ShelfBackup::findInLibrary() {
    try {
        const QString root = co_await m_paths->root(false);
        // A large copy takes a while to parse: off the UI thread.
        QFuture<std::optional<ShelfBackupData>> reading =
            QtConcurrent::run([root] { return _readCopy(root); });
        co_return co_await reading;
    } catch (...) {
        co_return std::nullopt;
    }
}

ShelfBackupData ShelfBackup::parse(const QByteArray& bytes) {
    // Malformed UTF-8 becomes U+FFFD before the JSON reader sees it.
    Json root =
        _parseJson(bytes.isValidUtf8() ? std::string(bytes.constData(), std::size_t(bytes.size()))
                                       : QString::fromUtf8(bytes).toStdString());
    if (!root.is_object()) _notShelfCopy();
    const auto kind = root.find("kind");
    if (kind == root.end() || !kind->is_string() || kind->get<std::string>() != _kKind) {
        _notShelfCopy();
    }
    const std::optional<std::int64_t> version = _integer(root, "version");
    const bool versionUsable = version && *version <= _kVersion;
    if (!versionUsable) throw FormatException(L10n::current().text(msg::shelfCopyTooNew));

    ShelfBackupData data;
    data.books = _objectRows(root, "books");
    data.bookmarks = _objectRows(root, "bookmarks");
    const auto settings = root.find("settings");
    if (settings != root.end() && settings->is_object()) data.settings = std::move(*settings);
    return data;
}

QCoro::Task<ShelfRestoreResult> ShelfBackup::restore(ShelfBackupData data) {
    // Rows are written in chunks, each in one transaction: a library of thousands of books
    // comes back in seconds, and a failure part-way keeps the chunks written before it.
    constexpr qsizetype kChunk = 500;
    using Rows = QList<std::pair<std::int64_t, Json>>;
    ShelfRestoreResult result;
    QStringList hashes;
    for (const std::vector<Json>* rows : {&data.books, &data.bookmarks})
        for (const Json& row : *rows)
            if (const std::optional<QString> hash = _hash(row)) hashes.append(*hash);
    auto looking = _repository().byHashes(hashes);
    const QHash<QString, BookRecord> books = co_await looking;

    Rows states;
    for (const Json& row : data.books) {
        const std::optional<QString> hash = _hash(row);
        if (!hash) continue;
        const auto book = books.constFind(*hash);
        if (book == books.cend()) {
            ++result.missing;
            continue;
        }
        const std::optional<std::int64_t> rowOpened = _integer(row, "last_opened_at");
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
        const std::optional<QString> hash = _hash(row);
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
