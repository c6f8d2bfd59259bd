// libFuzzer target for the import's bounded check beside the reader: the first byte picks FB2,
// zipped FB2, EPUB or DOCX, the rest is the book (for the archive formats a bundle of entries,
// fuzz_archive.h, or an archive as it stands). For a book whose metadata reads, as the import
// has it, checkBook and parseBook must agree: what the check refuses the reader refuses with
// the same message, and a book the check lets in is never refused by the reader for what the
// check looks at (the archive, the markup it parses, the package, the nesting). A failure of
// the reader that the check cannot see without the whole parse (a book without any text) is
// no finding.

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include "formats/io/book_io.h"
#include "fuzz_archive.h"
#include "fuzz_support.h"
#include "l10n/docx_messages.h"
#include "l10n/epub_messages.h"
#include "l10n/fb2_messages.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"
#include "l10n/zip_messages.h"

namespace {

using fuzz_support::finding;

constexpr BookFormat kFormats[] = {BookFormat::fb2, BookFormat::fb2zip, BookFormat::epub,
                                   BookFormat::docx};

// The refusals the check of a format looks for.
QStringList _checked(BookFormat format) {
    const AppLocalizations& l = L10n::current();
    QStringList found{l.text(msg::fileEmpty), l.text(msg::markupNestedTooDeeply)};
    switch (format) {
        case BookFormat::fb2zip:
            found << l.text(msg::fb2ArchiveDamaged) << l.text(msg::fb2NotInArchive)
                  << l.text(msg::fb2InArchiveEmpty);
            [[fallthrough]];
        case BookFormat::fb2:
            found << l.text(msg::fb2MarkupBroken) << l.text(msg::fb2NoFictionBookRoot);
            break;
        case BookFormat::epub:
            found << msg::zipDamaged(l, QStringLiteral("EPUB")) << l.text(msg::epubNoPackage)
                  << l.text(msg::epubMarkupBroken) << l.text(msg::epubNoChapters);
            break;
        case BookFormat::docx:
            found << msg::zipDamaged(l, QStringLiteral("DOCX")) << l.text(msg::docxBrokenMarkup)
                  << l.text(msg::docxNoDocumentText);
            break;
        default:
            break;
    }
    return found;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static QCoreApplication app(*argc, *argv);
    fuzz_support::quietLogs();
    L10n::use(QLocale(QStringLiteral("en")));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size >= static_cast<size_t>(kBackgroundReadBytes)) return -1;
    const BookFormat format = kFormats[data[0] % 4];
    QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    if (const char* entry = fuzz_support::bundleDefaultEntry(format);
        entry && !bytes.startsWith("PK\x03\x04"))
        bytes = fuzz_archive::zipEntries(fuzz_archive::splitBundle(bytes, entry));
    const QString name = QStringLiteral("fuzz.") + bookFormatName(format);
    // The import checks only a book whose metadata reads.
    if (!fuzz_support::run(readMeta(bytes, format, name)).value) return 0;
    const auto checked = fuzz_support::run(checkBook(bytes, format, name));
    const auto parsed = fuzz_support::run(parseBook(bytes, format, name));
    const QByteArray check = checked.error.toUtf8();
    const QByteArray parse = parsed.error.toUtf8();
    if (!checked.value && parsed.error != checked.error)
        finding("the check refused the %s with \"%s\", the reader %s%s%s",
                bookFormatName(format).toUtf8().constData(), check.constData(),
                parsed.value ? "opened it" : "with \"", parse.constData(),
                parsed.value ? "" : "\"");
    if (checked.value && !parsed.value && _checked(format).contains(parsed.error))
        finding("the check let the %s in, the reader refused it with \"%s\"",
                bookFormatName(format).toUtf8().constData(), parse.constData());
    return 0;
}
