#pragma once

// A library folder as a new installation finds it: book files in "Author / Series" folders and
// the shelf copy beside them, with a reading state for every book and some bookmarks; and the
// checks of a database that took them back.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStandardPaths>
#include <QString>
#include <nlohmann/json.hpp>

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
    sqlite3* db = nullptr;
    if (sqlite3_open(databaseFile.toUtf8().constData(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return found;
    }
    QSet<QString> hashes;
    QSet<QString> paths;
    sqlite3_stmt* stmt = nullptr;
    const auto text = [&](int column) {
        const auto* t = sqlite3_column_text(stmt, column);
        return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
    };
    if (sqlite3_prepare_v2(db,
                           "SELECT hash, path, status, progress, reading_seconds, "
                           "cover_thumb_path FROM books",
                           -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++found.books;
            const QString hash = text(0);
            hashes.insert(hash);
            paths.insert(text(1));
            if (!QFileInfo(text(1)).isFile()) ++found.filesMissing;
            const State want = folder.states.value(hash);
            if (text(2) == want.status &&
                qFuzzyCompare(1 + sqlite3_column_double(stmt, 3), 1 + want.progress) &&
                sqlite3_column_int64(stmt, 4) == want.readingSeconds) {
                ++found.statesRestored;
            }
            const QString cover = text(5);
            if (!cover.isEmpty() && !QFileInfo(cover).isFile()) ++found.coversMissing;
        }
    }
    sqlite3_finalize(stmt);
    stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM bookmarks", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        found.bookmarks = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    found.distinctHashes = int(hashes.size());
    found.distinctPaths = int(paths.size());
    return found;
}

}  // namespace shelf_folder
