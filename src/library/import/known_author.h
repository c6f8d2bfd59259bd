#pragma once

#include <QString>
#include <optional>

struct BookMeta;

// Whether the name is usable: present, not blank, and none of the placeholder names such as
// "unknown" or "неизвестный автор" (compared by search key, ignoring trailing dots and spaces).
bool isKnownName(const std::optional<QString>& name);

// The first usable author of the metadata, trimmed; none when there is none.
std::optional<QString> knownAuthor(const BookMeta& meta);
