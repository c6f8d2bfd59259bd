// libFuzzer target for the names the library makes from a book's metadata: the title, authors,
// series and number a reader gives (any UTF-16, lone surrogate halves too), and the picked
// file's name, go through the import's steps (stored names, the author resolved against the
// library's, the suggested placement) to the book's path below the library root and the
// numbered names of a taken one. A finding: a folder or file name that is empty, longer than
// 120 code units or written in more than 255 bytes (UTF-8 as the file system gets it), holds a
// character no desktop file system takes, starts with a dot or a space, ends with a dot or a
// space, is a reserved device name, loses the book's extension, or splits a surrogate pair the
// metadata did not split.
//
// The input is UTF-16 (little-endian) code units: the first one picks the format (bits 0-2),
// whether the number in the series is given (bit 3) and the interface language (bits 4-5); the
// next four hold that number's bits; the rest are fields parted by U+0000: the title, the
// authors (parted by U+0001), the series, the picked file's name, then the library's authors.

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>
#include <cstring>

#include "core/model/book_meta.h"
#include "fuzz_support.h"
#include "l10n/l10n.h"
#include "library/book_naming.h"
#include "library/import/author_resolver.h"
#include "library/import/import_candidate.h"
#include "library/import/import_wording.h"
#include "library/import/known_author.h"
#include "library/stored_names.h"

namespace {

using fuzz_support::finding;

constexpr BookFormat kFormats[] = {BookFormat::fb2,  BookFormat::fb2zip, BookFormat::epub,
                                   BookFormat::txt,  BookFormat::html,   BookFormat::rtf,
                                   BookFormat::docx, BookFormat::pdf};
constexpr const char* kLanguages[] = {"en", "ru", "de", "zh"};

// A surrogate half without its other half.
bool _hasLoneHalf(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

QByteArray _utf8(const QString& text) { return text.toUtf8(); }

void _checkName(const QString& name, const char* what, bool wholeInput) {
    const QByteArray shown = _utf8(name);
    // As the file system gets it: a lone half as U+FFFD, where toUtf8 writes "?".
    const QByteArray written = QFile::encodeName(name);
    if (name.isEmpty()) finding("%s is empty", what);
    if (name.size() > kMaxLibraryNameLength)
        finding("%s has %lld code units: %s", what, (long long)name.size(), shown.constData());
    if (written.size() > kMaxLibraryNameBytes)
        finding("%s is written in %lld bytes: %s", what, (long long)written.size(),
                written.constData());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 0x20 || std::strchr("\\/:*?\"<>|", char(u < 0x80 ? u : 'a')) ||
            (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069))
            finding("%s holds U+%04X: %s", what, unsigned(u), shown.constData());
    }
    if (name.startsWith(u'.') || name.startsWith(u' '))
        finding("%s starts with a dot or a space: %s", what, shown.constData());
    if (name.endsWith(u'.') || name.endsWith(u' '))
        finding("%s ends with a dot or a space: %s", what, shown.constData());
    static const QRegularExpression reserved(
        QStringLiteral("^(con|prn|aux|nul|com[0-9]|lpt[0-9])\\z"),
        QRegularExpression::CaseInsensitiveOption);
    if (reserved.match(name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.')))
            .hasMatch())
        finding("%s is a reserved device name: %s", what, shown.constData());
    if (wholeInput && _hasLoneHalf(name))
        finding("%s splits a surrogate pair: %s", what, shown.constData());
}

void _checkFile(const QString& name, const QString& extension, const char* what, bool wholeInput) {
    _checkName(name, what, wholeInput);
    if (!name.endsWith(u'.' + extension))
        finding("%s lost its extension %s: %s", what, _utf8(extension).constData(),
                _utf8(name).constData());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    fuzz_support::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 10) return -1;
    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * 2);
    const char16_t flags = units[0].unicode();
    double number = 0;
    std::memcpy(&number, units.constData() + 1, sizeof number);
    const QStringList fields = units.mid(5).split(QChar(0));
    const auto field = [&](qsizetype i) { return fields.value(i); };
    static int language = -1;
    if (language != ((flags >> 4) & 3)) {
        language = (flags >> 4) & 3;
        L10n::use(QLocale(QString::fromLatin1(kLanguages[language])));
        // The change tells the screens on the next turn of the event loop, which a target has
        // not: the posted calls would pile up.
        QCoreApplication::sendPostedEvents();
    }

    BookMeta meta;
    meta.title = field(0);
    meta.authors = field(1).split(QChar(1));
    if (fields.size() > 2) meta.series = field(2);
    if (flags & 8) meta.seriesIndex = number;
    const QString fileName = field(3);
    const BookFormat format = kFormats[flags & 7];
    QStringList known;
    for (qsizetype i = 4; i < fields.size(); ++i) known << fields[i];
    // Whether the metadata and the names hold only whole pairs: then so must every name.
    const bool whole = !_hasLoneHalf(units.mid(5));

    // The analysis: names as stored, a title from the file's name when the book gives none,
    // the author resolved against the library's.
    ImportCandidate candidate;
    candidate.book.name = fileName;
    candidate.format = format;
    meta = withStoredNames(std::move(meta));
    if (meta.title.isEmpty())
        meta.title = storedText(import_wording::titleFromName(fileName), kMaxStoredTitleLength);
    if (meta.title.isEmpty()) meta.title = placeholderTitle();
    candidate.noAuthor = !knownAuthor(meta);
    candidate.noSeries = !isKnownName(meta.series);
    if (const std::optional<QString> author = knownAuthor(meta)) {
        const QString resolved = AuthorResolver(known).resolve(*author);
        if (!resolved.isEmpty()) candidate.suggestedAuthor = resolved;
    }
    candidate.meta = meta;

    // The commit: the book's place and, when it is taken, the numbered names.
    const QString extension = extensionFor(fileName, format);
    const ImportDecision placed = candidate.suggested().normalized();
    const QString path = bookRelativePath(placed, candidate.libraryTitle(), extension);
    const QStringList parts = path.split(u'/');
    if (parts.size() < 2 || parts.size() > 3)
        finding("the path has %lld parts: %s", (long long)parts.size(), _utf8(path).constData());
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) _checkName(parts[i], "a folder", whole);
    _checkFile(parts.last(), extension, "the file", whole);
    for (const int n : {2, 10, 9998})
        _checkFile(numberedFileName(parts.last(), extension, n), extension, "a numbered file",
                   whole);
    return 0;
}
