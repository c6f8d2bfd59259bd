#pragma once

#include <QString>
#include <QStringView>
#include <cstddef>
#include <string_view>

// The white-space characters that trimming removes (also ECMAScript's \s): tab, LF, VT, FF,
// CR, space, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000,
// U+FEFF. QString::trimmed uses a different set.
bool isTrimSpace(char16_t c);

// The value of a hexadecimal digit (either case), or -1 for any other character.
constexpr int hexDigitValue(char32_t c) {
    if (c >= U'0' && c <= U'9') return int(c - U'0');
    if (c >= U'a' && c <= U'f') return int(c - U'a') + 10;
    if (c >= U'A' && c <= U'F') return int(c - U'A') + 10;
    return -1;
}

// The text without trim-set characters at either end.
QString trimText(QStringView text);

// The text without trim-set characters at its start, or at its end; the text itself when it has
// none there.
QString trimStart(const QString& text);
QString trimEnd(const QString& text);

// FNV-1a over short names (tags, entities, ids): cheaper than the seeded default string hash for
// the look-ups of a parser.
struct NameHash {
    std::size_t operator()(std::u16string_view s) const noexcept {
        std::size_t h = 1469598103934665603ull;
        for (const char16_t c : s) h = (h ^ c) * 1099511628211ull;
        return h;
    }
};

// Every run of trim-set white space made one space, and the ends trimmed.
QString foldWhiteSpace(QStringView text);

// Regular-expression class equal to ECMAScript \s, for QRegularExpression patterns:
// write kJsSpace where ECMAScript has \s and kJsNonSpace for \S.
inline constexpr const char* kJsSpace =
    "[\\t\\n\\x{0B}\\f\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
    "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]";
inline constexpr const char* kJsNonSpace =
    "[^\\t\\n\\x{0B}\\f\\r \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
    "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]";
