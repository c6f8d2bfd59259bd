/*
 * Decides a book's format from the beginning of its content, and from the file name's extension
 * when that settles nothing. detectFormat tries the PDF, RTF and ZIP signatures first, then
 * searches text that opens with "<" for FB2 and HTML markers. A ZIP file is left to _detectZip,
 * whose answer is final; other undecided files go to the extension table.
 */
#include "formats/format_detector.h"

#include <algorithm>
#include <string_view>

namespace {

constexpr int _kSniffBytes = 2048;
// The fixed part of a ZIP local file header; the entry's name follows it.
constexpr int _kZipHeaderBytes = 30;

bool _startsWith(const QByteArray& bytes, std::string_view signature) {
    // A UTF-8 byte order mark is skipped, so a signature behind one still matches. The casts
    // matter where char is signed: 0xEF would compare as a negative number.
    qsizetype start = 0;
    if (bytes.size() > 2 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB &&
        static_cast<unsigned char>(bytes[2]) == 0xBF)
        start = 3;
    if (bytes.size() - start < static_cast<qsizetype>(signature.size())) return false;
    for (size_t i = 0; i < signature.size(); ++i)
        if (bytes[start + static_cast<qsizetype>(i)] != signature[i]) return false;
    return true;
}

// First 2,048 bytes, one character per byte; bytes of 0x80 or more become spaces. Lower case.
QByteArray _asciiPrefix(const QByteArray& bytes) {
    QByteArray out = bytes.left(_kSniffBytes);
    // Iterating by reference detaches the array, so the caller's bytes stay as they are.
    for (char& c : out) {
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x80)
            c = ' ';
        else if (u >= 'A' && u <= 'Z')
            c = static_cast<char>(u - 'A' + 'a');
    }
    return out;
}

bool _isLeadingSpace(char c) {
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ';
}

QByteArray _firstZipEntryName(const QByteArray& bytes) {
    if (bytes.size() < _kZipHeaderBytes) return {};
    // The name's length, low byte first: 8 and 0 give 8, the length of "mimetype".
    const int n =
        static_cast<unsigned char>(bytes[26]) | (static_cast<unsigned char>(bytes[27]) << 8);
    // A name that runs past the bytes at hand counts as none, and the extension then has to
    // decide.
    if (bytes.size() < _kZipHeaderBytes + n) return {};
    // ISO 8859-1 lower case: ASCII letters and the Latin-1 capitals (except the multiplication
    // sign).
    QByteArray name = bytes.mid(_kZipHeaderBytes, n);
    for (char& c : name) {
        auto u = static_cast<unsigned char>(c);
        // 0x20 is the distance between the cases in both ranges: 0xC9 becomes 0xE9.
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = static_cast<char>(u + 0x20);
    }
    return name;
}

std::optional<BookFormat> _detectZip(const QString& extension, const QByteArray& bytes) {
    // These two extensions win over the first entry's name, as both formats are ZIP archives
    // themselves.
    if (extension == QLatin1String("epub")) return BookFormat::epub;
    if (extension == QLatin1String("docx")) return BookFormat::docx;
    const QByteArray name = _firstZipEntryName(bytes);
    if (name.endsWith(".fb2")) return BookFormat::fb2zip;
    if (name == "mimetype") return BookFormat::epub;
    if (name == "[content_types].xml") return BookFormat::docx;
    if (name.startsWith("word/")) return BookFormat::docx;
    // Comes last, so that an archive named .zip whose first entry marks it as EPUB or DOCX is not
    // taken for FB2.
    if (extension == QLatin1String("zip") || extension == QLatin1String("fbz"))
        return BookFormat::fb2zip;
    return std::nullopt;
}

std::optional<BookFormat> _byExtension(const QString& extension) {
    struct Row {
        const char* extension;
        BookFormat format;
    };
    static constexpr Row kTable[] = {
        {"fb2", BookFormat::fb2},    {"fbz", BookFormat::fb2zip}, {"epub", BookFormat::epub},
        {"docx", BookFormat::docx},  {"txt", BookFormat::txt},    {"text", BookFormat::txt},
        {"rtf", BookFormat::rtf},    {"htm", BookFormat::html},   {"html", BookFormat::html},
        {"xhtml", BookFormat::html}, {"pdf", BookFormat::pdf},
    };
    // Extensions are compared whole, and the caller has put them in lower case. An empty one
    // matches no row.
    for (const Row& row : kTable)
        if (extension == QLatin1String(row.extension)) return row.format;
    return std::nullopt;
}

}  // namespace

std::optional<BookFormat> detectFormat(const QString& fileName, const QByteArray& whole) {
    // A view of the head: no copy.
    const QByteArray bytes = QByteArray::fromRawData(
        whole.constData(), std::min<qsizetype>(whole.size(), kFormatHeadBytes));
    const QString lower = fileName.toLower();
    // Only the last dot counts: "book.fb2.zip" gives "zip". A name without a dot gives an empty
    // extension.
    const qsizetype dot = lower.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot >= 0 ? lower.mid(dot + 1) : QString();

    if (_startsWith(bytes, "%PDF")) return BookFormat::pdf;
    if (_startsWith(bytes, "{\\rtf")) return BookFormat::rtf;
    if (_startsWith(bytes, std::string_view("PK\x03\x04", 4))) return _detectZip(extension, bytes);

    const QByteArray prefix = _asciiPrefix(bytes);
    // _asciiPrefix has made spaces of the bytes from 0x80 up, so a byte order mark is passed over
    // here too.
    qsizetype start = 0;
    while (start < prefix.size() && _isLeadingSpace(prefix[start])) ++start;
    const QByteArrayView text = QByteArrayView(prefix).sliced(start);
    if (text.startsWith('<')) {
        // Searched for anywhere in the prefix, since an XML declaration or comments may stand
        // before the root; the second form finds a prefixed root.
        if (text.contains("<fictionbook") || text.contains(":fictionbook")) return BookFormat::fb2;
        if (text.startsWith("<!doctype html")) return BookFormat::html;
        if (text.contains("<html")) return BookFormat::html;
    }
    return _byExtension(extension);
}
