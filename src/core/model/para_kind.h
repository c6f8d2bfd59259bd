#pragma once

#include <QString>
#include <optional>

// The role of a paragraph, in this order.
enum class ParaKind { normal, poem, cite, epigraph, subtitle, textAuthor };

QString paraKindName(ParaKind kind);
// "ParaKind." followed by the name.
QString toString(ParaKind kind);
std::optional<ParaKind> paraKindFromName(const QString& name);
