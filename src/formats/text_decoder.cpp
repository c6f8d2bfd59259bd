/*
 * Turns the raw bytes of a text into a QString when the encoding may be marked, declared or
 * unknown. A byte-order mark decides first, then the declared name, then a strict UTF-8 check, and
 * last a guess between Windows-1251 and KOI8-R by their share of lower-case letters. decodeText
 * walks this order in one go, decodeTextWithoutFeff puts a one-pass UTF-8 route in front of it,
 * and TextPieces settles the choice in its constructor and then decodes piece by piece. The order
 * is written out in more than one place, so a change to one must be carried to the others.
 */
#include "formats/text_decoder.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "formats/text_util.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// A byte that the code page leaves undefined (0x98 of Windows-1251) reads as this character
// alone; the rest of the text keeps its code page.
constexpr char16_t kUndefined = 0xFFFD;

// Bytes 0x80..0xFF of Windows-1251.
constexpr std::array<char16_t, 128> _cp1251 = {
    0x0402, 0x0403, 0x201A,     0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C,     0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, kUndefined, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408,     0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE,     0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116,     0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411,
    0x0412, 0x0413, 0x0414,     0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C,
    0x041D, 0x041E, 0x041F,     0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A,     0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432,
    0x0433, 0x0434, 0x0435,     0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D,
    0x043E, 0x043F, 0x0440,     0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448,
    0x0449, 0x044A, 0x044B,     0x044C, 0x044D, 0x044E, 0x044F,
};

// Bytes 0x80..0xFF of KOI8-R; every byte is defined.
constexpr std::array<char16_t, 128> _koi8r = {
    0x2500, 0x2502, 0x250C, 0x2510, 0x2514, 0x2518, 0x251C, 0x2524, 0x252C, 0x2534, 0x253C, 0x2580,
    0x2584, 0x2588, 0x258C, 0x2590, 0x2591, 0x2592, 0x2593, 0x2320, 0x25A0, 0x2219, 0x221A, 0x2248,
    0x2264, 0x2265, 0x00A0, 0x2321, 0x00B0, 0x00B2, 0x00B7, 0x00F7, 0x2550, 0x2551, 0x2552, 0x0451,
    0x2553, 0x2554, 0x2555, 0x2556, 0x2557, 0x2558, 0x2559, 0x255A, 0x255B, 0x255C, 0x255D, 0x255E,
    0x255F, 0x2560, 0x2561, 0x0401, 0x2562, 0x2563, 0x2564, 0x2565, 0x2566, 0x2567, 0x2568, 0x2569,
    0x256A, 0x256B, 0x256C, 0x00A9, 0x044E, 0x0430, 0x0431, 0x0446, 0x0434, 0x0435, 0x0444, 0x0433,
    0x0445, 0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x044F, 0x0440, 0x0441,
    0x0442, 0x0443, 0x0436, 0x0432, 0x044C, 0x044B, 0x0437, 0x0448, 0x044D, 0x0449, 0x0447, 0x044A,
    0x042E, 0x0410, 0x0411, 0x0426, 0x0414, 0x0415, 0x0424, 0x0413, 0x0425, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x042F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0416, 0x0412,
    0x042C, 0x042B, 0x0417, 0x0428, 0x042D, 0x0429, 0x0427, 0x042A,
};

using CodePage = std::array<char16_t, 128>;

// Each byte as the character of the same number; 0 bytes stay U+0000.
QString _latin1(QByteArrayView bytes) { return QString::fromLatin1(bytes.data(), bytes.size()); }

// A code page's decoding with 0 bytes as spaces.
QString _singleByte(const CodePage& page, QByteArrayView bytes) {
    // One code unit per byte, so the loop fills the uninitialized string completely.
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    for (const char c : bytes) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // index outside the table. In Windows-1251, byte 0xC0 takes entry 0x40, which is U+0410.
        const auto b = static_cast<unsigned char>(c);
        *dst++ = b == 0 ? u' ' : b < 0x80 ? char16_t(b) : page[b - 0x80];
    }
    return out;
}

}  // namespace

// Checks by the strict rules without building any text: overlong forms, surrogates, values above
// U+10FFFF and sequences cut off at the end all fail. Empty input passes.
bool isValidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
        // ASCII runs, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            // memcpy because p may be unaligned. The mask tests the top bit of all eight bytes, so
            // the byte order of the machine does not matter.
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull) break;
            p += 8;
        }
        // The eight-byte steps may have used up the input, and reading *p would then run past the
        // end.
        if (p >= end) break;
        const unsigned char b = *p;
        if (b < 0x80) {
            ++p;
            continue;
        }
        int more;
        unsigned char lo = 0x80, hi = 0xBF;  // bounds of the second byte
        // 0xC0 and 0xC1 could only begin overlong forms of ASCII, so they fall through to the
        // final refusal, as do stray continuation bytes.
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            // Below 0xA0 the value would fit in two bytes (overlong).
            if (b == 0xE0) lo = 0xA0;
            // Above 0x9F the value would be a surrogate, U+D800 to U+DFFF.
            if (b == 0xED) hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            // The same two limits for four bytes: under 0x90 the value would be below U+10000, and
            // after 0xF4 anything over 0x8F would pass U+10FFFF.
            if (b == 0xF0) lo = 0x90;
            if (b == 0xF4) hi = 0x8F;
        } else {
            return false;
        }
        // The distance includes the lead byte: E2 82 at the very end leaves 2 bytes with more = 2,
        // so the sequence is cut off. This must come before p[1] is read.
        if (end - p <= more) return false;
        if (p[1] < lo || p[1] > hi) return false;
        for (int i = 2; i <= more; ++i)
            if ((p[i] & 0xC0) != 0x80) return false;
        p += more + 1;
    }
    return true;
}

namespace {

// UTF-8 with malformed sequences as U+FFFD; a leading U+FEFF is kept as text.
QString _utf8(QByteArrayView bytes) {
    // By default the decoder swallows a leading U+FEFF; the flag makes it come out as a character.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

std::optional<QString> _tryUtf8(QByteArrayView bytes) {
    // Checked first because the decoder would replace bad bytes instead of failing, and callers
    // need the failure to try another encoding.
    if (!isValidUtf8(bytes)) return std::nullopt;
    return _utf8(bytes);
}

// Code units from byte pairs after the two-byte mark; an odd last byte is dropped.
QString _utf16(QByteArrayView bytes, bool littleEndian) {
    // Needs at least the two mark bytes, which _hasUtf16Bom has established. With 7 bytes, (7 - 2)
    // / 2 gives 2 units; a mark alone gives an empty string.
    const qsizetype units = (bytes.size() - 2) / 2;
    QString out(units, Qt::Uninitialized);
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    const auto* src = reinterpret_cast<const unsigned char*>(bytes.data()) + 2;
    for (qsizetype i = 0; i < units; ++i, src += 2) {
        dst[i] = littleEndian ? char16_t(src[0] | (src[1] << 8)) : char16_t((src[0] << 8) | src[1]);
    }
    return out;
}

enum class DeclaredItem { none, utf8, cp1251, koi8r, latin1, unknown };

// Sorts a declared encoding name, ignoring case, outer whitespace and the choice of "_" or "-": "
// KOI8_R " becomes "koi8-r". A name outside these lists is unknown, which callers treat like no
// declaration at all.
DeclaredItem _declaredKind(const std::optional<QString>& name) {
    if (!name) return DeclaredItem::none;
    QString n = trimText(*name).toLower();
    n.replace(u'_', u'-');
    if (n == u"utf-8" || n == u"utf8") return DeclaredItem::utf8;
    if (n == u"windows-1251" || n == u"cp1251" || n == u"cp-1251" || n == u"win-1251" ||
        n == u"windows1251")
        return DeclaredItem::cp1251;
    if (n == u"koi8-r" || n == u"koi8r" || n == u"koi8") return DeclaredItem::koi8r;
    if (n == u"iso-8859-1" || n == u"latin1" || n == u"latin-1" || n == u"us-ascii" ||
        n == u"ascii")
        return DeclaredItem::latin1;
    return DeclaredItem::unknown;
}

// No value means "go on to detection". The single-byte kinds accept any bytes, so such a
// declaration wins even over bytes that are valid UTF-8; a UTF-8 declaration holds only if the
// bytes pass the strict check.
std::optional<QString> _decodeDeclared(QByteArrayView bytes, DeclaredItem kind) {
    switch (kind) {
        case DeclaredItem::utf8:
            return _tryUtf8(bytes);
        case DeclaredItem::cp1251:
            return _singleByte(_cp1251, bytes);
        case DeclaredItem::koi8r:
            return _singleByte(_koi8r, bytes);
        case DeclaredItem::latin1:
            return _latin1(bytes);
        case DeclaredItem::none:
        case DeclaredItem::unknown:
            break;
    }
    return std::nullopt;
}

bool _hasUtf8Bom(QByteArrayView bytes) {
    return bytes.size() > 2 && bytes.startsWith("\xEF\xBB\xBF");
}

bool _hasUtf16Bom(QByteArrayView bytes) {
    return bytes.size() >= 2 && (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"));
}

constexpr qsizetype kRatioWindow = 65536;

// Share of lower-case among the Cyrillic letters in the first 64 Ki code units of the
// page's decoding; every byte gives one code unit, so the bytes are counted directly.
double _lowerRatio(const CodePage& page, QByteArrayView bytes) {
    // The ratio separates the pages because they place the letter cases the other way round: byte
    // 0xE0 is the small U+0430 in Windows-1251 but the capital U+042E in KOI8-R. Ordinary text is
    // mostly lower-case, so the wrong page yields mostly capitals.
    qsizetype lower = 0, upper = 0;
    const qsizetype n = std::min(bytes.size(), kRatioWindow);
    for (qsizetype i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) continue;
        const char16_t c = page[b - 0x80];
        if ((c >= 0x0430 && c <= 0x044F) || c == 0x0451)
            ++lower;
        else if ((c >= 0x0410 && c <= 0x042F) || c == 0x0401)
            ++upper;
    }
    // With no Russian letters there is nothing to divide by; 0.0 lets both pages tie.
    if (lower + upper == 0) return 0.0;
    return double(lower) / double(lower + upper);
}

QString _guessRussian(QByteArrayView bytes) {
    const double cp1251 = _lowerRatio(_cp1251, bytes);
    const double koi8 = _lowerRatio(_koi8r, bytes);
    // A tie, such as 0.0 on both sides, goes to Windows-1251. The TextPieces constructor repeats
    // this comparison and must break ties the same way.
    return cp1251 >= koi8 ? _singleByte(_cp1251, bytes) : _singleByte(_koi8r, bytes);
}

// The text of strict UTF-8 (isValidUtf8's rules) without its U+FEFF, checked and decoded in
// one pass; none when the bytes are not strict UTF-8. Each byte gives at most one code unit,
// so the text never outgrows room for one unit per byte.
std::optional<QString> _strictUtf8WithoutFeff(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* const begin = reinterpret_cast<char16_t*>(out.data());
    char16_t* d = begin;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    while (p < end) {
#if defined(__SSE2__)
        // ASCII, sixteen bytes at a time; the room ahead is at least the bytes ahead.
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i zero = _mm_setzero_si128();
            // Interleaving with zero bytes widens 16 bytes to 16 code units. All 16 are stored
            // before the ASCII test; units past the first non-ASCII byte are junk that later
            // writes overwrite or the final truncate cuts off.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 8), _mm_unpackhi_epi8(v, zero));
            const int high = _mm_movemask_epi8(v);
            if (high != 0) {
                // The lowest set bit marks the first non-ASCII byte, so its index counts the ASCII
                // bytes before it: a mask of 0x0008 gives 3. The zero test above is required,
                // since the count is undefined for 0.
                const int ascii = __builtin_ctz(unsigned(high));
                p += ascii;
                d += ascii;
                break;
            }
            p += 16;
            d += 16;
        }
#else
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ull) break;
            for (int i = 0; i < 8; ++i) d[i] = p[i];
            p += 8;
            d += 8;
        }
#endif
        if (p >= end) break;
        const unsigned b = *p;
        if (b < 0x80) {
            *d++ = char16_t(b);
            ++p;
            continue;
        }
        if (b >= 0xC2 && b <= 0xDF) {
            if (end - p < 2 || (p[1] & 0xC0) != 0x80) return std::nullopt;
            *d++ = char16_t(((b & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            if (end - p < 3) return std::nullopt;
            // The second-byte bounds repeat those of isValidUtf8; the two must agree, or the fast
            // route and decodeText would accept different input.
            const unsigned lo = b == 0xE0 ? 0xA0 : 0x80;
            const unsigned hi = b == 0xED ? 0x9F : 0xBF;
            if (p[1] < lo || p[1] > hi || (p[2] & 0xC0) != 0x80) return std::nullopt;
            // E2 82 AC gives 0x2000 | 0x0080 | 0x002C = U+20AC.
            const auto c = char16_t(((b & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            // Drops U+FEFF anywhere in the text, to match the remove() in decodeTextWithoutFeff.
            if (c != 0xFEFF) *d++ = c;
            p += 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            if (end - p < 4) return std::nullopt;
            const unsigned lo = b == 0xF0 ? 0x90 : 0x80;
            const unsigned hi = b == 0xF4 ? 0x8F : 0xBF;
            if (p[1] < lo || p[1] > hi || (p[2] & 0xC0) != 0x80 || (p[3] & 0xC0) != 0x80)
                return std::nullopt;
            // Always above U+FFFF here, so it needs a surrogate pair: F0 9F 98 80 is U+1F600,
            // written as D83D DE00. Four bytes give two units, within the reserved room.
            const char32_t c =
                ((b & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            *d++ = QChar::highSurrogate(c);
            *d++ = QChar::lowSurrogate(c);
            p += 4;
        } else {
            return std::nullopt;
        }
    }
    out.truncate(d - begin);
    return out;
}

}  // namespace

QString decodeTextWithoutFeff(const QByteArray& bytes, const std::optional<QString>& declared) {
    // The fast route is taken only where decodeText would itself try UTF-8 first. Marked input,
    // single-byte declarations and bytes that fail the strict check go the long way below, with
    // the same result as decodeText minus its U+FEFF characters.
    if (!bytes.isEmpty() && !_hasUtf8Bom(bytes) && !_hasUtf16Bom(bytes) &&
        declarationKeepsUtf8(declared)) {
        if (std::optional<QString> text = _strictUtf8WithoutFeff(bytes)) return *std::move(text);
    }
    QString text = decodeText(bytes, declared);
    text.remove(QChar(0xFEFF));
    return text;
}

QString decodeText(const QByteArray& bytes, const std::optional<QString>& declared) {
    if (bytes.isEmpty()) return {};
    // A mark outranks the declaration, and the bytes after it are not validated: malformed ones
    // become U+FFFD instead of leading to the guess.
    if (_hasUtf8Bom(bytes)) return _utf8(QByteArrayView(bytes).sliced(3));
    if (_hasUtf16Bom(bytes)) return _utf16(bytes, bytes.startsWith("\xFF\xFE"));
    if (auto text = _decodeDeclared(bytes, _declaredKind(declared))) return *std::move(text);
    if (auto text = _tryUtf8(bytes)) return *std::move(text);
    return _guessRussian(bytes);
}

// True when the declaration leaves room for UTF-8; false when it names a single-byte encoding that
// decodeText would apply without looking at the bytes.
bool declarationKeepsUtf8(const std::optional<QString>& declared) {
    switch (_declaredKind(declared)) {
        case DeclaredItem::none:
        case DeclaredItem::utf8:
        case DeclaredItem::unknown:
            return true;
        case DeclaredItem::cp1251:
        case DeclaredItem::koi8r:
        case DeclaredItem::latin1:
            break;
    }
    return false;
}

std::optional<QByteArrayView> utf8Body(QByteArrayView bytes,
                                       const std::optional<QString>& declared) {
    // The result is a view into the caller's buffer, with no copy, so it lasts only as long as
    // that buffer. Unlike decodeText, malformed bytes after a mark give no value here, since the
    // view must be strict UTF-8.
    if (_hasUtf8Bom(bytes)) {
        const QByteArrayView rest = bytes.sliced(3);
        return isValidUtf8(rest) ? std::optional(rest) : std::nullopt;
    }
    if (_hasUtf16Bom(bytes) || !declarationKeepsUtf8(declared)) return std::nullopt;
    return isValidUtf8(bytes) ? std::optional(bytes) : std::nullopt;
}

QString decodeWindows1251(QByteArrayView bytes) { return _singleByte(_cp1251, bytes); }

QString decodeKoi8r(QByteArrayView bytes) { return _singleByte(_koi8r, bytes); }

TextPieces::TextPieces(QByteArrayView bytes, const std::optional<QString>& declared,
                       qsizetype pieceBytes)
    : m_rest(bytes), m_pieceBytes(std::max<qsizetype>(pieceBytes, 1)) {
    // The same choice as decodeText's, made once for the whole text.
    if (bytes.isEmpty()) return;
    // Replacing m_rest skips the mark. One decoder serves all pieces, so its initial-mark handling
    // applies to the start of the text and not to each piece.
    const auto utf8 = [this](QByteArrayView body) {
        m_kind = Kind::utf8;
        m_rest = body;
        m_utf8 = std::make_unique<QStringDecoder>(QStringDecoder::Utf8,
                                                  QStringDecoder::Flag::ConvertInitialBom);
    };
    const auto singleByte = [this](const CodePage& page) {
        m_kind = Kind::singleByte;
        // Keeps a bare pointer, so the page must be one of the constant tables above, which live
        // as long as the program.
        m_page = page.data();
    };
    if (_hasUtf8Bom(bytes)) {
        utf8(bytes.sliced(3));
        return;
    }
    if (_hasUtf16Bom(bytes)) {
        // The mark stays in m_rest because next() reads the byte order from it.
        m_kind = Kind::utf16;
        return;
    }
    const DeclaredItem kind = _declaredKind(declared);
    if (kind == DeclaredItem::cp1251 || kind == DeclaredItem::koi8r) {
        singleByte(kind == DeclaredItem::cp1251 ? _cp1251 : _koi8r);
        return;
    }
    if (kind == DeclaredItem::latin1) {
        m_kind = Kind::singleByte;  // no page: each byte is its own character
        return;
    }
    // Declared UTF-8, an unknown name or none: strict UTF-8, else the Russian guess.
    if (isValidUtf8(bytes)) {
        utf8(bytes);
        return;
    }
    singleByte(_lowerRatio(_cp1251, bytes) >= _lowerRatio(_koi8r, bytes) ? _cp1251 : _koi8r);
}

TextPieces::~TextPieces() = default;

// Returns the next piece, or null at the end. The pointer is to m_text, which the following call
// overwrites, so a caller must finish with or move out one piece before asking for another.
QString* TextPieces::next() {
    if (m_rest.isEmpty()) return nullptr;
    if (m_kind == Kind::utf16) {
        // Its code units come in pairs of bytes: the whole text is one piece.
        QByteArray whole = m_rest.toByteArray();
        m_text = _utf16(whole, whole.startsWith("\xFF\xFE"));
        m_rest = {};
        return &m_text;
    }
    // The piece ends after the last line feed within its size, else after the first one past it.
    qsizetype end = m_rest.size();
    // With a size of 10 and line feeds at 3 and 7, the piece is the first 8 bytes; with the first
    // line feed at 15, it is 16 bytes; with none, it is all the rest. A line feed byte is never
    // part of a longer UTF-8 sequence, so the cut splits no character.
    if (end > m_pieceBytes) {
        const QByteArrayView head = m_rest.first(m_pieceBytes);
        const qsizetype lastLf = head.lastIndexOf('\n');
        const qsizetype nextLf = lastLf >= 0 ? lastLf : m_rest.indexOf('\n', m_pieceBytes);
        if (nextLf >= 0) end = nextLf + 1;
    }
    const QByteArrayView piece = m_rest.first(end);
    m_rest = m_rest.sliced(end);
    if (m_kind == Kind::utf8) {
        // requiredSpace is an upper bound; the pointer returned by appendToBuffer marks the real
        // end, and the truncate cuts the surplus.
        m_text.resize(m_utf8->requiredSpace(piece.size()));
        QChar* const begin = m_text.data();
        m_text.truncate(m_utf8->appendToBuffer(begin, piece) - begin);
        return &m_text;
    }
    m_text.resize(piece.size());
    char16_t* out = reinterpret_cast<char16_t*>(m_text.data());
    for (const char c : piece) {
        const auto b = static_cast<unsigned char>(c);
        // Without a page a 0 byte stays U+0000, as in _latin1; with one it becomes a space, as in
        // _singleByte.
        if (!m_page)
            *out++ = b;
        else
            *out++ = b == 0 ? u' ' : b < 0x80 ? char16_t(b) : m_page[b - 0x80];
    }
    return &m_text;
}
