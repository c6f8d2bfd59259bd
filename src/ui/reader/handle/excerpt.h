#pragma once

#include <QString>
#include <QStringView>

// Bookmark texts are at most this many UTF-16 code units, "…" aside.
inline constexpr qsizetype kExcerptLength = 100;

// A text for a bookmark, without the characters that stand for pictures in the lines:
// unchanged when it has at most `limit` code units, else its first
// `limit` (one less where a character of two code units would be cut in half) with the white
// space at its end removed, followed by "…".
QString excerptCut(QStringView text, qsizetype limit = kExcerptLength);
