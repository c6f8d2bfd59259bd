#include "library/shelf_copy/shelf_backup.h"

#include <qcoro/qcorofuture.h>

#include <QDir>
#include <QFileInfo>
#include <QFuture>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/utf16.h"
#include "core/model/bounded_json.h"
#include "core/model/reading_position.h"
#include "l10n/l10n.h"
#include "l10n/shelf_messages.h"
#include "library/db/library_repository.h"
#include "library/files/book_file_read.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/files/library_paths.h"
#include "library/shelf_copy/shelf_return_mark.h"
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

// The text of a copy's bytes as UTF-8: a UTF-16 copy (which the program never writes) by its
// byte-order mark, else malformed UTF-8 replaced by U+FFFD. `foreign` tells the first case.
std::string copyText(const QByteArray& bytes, bool& foreign) {
    const bool little = bytes.startsWith("\xFF\xFE");
    if (little || bytes.startsWith("\xFE\xFF")) {
        foreign = true;
        QStringDecoder decode(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return QString(decode(bytes)).toStdString();
    }
    if (bytes.isValidUtf8()) return std::string(bytes.constData(), std::size_t(bytes.size()));
    return QString::fromUtf8(bytes).toStdString();
}

bool identifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the number that `token` spells is too large for a double.
bool overflows(std::string_view token) {
    // Digits before the point (leading zeros aside) plus the exponent: the power of ten.
    std::size_t i = token.empty() || token[0] != '-' ? 0 : 1;
    while (i < token.size() && token[i] == '0') ++i;
    std::int64_t power = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++power, ++i;
    const std::size_t e = token.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::size_t j = e + 1;
        const bool negative = j < token.size() && token[j] == '-';
        if (j < token.size() && (token[j] == '-' || token[j] == '+')) ++j;
        std::int64_t exponent = 0;
        for (; j < token.size() && token[j] >= '0' && token[j] <= '9'; ++j)
            exponent = std::min<std::int64_t>(exponent * 10 + (token[j] - '0'), 1'000'000);
        power += negative ? -exponent : exponent;
    }
    if (power < 300) return false;
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return error == std::errc::result_out_of_range;
}

// Replaces, outside strings, the numbers that JSON cannot hold (NaN, Infinity, -Infinity and
// numbers past the range of a double, which some writers put in) by an empty array, a value of
// the wrong kind for every column: the field is read as missing. True when one was replaced.
bool replaceNonFinite(std::string& text) {
    static constexpr std::string_view kWords[] = {"NaN", "-NaN", "Infinity", "-Infinity",
                                                  "+Infinity"};
    std::string out;
    std::size_t copied = 0;  // text[0, copied) is in `out` once a replacement was made
    bool replaced = false;
    const auto replace = [&](std::size_t from, std::size_t to) {
        if (!replaced) out.reserve(text.size());
        replaced = true;
        out.append(text, copied, from - copied);
        out += "[]";
        copied = to;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
            continue;
        }
        if (c != 'N' && c != 'I' && c != '-' && c != '+' && (c < '0' || c > '9')) continue;
        const std::string_view rest = std::string_view(text).substr(i);
        bool word = false;
        for (const std::string_view w : kWords) {
            if (rest.starts_with(w) &&
                (rest.size() == w.size() || !identifierChar(rest[w.size()]))) {
                replace(i, i + w.size());
                i += w.size() - 1;
                word = true;
                break;
            }
        }
        if (word || c == 'N' || c == 'I' || c == '+') continue;
        std::size_t end = i + 1;
        while (end < text.size() && (identifierChar(text[end]) || text[end] == '.' ||
                                     text[end] == '+' || text[end] == '-'))
            ++end;
        if (overflows(std::string_view(text).substr(i, end - i))) replace(i, end);
        i = end - 1;
    }
    if (!replaced) return false;
    out.append(text, copied, std::string::npos);
    text = std::move(out);
    return true;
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
// The row with exactly the columns of `keys`, in their order, each checked: the columns are
// appended without look-ups and then reached by their place.
template <std::size_t N>
std::vector<std::pair<const std::string, Json>>& checkedColumns(Json& out, const Json& row,
                                                                const Key (&keys)[N],
                                                                bool& damaged) {
    out = Json::object();
    auto& columns = static_cast<std::vector<std::pair<const std::string, Json>>&>(
        out.get_ref<Json::object_t&>());
    columns.reserve(N);
    for (const Key& key : keys) columns.emplace_back(key.name, checkedValue(row, key, damaged));
    return columns;
}

// Where a column stands in `keys`.
template <std::size_t N>
constexpr std::size_t columnAt(const Key (&keys)[N], std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == keys[i].name) return i;
    throw std::logic_error("no such column");
}

std::optional<Json> checkedBook(const Json& row, std::int64_t nowMs, bool& damaged) {
    const auto hash = row.find("hash");
    if (hash == row.end() || !hash->is_string()) {
        damaged = true;
        return std::nullopt;
    }
    Json out;
    auto& columns = checkedColumns(out, row, kBookKeys, damaged);
    const auto column = [&](std::string_view name) -> Json& {
        return columns[columnAt(kBookKeys, name)].second;
    };
    Json& added = column("added_at");
    added = clampedTime(added, nowMs);
    Json& opened = column("last_opened_at");
    opened = clampedTime(opened, nowMs);
    for (const char* share : {"progress", "start_progress"}) {
        Json& value = column(share);
        if (!value.is_null()) value = clampedShare(value);
    }
    Json& pdfPage = column("pdf_page");
    if (const std::optional<std::int64_t> page = integerOf(pdfPage)) {
        if (*page < 0 || *page > std::numeric_limits<int>::max()) pdfPage = nullptr;
    }
    Json& reading = column("reading_seconds");
    if (const std::optional<std::int64_t> seconds = integerOf(reading)) {
        reading = std::clamp<std::int64_t>(*seconds, 0, kMaxReadingSeconds);
    }
    return out;
}

// Cuts a text value to `limit` UTF-16 code units, never inside a surrogate pair.
void cutText(Json& value, qsizetype limit) {
    if (!value.is_string()) return;
    const std::string& text = value.get_ref<const std::string&>();
    // A UTF-16 code unit takes at least one byte.
    if (qsizetype(text.size()) <= limit) return;
    QString units = QString::fromStdString(text);
    if (units.size() <= limit) return;
    units.truncate(pairSafeCut(units, limit));
    value = units.toStdString();
}

// A bookmark row with checked values; none without a hash, an excerpt or a creation time
// that can be believed (the last two tell a bookmark from the book's others).
std::optional<Json> checkedBookmark(const Json& row, std::int64_t nowMs, bool& damaged) {
    Json out;
    auto& columns = checkedColumns(out, row, kBookmarkKeys, damaged);
    const auto column = [&](std::string_view name) -> Json& {
        return columns[columnAt(kBookmarkKeys, name)].second;
    };
    const std::optional<std::int64_t> created = integerOf(column("created_at"));
    if (!column("hash").is_string() || !column("excerpt").is_string() || !created || *created < 0 ||
        *created > nowMs + kClockSlackMs) {
        damaged = true;
        return std::nullopt;
    }
    Json& pdfPage = column("pdf_page");
    if (const std::optional<std::int64_t> page = integerOf(pdfPage)) {
        if (*page < 0 || *page > std::numeric_limits<int>::max()) pdfPage = nullptr;
    }
    cutText(column("excerpt"), kMaxCopiedExcerptLength);
    cutText(column("note"), kMaxCopiedNoteLength);
    return out;
}

std::int64_t openedAtOrNever(const Json& row) {
    return integer(row, "last_opened_at").value_or(std::numeric_limits<std::int64_t>::min());
}

// Checks rows one at a time as they are met (see ShelfBackupData). Of two rows of one book the
// one opened later is kept, else the first.
class RowChecker {
public:
    void book(const Json& row) {
        bool damaged = false;
        std::optional<Json> checked = checkedBook(row, m_nowMs, damaged);
        if (damaged) ++m_skipped;
        if (!checked) return;
        std::string hash = checked->at("hash").get<std::string>();
        const auto [at, added] = m_bookAt.try_emplace(std::move(hash), m_books.size());
        if (added) {
            m_books.push_back(std::move(*checked));
        } else if (openedAtOrNever(*checked) > openedAtOrNever(m_books[at->second])) {
            m_books[at->second] = std::move(*checked);
        }
    }
    void bookmark(const Json& row) {
        bool damaged = false;
        std::optional<Json> checked = checkedBookmark(row, m_nowMs, damaged);
        if (damaged) ++m_skipped;
        if (checked) m_bookmarks.push_back(std::move(*checked));
    }
    // Hands the checked rows over, adding to what `data` counts as skipped.
    void finish(ShelfBackupData& data) {
        data.books = std::move(m_books);
        data.bookmarks = std::move(m_bookmarks);
        data.skipped += m_skipped;
        data.checked = true;
    }

private:
    std::int64_t m_nowMs = QDateTime::currentMSecsSinceEpoch();
    std::vector<Json> m_books;
    std::vector<Json> m_bookmarks;
    std::unordered_map<std::string, std::size_t> m_bookAt;
    int m_skipped = 0;
};

// Reads a copy's JSON in one pass, as the parser meets its tokens: the rows are checked as each
// one closes, so a copy cut short gives every row before the cut, and only what the program
// uses is kept (values under other keys are passed over without being built, however deep
// they nest). Nothing here recurses.
class CopyReader {
public:
    RowChecker rows;
    std::optional<Json> settings;
    bool rootObject = false;  // the text begins as an object
    // A key of the copy twice at its root (of two "books" arrays neither is the copy's), or
    // settings nested deeper than any program writes.
    bool refused = false;
    std::optional<std::string> kind;
    std::optional<std::int64_t> version;  // an integer one; larger than any for an unsigned
    bool pastBound = false;               // a value passed over nested past the bound

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(std::int64_t v) { return value(Json(v)); }
    bool number_unsigned(std::uint64_t v) { return value(Json(v)); }
    bool number_float(double v, const std::string&) { return value(Json(v)); }
    bool string(std::string& v) { return value(Json(std::move(v))); }
    bool binary(Json::binary_t&) { return value(Json(nullptr)); }
    bool start_object(std::size_t) { return open(true); }
    bool start_array(std::size_t) { return open(false); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }
    bool key(std::string& name);
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

private:
    enum class Place { root, books, bookmarks, book, bookmark, settings };
    enum class RootKey : unsigned {
        kind = 1,
        version = 2,
        books = 4,
        bookmarks = 8,
        settings = 16,
        other = 0,
    };
    // An object or array of the settings being built, with the keys it has met.
    struct Built {
        Json* value;
        std::unordered_set<std::string> keys;
        std::unordered_set<std::string> repeated;
    };
    static constexpr int kNoColumn = -1;

    bool value(Json v);
    bool open(bool object);
    bool close();
    void skip(bool refuseDeep) {
        m_skipping = 1;
        m_skipRefuses = refuseDeep;
        checkSkipDepth();
    }
    bool checkSkipDepth() {
        if (int(m_places.size()) + m_skipping <= bounded_json::kMaxDepth) return true;
        if (m_skipRefuses) {
            refused = true;
            return false;
        }
        pastBound = true;
        return true;
    }
    // Where a value of the settings goes: under the pending key or at the end of an array.
    Json& settingsSlot(Json v);
    template <std::size_t N>
    static int columnOf(const std::string& name, const Key (&keys)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            if (name == keys[i].name) return int(i);
        return kNoColumn;
    }
    static const char* columnName(Place row, int column) {
        return row == Place::book ? kBookKeys[column].name : kBookmarkKeys[column].name;
    }

    std::vector<Place> m_places;
    int m_skipping = 0;  // depth inside a value passed over
    bool m_skipRefuses = false;
    RootKey m_rootKey = RootKey::other;
    unsigned m_rootSeen = 0;
    // The row being read: its values, the column of the pending key, the columns met, and
    // those met more than once (they lose their value).
    Json m_row;
    int m_column = kNoColumn;
    unsigned m_columnsSeen = 0;
    unsigned m_columnsRepeated = 0;
    // The settings being built.
    Json m_settings;
    std::vector<Built> m_built;
    std::string m_settingsKey;
    bool m_settingsKeyRepeated = false;
};

bool CopyReader::key(std::string& name) {
    if (m_skipping > 0) return true;
    switch (m_places.back()) {
        case Place::root: {
            static constexpr std::pair<const char*, RootKey> kRootKeys[] = {
                {"kind", RootKey::kind},
                {"version", RootKey::version},
                {"books", RootKey::books},
                {"bookmarks", RootKey::bookmarks},
                {"settings", RootKey::settings}};
            m_rootKey = RootKey::other;
            for (const auto& [text, rootKey] : kRootKeys)
                if (name == text) m_rootKey = rootKey;
            const auto bit = unsigned(m_rootKey);
            if (m_rootSeen & bit) {
                refused = true;
                return false;
            }
            m_rootSeen |= bit;
            break;
        }
        case Place::book:
        case Place::bookmark: {
            m_column = m_places.back() == Place::book ? columnOf(name, kBookKeys)
                                                      : columnOf(name, kBookmarkKeys);
            if (m_column == kNoColumn) break;
            const unsigned bit = 1u << m_column;
            if (m_columnsSeen & bit) {
                m_columnsRepeated |= bit;
                m_column = kNoColumn;
            }
            m_columnsSeen |= bit;
            break;
        }
        case Place::settings: {
            Built& built = m_built.back();
            m_settingsKeyRepeated = !built.keys.insert(name).second;
            if (m_settingsKeyRepeated) built.repeated.insert(name);
            m_settingsKey = std::move(name);
            break;
        }
        case Place::books:
        case Place::bookmarks:
            break;
    }
    return true;
}

Json& CopyReader::settingsSlot(Json v) {
    Json& parent = *m_built.back().value;
    if (parent.is_array()) {
        parent.push_back(std::move(v));
        return parent.back();
    }
    // The key is new to the object (a repeated one is dropped when it closes): no look-up.
    auto& members = static_cast<std::vector<std::pair<const std::string, Json>>&>(
        parent.get_ref<Json::object_t&>());
    members.emplace_back(std::move(m_settingsKey), std::move(v));
    return members.back().second;
}

bool CopyReader::value(Json v) {
    if (m_skipping > 0) return true;
    if (m_places.empty()) return false;  // not an object
    switch (m_places.back()) {
        case Place::root:
            if (m_rootKey == RootKey::kind && v.is_string()) {
                kind = v.get<std::string>();
            } else if (m_rootKey == RootKey::version) {
                if (v.is_number_unsigned() &&
                    v.get<std::uint64_t>() >
                        std::uint64_t(std::numeric_limits<std::int64_t>::max()))
                    version = std::numeric_limits<std::int64_t>::max();
                else
                    version = integerOf(v);
            }
            break;
        case Place::book:
        case Place::bookmark:
            if (m_column != kNoColumn) m_row[columnName(m_places.back(), m_column)] = std::move(v);
            break;
        case Place::settings:
            if (!m_settingsKeyRepeated || m_built.back().value->is_array())
                settingsSlot(std::move(v));
            break;
        case Place::books:
        case Place::bookmarks:
            break;  // only objects are rows
    }
    return true;
}

bool CopyReader::open(bool object) {
    if (m_skipping > 0) {
        ++m_skipping;
        return checkSkipDepth();
    }
    if (m_places.empty()) {
        if (!object) return false;
        rootObject = true;
        m_places.push_back(Place::root);
        return true;
    }
    switch (m_places.back()) {
        case Place::root:
            if (m_rootKey == RootKey::books && !object) {
                m_places.push_back(Place::books);
            } else if (m_rootKey == RootKey::bookmarks && !object) {
                m_places.push_back(Place::bookmarks);
            } else if (m_rootKey == RootKey::settings && object) {
                m_settings = Json::object();
                m_built.push_back({&m_settings, {}, {}});
                m_places.push_back(Place::settings);
            } else {
                skip(m_rootKey == RootKey::settings);
            }
            return !refused;
        case Place::books:
        case Place::bookmarks:
            if (!object) {
                skip(false);
                return true;
            }
            m_row = Json::object();
            m_column = kNoColumn;
            m_columnsSeen = m_columnsRepeated = 0;
            m_places.push_back(m_places.back() == Place::books ? Place::book : Place::bookmark);
            return true;
        case Place::book:
        case Place::bookmark:
            // No column holds an object or array: the value is of the wrong kind.
            if (m_column != kNoColumn) m_row[columnName(m_places.back(), m_column)] = Json::array();
            skip(false);
            return true;
        case Place::settings: {
            if (int(m_places.size()) + 1 > bounded_json::kMaxDepth) {
                refused = true;
                return false;
            }
            if (m_settingsKeyRepeated && !m_built.back().value->is_array()) {
                skip(true);
                return !refused;
            }
            Json& slot = settingsSlot(object ? Json::object() : Json::array());
            m_built.push_back({&slot, {}, {}});
            m_places.push_back(Place::settings);
            return true;
        }
    }
    return true;
}

bool CopyReader::close() {
    if (m_skipping > 0) {
        --m_skipping;
        return true;
    }
    const Place place = m_places.back();
    m_places.pop_back();
    switch (place) {
        case Place::book:
        case Place::bookmark:
            // A column met twice has no value the copy stands by.
            for (int column = 0; m_columnsRepeated >> column; ++column)
                if (m_columnsRepeated & (1u << column))
                    m_row[columnName(place, column)] = Json::array();
            if (place == Place::book)
                rows.book(m_row);
            else
                rows.bookmark(m_row);
            m_row = Json();
            break;
        case Place::settings: {
            Built& built = m_built.back();
            for (const std::string& name : built.repeated) built.value->erase(name);
            m_built.pop_back();
            if (m_built.empty()) settings = std::move(m_settings);
            break;
        }
        case Place::root:
        case Place::books:
        case Place::bookmarks:
            break;
    }
    return true;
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
        found.state = found.data->damaged ? State::damaged : State::usable;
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
// the two leaves only that (a damaged ".part" file is an unfinished write, not a copy).
Inspection inspect(const QString& root) {
    const QString path = copyPath(root);
    try {
        if (fileops::exists(path)) {
            if (fileops::isDirectory(path)) {
                Inspection folder;
                folder.state = ShelfCopyFound::State::folder;
                return folder;
            }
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
// cannot be read, or is damaged, is moved aside first; so is one whose merge would make the
// copy too large to be read again, which is then written without it. One of a newer version
// is left alone, and nothing is written; a folder under the copy's name fails the write.
WriteOutcome writeCopy(const QString& root, Json copy, const Deleted& deleted,
                       const QString& stamp) {
    using State = ShelfCopyFound::State;
    WriteOutcome outcome;
    try {
        const QString target = copyPath(root);
        const Inspection earlier = inspect(root);
        if (earlier.readError) std::rethrow_exception(earlier.readError);
        bool setAside = false;
        QByteArray bytes;
        switch (earlier.state) {
            case State::tooNew:
                return outcome;
            case State::folder:
                throw FileSystemException(QStringLiteral("write"), target,
                                          std::make_error_code(std::errc::is_a_directory));
            case State::usable:
            case State::damaged: {
                setAside = earlier.state == State::damaged;
                Json merged = copy;
                merge(merged, *earlier.data, deleted);
                bytes = encode(merged);
                // Kept whole beside the new copy rather than cut down.
                if (bytes.size() > kMaxShelfCopyBytes) {
                    setAside = true;
                    bytes = encode(copy);
                }
                break;
            }
            case State::unreadable:
            case State::tooLarge:
                setAside = true;
                bytes = encode(copy);
                break;
            case State::absent:
                bytes = encode(copy);
                break;
        }
        // A copy the next write could not read would be set aside at once.
        if (bytes.size() > kMaxShelfCopyBytes) {
            throw FileSystemException(QStringLiteral("write"), target,
                                      std::make_error_code(std::errc::file_too_large));
        }
        fileops::ReplaceSteps steps;
        // Only once the new copy is whole: a write that fails leaves the old one where it was.
        if (setAside) steps.beforeReplace = [&] { outcome.setAside = moveAside(target, stamp); };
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
    // Of a damaged copy, what could be read is what was left of it.
    if (damaged) {
        text += u' ' + msg::shelfDamaged(l, rowsRead);
        if (damagedCopyKept) text += u' ' + l.text(msg::shelfDamagedKept);
    } else if (skipped > 0) {
        text += u' ' + msg::shelfSkipped(l, skipped);
    }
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
        case State::damaged:
            return l.text(msg::shelfCopyFoundDamaged);
        case State::folder:
            return msg::shelfCopyFoundFolder(l, kShelfCopyFileName);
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
                if (found.state != ShelfCopyFound::State::usable &&
                    found.state != ShelfCopyFound::State::damaged)
                    return std::nullopt;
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
    bool foreign = false;
    std::string text = copyText(bytes, foreign);
    const bool nonFinite = replaceNonFinite(text);
    CopyReader reader;
    const bool whole = Json::sax_parse(text, &reader);
    if (!reader.rootObject || reader.refused || reader.kind != kKind) notShelfCopy();
    // A version that is no integer is no newer version's: the copy is damaged.
    if (reader.version && *reader.version > kVersion)
        throw CopyTooNew(L10n::current().text(msg::shelfCopyTooNew));

    ShelfBackupData data;
    reader.rows.finish(data);
    data.settings = std::move(reader.settings);
    data.damaged = foreign || nonFinite || !whole || !reader.version || reader.pastBound;
    // A damaged copy that gave nothing is none.
    if (data.damaged && data.books.empty() && data.bookmarks.empty() && !data.settings)
        notShelfCopy();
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
    // Rows that did not come through parse are checked here.
    if (!data.checked) {
        RowChecker checker;
        for (const Json& row : data.books) checker.book(row);
        for (const Json& row : data.bookmarks) checker.bookmark(row);
        checker.finish(data);
    }
    result.skipped = data.skipped;
    result.damaged = data.damaged;
    result.rowsRead = int(data.books.size() + data.bookmarks.size());
    QStringList hashes;
    hashes.reserve(qsizetype(data.books.size() + data.bookmarks.size()));
    for (const std::vector<Json>* rows : {&data.books, &data.bookmarks})
        for (const Json& row : *rows)
            if (const std::optional<QString> hash = hashOf(row)) hashes.append(*hash);
    auto looking = _repository().byHashes(std::move(hashes));
    const QHash<QString, BookRecord> books = co_await looking;

    Rows states;
    for (Json& row : data.books) {
        const std::optional<QString> hash = hashOf(row);
        if (!hash) continue;
        const auto book = books.constFind(*hash);
        if (book == books.cend()) {
            ++result.missing;
            continue;
        }
        // On equal times the database's state stays: the copy has nothing newer.
        const std::optional<std::int64_t> rowOpened = integer(row, "last_opened_at");
        const bool rowWins = !book->lastOpenedAt ||
                             (rowOpened && *rowOpened > book->lastOpenedAt->toMSecsSinceEpoch());
        if (!rowWins) {
            ++result.keptNewer;
            continue;
        }
        states.append(std::pair(book->id, withStoredNames(std::move(row))));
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

    // A book's bookmarks go in one chunk, in the copy's order, so that each book's bookmarks
    // are compared with those it has once (restoreBookmarks).
    std::vector<std::int64_t> order;
    QHash<std::int64_t, Rows> byBook;
    for (Json& row : data.bookmarks) {
        const std::optional<QString> hash = hashOf(row);
        if (!hash) continue;
        const auto book = books.constFind(*hash);
        if (book == books.cend()) continue;
        auto at = byBook.find(book->id);
        if (at == byBook.end()) {
            at = byBook.insert(book->id, {});
            order.push_back(book->id);
        }
        at->append(std::pair(book->id, std::move(row)));
    }
    Rows marks;
    for (const std::int64_t id : order) {
        marks.append(byBook.take(id));
        if (marks.size() >= kChunk) {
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
