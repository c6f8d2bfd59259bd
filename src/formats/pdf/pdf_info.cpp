/*
 * Finds the title and author of a PDF by scanning its raw bytes, without the PDF library and
 * without parsing the file's structure. The last /Info reference in the text names an object, the
 * last definition of that object gives the stretch of text to search, and each key's string there
 * is unescaped, decoded to Unicode and trimmed. The last match wins because a PDF updated
 * incrementally has its newer objects appended at the end. Whatever cannot be found or read ends
 * as an absent value, not as an error.
 */
#include "formats/pdf/pdf_info.h"

#include <QByteArrayView>
#include <QList>
#include <QStringDecoder>

#include "formats/text_util.h"

namespace {

// A file of exactly this size is still searched whole; beyond it only the last kTailBytes are. The
// tail must not be larger than this limit, since taking the last n bytes of a view needs at least
// n bytes.
constexpr qsizetype kWholeFileLimit = 25'165'824;  // 24 MiB
constexpr qsizetype kTailBytes = 8'388'608;        // 8 MiB

// The bytes are read as ISO 8859-1 text, so white space is ECMAScript's \s restricted to
// the Latin-1 range: tab, LF, VT, FF, CR, space, U+0085 and U+00A0.
bool _isSpace(unsigned char c) {
    return c == 0x09 || c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x20 ||
           c == 0x85 || c == 0xA0;
}

bool _isDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The cast matters where char is signed: 0x85 and 0xA0 would otherwise be negative and never equal
// the constants in _isSpace.
unsigned char _at(QByteArrayView text, qsizetype i) { return static_cast<unsigned char>(text[i]); }

// Run of digits starting at `i`; its end, or `i` when there is none.
qsizetype _digitsEnd(QByteArrayView text, qsizetype i) {
    while (i < text.size() && _isDigit(_at(text, i))) ++i;
    return i;
}

qsizetype _spacesEnd(QByteArrayView text, qsizetype i) {
    while (i < text.size() && _isSpace(_at(text, i))) ++i;
    return i;
}

// Both numbers stay as the digits written in the file, so a number of any length cannot overflow.
// They are views into the searched text and must not outlive it.
struct ObjRef {
    QByteArrayView number;
    QByteArrayView generation;
};

// The last "/Info\s+(\d+)\s+(\d+)\s+R" in the text.
std::optional<ObjRef> _lastInfoRef(QByteArrayView text) {
    static constexpr QByteArrayView kKey("/Info");
    qsizetype from = text.size();
    while (from >= 0) {
        const qsizetype at = text.lastIndexOf(kKey, from);
        if (at < 0) break;
        // Set before the checks, so that each `continue` moves on to an earlier match. A match at
        // 0 makes this -1 and ends the loop; passed to lastIndexOf, -1 would mean the end of the
        // text and start the search over.
        from = at - 1;
        qsizetype i = at + kKey.size();
        qsizetype j = _spacesEnd(text, i);
        // An unmoved position means the run was empty, and the pattern needs at least one
        // character in each. This also rejects longer names that merely begin with the key.
        if (j == i) continue;
        const qsizetype nEnd = _digitsEnd(text, j);
        if (nEnd == j) continue;
        const QByteArrayView number = text.sliced(j, nEnd - j);
        i = _spacesEnd(text, nEnd);
        if (i == nEnd) continue;
        const qsizetype gEnd = _digitsEnd(text, i);
        if (gEnd == i) continue;
        const QByteArrayView generation = text.sliced(i, gEnd - i);
        j = _spacesEnd(text, gEnd);
        if (j == gEnd || j >= text.size() || text[j] != 'R') continue;
        return ObjRef{number, generation};
    }
    return std::nullopt;
}

// End of the last "(?<![0-9])N\s+G\s+obj" in the text, matched backwards from each "obj".
std::optional<qsizetype> _lastObjectStart(QByteArrayView text, const ObjRef& ref) {
    static constexpr QByteArrayView kObj("obj");
    qsizetype from = text.size();
    while (from >= 0) {
        const qsizetype at = text.lastIndexOf(kObj, from);
        if (at < 0) break;
        from = at - 1;
        qsizetype i = at;
        const qsizetype gapEnd = i;
        while (i > 0 && _isSpace(_at(text, i - 1))) --i;
        // At least one space is required before "obj", which also rules out the "obj" inside
        // "endobj". The size check keeps the subtraction below from going under zero.
        if (i == gapEnd || i < ref.generation.size()) continue;
        i -= ref.generation.size();
        if (text.sliced(i, ref.generation.size()) != ref.generation) continue;
        const qsizetype gapEnd2 = i;
        while (i > 0 && _isSpace(_at(text, i - 1))) --i;
        if (i == gapEnd2 || i < ref.number.size()) continue;
        i -= ref.number.size();
        if (text.sliced(i, ref.number.size()) != ref.number) continue;
        // Without this, a search for object 2 0 would accept the end of "12 0 obj".
        if (i > 0 && _isDigit(_at(text, i - 1))) continue;
        return at + kObj.size();
    }
    return std::nullopt;
}

bool _isOctal(unsigned char c) { return c >= '0' && c <= '7'; }

// A literal string's byte values from just after its "("; absent when it is not closed.
std::optional<QList<int>> _literal(QByteArrayView text, qsizetype start) {
    QList<int> out;
    // Counts the open parentheses, the string's own included. Balanced inner ones belong to the
    // text: "a(b)c)" gives "a(b)c", and only the ")" met at depth 1 ends it.
    int depth = 1;
    qsizetype i = start;
    while (i < text.size()) {
        const unsigned char c = _at(text, i);
        if (c == '\\' && i + 1 < text.size()) {
            const unsigned char e = _at(text, i + 1);
            i += 2;
            switch (e) {
                // A backslash before a line break joins the lines and yields nothing; CR LF counts
                // as one break.
                case '\r':
                    if (i < text.size() && text[i] == '\n') ++i;
                    break;
                case '\n':
                    break;
                case 'n':
                    out << 10;
                    break;
                case 'r':
                    out << 13;
                    break;
                case 't':
                    out << 9;
                    break;
                case 'b':
                    out << 8;
                    break;
                case 'f':
                    out << 12;
                    break;
                default:
                    if (_isOctal(e)) {
                        int value = e - '0';
                        // At most two more octal digits follow the first: \101 goes 1, 8, 65,
                        // which is "A". Three digits can exceed a byte, so \400 (256) wraps to 0
                        // below.
                        for (int k = 0; k < 2 && i < text.size() && _isOctal(_at(text, i));
                             ++k, ++i)
                            value = value * 8 + (_at(text, i) - '0');
                        out << (value % 256);
                    } else {
                        // The backslash is dropped and the character kept, so an escaped
                        // parenthesis never reaches the depth count.
                        out << e;
                    }
            }
            continue;
        }
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (depth == 1) return out;
            --depth;
        }
        out << c;
        ++i;
    }
    return std::nullopt;
}

// A hexadecimal string's byte values from just after its "<".
std::optional<QList<int>> _hex(QByteArrayView text, qsizetype start) {
    const qsizetype end = text.indexOf('>', start);
    if (end < 0) return std::nullopt;
    QByteArray digits;
    for (qsizetype i = start; i < end; ++i)
        if (!_isSpace(_at(text, i))) digits += text[i];
    // A missing last digit counts as 0: "414" gives 0x41 and 0x40.
    if (digits.size() % 2 != 0) digits += '0';
    QList<int> out;
    out.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int hi = hexDigitValue(static_cast<unsigned char>(digits[i]));
        const int lo = hexDigitValue(static_cast<unsigned char>(digits[i + 1]));
        if (hi < 0 || lo < 0) return std::nullopt;
        out << (hi * 16 + lo);
    }
    return out;
}

// Skips the two-byte mark, which the caller has already matched, so the size is at least 2. An odd
// last byte is dropped; surrogate pairs pass through as two units.
QString _utf16(const QList<int>& values, bool bigEndian) {
    QString out;
    out.reserve((values.size() - 2) / 2);
    for (qsizetype i = 2; i + 1 < values.size(); i += 2) {
        const int a = values[i] & 0xFF;
        const int b = values[i + 1] & 0xFF;
        out += QChar(char16_t(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    return out;
}

// PDFDocEncoding where it differs from ISO 8859-1: the spacing accents at 0x18..0x1F and the
// punctuation, ligatures and letters at 0x80..0xA0; 0x9F is undefined.
char16_t _pdfDocChar(int v) {
    static constexpr char16_t k18[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9,
                                        0x02DD, 0x02DB, 0x02DA, 0x02DC};
    static constexpr char16_t k80[33] = {
        0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
        0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
        0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0xFFFD, 0x20AC};
    if (v >= 0x18 && v <= 0x1F) return k18[v - 0x18];
    if (v >= 0x80 && v <= 0xA0) return k80[v - 0x80];
    if (v >= 0 && v <= 0xFF) return char16_t(v);
    return 0xFFFD;
}

// A byte order mark at the start picks UTF-16 or UTF-8; without one, each byte is a PDFDocEncoding
// character.
QString _decodePdfString(const QList<int>& values) {
    const auto startsWith = [&](std::initializer_list<int> prefix) {
        if (values.size() < qsizetype(prefix.size())) return false;
        qsizetype i = 0;
        for (int p : prefix)
            if (values[i++] != p) return false;
        return true;
    };
    if (startsWith({0xFE, 0xFF})) return _utf16(values, true);
    if (startsWith({0xFF, 0xFE})) return _utf16(values, false);
    if (startsWith({0xEF, 0xBB, 0xBF})) {
        QByteArray utf8;
        utf8.reserve(values.size() - 3);
        for (qsizetype i = 3; i < values.size(); ++i) utf8 += char(values[i]);
        QStringDecoder decoder(QStringDecoder::Utf8);
        return decoder.decode(utf8);
    }
    QString out;
    out.reserve(values.size());
    for (int v : values) out += QChar(_pdfDocChar(v));
    return out;
}

std::optional<QString> _stringValue(QByteArrayView dict, QByteArrayView key) {
    qsizetype from = 0;
    while (true) {
        const qsizetype at = dict.indexOf(key, from);
        if (at < 0) return std::nullopt;
        from = at + 1;
        const qsizetype i = _spacesEnd(dict, at + key.size());
        // The key may be the start of a longer name, or its value may not be a string, as in
        // "/Title 5 0 R"; the search then goes on to the next occurrence. The first string found
        // decides, even when it turns out malformed or blank.
        if (i >= dict.size() || (dict[i] != '(' && dict[i] != '<')) continue;
        const auto values = dict[i] == '(' ? _literal(dict, i + 1) : _hex(dict, i + 1);
        if (!values) return std::nullopt;
        QString text = _decodePdfString(*values);
        // Done before trimming, so that spaces next to a NUL are trimmed too and a string of NULs
        // alone counts as absent.
        text.remove(QChar(0));
        text = trimText(text);
        if (text.isEmpty()) return std::nullopt;
        return text;
    }
}

}  // namespace

PdfInfo readPdfInfo(const QByteArray& bytes) {
    QByteArrayView text(bytes);
    if (text.size() > kWholeFileLimit) text = text.last(kTailBytes);
    const auto ref = _lastInfoRef(text);
    if (!ref) return {};
    const auto start = _lastObjectStart(text, *ref);
    if (!start) return {};
    const qsizetype end = text.indexOf(QByteArrayView("endobj"), *start);
    // With no "endobj" after the start, the object runs to the end of the text.
    const QByteArrayView dict = text.sliced(*start, (end < 0 ? text.size() : end) - *start);
    PdfInfo info;
    info.title = _stringValue(dict, "/Title");
    info.author = _stringValue(dict, "/Author");
    return info;
}
