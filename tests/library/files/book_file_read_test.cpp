#include "library/files/book_file_read.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "library/files/file_system.h"
#include "library/files/file_system_error.h"

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString _write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The problem a read fails with; none when it succeeds or fails otherwise.
template <class F>
std::optional<BookFileProblem> _refusal(F read) {
    try {
        read();
    } catch (const FileSystemException& e) {
        return bookFileProblem(e);
    }
    return std::nullopt;
}

TEST(BookFileReadTest, ReadsARegularFileWholeOrItsHead) {
    QTemporaryDir dir;
    const QByteArray bytes(10'000, 'b');
    const QString path = _write(dir, "book.fb2", bytes);
    EXPECT_EQ(fileops::readBookFile(path), bytes);
    EXPECT_EQ(fileops::readBookHead(path, 4096), bytes.left(4096));
    EXPECT_EQ(fileops::readBookFile(_write(dir, "empty.fb2", {})), QByteArray());
    // At the limit it is read; one byte more is refused before reading.
    EXPECT_EQ(fileops::readBookFile(path, 10'000), bytes);
    EXPECT_EQ(_refusal([&] { fileops::readBookFile(path, 9'999); }), BookFileProblem::tooLarge);
}

// The kernel's own files are regular and report no size whatever they hold: they are read to
// their end, within the limit, and a read that fails says so.
TEST(BookFileReadTest, AFileWhoseSizeReadsNothingIsReadToItsEndWithinTheLimit) {
    const QString status = QStringLiteral("/proc/self/status");
    if (!QFileInfo(status).isFile() || QFileInfo(status).size() != 0)
        GTEST_SKIP() << "no file of the kernel's here";
    const QByteArray bytes = fileops::readBookFile(status);
    EXPECT_TRUE(bytes.contains("Name:")) << bytes.toStdString();
    EXPECT_EQ(fileops::readBookHead(status, 5), QByteArray("Name:"));
    EXPECT_EQ(_refusal([&] { fileops::readBookFile(status, 10); }), BookFileProblem::tooLarge);
    try {
        fileops::readBookFile(QStringLiteral("/proc/self/mem"));
        FAIL() << "no failure";
    } catch (const FileSystemException& e) {
        EXPECT_FALSE(bookFileProblem(e));
        EXPECT_EQ(e.code(), std::errc::io_error);
    }
}

TEST(BookFileReadTest, AMissingFileFailsWithTheSystemsCode) {
    QTemporaryDir dir;
    try {
        fileops::readBookFile(dir.filePath("gone.fb2"));
        FAIL() << "no failure";
    } catch (const FileSystemException& e) {
        EXPECT_FALSE(bookFileProblem(e));
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
    }
}

TEST(BookFileReadTest, AFileOverTheLimitIsRefusedUnread) {
    QTemporaryDir dir;
    // Sparse: 301 MiB that take no room on the disk.
    const QString path = dir.filePath("huge.fb2");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(kMaxBookFileBytes + 1));
    f.close();
    EXPECT_EQ(_refusal([&] { fileops::readBookFile(path); }), BookFileProblem::tooLarge);
    // Its head is still a head.
    EXPECT_EQ(fileops::readBookHead(path, 16), QByteArray(16, '\0'));
}

TEST(BookFileReadTest, FoldersDevicesAndPipesAreNeverRead) {
    QTemporaryDir dir;
    std::vector<std::pair<const char*, QString>> specials = {{"a folder", dir.path()}};
#ifdef Q_OS_UNIX
    const QString fifo = dir.filePath("pipe.fb2");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.epub");
    ASSERT_EQ(::symlink("/dev/zero", QFile::encodeName(zero).constData()), 0);
    // A pipe without a writer would hold a plain read for ever; /dev/zero never ends.
    specials.push_back({"a pipe", fifo});
    specials.push_back({"a link to /dev/zero", zero});
    specials.push_back({"/dev/null", "/dev/null"});
#endif
    for (const auto& [what, path] : specials) {
        SCOPED_TRACE(what);
        EXPECT_EQ(_refusal([&] { fileops::readBookFile(path); }), BookFileProblem::notRegular);
        EXPECT_EQ(_refusal([&] { fileops::readBookHead(path, 4096); }),
                  BookFileProblem::notRegular);
    }
#ifdef Q_OS_UNIX
    // A copy never starts from a pipe either.
    EXPECT_EQ(_refusal([&] { fileops::copyFileDurable(fifo, dir.filePath("copy")); }),
              BookFileProblem::notRegular);
    // A link to a regular file is read through.
    const QString real = _write(dir, "real.fb2", "content");
    const QString link = dir.filePath("link.fb2");
    ASSERT_EQ(::symlink(QFile::encodeName(real).constData(), QFile::encodeName(link).constData()),
              0);
    EXPECT_EQ(fileops::readBookFile(link), QByteArray("content"));
#endif
}

}  // namespace
