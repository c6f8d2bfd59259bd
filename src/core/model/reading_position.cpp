/*
 * Converts a reading position, a block index with an offset, to and from a small JSON object, and
 * also orders, hashes and prints it. Text is parsed within bounds and handed to fromJson, which
 * takes both numbers through _asIndex. Bad input ends in a FormatException whose message shows the
 * value, shortened by displayText and displayItems, which call each other for nested values.
 */
#include "core/model/reading_position.h"

#include <QHashFunctions>
#include <QStringList>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/model/bounded_json.h"

namespace {

// How deep and how long a value is printed in a message; the rest is left out.
constexpr int kShownDepth = 8;
constexpr qsizetype kShownText = 200;

QString shown(const QString& text) {
    if (text.size() <= kShownText) return text;
    qsizetype cut = kShownText;
    // Keeps a surrogate pair whole: when unit 199 is the first half of a pair, only 199 units are
    // kept.
    if (text[cut - 1].isHighSurrogate()) --cut;
    return text.left(cut) + QChar(0x2026);
}

// Accepts whole numbers from 0 to the largest int and leaves `out` alone otherwise; a float such
// as 3.0 is refused. Unsigned values are tested first because is_number_integer() is true for them
// too, and a huge one read as signed could turn negative.
bool _asIndex(const nlohmann::ordered_json& v, int& out) {
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
        out = static_cast<int>(u);
        return true;
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i < 0 || i > std::numeric_limits<int>::max()) return false;
        out = static_cast<int>(i);
        return true;
    }
    return false;
}

// Whole numbers below 1e15 in size keep a ".0", so 3.0 prints as "3.0" and is told apart from the
// integer 3. Others get 17 significant digits, enough to identify the double exactly.
QString _doubleText(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(d, 'f', 0) + QStringLiteral(".0");
    return QString::number(d, 'g', 17);
}

[[noreturn]] void _bad(const nlohmann::ordered_json& map) {
    throw FormatException(QStringLiteral("Bad ReadingPosition: ") + jsonDisplayText(map));
}

QString displayText(const nlohmann::ordered_json& value, int depth);

QString displayItems(const nlohmann::ordered_json& value, int depth) {
    QStringList parts;
    qsizetype length = 0;
    // The length is checked before each item, so the one that passes the limit is still printed
    // whole. With items of 50 characters the sum, separators included, goes 52, 104, 156, 208, and
    // the loop stops after four.
    for (auto it = value.begin(); it != value.end() && length <= kShownText; ++it) {
        QString part = displayText(it.value(), depth + 1);
        if (value.is_object())
            part = shown(QString::fromStdString(it.key())) + QStringLiteral(": ") + part;
        length += part.size() + 2;
        parts << part;
    }
    if (parts.size() < qsizetype(value.size())) parts << QString(QChar(0x2026));
    return parts.join(QStringLiteral(", "));
}

QString displayText(const nlohmann::ordered_json& value, int depth) {
    using Type = nlohmann::ordered_json::value_t;
    // Stops the recursion at the depth limit; an empty array or object is still printed as it is,
    // having nothing to leave out.
    if ((value.is_array() || value.is_object()) && depth >= kShownDepth && !value.empty()) {
        return value.is_array() ? QStringLiteral("[\u2026]") : QStringLiteral("{\u2026}");
    }
    switch (value.type()) {
        case Type::null:
            return QStringLiteral("null");
        case Type::boolean:
            return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
        case Type::number_integer:
            return QString::number(value.get<std::int64_t>());
        case Type::number_unsigned:
            return QString::number(value.get<std::uint64_t>());
        case Type::number_float:
            return _doubleText(value.get<double>());
        case Type::string:
            return shown(QString::fromStdString(value.get<std::string>()));
        case Type::array:
            return QLatin1Char('[') + displayItems(value, depth) + QLatin1Char(']');
        case Type::object:
            return QLatin1Char('{') + displayItems(value, depth) + QLatin1Char('}');
        default:
            return QString::fromStdString(value.dump());
    }
}

}  // namespace

QString jsonDisplayText(const nlohmann::ordered_json& value) { return displayText(value, 0); }

// "b" is required, while "c" may be missing or null and then leaves the offset at its default.
// Other keys are ignored.
ReadingPosition ReadingPosition::fromJson(const nlohmann::ordered_json& map) {
    if (!map.is_object()) _bad(map);
    ReadingPosition p;
    const auto b = map.find("b");
    if (b == map.end() || !_asIndex(*b, p.block)) _bad(map);
    const auto c = map.find("c");
    if (c != map.end() && !c->is_null() && !_asIndex(*c, p.offset)) _bad(map);
    return p;
}

// The length is checked in UTF-16 units before the conversion to UTF-8, so the parser's own byte
// limit is switched off by the largest size_t; its depth limit still holds.
ReadingPosition ReadingPosition::fromJsonText(const QString& text) {
    // Stored text from outside is bounded before it is parsed.
    const auto value = text.size() > kMaxJsonTextLength
                           ? nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded)
                           : bounded_json::parse(text.toStdString(), std::size_t(-1));
    // There is no parsed value to print here, so the message shows the start of the raw text.
    if (value.is_discarded())
        throw FormatException(QStringLiteral("Bad ReadingPosition: ") + shown(text));
    return fromJson(value);
}

// An ordered_json keeps insertion order, so the text form is stable, as in {"b":3,"c":14}.
nlohmann::ordered_json ReadingPosition::toJson() const {
    return nlohmann::ordered_json{{"b", block}, {"c", offset}};
}

QString ReadingPosition::toJsonText() const { return QString::fromStdString(toJson().dump()); }

// The block decides first and the offset only within the same block: (1, 900) comes before (2, 0).
int ReadingPosition::compareTo(const ReadingPosition& other) const {
    if (block != other.block) return block < other.block ? -1 : 1;
    if (offset != other.offset) return offset < other.offset ? -1 : 1;
    return 0;
}

QString ReadingPosition::toString() const {
    return QStringLiteral("ReadingPosition(%1, %2)").arg(block).arg(offset);
}

// Uses the same two fields as compareTo, so positions that compare as 0 hash alike under one seed.
size_t qHash(const ReadingPosition& p, size_t seed) noexcept {
    return qHashMulti(seed, p.block, p.offset);
}
