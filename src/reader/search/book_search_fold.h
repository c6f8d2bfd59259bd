#pragma once

#include <QString>
#include <QStringView>
#include <vector>

// The text the in-book search compares, with the place in the original text that each of its
// code units stands for: folded unit i comes from the original code units [from[i], to[i]), so
// a match found in `text` maps back to exactly the characters it was folded from. A combining
// mark belongs to the unit before it, a run of white space to its one space; left-out format
// characters belong to nothing.
struct SearchFold {
    QString text;
    std::vector<int> from;
    std::vector<int> to;
};

// The most folded code units that one original code unit becomes (the ligature "ﬃ" is three).
inline constexpr int kSearchFoldGrowth = 3;

// The form both the book's text and the query are compared in:
// - case folded, characters beyond the first plane too ("ß" and "ẞ" as "ss", "ς" as "σ", the
//   dotted capital I as "i");
// - accents and the other combining diacritical marks left out, whether the letter is
//   precomposed ("á") or the mark written after it ("a" U+0301); ё, ѐ as е and ѝ as и, while the
//   Cyrillic letters of their own (й, ї, ў, ѓ, ...) stay, in either spelling;
// - the ligatures ﬀ to ﬆ, ĳ and the digraphs ǆ, ǉ, ǌ, ǳ, and the full- and half-width forms,
//   as their letters;
// - every run of white space (no-break, thin and hair spaces, line breaks) one space;
// - format characters (word joiner, zero-width space and joiners, soft hyphen, direction marks)
//   and variation selectors left out.
QString foldForSearch(QStringView text);
// The same into a buffer that is reused.
void foldForSearch(QStringView text, QString& out);
// The fold with the map back to the original text.
SearchFold foldForSearchWithMap(QStringView text);
