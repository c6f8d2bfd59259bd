#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/model/reading_position.h"
#include "import_test_support.h"
#include "library/files/temp_name_counter.h"
#include "library/shelf_copy/shelf_backup.h"

namespace rescan_test {

using namespace import_test;

inline QString sha1(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// An FB2 book without author and series; distinct content per title.
inline QByteArray bareBook(const QString& title) {
    Fb2Book book;
    book.title = title;
    book.authors.clear();
    return book.bytes();
}

inline QByteArray authoredBook(const QString& title, const QString& author = "Ivo Brandt") {
    Fb2Book book;
    book.title = title;
    book.authors = {author};
    return book.bytes();
}

// A library with its import service, and the steps the rescan and move tests share.
struct ShelfLibrary : ImportLibrary {
    using ImportLibrary::ImportLibrary;

    // Writes a file below the library root.
    QString put(const QString& relative, const QByteArray& bytes) const {
        const QString path = root() + "/" + relative;
        writeFileBytes(path, bytes);
        return path;
    }
    // Adds a book through the import, placed as the decision says.
    BookRecord addBytes(const QByteArray& bytes, const ImportDecision& decision,
                        const QString& name = "book.fb2") {
        const ImportCandidate candidate = analyzeOne(PickedBook::fromBytes(name, bytes));
        if (candidate.error) throw std::runtime_error(candidate.error->toStdString());
        return commit(candidate, decision).book;
    }
    BookRecord addBook(const QString& title, const ImportDecision& decision) {
        return addBytes(authoredBook(title), decision, title + ".fb2");
    }
    RescanResult rescan() { return await(service->rescan()); }
    std::optional<BookRecord> byId(std::int64_t id) { return await(repo->byId(id)); }
    QList<BookRecord> books() { return await(repo->all()); }

    // A reading state and two bookmarks, so a test can see that they survive.
    void read(const BookRecord& book) {
        await(repo->markOpened(book.id));
        await(repo->savePosition(book.id, 0.4, ReadingPosition{3, 7}));
        await(repo->addReadingTime(book.id, 600));
        for (int i = 0; i < 2; ++i) {
            Bookmark mark;
            mark.bookId = book.id;
            mark.position = ReadingPosition{i, 1};
            mark.excerpt = QStringLiteral("mark %1").arg(i);
            mark.createdAt = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + i);
            await(repo->addBookmark(mark));
        }
    }
    // Whether the state that `read` gave the book is still there.
    bool stillRead(std::int64_t id) {
        const std::optional<BookRecord> book = byId(id);
        if (!book) return false;
        const QList<Bookmark> marks = await(repo->bookmarks(id));
        return book->status == BookStatus::reading && book->progress == 0.4 &&
               book->position == ReadingPosition{3, 7} && book->readingSeconds == 600 &&
               marks.size() == 2;
    }
};

// The message of the LibraryException a task throws; "" when it succeeds.
template <class T>
QString failureOf(QCoro::Task<T>&& task) {
    try {
        await(std::move(task));
    } catch (const LibraryException& e) {
        return e.message();
    }
    return QString();
}

}  // namespace rescan_test
