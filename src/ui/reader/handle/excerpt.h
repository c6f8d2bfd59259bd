#pragma once

#include <QString>
#include <QStringView>

#include "core/model/reading_position.h"

class BookDocument;

// Bookmark texts are at most this many UTF-16 code units, "…" aside.
inline constexpr qsizetype kExcerptLength = 100;

// A text for a bookmark, without the characters that stand for pictures in the lines:
// unchanged when it has at most `limit` code units, else its first
// `limit` (one less where a character of two code units would be cut in half) with the white
// space at its end removed, followed by "…".
QString excerptCut(QStringView text, qsizetype limit = kExcerptLength);

// Up to kExcerptLength characters of the book's text from a position on, for a bookmark: the
// blocks' texts trimmed and joined by single spaces, cut by excerptCut. An offset between the
// two halves of a character starts at the character.
QString excerptOf(const BookDocument& document, ReadingPosition position);
