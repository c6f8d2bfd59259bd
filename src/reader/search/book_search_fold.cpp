#include "reader/search/book_search_fold.h"

#include <QChar>
#include <QList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace {

// What one character of the original text becomes.
enum class Kind : std::uint8_t {
    letter,    // one code unit (0, so its entries are the letter alone)
    expanded,  // several code units (see FoldTable::expansions)
    space,     // white space: one space for a whole run
    mark,      // a combining mark left out; it belongs to the unit before it
    ignored,   // a format character left out
    high,      // the first half of a pair: the character is folded as a whole
};

// The folded code units of one character: a few letters, or nothing with its kind.
struct Folded {
    Kind kind = Kind::letter;
    std::array<char16_t, 8> units{};
    int size = 0;
    bool overflow = false;

    void add(char32_t c) {
        const int need = c > 0xFFFF ? 2 : 1;
        if (size + need > int(units.size())) {
            overflow = true;
            return;
        }
        if (need == 2) {
            units[size++] = QChar::highSurrogate(c);
            units[size++] = QChar::lowSurrogate(c);
        } else {
            units[size++] = char16_t(c);
        }
    }
};

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// The combining diacritical marks (accents, the Cyrillic titlo) and the variation selectors;
// marks of other scripts (vowel signs, viramas) are part of their letters and stay.
bool isDroppedMark(char32_t c) {
    const bool block = inRange(c, 0x0300, 0x036F) || inRange(c, 0x0483, 0x0489) ||
                       inRange(c, 0x1AB0, 0x1AFF) || inRange(c, 0x1DC0, 0x1DFF) ||
                       inRange(c, 0x20D0, 0x20FF) || inRange(c, 0xFE00, 0xFE0F) ||
                       inRange(c, 0xFE20, 0xFE2F) || inRange(c, 0xE0100, 0xE01EF);
    if (!block) return false;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing;
}

bool isCyrillic(char32_t c) { return inRange(c, 0x0400, 0x052F); }

Kind kindOf(char32_t c) {
    if (QChar::isSpace(c)) return Kind::space;
    if (isDroppedMark(c)) return Kind::mark;
    if (QChar::category(c) == QChar::Other_Format) return Kind::ignored;
    return Kind::letter;
}

// Characters that are compared as the letters they are made of.
bool decomposes(char32_t c) {
    switch (QChar::decompositionTag(c)) {
        case QChar::Canonical:
        case QChar::Wide:
        case QChar::Narrow:
            return true;
        case QChar::Compat:
            // The Latin, Armenian and Hebrew ligatures, ĳ and the digraphs ǆ, ǉ, ǌ, ǳ.
            return inRange(c, 0xFB00, 0xFB4F) || inRange(c, 0x0132, 0x0133) ||
                   inRange(c, 0x01C4, 0x01CC) || inRange(c, 0x01F1, 0x01F3);
        default:
            return false;
    }
}

// Appends the folded letters of `c`; its marks and format characters add nothing.
void appendLetters(char32_t c, Folded& out, int depth) {
    if (kindOf(c) != Kind::letter) return;
    switch (c) {
        case 0x0401:  // Ё
        case 0x0451:  // ё
        case 0x0400:  // Ѐ
        case 0x0450:  // ѐ
            out.add(0x0435);
            return;
        case 0x040D:  // Ѝ
        case 0x045D:  // ѝ
            out.add(0x0438);
            return;
        case 0x0130:  // İ: "i" and a dot above, which goes with the accents
            out.add(u'i');
            return;
        case 0x00DF:  // ß
        case 0x1E9E:  // ẞ
            out.add(u's');
            out.add(u's');
            return;
        default:
            break;
    }
    // Cyrillic letters with a mark are letters of their own (й is not и); Hangul syllables
    // are compared whole.
    const bool whole = isCyrillic(c) || inRange(c, 0xAC00, 0xD7A3);
    // Unicode's decompositions are at most a few steps deep; the bound is for certainty.
    if (!whole && depth < 8 && decomposes(c)) {
        const QString parts = QChar::decomposition(c);
        for (const char32_t part : QStringView(parts).toUcs4()) appendLetters(part, out, depth + 1);
        return;
    }
    out.add(QChar::toCaseFolded(c));
}

Folded foldCodePoint(char32_t c) {
    Folded folded;
    folded.kind = kindOf(c);
    if (folded.kind != Kind::letter) return folded;
    appendLetters(c, folded, 0);
    // Never more than kSearchFoldGrowth units for each unit of the character.
    const int most = c > 0xFFFF ? 2 * kSearchFoldGrowth : kSearchFoldGrowth;
    if (folded.overflow || folded.size == 0 || folded.size > most) {
        folded.size = 0;
        folded.overflow = false;
        folded.add(QChar::toCaseFolded(c));
    }
    return folded;
}

struct Expansion {
    std::array<char16_t, kSearchFoldGrowth> units{};
    int size = 0;
};

// The fold of every code unit of the first plane, made once: its kind in the high bits and its
// letter (or its expansion's index) in the low 16 bits; the expansions; and the Cyrillic
// letters that a base letter and a mark written after it make (и and U+0306 make й).
struct FoldTable {
    std::array<std::uint32_t, 0x10000> entries{};
    std::vector<Expansion> expansions;
    std::vector<std::pair<std::uint32_t, char16_t>> compositions;  // (base << 16 | mark), sorted

    FoldTable() {
        for (char32_t c = 0; c < 0x10000; ++c) entries[c] = entryOf(c);
        for (char32_t c = 0x0400; c <= 0x052F; ++c) {
            if (QChar::decompositionTag(c) != QChar::Canonical) continue;
            const QList<uint> parts = QStringView(QChar::decomposition(c)).toUcs4();
            const Folded whole = foldCodePoint(c);
            if (parts.size() != 2 || !isDroppedMark(parts[1]) || parts[0] > 0xFFFF ||
                whole.size != 1)
                continue;
            const Folded base = foldCodePoint(parts[0]);
            // ё is е with its mark left out, and so is е followed by the mark.
            if (base.size != 1 || base.units[0] == whole.units[0]) continue;
            compositions.emplace_back(std::uint32_t(base.units[0]) << 16 | parts[1],
                                      whole.units[0]);
        }
        std::sort(compositions.begin(), compositions.end());
    }

    std::uint32_t entryOf(char32_t c) {
        const auto entry = [](Kind kind, char16_t value) {
            return std::uint32_t(kind) << 16 | value;
        };
        if (QChar::isHighSurrogate(c)) return entry(Kind::high, 0);
        // A lone second half is compared as it stands.
        if (QChar::isLowSurrogate(c)) return entry(Kind::letter, char16_t(c));
        const Folded folded = foldCodePoint(c);
        // Every white space is a space; the folding makes a run of them one.
        if (folded.kind == Kind::space) return entry(Kind::letter, u' ');
        if (folded.kind != Kind::letter) return entry(folded.kind, 0);
        if (folded.size == 1) return entry(Kind::letter, folded.units[0]);
        Expansion expansion;
        std::copy_n(folded.units.begin(), folded.size, expansion.units.begin());
        expansion.size = folded.size;
        expansions.push_back(expansion);
        return entry(Kind::expanded, char16_t(expansions.size() - 1));
    }

    // The letter that `base` and `mark` make together, or 0.
    char16_t composed(char16_t base, char16_t mark) const {
        const std::uint32_t key = std::uint32_t(base) << 16 | mark;
        const auto it = std::lower_bound(compositions.begin(), compositions.end(),
                                         std::pair<std::uint32_t, char16_t>(key, 0));
        return it != compositions.end() && it->first == key ? it->second : 0;
    }
};

const FoldTable& foldTable() {
    static const FoldTable table;
    return table;
}

// Folds `text` into `out` (room for kSearchFoldGrowth units per unit of the text) and returns
// the number of units written; with kMapped also the range of the text each comes from.
template <bool kMapped>
qsizetype foldUnits(QStringView text, char16_t* out, std::vector<int>* from, std::vector<int>* to) {
    const FoldTable& table = foldTable();
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    qsizetype k = 0;
    // Where the original text of the last unit ends, where a slower step than a plain letter
    // wrote it (see `follows`).
    qsizetype lastEnd = -1;
    const auto put = [&](char16_t unit, qsizetype start, qsizetype end) {
        out[k++] = unit;
        if constexpr (kMapped) {
            from->push_back(int(start));
            to->push_back(int(end));
        }
    };
    // Whether the last unit's original text ends right at `at`: a mark there belongs to it.
    const auto follows = [&](qsizetype at) {
        if (k == 0 || at == 0) return false;
        if (lastEnd == at) return true;
        // A plain letter or space before it wrote the last unit (a pair never is one).
        return table.entries[s[at - 1]] <= 0xFFFF && !QChar::isLowSurrogate(s[at - 1]);
    };
    const auto attachMark = [&](char32_t mark, qsizetype start, qsizetype end) {
        if (!follows(start)) return;
        if (mark <= 0xFFFF && isCyrillic(out[k - 1])) {
            if (const char16_t letter = table.composed(out[k - 1], char16_t(mark)))
                out[k - 1] = letter;
        }
        if constexpr (kMapped) to->back() = int(end);
        lastEnd = end;
    };
    // A run of white space is one space.
    const auto putSpace = [&](qsizetype start, qsizetype end) {
        if (k > 0 && out[k - 1] == u' ') {
            if constexpr (kMapped) to->back() = int(end);
        } else {
            put(u' ', start, end);
        }
        lastEnd = end;
    };
    for (qsizetype i = 0; i < n;) {
        // A run of letters that stay one unit and of single spaces, the most of any text, with
        // no branch but the one that ends it: at anything else, or at a second space in a row.
        std::uint32_t entry = 0;
        char16_t last = k > 0 ? out[k - 1] : 0;
        for (; i < n; ++i) {
            entry = table.entries[s[i]];
            const char16_t letter = char16_t(entry);
            if ((entry > 0xFFFF) | ((letter == u' ') & (last == u' '))) break;
            out[k++] = letter;
            if constexpr (kMapped) {
                from->push_back(int(i));
                to->push_back(int(i + 1));
            }
            last = letter;
        }
        if (i == n) break;
        if (entry <= 0xFFFF) {
            // A space after a space belongs to it.
            if constexpr (kMapped) to->back() = int(i + 1);
            ++i;
            continue;
        }
        const char16_t unit = s[i];
        const char16_t value = char16_t(entry & 0xFFFF);
        switch (Kind(entry >> 16)) {
            case Kind::letter:
            case Kind::space:
                break;
            case Kind::expanded: {
                const Expansion& expansion = table.expansions[value];
                for (int j = 0; j < expansion.size; ++j) put(expansion.units[j], i, i + 1);
                lastEnd = ++i;
                break;
            }
            case Kind::mark:
                attachMark(unit, i, i + 1);
                ++i;
                break;
            case Kind::ignored:
                ++i;
                break;
            case Kind::high: {
                if (i + 1 == n || !QChar::isLowSurrogate(s[i + 1])) {
                    put(unit, i, i + 1);
                    lastEnd = ++i;
                    break;
                }
                const char32_t c = QChar::surrogateToUcs4(unit, s[i + 1]);
                const Folded folded = foldCodePoint(c);
                switch (folded.kind) {
                    case Kind::letter:
                        for (int j = 0; j < folded.size; ++j) put(folded.units[j], i, i + 2);
                        lastEnd = i + 2;
                        break;
                    case Kind::space:
                        putSpace(i, i + 2);
                        break;
                    case Kind::mark:
                        attachMark(c, i, i + 2);
                        break;
                    default:
                        break;
                }
                i += 2;
                break;
            }
        }
    }
    return k;
}

}  // namespace

void foldForSearch(QStringView text, QString& out) {
    out.resize(text.size() * kSearchFoldGrowth);
    out.resize(foldUnits<false>(text, reinterpret_cast<char16_t*>(out.data()), nullptr, nullptr));
}

QString foldForSearch(QStringView text) {
    QString out;
    foldForSearch(text, out);
    return out;
}

SearchFold foldForSearchWithMap(QStringView text) {
    SearchFold fold;
    fold.text.resize(text.size() * kSearchFoldGrowth);
    fold.from.reserve(size_t(text.size()));
    fold.to.reserve(size_t(text.size()));
    const qsizetype size =
        foldUnits<true>(text, reinterpret_cast<char16_t*>(fold.text.data()), &fold.from, &fold.to);
    fold.text.resize(size);
    return fold;
}
