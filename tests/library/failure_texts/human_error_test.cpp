/*
 * Checks how a caught failure becomes one short reason a reader can understand. A failure goes in
 * as an exception, an exception pointer, or a bare code with message words, and one of seven
 * reasons must come out. What decides is, depending on the failure, an error number with its
 * numbering, words of the message, the exception's type, or an SQLite result code with the errno
 * beside it. Most expectations are the English texts, so they hold only while English is the
 * current language; the last two tests switch the language themselves.
 */
#include "library/failure_texts/human_error.h"

#include <gtest/gtest.h>
#include <qcoro/qcorofuture.h>
#include <sqlite3.h>

#include <QTemporaryDir>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <system_error>

#include "base/await_task.h"
#include "core/model/reading_position.h"
#include "formats/book_parse_exception.h"
#include "formats/xml_document.h"
#include "library/db/database_exception.h"
#include "library/db/sqlite_database.h"
#include "library/files/file_system_error.h"
#include "library/library_exception.h"
#include "test_support.h"

namespace {

// The texts are UTF-8, and the dash in kNotFound is not ASCII, so comparisons have to decode them
// as UTF-8.
const char* const kOutOfSpace = "the device is out of storage space";
const char* const kNoAccess = "no access to the folder or file";
const char* const kNotFound =
    "the file or folder was not found — it may have been moved, or the memory card was removed";
const char* const kInUse = "the file is in use by another program";
const char* const kFileFailure = "couldn't read or write the file";
const char* const kMalformed = "the file isn't structured the way I expected";
const char* const kInternal = "something went wrong inside the program";

// A failure with a POSIX error number, in the portable category that numbering has everywhere.
FileSystemException fsError(int code, const QString& operation = QStringLiteral("open")) {
    // Neither the default operation nor the path holds a word that points to a reason, so the
    // number alone decides unless a test passes an operation of its own.
    return FileSystemException(operation, QStringLiteral("/books/a.fb2"),
                               std::error_code(code, std::generic_category()));
}

struct CodeCase {
    int code;
    const char* reason;
};

// The last five have no reason of their own and fall back to the general one. Several share a
// number with a Windows code of another meaning: on Linux EIO is 5 and EPIPE is 32, which the
// Windows table below expects to be no access and in use.
const CodeCase kPosixCodes[] = {
    {ENOSPC, kOutOfSpace}, {EPERM, kNoAccess},        {EACCES, kNoAccess},
    {ENOENT, kNotFound},   {EINTR, kFileFailure},     {EIO, kFileFailure},
    {EPIPE, kFileFailure}, {ENOTEMPTY, kFileFailure}, {EISDIR, kFileFailure},
};

TEST(HumanErrorTest, FileSystemFailuresByPosixCode) {
    for (const CodeCase& c : kPosixCodes)
        EXPECT_EQ(humanError(fsError(c.code)), QString::fromUtf8(c.reason)) << c.code;
}

// Where the system's own numbering is the POSIX one.
TEST(HumanErrorTest, FileSystemFailuresBySystemErrno) {
    for (const CodeCase& c : kPosixCodes) {
        // Same numbers as in fsError but another category object, so the reason must not depend on
        // the code being in the generic category.
        const FileSystemException system(QStringLiteral("open"), QStringLiteral("/books/a.fb2"),
                                         std::error_code(c.code, std::system_category()));
        EXPECT_EQ(humanError(system), QString::fromUtf8(c.reason)) << c.code;
    }
}

// Calls fileSystemReason with the numbering stated, so the Windows table can be checked on any
// system. 28 and 13 are ENOSPC and EACCES on Linux, but here they must give only the general
// reason. The message holds no telling word, so it cannot help.
TEST(HumanErrorTest, WindowsCodesInTheirOwnNumbering) {
    const CodeCase cases[] = {
        {39, kOutOfSpace},  {112, kOutOfSpace}, {5, kNoAccess}, {2, kNotFound},
        {3, kNotFound},     {32, kInUse},       {33, kInUse},   {4, kFileFailure},
        {28, kFileFailure}, {13, kFileFailure},
    };
    for (const CodeCase& c : cases)
        EXPECT_EQ(fileSystemReason(OsErrorCode{OsErrorNumbering::windows, c.code},
                                   QStringLiteral("unrelated")),
                  QString::fromUtf8(c.reason))
            << c.code;
}

// Words and code are weighed together, reason by reason, and the order settles conflicts. Code 5
// alone means no access, yet "no space" in the message wins.
TEST(HumanErrorTest, OutOfSpaceIsTestedFirst) {
    EXPECT_EQ(fileSystemReason(OsErrorCode{OsErrorNumbering::windows, 5},
                               QStringLiteral("write failed: no space left")),
              kOutOfSpace);
    EXPECT_EQ(humanError(fsError(EACCES, QStringLiteral("No space for the copy"))), kOutOfSpace);
    // Access comes before not found in the same way: the word "permission" outweighs ENOENT.
    EXPECT_EQ(humanError(fsError(ENOENT, QStringLiteral("permission check"))), kNoAccess);
}

// With no code at all only the words are left. Letter case is ignored, in Cyrillic too, and a
// message that is unknown or empty ends at the general reason.
TEST(HumanErrorTest, MessageWordsInEnglishAndRussian) {
    const std::pair<const char*, const char*> cases[] = {
        {"Open failed: Permission denied", kNoAccess},
        {"NO SPACE left on device", kOutOfSpace},
        {"No such file or directory", kNotFound},
        {"The process cannot access the file because it is being used by another process", kInUse},
        {"Недостаточно места на диске", kOutOfSpace},
        {"Отказано в доступе", kNoAccess},
        {"Не удается найти указанный файл", kNotFound},
        {"Файл ЗАНЯТ ДРУГИМ процессом", kInUse},
        {"Something odd", kFileFailure},
        {"", kFileFailure},
    };
    for (const auto& [text, reason] : cases)
        EXPECT_EQ(fileSystemReason(std::nullopt, QString::fromUtf8(text)),
                  QString::fromUtf8(reason))
            << text;
}

TEST(HumanErrorTest, FileSystemExceptionWithoutCodeUsesItsWords) {
    // A default std::error_code has the value 0, which means no error, so it must count as having
    // no code and leave the decision to the operation's words.
    const FileSystemException e(QStringLiteral("Permission denied while opening"),
                                QStringLiteral("/a"), std::error_code());
    EXPECT_EQ(humanError(e), kNoAccess);
}

// Folder and file names are the user's own and may contain any word. EIO and "no such file" are
// both tested after out of space, so if the path were searched, "no space" in it would change
// either answer.
TEST(HumanErrorTest, WordsInThePathDoNotCount) {
    const FileSystemException e(QStringLiteral("open"),
                                QStringLiteral("/books/no space/permission.fb2"),
                                std::error_code(EIO, std::generic_category()));
    EXPECT_EQ(humanError(e), kFileFailure);
    const std::filesystem::filesystem_error fs(
        "remove", std::filesystem::path("/books/permission/no space.fb2"),
        std::make_error_code(std::errc::no_such_file_or_directory));
    EXPECT_EQ(humanError(fs), kNotFound);
}

// Covers the constructor with two paths and the one with none; the reason comes from the code in
// both.
TEST(HumanErrorTest, StandardFileSystemError) {
    const std::filesystem::filesystem_error full(
        "copy", std::filesystem::path("/a"), std::filesystem::path("/b"),
        std::make_error_code(std::errc::no_space_on_device));
    EXPECT_EQ(humanError(full), kOutOfSpace);
    const std::filesystem::filesystem_error denied(
        "open", std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(humanError(denied), kNoAccess);
}

TEST(HumanErrorTest, FormatFailuresAndEverythingElse) {
    EXPECT_EQ(humanError(FormatException(QStringLiteral("Bad ReadingPosition: {}"))), kMalformed);
    EXPECT_EQ(humanError(XmlSyntaxError("no element", 0)), kMalformed);
    try {
        const auto parsed = nlohmann::json::parse("{\"a\": ");
        (void)parsed;
        FAIL() << "parse did not fail";
    } catch (const std::exception& e) {
        EXPECT_EQ(humanError(e), kMalformed);
        // The pointer overload has to find the same type again. It is asked inside the handler
        // because std::current_exception is null once the handler is left.
        EXPECT_EQ(humanError(std::current_exception()), kMalformed);
    }
    // The JSON is valid here, but a number is read as a string. That is a different exception of
    // the JSON library from the parse error above, and it must get the same reason.
    try {
        (void)nlohmann::json::parse("[1]").at(0).get<std::string>();
        FAIL() << "get did not fail";
    } catch (const std::exception& e) {
        EXPECT_EQ(humanError(e), kMalformed);
    }
    EXPECT_EQ(humanError(std::runtime_error("boom")), kInternal);
    // The exception's type counts before its code: the same ENOSPC in a filesystem_error would
    // give out of space.
    EXPECT_EQ(humanError(std::system_error(std::make_error_code(std::errc::no_space_on_device))),
              kInternal);  // not a file-system failure
    EXPECT_EQ(humanError(LibraryException(QStringLiteral("x"))), kInternal);
    EXPECT_EQ(humanError(BookParseException(QStringLiteral("x"))), kInternal);
    // An int is not derived from std::exception, so a handler for that type alone would miss it.
    EXPECT_EQ(humanError(std::make_exception_ptr(42)), kInternal);
    // Rethrowing a null exception_ptr is undefined behaviour, so null needs an answer of its own.
    EXPECT_EQ(humanError(std::exception_ptr()), kInternal);
    EXPECT_EQ(humanError(std::make_exception_ptr(fsError(ENOENT))), kNotFound);
}

// Extended result codes carry the primary code in their low byte: SQLITE_IOERR_WRITE is 778, or 3
// * 256 + 10, and 10 is SQLITE_IOERR. They must give the primary code's reason. The errno refines
// only failures to open and I/O errors, and only when it names a reason itself: EISDIR leaves a
// failed open at no access.
TEST(HumanErrorTest, DatabaseFailuresBySqliteResultCode) {
    const struct {
        const char* name;
        int code;
        // 0 where no errno came with the failure.
        int systemErrno;
        const char* reason;
    } cases[] = {
        {"full", SQLITE_FULL, 0, kOutOfSpace},
        {"read-only", SQLITE_READONLY, 0, kNoAccess},
        {"read-only folder", SQLITE_READONLY_DIRECTORY, 0, kNoAccess},
        {"moved while open", SQLITE_READONLY_DBMOVED, 0, kNoAccess},
        {"permission", SQLITE_PERM, 0, kNoAccess},
        {"cannot open", SQLITE_CANTOPEN, 0, kNoAccess},
        {"cannot open, denied", SQLITE_CANTOPEN, EACCES, kNoAccess},
        {"cannot open, no folder", SQLITE_CANTOPEN, ENOENT, kNotFound},
        {"cannot open, a folder", SQLITE_CANTOPEN_ISDIR, EISDIR, kNoAccess},
        {"busy", SQLITE_BUSY, 0, kInUse},
        {"busy snapshot", SQLITE_BUSY_SNAPSHOT, 0, kInUse},
        {"locked", SQLITE_LOCKED, 0, kInUse},
        {"locked table", SQLITE_LOCKED_SHAREDCACHE, 0, kInUse},
        {"I/O", SQLITE_IOERR, 0, kFileFailure},
        {"write", SQLITE_IOERR_WRITE, EIO, kFileFailure},
        {"write, disk full", SQLITE_IOERR_WRITE, ENOSPC, kOutOfSpace},
        {"fsync, denied", SQLITE_IOERR_FSYNC, EACCES, kNoAccess},
        {"corrupt", SQLITE_CORRUPT, 0, kMalformed},
        {"not a database", SQLITE_NOTADB, 0, kMalformed},
        {"constraint", SQLITE_CONSTRAINT_UNIQUE, 0, kInternal},
        {"syntax", SQLITE_ERROR, 0, kInternal},
        {"misuse", SQLITE_MISUSE, 0, kInternal},
        // An errno left from an earlier file call says nothing about other failures.
        {"constraint after an I/O error", SQLITE_CONSTRAINT_NOTNULL, ENOSPC, kInternal},
    };
    for (const auto& c : cases) {
        const DatabaseException e(c.code, QStringLiteral("database failure"), c.systemErrno);
        EXPECT_EQ(humanError(e), QString::fromUtf8(c.reason)) << c.name;
        // The copy held by the pointer must keep both the result code and the errno.
        EXPECT_EQ(humanError(std::make_exception_ptr(e)), QString::fromUtf8(c.reason)) << c.name;
    }
}

// The failure of a statement run through the database layer.
QString databaseFailure(const QString& path, std::function<void(SqliteConnection&)> job) {
    // Opening stands outside the try block, so a failure to open is expected to arrive through the
    // job's future, as the missing folder below relies on.
    const std::shared_ptr<SqliteDatabase> db = SqliteDatabase::open(path, {});
    try {
        // The database and the job are parameters, not captures, because a coroutine copies its
        // parameters into its own frame, while captures stay in the lambda object.
        awaitTask([](std::shared_ptr<SqliteDatabase> db,
                     std::function<void(SqliteConnection&)> job) -> QCoro::Task<void> {
            auto pending = db->run([job](SqliteConnection& c) { job(c); });
            co_await pending;
        }(db, std::move(job)));
    } catch (const DatabaseException& e) {
        return humanError(e);
    }
    // Equals none of the reasons, so a job that unexpectedly succeeds fails the caller's
    // comparison.
    return QStringLiteral("(no failure)");
}

TEST(HumanErrorTest, RealDatabaseFailures) {
    QTemporaryDir dir;
    EXPECT_EQ(databaseFailure(dir.filePath("missing/folder/x.db"), [](SqliteConnection&) {}),
              kNotFound);
    EXPECT_EQ(databaseFailure(dir.filePath("full.db"),
                              [](SqliteConnection& c) {
                                  c.execute("CREATE TABLE t (v BLOB)");
                                  // With SQLite's default pages of 4096 bytes, three pages hold
                                  // 12288 bytes, far less than the blob of 100000, so the insert
                                  // fails as on a full disk. The table must exist before the limit
                                  // is set.
                                  c.execute("PRAGMA max_page_count = 3");
                                  c.execute("INSERT INTO t VALUES (zeroblob(100000))");
                              }),
              kOutOfSpace);
    EXPECT_EQ(databaseFailure(dir.filePath("readonly.db"),
                              [](SqliteConnection& c) {
                                  c.execute("CREATE TABLE t (v)");
                                  // Makes SQLite refuse writes on this connection as read-only
                                  // although the file itself is writable, so the table has to be
                                  // created first.
                                  c.execute("PRAGMA query_only = 1");
                                  c.execute("INSERT INTO t VALUES (1)");
                              }),
              kNoAccess);
    EXPECT_EQ(databaseFailure(dir.filePath("unique.db"),
                              [](SqliteConnection& c) {
                                  c.execute("CREATE TABLE t (v UNIQUE)");
                                  c.execute("INSERT INTO t VALUES (1)");
                                  // The repeated value breaks the UNIQUE constraint. The user can
                                  // do nothing about that, so the reason is the internal one.
                                  c.execute("INSERT INTO t VALUES (1)");
                              }),
              kInternal);
}

// The text follows the language current when the reason is asked for, so each switch has to come
// before the call.
TEST(HumanErrorTest, ReasonsInTheCurrentLanguage) {
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(humanError(fsError(ENOSPC)), QStringLiteral("на устройстве закончилось место"));
    EXPECT_EQ(humanError(std::runtime_error("x")),
              QStringLiteral("внутри программы что-то пошло не так"));
    testing_support::useLanguage(Language::de);
    EXPECT_EQ(humanError(fsError(EACCES)),
              QStringLiteral("kein Zugriff auf den Ordner oder die Datei"));
    testing_support::useLanguage(Language::zh);
    EXPECT_EQ(humanError(FormatException(QStringLiteral("x"))),
              QStringLiteral("文件的结构和我预想的不一样"));
}

TEST(HumanErrorTest, EveryReasonStartsLowerCaseWithoutFullStop) {
    for (Language language : {Language::de, Language::en, Language::ru, Language::zh}) {
        testing_support::useLanguage(language);
        // One failure for each of the seven reasons, built anew after every switch. "In use" has
        // no POSIX code in the table above, so it is reached through Windows code 32.
        const QString reasons[] = {
            humanError(fsError(ENOSPC)),
            humanError(fsError(EACCES)),
            humanError(fsError(ENOENT)),
            fileSystemReason(OsErrorCode{OsErrorNumbering::windows, 32}, QString()),
            humanError(fsError(EIO)),
            humanError(FormatException(QStringLiteral("x"))),
            humanError(std::runtime_error("x")),
        };
        for (const QString& r : reasons) {
            // Must stop the test here, since the next check reads the first character.
            ASSERT_FALSE(r.isEmpty());
            EXPECT_FALSE(r.at(0).isUpper()) << r.toStdString();
            // 0x3002 is the ideographic full stop that ends Chinese sentences. Chinese characters
            // have no case, so for that language the check above passes by itself.
            EXPECT_FALSE(r.endsWith(QLatin1Char('.')) || r.endsWith(QChar(0x3002)))
                << r.toStdString();
        }
    }
}

}  // namespace
