/*
 * Checks the text errorDetails builds for a failure: a head line with version and platform, the
 * caller's message, the error's type with its own text, then a shortened stack trace. The tests
 * split that text with linesOf and compare by index, so the order of the lines is fixed here too.
 * Errors go in both as exceptions and as std::exception_ptr, and the last test feeds a trace from
 * captureStackTrace back in.
 */
#include "ui/common/error_details.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QSysInfo>
#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "library/files/file_system_error.h"
#include "library/library_exception.h"

namespace {

// Empty parts are kept, so a blank line or a trailing newline raises the count and fails the size
// checks.
QStringList linesOf(const QString& text) { return text.split(QLatin1Char('\n')); }

// The platform's name: "windows" there, "linux" on the Linux build.
QString expectedHead() {
#ifdef Q_OS_WIN
    const QString platform = QStringLiteral("windows");
#else
    const QString platform = QStringLiteral("linux");
#endif
    return QStringLiteral("[Lunoka]Reader " LUNOKA_VERSION ", ") + platform + u' ' +
           QSysInfo::prettyProductName();
}

TEST(ErrorDetailsTest, ThreeLinesWithoutStackTrace) {
    const FileSystemException e(QStringLiteral("rename"), QStringLiteral("/books/a.fb2"),
                                std::error_code(ENOENT, std::system_category()));
    const QString details = errorDetails(QStringLiteral("Couldn't move the book"), e);
    const QStringList lines = linesOf(details);
    ASSERT_EQ(lines.size(), 3) << details.toStdString();
    EXPECT_EQ(lines[0], expectedHead());
    EXPECT_EQ(lines[1], "Couldn't move the book");
    // Compared with what() itself, since the system's wording for ENOENT differs by platform.
    EXPECT_EQ(lines[2], QStringLiteral("FileSystemException: ") + QString::fromUtf8(e.what()));
    EXPECT_FALSE(details.endsWith(QLatin1Char('\n')));
}

TEST(ErrorDetailsTest, AtMostTwelveNonBlankStackLinesKeptAsTheyAre) {
    QStringList stack;
    for (int i = 0; i < 30; ++i) {
        stack << QStringLiteral("    #%1 frame%1").arg(i);
        // Two blank lines follow frames 0, 3, 6 and so on. Frame 11 is thus the 20th entry, and it
        // is kept only if blank lines don't use up the limit of twelve.
        if (i % 3 == 0) stack << QString() << QStringLiteral(" \t ");
    }
    const QString details = errorDetails(QStringLiteral("Couldn't open the book"),
                                         std::runtime_error("boom"), stack.join('\n'));
    const QStringList lines = linesOf(details);
    ASSERT_EQ(lines.size(), 15);
    EXPECT_EQ(lines[2], "std::runtime_error: boom");
    for (int i = 0; i < 12; ++i) EXPECT_EQ(lines[3 + i], QStringLiteral("    #%1 frame%1").arg(i));
}

TEST(ErrorDetailsTest, ShortAndBlankStackTraces) {
    EXPECT_EQ(linesOf(errorDetails(QStringLiteral("x"), std::runtime_error("y"), "\n  \n")).size(),
              3);
    EXPECT_EQ(linesOf(errorDetails(QStringLiteral("x"), std::runtime_error("y"), "a\n\nb\n")),
              (QStringList{expectedHead(), "x", "std::runtime_error: y", "a", "b"}));
}

TEST(ErrorDetailsTest, TypeNamesOfCaughtErrors) {
    const auto third = [](const std::exception_ptr& e) {
        // value(2) gives an empty string when there are fewer lines, so a short result fails the
        // comparison instead of stopping the run.
        return linesOf(errorDetails(QStringLiteral("x"), e)).value(2);
    };
    EXPECT_EQ(third(std::make_exception_ptr(LibraryException(QStringLiteral("Шкаф занят")))),
              QStringLiteral("LibraryException: Шкаф занят"));
    // The text of what() is left to the standard library, so only the start of the type name is
    // compared.
    EXPECT_TRUE(third(std::make_exception_ptr(std::filesystem::filesystem_error(
                          "copy", std::make_error_code(std::errc::permission_denied))))
                    .startsWith("std::filesystem::"));
    // An int carries no message, so nothing follows the colon.
    EXPECT_EQ(third(std::make_exception_ptr(42)), "int: ");
    EXPECT_EQ(third(std::make_exception_ptr(QStringLiteral("odd"))), "QString: odd");
}

TEST(ErrorDetailsTest, CapturedStackTraceFitsTheDetails) {
    const QString stack = captureStackTrace();
#if defined(__GLIBC__)
    ASSERT_FALSE(stack.isEmpty());
    EXPECT_TRUE(stack.startsWith(QStringLiteral("#0 ")));
    EXPECT_GT(linesOf(stack).size(), 3);
#endif
    const QStringList lines =
        linesOf(errorDetails(QStringLiteral("x"), std::runtime_error("y"), stack));
    // Three fixed lines plus at most twelve of the trace; an empty trace leaves just the three.
    EXPECT_LE(lines.size(), 15);
    EXPECT_GE(lines.size(), 3);
}

}  // namespace
