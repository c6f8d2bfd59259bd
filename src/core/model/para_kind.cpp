/*
 * Maps paragraph kinds to their names and back through one table.
 */
#include "core/model/para_kind.h"

#include <array>

namespace {
// Indexed by the enum's value, so the order must match ParaKind: cite is 2 and finds "cite".
constexpr std::array<const char*, 6> kNames = {"normal",   "poem",     "cite",
                                               "epigraph", "subtitle", "textAuthor"};
}

QString paraKindName(ParaKind kind) {
    return QString::fromLatin1(kNames[static_cast<size_t>(kind)]);
}

QString toString(ParaKind kind) { return QStringLiteral("ParaKind.") + paraKindName(kind); }

std::optional<ParaKind> paraKindFromName(const QString& name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == QLatin1String(kNames[i])) return static_cast<ParaKind>(i);
    // The match is exact and case-sensitive; other names give no kind.
    return std::nullopt;
}
