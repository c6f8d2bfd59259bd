#include "ui/reader/reader_book_loader.h"

#include <qcoro/qcorofuture.h>

#include <QFileInfo>
#include <QLoggingCategory>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>
#include <utility>

#include "formats/book_parse_exception.h"
#include "formats/io/book_io.h"
#include "formats/zip/zip_pack.h"
#include "l10n/l10n.h"
#include "l10n/reader_screen_messages.h"
#include "library/db/library_repository.h"
#include "library/files/book_file_read.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/import/import_wording.h"
#include "reader/layout/hyphenation/hyphenator.h"
#include "ui/common/error_details.h"
#include "ui/common/problem_texts.h"

namespace {

Q_LOGGING_CATEGORY(lcLoad, "lunoka.reader.screen")

// Book files are read on this pool, never on Qt's global one: the application waits for the
// global pool's threads when it ends, so a read stuck on a hung disk would hold the exit. Never
// destroyed; a thread still reading at the end is left to the end of the process.
QThreadPool& filePool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool;
        p->setMaxThreadCount(2);
        return p;
    }();
    return *pool;
}

struct FileRead {
    bool found = false;
    QByteArray bytes;
    std::exception_ptr error;
};

// The whole file, or none when no file is at the path. Read as the import and the tools read
// book files: something else in its place (a pipe, a device) or a file over the book limit
// fails with a BookFileProblem before a byte is read.
QCoro::Task<std::optional<QByteArray>> readBookFile(QString path) {
    QFuture<FileRead> reading = QtConcurrent::run(&filePool(), [path] {
        FileRead read;
        try {
            read.bytes = fileops::readBookFile(path);
            read.found = true;
        } catch (const FileSystemException& e) {
            // Nothing there, or a folder: no file is at the path.
            const bool missing =
                e.code() == std::errc::no_such_file_or_directory ||
                e.code() == std::errc::not_a_directory ||
                (bookFileProblem(e) == BookFileProblem::notRegular && QFileInfo(path).isDir());
            if (!missing) read.error = std::current_exception();
        } catch (...) {
            read.error = std::current_exception();
        }
        return read;
    });
    FileRead read = co_await reading;
    if (read.error) std::rethrow_exception(read.error);
    std::optional<QByteArray> bytes;
    if (read.found) bytes = std::move(read.bytes);
    co_return bytes;
}

ReaderLoadOutcome failed(std::function<QString()> wording, std::exception_ptr error = {},
                         QString stack = {}) {
    ReaderLoadOutcome outcome;
    outcome.failure = ReaderLoadFailure{std::move(wording), std::move(error), std::move(stack)};
    return outcome;
}

ReaderLoadOutcome damaged(std::exception_ptr error) {
    return failed([] { return L10n::current().text(msg::readerBookDamaged); }, std::move(error),
                  captureStackTrace());
}

}  // namespace

QCoro::Task<ReaderLoadOutcome> ReaderBookLoader::load(QPointer<LibraryRepository> repository,
                                                      std::int64_t id) {
    bool readingFile = false;
    try {
        if (!repository) throw std::logic_error("reader: the library is gone");
        auto finding = repository->byId(id);
        std::optional<BookRecord> record = co_await std::move(finding);
        if (!record) co_return failed([] { return L10n::current().text(msg::readerBookGone); });
        const QString name = QFileInfo(record->path).fileName();
        // The first archive of the process loads the zip library: that happens while the file
        // is read.
        if (record->format == BookFormat::epub || record->format == BookFormat::docx ||
            record->format == BookFormat::fb2zip)
            ZipPack::prepare();
        readingFile = true;
        auto reading = readBookFile(record->path);
        std::optional<QByteArray> bytes = co_await std::move(reading);
        readingFile = false;
        if (!bytes)
            co_return failed([name] { return msg::readerFileMissing(L10n::current(), name); });
        auto parsing = parseBook(*bytes, record->format, name);
        bytes.reset();
        // The first page's layout needs the hyphenator: it is built while the book parses.
        Hyphenator::prepareRussian();
        BookDocument document = co_await std::move(parsing);
        // The book counts as opened even when nobody waits for it any more.
        if (!repository) throw std::logic_error("reader: the library is gone");
        auto marking = repository->markOpened(id);
        co_await std::move(marking);
        ReaderLoadOutcome outcome;
        outcome.record = std::move(record);
        outcome.document = std::move(document);
        co_return outcome;
    } catch (const BookParseException& e) {
        qCWarning(lcLoad, "book %lld did not parse: %s", static_cast<long long>(id), e.what());
        const QString message = e.message();
        co_return failed([message] { return message; }, std::current_exception(),
                         captureStackTrace());
    } catch (const FileSystemException& e) {
        qCWarning(lcLoad, "book %lld: %s", static_cast<long long>(id), e.what());
        const std::exception_ptr error = std::current_exception();
        if (!readingFile) co_return damaged(error);
        // A file that is no book file by its kind or size is worded as the import words it.
        const bool notABookFile = bookFileProblem(e).has_value();
        co_return failed(
            [error, notABookFile] {
                return msg::readerFileUnreadable(
                    L10n::current(),
                    notABookFile ? import_wording::reason(error) : humanError(error));
            },
            error, captureStackTrace());
    } catch (const std::exception& e) {
        qCWarning(lcLoad, "book %lld did not open: %s", static_cast<long long>(id), e.what());
        co_return damaged(std::current_exception());
    } catch (...) {
        qCWarning(lcLoad, "book %lld did not open", static_cast<long long>(id));
        co_return damaged(std::current_exception());
    }
}

ReadingPosition ReaderBookLoader::clampPosition(ReadingPosition position,
                                                const BookDocument& document) {
    const int count = static_cast<int>(document.blocks().size());
    if (count == 0 || position.block < 0) return ReadingPosition::start();
    if (position.block < count) return position;
    return {count - 1, 0};
}

ReadingPosition ReaderBookLoader::openingPosition(const std::optional<ReadingPosition>& asked,
                                                  const BookRecord& record,
                                                  const BookDocument& document) {
    return clampPosition(asked.value_or(record.position.value_or(ReadingPosition::start())),
                         document);
}
