#include "core/model/reading_position.h"

#include <QHashFunctions>
#include <QStringList>
#include <cmath>
#include <limits>

namespace {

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

QString _doubleText(double d) {
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return QString::number(d, 'f', 0) + QStringLiteral(".0");
    return QString::number(d, 'g', 17);
}

[[noreturn]] void _bad(const nlohmann::ordered_json& map) {
    throw FormatException(QStringLiteral("Bad ReadingPosition: ") + jsonDisplayText(map));
}

}  // namespace

QString jsonDisplayText(const nlohmann::ordered_json& value) {
    using Type = nlohmann::ordered_json::value_t;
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
            return QString::fromStdString(value.get<std::string>());
        case Type::array: {
            QStringList parts;
            for (const auto& item : value) parts << jsonDisplayText(item);
            return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        case Type::object: {
            QStringList parts;
            for (auto it = value.begin(); it != value.end(); ++it)
                parts << QString::fromStdString(it.key()) + QStringLiteral(": ") +
                             jsonDisplayText(it.value());
            return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
        }
        default:
            return QString::fromStdString(value.dump());
    }
}

ReadingPosition ReadingPosition::fromJson(const nlohmann::ordered_json& map) {
    if (!map.is_object()) _bad(map);
    ReadingPosition p;
    const auto b = map.find("b");
    if (b == map.end() || !_asIndex(*b, p.block)) _bad(map);
    const auto c = map.find("c");
    if (c != map.end() && !c->is_null() && !_asIndex(*c, p.offset)) _bad(map);
    return p;
}

ReadingPosition ReadingPosition::fromJsonText(const QString& text) {
    const auto value = nlohmann::ordered_json::parse(text.toStdString(), nullptr, false);
    if (value.is_discarded())
        throw FormatException(QStringLiteral("Bad ReadingPosition: ") + text);
    return fromJson(value);
}

nlohmann::ordered_json ReadingPosition::toJson() const {
    return nlohmann::ordered_json{{"b", block}, {"c", offset}};
}

QString ReadingPosition::toJsonText() const { return QString::fromStdString(toJson().dump()); }

int ReadingPosition::compareTo(const ReadingPosition& other) const {
    if (block != other.block) return block < other.block ? -1 : 1;
    if (offset != other.offset) return offset < other.offset ? -1 : 1;
    return 0;
}

QString ReadingPosition::toString() const {
    return QStringLiteral("ReadingPosition(%1, %2)").arg(block).arg(offset);
}

size_t qHash(const ReadingPosition& p, size_t seed) noexcept {
    return qHashMulti(seed, p.block, p.offset);
}
