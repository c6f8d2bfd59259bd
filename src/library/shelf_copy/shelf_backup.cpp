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
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "base/freed_memory.h"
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
using Value = ShelfRows::Value;
using Values = std::vector<ShelfRows::Value>;

namespace {

constexpr const char* kKind = "lunoka-reader-shelf";
constexpr int kVersion = 1;
// A clock a little ahead is no fault; a time further ahead than this is.
constexpr std::int64_t kClockSlackMs = 24LL * 3600 * 1000;
// A hundred years of reading.
constexpr std::int64_t kMaxReadingSeconds = 3'155'760'000;

constexpr int col(BookColumn c) { return int(c); }
constexpr int col(BookmarkColumn c) { return int(c); }

// Refusals of parse that the library folder's copy is told apart by.
class CopyTooNew : public FormatException {
public:
    using FormatException::FormatException;
};
class CopyTooLarge : public FormatException {
public:
    using FormatException::FormatException;
};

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

// The text of a copy's bytes as UTF-8, when it is not the bytes themselves: a UTF-16 copy
// (which the program never writes) by its byte-order mark (`foreign`), or malformed UTF-8
// replaced by U+FFFD. None when the bytes are valid UTF-8, which are then read in place.
std::optional<std::string> copyText(const QByteArray& bytes, bool& foreign) {
    const bool little = bytes.startsWith("\xFF\xFE");
    if (little || bytes.startsWith("\xFE\xFF")) {
        foreign = true;
        QStringDecoder decode(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return QString(decode(bytes)).toStdString();
    }
    if (bytes.isValidUtf8()) return std::nullopt;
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

// The text with the numbers that JSON cannot hold replaced, outside strings (NaN, Infinity,
// -Infinity and numbers past the range of a double, which some writers put in), by an empty
// array, a value of the wrong kind for every column: the field is read as missing. None when
// there was nothing to replace.
std::optional<std::string> replaceNonFinite(std::string_view text) {
    static constexpr std::string_view kWords[] = {"NaN", "-NaN", "Infinity", "-Infinity",
                                                  "+Infinity"};
    std::string out;
    std::size_t copied = 0;  // text[0, copied) is in `out` once a replacement was made
    bool replaced = false;
    const auto finish = [&]() -> std::optional<std::string> {
        if (!replaced) return std::nullopt;
        out.append(text, copied, std::string::npos);
        return std::move(out);
    };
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
            // To the quote that ends the string: one after an even run of backslashes.
            for (;;) {
                const std::size_t quote = text.find('"', i + 1);
                if (quote == std::string_view::npos) return finish();
                std::size_t backslashes = 0;
                while (text[quote - 1 - backslashes] == '\\') ++backslashes;
                i = quote;
                if (backslashes % 2 == 0) break;
            }
            continue;
        }
        if (c != 'N' && c != 'I' && c != '-' && c != '+' && (c < '0' || c > '9')) continue;
        const std::string_view rest = text.substr(i);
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
        if (overflows(text.substr(i, end - i))) replace(i, end);
        i = end - 1;
    }
    return finish();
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

// The position's text as the repository writes it; none when it does not read back as a
// position (within the bounds every stored position is read with).
std::optional<std::string> positionText(std::string_view text) {
    // UTF-8 takes at most three bytes per UTF-16 unit: longer text is too long either way.
    if (text.size() > std::size_t(ReadingPosition::kMaxJsonTextLength) * 3) return std::nullopt;
    try {
        return ReadingPosition::fromJsonText(QString::fromUtf8(text.data(), qsizetype(text.size())))
            .toJsonText()
            .toStdString();
    } catch (const FormatException&) {
        return std::nullopt;
    }
}

// Checks a value in place against its column: null when it is of another kind (`damaged` then
// tells so); a real column's integer becomes a real number.
void checkValue(Value& value, const ShelfColumn& column, bool& damaged) {
    using K = ShelfRows::Kind;
    if (value.kind == K::null) return;
    switch (column.kind) {
        case ShelfColumn::Kind::text:
            if (value.kind == K::text) return;
            break;
        case ShelfColumn::Kind::real:
            if (value.kind == K::real) return;
            if (value.kind == K::integer) return value.setReal(double(value.integer));
            if (value.kind == K::unsignedInteger)
                return value.setReal(double(value.unsignedInteger));
            break;
        case ShelfColumn::Kind::integer:
            if (value.kind == K::integer) return;
            break;
        case ShelfColumn::Kind::position:
            if (value.kind == K::text) {
                if (std::optional<std::string> text = positionText(value.text)) {
                    value.text = std::move(*text);
                    return;
                }
            }
            break;
    }
    damaged = true;
    value.setNull();
}

void checkValues(Values& values, ShelfTable table, bool& damaged) {
    for (std::size_t i = 0; i < values.size(); ++i)
        checkValue(values[i], shelfColumn(table, int(i)), damaged);
}

// A time of the copy: none before the epoch, and now for one further ahead than a clock can
// be wrong.
void clampTime(Value& value, std::int64_t nowMs) {
    if (value.kind != ShelfRows::Kind::integer) return;
    if (value.integer < 0) return value.setNull();
    if (value.integer > nowMs + kClockSlackMs) value.integer = nowMs;
}

void clampShare(Value& value) {
    if (value.kind == ShelfRows::Kind::real) value.real = std::clamp(value.real, 0.0, 1.0);
}

void clampPage(Value& value) {
    if (value.kind != ShelfRows::Kind::integer) return;
    if (value.integer < 0 || value.integer > std::numeric_limits<int>::max()) value.setNull();
}

// Cuts a text value to `limit` UTF-16 code units, never inside a surrogate pair.
void cutText(Value& value, qsizetype limit) {
    if (value.kind != ShelfRows::Kind::text) return;
    // A UTF-16 code unit takes at least one byte.
    if (qsizetype(value.text.size()) <= limit) return;
    QString units = QString::fromStdString(value.text);
    if (units.size() <= limit) return;
    units.truncate(pairSafeCut(units, limit));
    value.text = units.toStdString();
}

// A book row with checked values, in place; false when it has no usable hash.
bool checkBook(Values& values, std::int64_t nowMs, bool& damaged) {
    if (values[col(BookColumn::hash)].kind != ShelfRows::Kind::text) {
        damaged = true;
        return false;
    }
    checkValues(values, ShelfTable::books, damaged);
    clampTime(values[col(BookColumn::addedAt)], nowMs);
    clampTime(values[col(BookColumn::lastOpenedAt)], nowMs);
    clampShare(values[col(BookColumn::progress)]);
    clampShare(values[col(BookColumn::startProgress)]);
    clampPage(values[col(BookColumn::pdfPage)]);
    Value& reading = values[col(BookColumn::readingSeconds)];
    if (reading.kind == ShelfRows::Kind::integer)
        reading.integer = std::clamp<std::int64_t>(reading.integer, 0, kMaxReadingSeconds);
    return true;
}

// A bookmark row with checked values, in place; false without a hash, an excerpt or a creation
// time that can be believed (the last two tell a bookmark from the book's others).
bool checkBookmark(Values& values, std::int64_t nowMs, bool& damaged) {
    checkValues(values, ShelfTable::bookmarks, damaged);
    const Value& created = values[col(BookmarkColumn::createdAt)];
    if (values[col(BookmarkColumn::hash)].kind != ShelfRows::Kind::text ||
        values[col(BookmarkColumn::excerpt)].kind != ShelfRows::Kind::text ||
        created.kind != ShelfRows::Kind::integer || created.integer < 0 ||
        created.integer > nowMs + kClockSlackMs) {
        damaged = true;
        return false;
    }
    clampPage(values[col(BookmarkColumn::pdfPage)]);
    cutText(values[col(BookmarkColumn::excerpt)], kMaxCopiedExcerptLength);
    cutText(values[col(BookmarkColumn::note)], kMaxCopiedNoteLength);
    return true;
}

std::int64_t openedAtOrNever(const Value& value) {
    return value.kind == ShelfRows::Kind::integer ? value.integer
                                                  : std::numeric_limits<std::int64_t>::min();
}

std::int64_t openedAtOrNever(const ShelfRows::Row& row) {
    return row.integer(col(BookColumn::lastOpenedAt))
        .value_or(std::numeric_limits<std::int64_t>::min());
}

// Checks rows one at a time as they are met (see ShelfBackupData). Of two rows of one book the
// one opened later is kept, else the first.
class RowChecker {
public:
    // The values are checked in place.
    void book(Values& values) {
        bool damaged = false;
        const bool usable = checkBook(values, m_nowMs, damaged);
        if (damaged) ++m_skipped;
        if (!usable) return;
        const auto [at, added] = m_books.appendNew(values);
        if (!added && openedAtOrNever(values[col(BookColumn::lastOpenedAt)]) >
                          openedAtOrNever(m_books.row(at)))
            m_books.replace(at, values);
    }
    void bookmark(Values& values) {
        bool damaged = false;
        const bool usable = checkBookmark(values, m_nowMs, damaged);
        if (damaged) ++m_skipped;
        if (usable) m_bookmarks.append(values);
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
    ShelfRows m_books{ShelfTable::books};
    ShelfRows m_bookmarks{ShelfTable::bookmarks};
    int m_skipped = 0;
};

// Reads a copy's JSON in one pass, as the parser meets its tokens: the rows are checked as each
// one closes, so a copy cut short gives every row before the cut, and only what the program
// uses is kept (values under other keys are passed over without being built, however deep
// they nest). A row's values go straight into slots of their columns, never into a JSON value.
// Nothing here recurses.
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

    bool null() {
        return scalar([](Value& v) { v.setNull(); }, [] { return Json(nullptr); });
    }
    bool boolean(bool b) {
        return scalar([b](Value& v) { v.setBoolean(b); }, [b] { return Json(b); });
    }
    bool number_integer(std::int64_t n) {
        return scalar([n](Value& v) { v.setInteger(n); }, [n] { return Json(n); });
    }
    bool number_unsigned(std::uint64_t n) {
        return scalar([n](Value& v) { v.setUnsigned(n); }, [n] { return Json(n); });
    }
    bool number_float(double d, const std::string&) {
        return scalar([d](Value& v) { v.setReal(d); }, [d] { return Json(d); });
    }
    bool string(std::string& s) {
        return scalar([&s](Value& v) { v.setText(s); }, [&s] { return Json(std::move(s)); });
    }
    bool binary(Json::binary_t&) { return null(); }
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

    // A value: into the row's slot of the pending column, or, at the root and in the
    // settings, as a JSON value.
    template <class SetSlot, class MakeJson>
    bool scalar(SetSlot setSlot, MakeJson makeJson) {
        if (m_skipping > 0) return true;
        if (m_places.empty()) return false;  // not an object
        const Place place = m_places.back();
        if (place == Place::book || place == Place::bookmark) {
            if (m_column != kNoColumn) setSlot(m_values[std::size_t(m_column)]);
            return true;
        }
        if (place == Place::root || place == Place::settings) return value(makeJson());
        return true;  // only objects are rows
    }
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
    static ShelfTable tableOf(Place row) {
        return row == Place::book ? ShelfTable::books : ShelfTable::bookmarks;
    }

    std::vector<Place> m_places;
    int m_skipping = 0;  // depth inside a value passed over
    bool m_skipRefuses = false;
    RootKey m_rootKey = RootKey::other;
    unsigned m_rootSeen = 0;
    // The row being read: its values, the column of the pending key, the columns met, and
    // those met more than once (they lose their value).
    Values m_values;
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
            m_column = shelfColumnOf(tableOf(m_places.back()), name);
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
        case Place::settings:
            if (!m_settingsKeyRepeated || m_built.back().value->is_array())
                settingsSlot(std::move(v));
            break;
        case Place::book:
        case Place::bookmark:
        case Place::books:
        case Place::bookmarks:
            break;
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
        case Place::bookmarks: {
            if (!object) {
                skip(false);
                return true;
            }
            const Place row = m_places.back() == Place::books ? Place::book : Place::bookmark;
            m_values.resize(shelfColumnCount(tableOf(row)));
            for (Value& value : m_values) value.setNull();
            m_column = kNoColumn;
            m_columnsSeen = m_columnsRepeated = 0;
            m_places.push_back(row);
            return true;
        }
        case Place::book:
        case Place::bookmark:
            // No column holds an object or array: the value is of the wrong kind.
            if (m_column != kNoColumn) m_values[std::size_t(m_column)].setOther();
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
                if (m_columnsRepeated & (1u << column)) m_values[std::size_t(column)].setOther();
            if (place == Place::book)
                rows.book(m_values);
            else
                rows.bookmark(m_values);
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

// The library's own rows, as the copy holds them.
struct LibraryRows {
    ShelfRows books{ShelfTable::books};
    ShelfRows bookmarks{ShelfTable::bookmarks};

    LibraryRows(const std::vector<Json>& bookRows, const std::vector<Json>& bookmarkRows) {
        for (const Json& row : bookRows) books.push_back(row);
        for (const Json& row : bookmarkRows) bookmarks.push_back(row);
    }
};

// The copy of the library's rows alone; none when it passes `limit` bytes.
std::optional<QByteArray> encodeAlone(const QString& savedAt, const LibraryRows& library,
                                      const std::optional<Json>& settings, std::size_t limit) {
    ShelfCopyWriter writer(limit);
    writer.begin(savedAt.toStdString());
    for (std::size_t i = 0; i < library.books.size(); ++i)
        if (!writer.row(library.books.row(i))) return std::nullopt;
    writer.bookmarks();
    for (std::size_t i = 0; i < library.bookmarks.size(); ++i)
        if (!writer.row(library.bookmarks.row(i))) return std::nullopt;
    QByteArray bytes = writer.finish(settings);
    if (std::size_t(bytes.size()) > limit) return std::nullopt;
    return bytes;
}

// What lies in the root under the copy's name. A file that cannot be read for a reason of the
// file system (no access, a failing disk) is none of the states: `readError` holds why.
struct Inspection {
    ShelfCopyFound::State state = ShelfCopyFound::State::absent;
    std::optional<ShelfBackupData> data;
    std::exception_ptr readError;
    qsizetype bytes = 0;  // the size of the copy read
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
    found.bytes = bytes.size();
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
bool knowsMore(const ShelfRows::Row& earlier, const ShelfRows::Row& library) {
    const std::optional<std::int64_t> copied = earlier.integer(col(BookColumn::lastOpenedAt));
    if (!copied) return false;
    const std::optional<std::int64_t> here = library.integer(col(BookColumn::lastOpenedAt));
    return !here || *copied > *here;
}

// Texts compared by their bytes, found by views of them.
using TextSet = std::set<std::string, std::less<>>;

// What the program deleted since the last write, which the earlier copy must not carry on.
struct Deleted {
    QSet<QString> books;      // hashes
    QSet<QString> bookmarks;  // LibraryRepository::bookmarkKey
};

// A set of bookmark rows of two tables (the library's, then the earlier copy's), told apart by
// their key (LibraryRepository::bookmarkKey: hash, creation time, excerpt) and kept as their
// places, so no key is copied.
class BookmarkKeys {
public:
    BookmarkKeys(const ShelfRows& first, const ShelfRows& second)
        : m_first(first), m_second(second) {}

    // False when a row of that key is in already.
    bool insert(std::size_t place) {
        if ((m_count + 1) * 2 > m_slots.size()) _grow();
        return _insert(place);
    }

private:
    struct Key {
        std::string_view hash;
        std::int64_t created;
        std::string_view excerpt;
        bool operator==(const Key&) const = default;
    };
    Key _key(std::size_t place) const {
        const ShelfRows::Row row =
            place < m_first.size() ? m_first.row(place) : m_second.row(place - m_first.size());
        return {row.text(col(BookmarkColumn::hash)).value_or(std::string_view()),
                row.integer(col(BookmarkColumn::createdAt)).value_or(0),
                row.text(col(BookmarkColumn::excerpt)).value_or(std::string_view())};
    }
    static std::size_t _hash(const Key& key) {
        const std::hash<std::string_view> h;
        return h(key.hash) ^ (h(key.excerpt) * 31) ^ std::hash<std::int64_t>()(key.created);
    }
    bool _insert(std::size_t place) {
        const Key key = _key(place);
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t i = _hash(key) & mask;; i = (i + 1) & mask) {
            if (m_slots[i] == 0) {
                m_slots[i] = place + 1;
                ++m_count;
                return true;
            }
            if (_key(m_slots[i] - 1) == key) return false;
        }
    }
    void _grow() {
        std::vector<std::size_t> old = std::move(m_slots);
        m_slots.assign(std::max<std::size_t>(64, old.size() * 2), 0);
        m_count = 0;
        for (const std::size_t slot : old)
            if (slot != 0) _insert(slot - 1);
    }

    const ShelfRows& m_first;
    const ShelfRows& m_second;
    std::vector<std::size_t> m_slots;  // each a place + 1, 0 empty
    std::size_t m_count = 0;
};

// The copy of the library with the earlier copy merged in, so that no state it holds is lost:
// rows of books the library does not hold (their files are not back yet) are carried over,
// after the library's own rows, and so are rows of books the library holds but knows less of;
// bookmarks the library lacks are carried with them. What was deleted in the program is
// dropped. None when the merged copy would pass `limit` bytes.
std::optional<QByteArray> encodeMerged(const QString& savedAt, const LibraryRows& library,
                                       const std::optional<Json>& settings,
                                       const ShelfBackupData& earlier, const Deleted& deleted,
                                       std::size_t limit) {
    TextSet deletedBooks;
    for (const QString& hash : deleted.books) deletedBooks.insert(hash.toStdString());
    TextSet deletedMarks;
    for (const QString& key : deleted.bookmarks) deletedMarks.insert(key.toStdString());
    const auto isDeleted = [&](std::string_view hash) {
        return !deletedBooks.empty() && deletedBooks.contains(hash);
    };

    ShelfCopyWriter writer(limit);
    writer.begin(savedAt.toStdString());
    Values values;
    Values libraryValues;
    for (std::size_t i = 0; i < library.books.size(); ++i) {
        const ShelfRows::Row row = library.books.row(i);
        const std::optional<std::string_view> hash = row.text(col(BookColumn::hash));
        const std::optional<std::size_t> at =
            hash && !isDeleted(*hash) ? earlier.books.find(*hash) : std::nullopt;
        if (at && knowsMore(earlier.books.row(*at), row)) {
            earlier.books.row(*at).values(values);
            row.values(libraryValues);
            // What the row does not say, the library does (a restore would keep it too).
            for (const BookColumn c : {BookColumn::title, BookColumn::author, BookColumn::addedAt})
                if (values[col(c)].isNull()) values[col(c)] = libraryValues[col(c)];
            if (!writer.values(ShelfTable::books, values)) return std::nullopt;
        } else if (!writer.row(row)) {
            return std::nullopt;
        }
    }
    // A book is carried once, by the first row of its hash.
    for (std::size_t i = 0; i < earlier.books.size(); ++i) {
        const ShelfRows::Row row = earlier.books.row(i);
        const std::optional<std::string_view> hash = row.text(col(BookColumn::hash));
        if (!hash || isDeleted(*hash) || library.books.find(*hash) ||
            earlier.books.find(*hash) != i)
            continue;
        if (!writer.row(row)) return std::nullopt;
    }
    writer.bookmarks();
    BookmarkKeys have(library.bookmarks, earlier.bookmarks);
    for (std::size_t i = 0; i < library.bookmarks.size(); ++i) {
        have.insert(i);
        if (!writer.row(library.bookmarks.row(i))) return std::nullopt;
    }
    std::string key;
    for (std::size_t i = 0; i < earlier.bookmarks.size(); ++i) {
        const ShelfRows::Row row = earlier.bookmarks.row(i);
        const std::optional<std::string_view> hash = row.text(col(BookmarkColumn::hash));
        if (!hash || isDeleted(*hash)) continue;
        if (!library.books.find(*hash) && !earlier.books.find(*hash)) continue;
        if (!deletedMarks.empty()) {
            key.assign(*hash);
            key += '\n';
            key += std::to_string(row.integer(col(BookmarkColumn::createdAt)).value_or(0));
            key += '\n';
            key += row.text(col(BookmarkColumn::excerpt)).value_or(std::string_view());
            if (deletedMarks.contains(key)) continue;
        }
        if (!have.insert(library.bookmarks.size() + i)) continue;
        if (!writer.row(row)) return std::nullopt;
    }
    QByteArray bytes = writer.finish(settings);
    if (std::size_t(bytes.size()) > limit) return std::nullopt;
    return bytes;
}

struct WriteOutcome {
    bool written = false;
    std::optional<ShelfCopySetAside> setAside;
    std::exception_ptr error;
    // The copy read or written was large: the memory it took is worth giving back.
    bool large = false;
};

// A copy at least this large leaves memory worth giving back to the system.
constexpr qsizetype kLargeCopyBytes = 16 * 1024 * 1024;

// Merges the earlier copy in, writes the ".part" file, flushed to the disk, and moves it over
// the final name. The move replaces an old copy in one step, so the final name always holds a
// whole copy; only when that move fails is the old copy deleted first. An earlier copy that
// cannot be read, or is damaged, is moved aside first; so is one whose merge would make the
// copy too large to be read again, which is then written without it. One of a newer version
// is left alone, and nothing is written; a folder under the copy's name fails the write.
WriteOutcome writeCopy(const QString& root, const QString& savedAt, const LibraryRows& library,
                       const std::optional<Json>& settings, const Deleted& deleted,
                       const QString& stamp) {
    using State = ShelfCopyFound::State;
    using Why = ShelfCopySetAside::Why;
    WriteOutcome outcome;
    try {
        const QString target = copyPath(root);
        Inspection earlier = inspect(root);
        if (earlier.readError) std::rethrow_exception(earlier.readError);
        std::optional<Why> setAside;
        std::optional<QByteArray> bytes;
        const auto limit = std::size_t(kMaxShelfCopyBytes);
        switch (earlier.state) {
            case State::tooNew:
                return outcome;
            case State::folder:
                throw FileSystemException(QStringLiteral("write"), target,
                                          std::make_error_code(std::errc::is_a_directory));
            case State::usable:
            case State::damaged:
                bytes = encodeMerged(savedAt, library, settings, *earlier.data, deleted, limit);
                if (earlier.state == State::damaged) setAside = Why::damaged;
                // Kept whole beside the new copy rather than cut down.
                if (!bytes) setAside = Why::tooLargeToMerge;
                break;
            case State::unreadable:
                setAside = Why::unreadable;
                break;
            case State::tooLarge:
                setAside = Why::tooLarge;
                break;
            case State::absent:
                break;
        }
        earlier.data.reset();
        outcome.large = earlier.bytes >= kLargeCopyBytes;
        if (!bytes) bytes = encodeAlone(savedAt, library, settings, limit);
        // A copy the next write could not read would be set aside at once.
        if (!bytes) {
            throw FileSystemException(QStringLiteral("write"), target,
                                      std::make_error_code(std::errc::file_too_large));
        }
        fileops::ReplaceSteps steps;
        // Only once the new copy is whole: a write that fails leaves the old one where it was.
        if (setAside) {
            steps.beforeReplace = [&] {
                outcome.setAside = ShelfCopySetAside{moveAside(target, stamp), *setAside};
            };
        }
        steps.deleteOldWhenMoveFails = true;
        outcome.large = outcome.large || bytes->size() >= kLargeCopyBytes;
        fileops::writeFileReplacing(target, *bytes, steps);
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

QString ShelfCopySetAside::describe() const {
    const AppLocalizations& l = L10n::current();
    const QString file = QFileInfo(path).fileName();
    switch (why) {
        case Why::unreadable:
            return msg::shelfCopySetAside(l, file);
        case Why::tooLarge:
            return msg::shelfCopyTooLargeSetAside(l, file);
        case Why::damaged:
            return msg::shelfCopyDamagedSetAside(l, file);
        case Why::tooLargeToMerge:
            return msg::shelfCopyTooLargeToMerge(l, file);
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
    std::vector<Json> books = co_await _repository().backupBooks();
    std::vector<Json> bookmarks = co_await _repository().backupBookmarks();
    const LibraryRows library(books, bookmarks);
    books = {};
    bookmarks = {};
    // The bound is for the copy in the library folder; a file the user saves is written whole.
    std::optional<QByteArray> bytes =
        encodeAlone(savedAt, library, settings, std::numeric_limits<std::size_t>::max());
    co_return std::move(*bytes);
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
    std::vector<Json> bookRows = co_await _repository().backupBooks();
    std::vector<Json> bookmarkRows = co_await _repository().backupBookmarks();
    auto books = std::make_shared<std::vector<Json>>(std::move(bookRows));
    auto bookmarks = std::make_shared<std::vector<Json>>(std::move(bookmarkRows));
    // A restore that began meanwhile has written only part of what the copy holds.
    if (held()) co_return false;
    // Futures are made outside co_await: GCC destroys temporaries in it twice.
    QFuture<WriteOutcome> writing =
        QtConcurrent::run([root, savedAt, books, bookmarks, settings, deleted, stamp] {
            // On the heap: GCC 12 for mingw-w64 takes an optional's rows for uninitialised here.
            auto library = std::make_unique<LibraryRows>(*books, *bookmarks);
            books->clear();
            bookmarks->clear();
            WriteOutcome outcome = writeCopy(root, savedAt, *library, settings, deleted, stamp);
            library.reset();
            if (outcome.large) giveFreedMemoryBack();
            return outcome;
        });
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
    // Valid UTF-8 is read where it lies, without a copy.
    std::optional<std::string> owned = copyText(bytes, foreign);
    std::string_view text = owned ? std::string_view(*owned)
                                  : std::string_view(bytes.constData(), std::size_t(bytes.size()));
    std::optional<std::string> replaced = replaceNonFinite(text);
    const bool nonFinite = replaced.has_value();
    if (replaced) {
        owned = std::move(replaced);
        text = *owned;
    }
    CopyReader reader;
    const bool whole = Json::sax_parse(text.begin(), text.end(), &reader);
    owned.reset();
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

namespace {

// What the restore needs of a book that a hash of the copy found.
struct HashedBook {
    std::int64_t id = 0;
    std::optional<std::int64_t> lastOpenedAt;
};

// Texts hashed and compared as views, so a map of them is searched without a copy of the key.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const {
        return std::hash<std::string_view>()(text);
    }
};
using HashedBooks = std::unordered_map<std::string, HashedBook, TextHash, std::equal_to<>>;

// Hashes looked up together: one job of the database for this many.
constexpr qsizetype kLookUpChunk = 2000;

// Adds the books that the hashes find to `found`.
QCoro::Task<void> lookUpHashes(LibraryRepository& repository, QStringList hashes,
                               HashedBooks& found) {
    auto looking = repository.byHashes(std::move(hashes));
    const QHash<QString, BookRecord> books = co_await looking;
    for (auto it = books.cbegin(); it != books.cend(); ++it) {
        std::optional<std::int64_t> opened;
        if (it->lastOpenedAt) opened = it->lastOpenedAt->toMSecsSinceEpoch();
        found.emplace(it.key().toStdString(), HashedBook{it->id, opened});
    }
}

}  // namespace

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
        Values values;
        for (std::size_t i = 0; i < data.books.size(); ++i) {
            data.books.row(i).values(values);
            checker.book(values);
        }
        for (std::size_t i = 0; i < data.bookmarks.size(); ++i) {
            data.bookmarks.row(i).values(values);
            checker.bookmark(values);
        }
        checker.finish(data);
    }
    result.skipped = data.skipped;
    result.damaged = data.damaged;
    result.rowsRead = int(data.books.size() + data.bookmarks.size());
    const bool large =
        data.books.memoryBytes() + data.bookmarks.memoryBytes() >= std::size_t(kLargeCopyBytes);

    // Every hash of the copy is looked up once, a few thousand to a job; only the books found
    // are kept.
    HashedBooks found;
    {
        QStringList chunk;
        TextSet asked;  // hashes of bookmarks whose book has no row
        const auto ask = [&](std::string_view hash) {
            chunk.append(QString::fromUtf8(hash.data(), qsizetype(hash.size())));
        };
        for (std::size_t i = 0; i < data.books.size(); ++i) {
            if (const auto hash = data.books.row(i).text(col(BookColumn::hash))) ask(*hash);
            if (chunk.size() >= kLookUpChunk) {
                auto looking = lookUpHashes(_repository(), std::exchange(chunk, {}), found);
                co_await looking;
            }
        }
        for (std::size_t i = 0; i < data.bookmarks.size(); ++i) {
            const auto hash = data.bookmarks.row(i).text(col(BookmarkColumn::hash));
            if (!hash || data.books.find(*hash) || !asked.emplace(*hash).second) continue;
            ask(*hash);
            if (chunk.size() >= kLookUpChunk) {
                auto looking = lookUpHashes(_repository(), std::exchange(chunk, {}), found);
                co_await looking;
            }
        }
        if (!chunk.isEmpty()) {
            auto looking = lookUpHashes(_repository(), std::exchange(chunk, {}), found);
            co_await looking;
        }
    }
    const auto bookOf = [&](std::string_view hash) -> const HashedBook* {
        const auto it = found.find(hash);
        return it == found.end() ? nullptr : &it->second;
    };

    Rows states;
    for (std::size_t i = 0; i < data.books.size(); ++i) {
        const ShelfRows::Row row = data.books.row(i);
        const std::optional<std::string_view> hash = row.text(col(BookColumn::hash));
        if (!hash) continue;
        const HashedBook* book = bookOf(*hash);
        if (!book) {
            ++result.missing;
            continue;
        }
        // A row whose time equals the local one to the millisecond wins.
        const std::optional<std::int64_t> rowOpened = row.integer(col(BookColumn::lastOpenedAt));
        const bool rowWins =
            !book->lastOpenedAt || (rowOpened && *rowOpened >= *book->lastOpenedAt);
        if (!rowWins) {
            ++result.keptNewer;
            continue;
        }
        states.append(std::pair(book->id, withStoredNames(row.json())));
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
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> byBook;
    for (std::size_t i = 0; i < data.bookmarks.size(); ++i) {
        const std::optional<std::string_view> hash =
            data.bookmarks.row(i).text(col(BookmarkColumn::hash));
        if (!hash) continue;
        const HashedBook* book = bookOf(*hash);
        if (!book) continue;
        auto [at, added] = byBook.try_emplace(book->id);
        if (added) order.push_back(book->id);
        at->second.push_back(std::uint32_t(i));
    }
    Rows marks;
    for (const std::int64_t id : order) {
        auto node = byBook.extract(id);
        for (const std::uint32_t i : node.mapped())
            marks.append(std::pair(id, data.bookmarks.row(i).json()));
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
    // The rows of a large copy leave the memory they took.
    data = ShelfBackupData();
    found = {};
    if (large) giveFreedMemoryBack();
    co_return result;
}
