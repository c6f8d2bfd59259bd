/*
 * Routes a book's bytes to the reader of its format, for the whole document, the metadata or the
 * checks alone. Each public coroutine picks a thread by input size: below kBackgroundReadBytes it
 * calls its synchronous function in place, otherwise it hands that function to _inWorker. The
 * synchronous functions run the switch over formats inside guardedRead, so a reader's failure
 * leaves them as a BookParseException. A worker doesn't throw across threads: it returns an
 * Outcome, and the awaiting coroutine throws again from the stored message.
 */
#include "formats/io/book_io.h"

#include <qcoro/qcorofuture.h>

#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <optional>
#include <stdexcept>

#include "base/freed_memory.h"
#include "formats/book_parse_exception.h"
#include "formats/docx/docx_package.h"
#include "formats/docx/docx_parser.h"
#include "formats/epub/epub_package.h"
#include "formats/epub/epub_parser.h"
#include "formats/fb2/fb2_meta.h"
#include "formats/fb2/fb2_parser.h"
#include "formats/fb2/fb2_unzip.h"
#include "formats/html/html_parser.h"
#include "formats/nesting_guard.h"
#include "formats/parse_guard.h"
#include "formats/parse_pool.h"
#include "formats/pdf/pdf_info.h"
#include "formats/rtf/rtf_parser.h"
#include "formats/toc_builder.h"
#include "formats/txt/txt_parser.h"
#include "l10n/formats_messages.h"
#include "l10n/l10n.h"

namespace {

// Refuses pdf up front, before a worker is started for bytes that can't become a document.
void _checkSupported(BookFormat format) {
    if (format == BookFormat::pdf)
        throw BookParseException(L10n::current().text(msg::pdfNotAsText));
}

BookDocument _parseRaw(const QByteArray& bytes, BookFormat format, const QString& fileName) {
    switch (format) {
        case BookFormat::fb2:
            return parseFb2(bytes, fileName);
        case BookFormat::fb2zip:
            // Unpacking happens inside the guarded call too, so its failures are turned into
            // messages just like the parser's.
            return parseFb2(unzipFb2(bytes), fileName);
        case BookFormat::epub:
            return parseEpub(bytes, fileName);
        case BookFormat::txt:
            return parseTxt(bytes, fileName);
        case BookFormat::html:
            return parseHtmlBook(bytes, fileName);
        case BookFormat::rtf:
            return parseRtf(bytes, fileName);
        case BookFormat::docx:
            return parseDocx(bytes, fileName);
        case BookFormat::pdf:
            break;
    }
    // Reached by pdf and by a value outside the enum; on the way from parseBook, pdf has already
    // been refused.
    throw BookParseException(L10n::current().text(msg::pdfNotAsText));
}

BookMeta _readMetaRaw(const QByteArray& bytes, BookFormat format, const QString& fileName) {
    switch (format) {
        case BookFormat::fb2:
            return readFb2Meta(bytes, fileName);
        case BookFormat::fb2zip:
            return readFb2Meta(unzipFb2(bytes), fileName);
        case BookFormat::epub:
            return readEpubMeta(bytes, fileName);
        case BookFormat::txt: {
            // The text branch passes the bytes to no reader, so it has to refuse an empty file
            // itself.
            if (bytes.isEmpty()) throw BookParseException(L10n::current().text(msg::fileEmpty));
            BookMeta meta;
            meta.title = titleFromFileName(fileName);
            return meta;
        }
        case BookFormat::html:
            return readHtmlMeta(bytes, fileName);
        case BookFormat::rtf:
            // Costs as much as opening the book: the document is built in full and all but its
            // metadata dropped.
            return parseRtf(bytes, fileName).meta();
        case BookFormat::docx:
            return readDocxMeta(bytes, fileName);
        case BookFormat::pdf: {
            const PdfInfo info = readPdfInfo(bytes);
            BookMeta meta;
            // Without a title in the PDF the file name supplies one; without an author the list
            // stays empty.
            meta.title = info.title ? *info.title : titleFromFileName(fileName);
            if (info.author) meta.authors << *info.author;
            return meta;
        }
    }
    // Not a BookParseException, so guardedRead logs it and the user gets the damaged-file message.
    throw std::invalid_argument("unknown book format");
}

// A book whose reader gave no contents gets them from its headings, the promoted chapter
// titles included.
BookDocument _withContents(BookDocument document) {
    if (!document.toc().isEmpty()) return document;
    QList<TocEntry> toc = tocFromHeadings(document.blocks());
    // With no headings to list, the document goes back as it came, its contents still empty.
    return toc.isEmpty() ? document : document.withToc(std::move(toc));
}

BookDocument _parseSync(const QByteArray& bytes, BookFormat format, const QString& fileName) {
    return guardedRead(fileName, format, [&] {
        // Promotion must come first: tocFromHeadings reads the blocks, and titles promoted after
        // it would be missing from the contents. Both steps stay inside the guard, so their
        // failures are translated as well.
        return _withContents(promoteChapterTitles(_parseRaw(bytes, format, fileName)));
    });
}

BookMeta _readMetaSync(const QByteArray& bytes, BookFormat format, const QString& fileName) {
    return guardedRead(fileName, format, [&] { return _readMetaRaw(bytes, format, fileName); });
}

// Nothing to hand back but the failure: a worker's result must be a value.
struct Checked {};

Checked _checkRaw(const QByteArray& bytes, BookFormat format, const QString& fileName) {
    switch (format) {
        case BookFormat::fb2:
            checkFb2(bytes, fileName);
            break;
        case BookFormat::fb2zip:
            // An archive that fails to unpack ends the check here, before checkFb2 sees any
            // markup.
            checkFb2(unzipFb2(bytes), fileName);
            break;
        case BookFormat::epub:
            checkEpub(bytes, fileName);
            break;
        case BookFormat::docx:
            checkDocx(bytes, fileName);
            break;
        // The metadata of RTF is the whole parse; TXT and HTML read markup of any depth and size.
        case BookFormat::txt:
        case BookFormat::html:
        case BookFormat::rtf:
        case BookFormat::pdf:
            break;
    }
    return {};
}

Checked _checkSync(const QByteArray& bytes, BookFormat format, const QString& fileName) {
    return guardedRead(fileName, format, [&] { return _checkRaw(bytes, format, fileName); });
}

// What a worker hands back: the value, or the message of its BookParseException.
template <typename T>
struct Outcome {
    // Empty means the read failed, and only then does `error` carry the message.
    std::optional<T> value;
    QString error;
};

// Runs `read` on copies of the inputs in a one-shot worker that speaks the caller's language.
template <typename T>
QCoro::Task<T> _inWorker(T (*read)(const QByteArray&, BookFormat, const QString&), QByteArray bytes,
                         BookFormat format, QString fileName) {
    // Read here, on the caller's side, because the worker thread has to be told which language to
    // use.
    const Language language = L10n::current().language();
    QFuture<Outcome<T>> future = QtConcurrent::run(
        &parsePool(),
        [read, language](QByteArray bytes, BookFormat format, QString fileName) -> Outcome<T> {
            // Must be set before `read` and outlive the handlers below: messages are put into
            // words where the failure is met, the last handler's included.
            L10n::ThreadLanguage scope(language);
            useLargePagesForThisThreadsHeap();
            try {
                return {read(bytes, format, fileName), {}};
            } catch (const BookParseException& e) {
                // Only the message crosses to the awaiting side; the exception object ends with
                // this handler.
                return {std::nullopt, e.message()};
            } catch (...) {
                // The guard leaves nothing else; an allocation failure on the way back lands here.
                return {std::nullopt, L10n::current().text(msg::fileDamagedOrNotBook)};
            }
        },
        std::move(bytes), format, std::move(fileName));
    // Suspends the coroutine instead of blocking the calling thread while the worker reads.
    Outcome<T> outcome = co_await future;
    if (!outcome.value) throw BookParseException(outcome.error);
    co_return std::move(*outcome.value);
}

}  // namespace

QCoro::Task<BookDocument> parseBook(QByteArray bytes, BookFormat format, QString fileName) {
    // Throws inside the coroutine, so the caller meets the failure when it awaits the task, not at
    // the call.
    _checkSupported(format);
    // The limit itself counts as large: 524,288 bytes go to the worker, 524,287 are read in place.
    if (bytes.size() >= kBackgroundReadBytes)
        co_return co_await _inWorker(&_parseSync, std::move(bytes), format, std::move(fileName));
    co_return _parseSync(bytes, format, fileName);
}

QCoro::Task<BookMeta> readMeta(QByteArray bytes, BookFormat format, QString fileName) {
    // There is no _checkSupported here, since pdf has metadata to read even though it can't be
    // parsed as text.
    if (bytes.size() >= kBackgroundReadBytes)
        co_return co_await _inWorker(&_readMetaSync, std::move(bytes), format, std::move(fileName));
    co_return _readMetaSync(bytes, format, fileName);
}

QCoro::Task<void> checkBook(QByteArray bytes, BookFormat format, QString fileName) {
    if (bytes.size() >= kBackgroundReadBytes) {
        // The Checked value is dropped: awaiting matters only because it waits for the worker and
        // rethrows its failure.
        co_await _inWorker(&_checkSync, std::move(bytes), format, std::move(fileName));
        co_return;
    }
    _checkSync(bytes, format, fileName);
}
