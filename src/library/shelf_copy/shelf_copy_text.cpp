/*
 * Makes the bytes of a copy fit for a strict JSON parser in two steps that do not depend on each
 * other: one brings the bytes to UTF-8, the other swaps number words and oversized numbers for an
 * empty array. Both return nullopt when nothing had to change, so the caller goes on with the text
 * it already has and pays for no second one. The scan for numbers knows nothing of JSON's
 * structure beyond where strings begin and end.
 */
#include "library/shelf_copy/shelf_copy_text.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <system_error>
#include <utility>

std::optional<std::string> shelfCopyUtf8(const QByteArray& bytes, bool& foreign) {
    // Neither 0xFF nor 0xFE can occur in valid UTF-8, so no such copy is mistaken for UTF-16.
    // `foreign` is only ever set, never cleared: the caller starts it at false.
    const bool little = bytes.startsWith("\xFF\xFE");
    if (little || bytes.startsWith("\xFE\xFF")) {
        foreign = true;
        QStringDecoder decode(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        return QString(decode(bytes)).toStdString();
    }
    if (bytes.isValidUtf8()) return std::nullopt;
    return QString::fromUtf8(bytes).toStdString();
}

namespace {

bool identifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Whether the number that `token` spells is too large for a double.
bool overflows(std::string_view token) {
    // Digits before the point (leading zeros aside) plus the exponent: the power of ten.
    std::size_t i = token.empty() || token[0] != '-' ? 0 : 1;
    while (i < token.size() && token[i] == '0') ++i;
    std::int64_t power = 0;
    while (i < token.size() && token[i] >= '0' && token[i] <= '9') ++power, ++i;
    const std::size_t e = token.find_first_of("eE");
    if (e != std::string_view::npos) {
        std::size_t j = e + 1;
        const bool negative = j < token.size() && token[j] == '-';
        if (j < token.size() && (token[j] == '-' || token[j] == '+')) ++j;
        std::int64_t exponent = 0;
        // The cap at 1,000,000 keeps a long run of exponent digits from overflowing the integer.
        for (; j < token.size() && token[j] >= '0' && token[j] <= '9'; ++j)
            exponent = std::min<std::int64_t>(exponent * 10 + (token[j] - '0'), 1'000'000);
        power += negative ? -exponent : exponent;
    }
    // Below 300 the value is under 1e300 and fits: 12e5 has power 2 + 5 = 7. This also keeps out
    // 1e-400, which from_chars would report as out of range too; 1e400 has power 401 and goes on
    // to the exact test.
    if (power < 300) return false;
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    return error == std::errc::result_out_of_range;
}

}  // namespace

std::optional<std::string> replaceNonFinite(std::string_view text) {
    static constexpr std::string_view kWords[] = {"NaN", "-NaN", "Infinity", "-Infinity",
                                                  "+Infinity"};
    std::string out;
    std::size_t copied = 0;  // text[0, copied) is in `out` once a replacement was made
    bool replaced = false;
    const auto finish = [&]() -> std::optional<std::string> {
        if (!replaced) return std::nullopt;
        out.append(text, copied, std::string::npos);
        return std::move(out);
    };
    const auto replace = [&](std::size_t from, std::size_t to) {
        // The result never outgrows this: the shortest text replaced, NaN, has three characters
        // and [] has two.
        if (!replaced) out.reserve(text.size());
        replaced = true;
        out.append(text, copied, from - copied);
        out += "[]";
        copied = to;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // To the quote that ends the string: one after an even run of backslashes.
            for (;;) {
                const std::size_t quote = text.find('"', i + 1);
                if (quote == std::string_view::npos) return finish();
                // The count stops at the latest at the quote before, which is no backslash. In
                // "a\"b" the middle quote has one backslash, so the string goes on; the last has
                // none and ends it.
                std::size_t backslashes = 0;
                while (text[quote - 1 - backslashes] == '\\') ++backslashes;
                i = quote;
                if (backslashes % 2 == 0) break;
            }
            continue;
        }
        if (c != 'N' && c != 'I' && c != '-' && c != '+' && (c < '0' || c > '9')) continue;
        const std::string_view rest = text.substr(i);
        bool word = false;
        for (const std::string_view w : kWords) {
            if (rest.starts_with(w) &&
                (rest.size() == w.size() || !identifierChar(rest[w.size()]))) {
                replace(i, i + w.size());
                i += w.size() - 1;
                word = true;
                break;
            }
        }
        if (word || c == 'N' || c == 'I' || c == '+') continue;
        std::size_t end = i + 1;
        while (end < text.size() && (identifierChar(text[end]) || text[end] == '.' ||
                                     text[end] == '+' || text[end] == '-'))
            ++end;
        if (overflows(text.substr(i, end - i))) replace(i, end);
        // Going past the whole token keeps the scan linear: a long run of digits would otherwise
        // be measured again from each digit.
        i = end - 1;
    }
    return finish();
}
