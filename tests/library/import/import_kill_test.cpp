#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <random>

#include "library/files/temp_name_counter.h"
#include "library/import_test_support.h"
#include "library/kill_child/kill_books.h"
#include "library/kill_harness.h"

using namespace import_test;

namespace {

struct Row {
    QString path;
    QString hash;
    qint64 size = 0;
    QString cover;
};

std::vector<Row> _rows(const QString& databaseFile) {
    std::vector<Row> rows;
    if (!QFileInfo::exists(databaseFile)) return rows;
    library_test::RawDatabase db(databaseFile);
    QList<QVariantList> stored;
    try {
        stored = db.rows("SELECT path, hash, size_bytes, cover_thumb_path FROM books");
    } catch (const std::runtime_error&) {
        // A kill before the schema was made leaves no table.
    }
    for (const QVariantList& r : stored)
        rows.push_back({r[0].toString(), r[1].toString(), r[2].toLongLong(), r[3].toString()});
    return rows;
}

QString _sha1(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

struct Leftovers {
    int temporary = 0;
    int reservations = 0;
    int orphans = 0;
};

// Checks what a kill left and counts the allowed leftovers.
Leftovers _check(const QString& base, const QByteArray& cover) {
    Leftovers found;
    const QString root = base + "/Documents/LunokaReader";
    const QString covers = base + "/Support/covers";
    QSet<QString> recorded;
    for (const Row& row : _rows(base + "/Support/library.db")) {
        const QByteArray bytes = readFileBytes(row.path);
        EXPECT_TRUE(kill_books::isWhole(bytes)) << row.path.toStdString();
        EXPECT_EQ(_sha1(bytes), row.hash) << row.path.toStdString();
        EXPECT_EQ(bytes.size(), row.size) << row.path.toStdString();
        if (!row.cover.isEmpty()) {
            EXPECT_EQ(readFileBytes(row.cover), cover) << row.cover.toStdString();
        }
        recorded.insert(row.path);
    }
    for (const QString& entry : entriesBelow(root)) {
        const QString path = root + "/" + entry;
        if (!QFileInfo(path).isFile() || recorded.contains(path)) continue;
        const QByteArray bytes = readFileBytes(path);
        if (isTemporaryName(QFileInfo(path).fileName())) {
            ++found.temporary;
        } else if (path.endsWith(".part")) {
            continue;  // another program's
        } else if (bytes.isEmpty()) {
            ++found.reservations;
        } else {
            // Killed between the final rename and the record: a whole book, never a cut one.
            EXPECT_TRUE(kill_books::isWhole(bytes)) << entry.toStdString();
            ++found.orphans;
        }
    }
    for (const QString& entry : entriesBelow(covers)) {
        if (isTemporaryName(entry)) {
            ++found.temporary;
            continue;
        }
        EXPECT_EQ(readFileBytes(covers + "/" + entry), cover) << entry.toStdString();
    }
    return found;
}

// Kills the child of `mode` ("run": one commit at a time, "batch": up to `underWay` books
// committed together) at random moments and checks what each kill left.
void _killCommits(const char* mode, int underWay) {
    QTemporaryDir base;
    const QByteArray cover = pictureBytes(30, 40, "PNG");
    writeFileBytes(base.filePath("cover.png"), cover);
    // Another program's partial file in the library folder.
    const QString foreign = base.filePath("Documents/LunokaReader/Download.fb2.part");
    writeFileBytes(foreign, "someone else's");

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> startDelay(0, 60);
    std::uniform_int_distribution<int> steps(1, 3);
    std::uniform_real_distribution<double> into(0.0, 1.1);
    constexpr int kKills = 60;
    kill_harness::Reported reported;
    int temporarySeen = 0;
    int reservationsSeen = 0;
    for (int run = 0; run < kKills; ++run) {
        SCOPED_TRACE(run);
        kill_harness::Reported thisRun;
        if (run % 6 == 5) {
            // Killed while it starts: opening the library, clearing leftovers.
            ASSERT_NO_FATAL_FAILURE(kill_harness::killWhileStarting(
                LUNOKA_IMPORT_KILL_CHILD, {base.path(), mode, QString::number(run)},
                startDelay(random), &thisRun));
        } else {
            // Killed somewhere in the commit after those it reported.
            ASSERT_NO_FATAL_FAILURE(kill_harness::killInStep(
                LUNOKA_IMPORT_KILL_CHILD, {base.path(), mode, QString::number(run)}, steps(random),
                into(random), &thisRun, underWay > 1 ? "step" : "done"));
        }
        // The child commits one book at a time, or one batch: at most one commit, or the books
        // of one batch, were under way at the kill.
        EXPECT_GE(thisRun.begun, thisRun.done);
        EXPECT_LE(thisRun.begun, thisRun.done + underWay);
        reported.begun += thisRun.begun;
        reported.done += thisRun.done;

        const Leftovers left = _check(base.path(), cover);
        temporarySeen += left.temporary;
        reservationsSeen += left.reservations;
    }
    // Every reported commit kept its book; only a commit that was begun got a record, so at
    // most one more per kill.
    const std::size_t books = _rows(base.filePath("Support/library.db")).size();
    EXPECT_GE(books, std::size_t(reported.done));
    EXPECT_LE(books, std::size_t(reported.begun));

    // The next start clears the commit's temporary files and empty reservations, and only them.
    ASSERT_NO_FATAL_FAILURE(
        kill_harness::runToEnd(LUNOKA_IMPORT_KILL_CHILD, {base.path(), "clean"}));
    const Leftovers after = _check(base.path(), cover);
    EXPECT_EQ(after.temporary, 0);
    EXPECT_EQ(after.reservations, 0);
    EXPECT_EQ(readFileBytes(foreign), "someone else's");
    std::printf(
        "%d kills, %zu books; seen after kills: %d temporary files, %d reservations; "
        "%d book files without a record\n",
        kKills, books, temporarySeen, reservationsSeen, after.orphans);
}

TEST(ImportDurabilityTest, KilledCommitsLeaveWholeFilesAndRecords) {
    ASSERT_NO_FATAL_FAILURE(_killCommits("run", 1));
}

// The books of a batch are copied, flushed and moved onto their names before their rows go in
// together: a kill leaves for each what a kill of its own commit leaves.
TEST(ImportDurabilityTest, KilledBatchesLeaveWholeFilesAndRecords) {
    ASSERT_NO_FATAL_FAILURE(_killCommits("batch", 4));
}

}  // namespace
