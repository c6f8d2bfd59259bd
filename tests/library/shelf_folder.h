#pragma once

// A library folder as a new installation finds it: book files in "Author / Series" folders and
// the shelf copy beside them, with a reading state for every book and some bookmarks; and the
// checks of a database that took them back.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

#include "import_test_support.h"
#include "library/shelf_copy/shelf_backup.h"

namespace shelf_folder {

// The library tool of this build (tools/ beside tests/), or empty when it was not built.
inline QString libraryTool() {
    const QString tool = QStandardPaths::findExecutable(
        QStringLiteral("library_tool"),
        {QCoreApplication::applicationDirPath() + QStringLiteral("/../tools")});
    return tool.isEmpty() ? QString() : QFileInfo(tool).canonicalFilePath();
}

struct State {
    QString status;
    double progress = 0;
    std::int64_t readingSeconds = 0;
};

// What the folder holds: the copy's state of each book by content hash, and its bookmarks.
struct Folder {
    QHash<QString, State> states;
    int bookmarks = 0;
    QByteArray copy;  // the shelf copy's bytes
};

inline QString sha1(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// `count` FB2 books below `root`, every `coverEvery`-th with the cover picture, and the shelf
// copy with every book opened and one bookmark on every `markEvery`-th book.
inline Folder writeFolder(const QString& root, int count, int markEvery, const QByteArray& cover,
                          int coverEvery = 1) {
    using Json = nlohmann::ordered_json;
    Folder folder;
    Json books = Json::array();
    Json marks = Json::array();
    const QString statuses[] = {QStringLiteral("reading"), QStringLiteral("finished"),
                                QStringLiteral("planned")};
    for (int i = 0; i < count; ++i) {
        import_test::Fb2Book book;
        book.title = QStringLiteral("Tide %1").arg(i);
        book.authors = {QStringLiteral("Author %1").arg(i % 9)};
        if (i % 3 == 0) book.series = QStringLiteral("Series %1").arg(i % 4);
        if (i % coverEvery == 0) book.cover = cover;
        const QByteArray bytes = book.bytes();
        const QString hash = sha1(bytes);
        QString place = book.authors.first() + u'/';
        if (book.series) place += *book.series + u'/';
        import_test::writeFileBytes(root + u'/' + place + book.title + QStringLiteral(".fb2"),
                                    bytes);
        const State state{statuses[i % 3], double(i % 10) / 10.0, 60 + i};
        folder.states.insert(hash, state);
        books.push_back({{"hash", hash.toStdString()},
                         {"title", book.title.toStdString()},
                         {"author", book.authors.first().toStdString()},
                         {"status", state.status.toStdString()},
                         {"added_at", 1700000000000 + i},
                         {"last_opened_at", 1710000000000 + i},
                         {"progress", state.progress},
                         {"position", "{\"b\":1,\"c\":0}"},
                         {"pdf_page", nullptr},
                         {"reading_seconds", state.readingSeconds},
                         {"start_progress", 0.0}});
        if (i % markEvery == 0) {
            marks.push_back({{"hash", hash.toStdString()},
                             {"position", "{\"b\":0,\"c\":2}"},
                             {"pdf_page", nullptr},
                             {"excerpt", QStringLiteral("Mark %1").arg(i).toStdString()},
                             {"note", nullptr},
                             {"created_at", 1720000000000 + i}});
            ++folder.bookmarks;
        }
    }
    const Json copy{{"kind", "lunoka-reader-shelf"},
                    {"version", 1},
                    {"savedAt", "2026-01-05T14:03:12.345"},
                    {"books", books},
                    {"bookmarks", marks},
                    {"settings", {{"fontSize", 21.0}}}};
    folder.copy = QByteArray::fromStdString(copy.dump(1));
    import_test::writeFileBytes(root + u'/' + kShelfCopyFileName, folder.copy);
    return folder;
}

// What a database holds of the folder.
struct Found {
    int books = 0;           // records
    int distinctHashes = 0;  // records of different content
    int distinctPaths = 0;
    int statesRestored = 0;  // records whose state is the copy's
    int bookmarks = 0;
    int coversMissing = 0;  // records whose thumbnail file is gone
    int filesMissing = 0;   // records whose book file is gone
};

inline Found look(const QString& databaseFile, const Folder& folder) {
    Found found;
    if (!QFileInfo::exists(databaseFile)) return found;
    std::optional<library_test::RawDatabase> db;
    try {
        db.emplace(databaseFile);
    } catch (const std::runtime_error&) {
        return found;
    }
    QSet<QString> hashes;
    QSet<QString> paths;
    QList<QVariantList> books;
    try {
        books = db->rows(
            "SELECT hash, path, status, progress, reading_seconds, cover_thumb_path FROM books");
    } catch (const std::runtime_error&) {
    }
    for (const QVariantList& row : books) {
        ++found.books;
        const QString hash = row[0].toString();
        hashes.insert(hash);
        paths.insert(row[1].toString());
        if (!QFileInfo(row[1].toString()).isFile()) ++found.filesMissing;
        const State want = folder.states.value(hash);
        if (row[2].toString() == want.status &&
            qFuzzyCompare(1 + row[3].toDouble(), 1 + want.progress) &&
            row[4].toLongLong() == want.readingSeconds) {
            ++found.statesRestored;
        }
        const QString cover = row[5].toString();
        if (!cover.isEmpty() && !QFileInfo(cover).isFile()) ++found.coversMissing;
    }
    try {
        const QList<QVariantList> count = db->rows("SELECT COUNT(*) FROM bookmarks");
        if (!count.isEmpty()) found.bookmarks = count[0][0].toInt();
    } catch (const std::runtime_error&) {
    }
    found.distinctHashes = int(hashes.size());
    found.distinctPaths = int(paths.size());
    return found;
}

}  // namespace shelf_folder
