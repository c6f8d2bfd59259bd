// The analysis of picked books: reads, identifies, hashes and places each picked file.
#include "library/import/import_analysis.h"

#include <qcoro/qcorofuture.h>

#include <QHash>
#include <algorithm>
#include <numeric>
#include <vector>

#include "formats/book_parse_exception.h"
#include "formats/format_detector.h"
#include "formats/io/book_io.h"
#include "formats/pdf/pdf_cover.h"
#include "formats/pdf/pdf_document.h"
#include "formats/pdf/pdf_open_failure.h"
#include "formats/text_util.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "library/db/library_repository.h"
#include "library/files/book_file_read.h"
#include "library/files/file_operations.h"
#include "library/files/file_steps.h"
#include "library/files/file_system_error.h"
#include "library/files/sha1_of.h"
#include "library/import/author_names.h"
#include "library/import/author_resolver.h"
#include "library/import/import_wording.h"
#include "library/import/known_author.h"
#include "library/stored_names.h"

namespace {

// A failed file with the whole sentence for the user.
ImportCandidate _failed(const PickedBook& book, const QString& title, const QString& error) {
    ImportCandidate candidate;
    candidate.book = book;
    candidate.meta.title = title;
    candidate.noAuthor = true;
    candidate.noSeries = true;
    candidate.error = error;
    return candidate;
}

}  // namespace

ImportAnalysis::ImportAnalysis(LibraryRepository& repository, FileSteps& steps)
    : m_repository(&repository), m_steps(&steps) {}

QCoro::Task<ImportCandidate> ImportAnalysis::analyzeOne(PickedBook book) {
    std::optional<QString> reason;
    QByteArray bytes;
    try {
        auto reading = book.readBytes();
        bytes = co_await reading;
    } catch (const FileSystemException& e) {
        reason = import_wording::unreadableReason(e);
    }
    if (!reason && bytes.isEmpty()) reason = L10n::current().text(msg::importFileEmpty);

    std::optional<BookFormat> format;
    if (!reason) {
        format = detectFormat(book.name, bytes);
        if (!format) reason = L10n::current().text(msg::importFormatUnsupported);
    }

    BookMeta meta;
    if (!reason) {
        try {
            auto reading = readMeta(bytes, *format, book.name);
            meta = co_await reading;
            // A book its reader would refuse is never added: the reader's own checks, bounded.
            auto checking = checkBook(bytes, *format, book.name);
            co_await checking;
        } catch (const BookParseException& e) {
            reason = import_wording::lowerFirst(e.message());
        } catch (...) {
            reason = L10n::current().text(msg::importFileDamaged);
        }
    }
    if (reason) {
        ImportCandidate failed =
            _failed(book, import_wording::titleFromName(book.name),
                    msg::couldNotOpenFile(L10n::current(), book.name, *reason));
        co_return failed;
    }
    // A PDF is shown by the PDF library: one it does not open is refused with the words of the
    // PDF screen, which would say them at every attempt to read it.
    if (*format == BookFormat::pdf) {
        std::exception_ptr failure;
        try {
            QFuture<void> starting = ensurePdfEngine();
            co_await starting;
        } catch (...) {
            // A library that did not start in time makes the check below fail with its reason.
        }
        try {
            QFuture<void> opening = PdfDocument::check(bytes);
            co_await opening;
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            ImportCandidate failed = _failed(book, import_wording::titleFromName(book.name),
                                             pdfOpenFailureText(failure));
            co_return failed;
        }
    }

    auto hashing = sha1Of(bytes);
    const QString hash = co_await hashing;
    const std::int64_t size = bytes.size();
    bytes = QByteArray();  // only the picked book's own bytes stay, when it has them

    meta = withStoredNames(std::move(meta));
    if (meta.title.isEmpty())
        meta.title = storedText(import_wording::titleFromName(book.name), kMaxStoredTitleLength);
    if (meta.title.isEmpty()) meta.title = placeholderTitle();

    ImportCandidate candidate;
    candidate.book = std::move(book);
    candidate.format = format;
    candidate.noAuthor = !knownAuthor(meta);
    candidate.noSeries = !isKnownName(meta.series);
    candidate.meta = std::move(meta);
    candidate.hash = hash;
    candidate.size = size;
    co_return candidate;
}

void ImportAnalysis::compare(ImportCandidate& candidate, const std::optional<BookRecord>& existing,
                             const QHash<QString, QString>& batchTitles) {
    if (existing && !m_steps->fileThere(existing->path)) {
        // Adding the file again repairs the book.
        ImportDecision placement;
        placement.author = existing->author;
        placement.series = existing->series;
        placement.seriesIndex = existing->seriesIndex;
        candidate.missingBook = MissingBook{existing->id, existing->title, placement};
    } else if (existing) {
        candidate.existingId = existing->id;
        candidate.duplicateTitle = existing->title;
    } else if (const auto it = batchTitles.constFind(candidate.hash); it != batchTitles.cend()) {
        candidate.duplicateTitle = *it;
    }
}

QCoro::Task<QList<ImportCandidate>> ImportAnalysis::analyze(QList<PickedBook> books) {
    QStringList known;
    try {
        auto loading = m_repository->authors();
        known = co_await loading;
    } catch (...) {
        // No suggestions from the library; the batch's own names still count.
        known.clear();
    }

    QList<ImportCandidate> candidates;
    candidates.reserve(books.size());
    QStringList hashes;
    for (qsizetype i = 0; i < books.size(); ++i) {
        auto analysing = analyzeOne(books.at(i));
        ImportCandidate candidate = co_await analysing;
        if (!candidate.error) hashes.append(candidate.hash);
        candidates.append(std::move(candidate));
    }
    // The library is asked for all of them at once; each is then compared in its turn.
    QHash<QString, BookRecord> existing;
    if (!hashes.isEmpty()) {
        auto looking = m_repository->byHashes(hashes);
        existing = co_await looking;
    }
    QHash<QString, QString> batchTitles;
    for (ImportCandidate& candidate : candidates) {
        if (candidate.error) continue;
        const auto it = existing.constFind(candidate.hash);
        compare(candidate, it == existing.cend() ? std::nullopt : std::optional<BookRecord>(*it),
                batchTitles);
        if (!candidate.duplicateTitle) batchTitles.insert(candidate.hash, candidate.meta.title);
    }

    // Bare two-word names come last, so they can match fuller names of the same batch.
    std::vector<qsizetype> order(std::size_t(candidates.size()));
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::vector<bool> ambiguous(order.size());
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        ambiguous[std::size_t(i)] =
            isAmbiguousAuthorName(knownAuthor(candidates[i].meta).value_or(QString()));
    }
    std::stable_partition(order.begin(), order.end(),
                          [&](qsizetype i) { return !ambiguous[std::size_t(i)]; });

    AuthorResolver resolver(known);
    for (const qsizetype i : order) {
        ImportCandidate& candidate = candidates[i];
        if (candidate.error) continue;
        const std::optional<QString> author = knownAuthor(candidate.meta);
        if (!author) continue;
        const QString resolved = resolver.resolve(*author);
        if (resolved.isEmpty()) continue;
        resolver.add(resolved);
        candidate.suggestedAuthor = resolved;
    }
    co_return candidates;
}
