#include "library/shelf_copy/shelf_copy_reader.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/model/bounded_json.h"
#include "l10n/l10n.h"
#include "l10n/shelf_messages.h"
#include "library/shelf_copy/shelf_copy_text.h"
#include "library/shelf_copy/shelf_row_checker.h"

using Json = nlohmann::ordered_json;
using Value = ShelfRows::Value;
using Values = std::vector<ShelfRows::Value>;

namespace {

[[noreturn]] void notShelfCopy() {
    const AppLocalizations& l = L10n::current();
    throw FormatException(msg::notShelfCopy(l, kShelfCopyFileName, l.text(msg::saveShelfToFile)));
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

// Reads a copy's JSON in one pass, as the parser meets its tokens: the rows are checked as each
// one closes, so a copy cut short gives every row before the cut, and only what the program
// uses is kept (values under other keys are passed over without being built, however deep
// they nest). A row's values go straight into slots of their columns, never into a JSON value.
// Nothing here recurses.
class ShelfCopyReader {
public:
    ShelfRowChecker rows;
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

bool ShelfCopyReader::key(std::string& name) {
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

Json& ShelfCopyReader::settingsSlot(Json v) {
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

bool ShelfCopyReader::value(Json v) {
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

bool ShelfCopyReader::open(bool object) {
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

bool ShelfCopyReader::close() {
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

}  // namespace

void refuseShelfCopyTooLarge() {
    throw ShelfCopyTooLarge(L10n::current().text(msg::shelfCopyTooLarge));
}

ShelfBackupData readShelfCopy(const QByteArray& bytes) {
    if (bytes.size() > kMaxShelfCopyBytes) refuseShelfCopyTooLarge();
    bool foreign = false;
    // Valid UTF-8 is read where it lies, without a copy.
    std::optional<std::string> owned = shelfCopyUtf8(bytes, foreign);
    std::string_view text = owned ? std::string_view(*owned)
                                  : std::string_view(bytes.constData(), std::size_t(bytes.size()));
    std::optional<std::string> replaced = replaceNonFinite(text);
    const bool nonFinite = replaced.has_value();
    if (replaced) {
        owned = std::move(replaced);
        text = *owned;
    }
    ShelfCopyReader reader;
    const bool whole = Json::sax_parse(text.begin(), text.end(), &reader);
    owned.reset();
    if (!reader.rootObject || reader.refused || reader.kind != kShelfCopyKind) notShelfCopy();
    // A version that is no integer is no newer version's: the copy is damaged.
    if (reader.version && *reader.version > kShelfCopyVersion)
        throw ShelfCopyTooNew(L10n::current().text(msg::shelfCopyTooNew));

    ShelfBackupData data;
    reader.rows.finish(data);
    data.settings = std::move(reader.settings);
    data.damaged = foreign || nonFinite || !whole || !reader.version || reader.pastBound;
    // A damaged copy that gave nothing is none.
    if (data.damaged && data.books.empty() && data.bookmarks.empty() && !data.settings)
        notShelfCopy();
    return data;
}
