#include "formats/fb2/fb2_unzip.h"

#include <gtest/gtest.h>

#include "fb2_test_support.h"
#include "formats/book_parse_exception.h"
#include "test_support.h"
#include "test_zip.h"

using fb2_test::makeZip;
using fb2_test::ZipEntry;

namespace {

QString failureOf(const QByteArray& bytes) {
    try {
        unzipFb2(bytes);
    } catch (const BookParseException& e) {
        return e.message();
    }
    return QStringLiteral("<no failure>");
}

}  // namespace

TEST(Fb2UnzipTest, TakesTheFirstFb2FileEntry) {
    const QByteArray zip = makeZip({{"notes.txt", "n"},
                                    {"dir.fb2/", ""},
                                    {"books/Book.FB2", "<first/>"},
                                    {"other.fb2", "<second/>"}});
    EXPECT_EQ(unzipFb2(zip), QByteArray("<first/>"));
}

TEST(Fb2UnzipTest, Failures) {
    EXPECT_EQ(failureOf(QByteArray()), QStringLiteral("The file is empty: it has no bytes at all"));
    EXPECT_EQ(failureOf("not a zip at all"),
              QStringLiteral("The file is damaged: couldn't open the archive"));
    EXPECT_EQ(failureOf(makeZip({{"book.fb2/", ""}, {"readme.txt", "x"}})),
              QStringLiteral("There's no FB2 file in the archive"));
    EXPECT_EQ(failureOf(makeZip({{"book.fb2", ""}})),
              QStringLiteral("The file is damaged: the FB2 in the archive is empty"));
}

TEST(Fb2UnzipTest, SizeLimitUsesTheRecordedSize) {
    const QString tooBig = failureOf(makeZip({{"big/book.fb2", "<x/>", 314572801}}));
    EXPECT_TRUE(tooBig.contains(QStringLiteral("big/book.fb2"))) << tooBig.toStdString();
    EXPECT_TRUE(tooBig.contains(QStringLiteral("300"))) << tooBig.toStdString();
    // Exactly at the limit the entry is read (here it then fails on its short data).
    try {
        unzipFb2(makeZip({{"big/book.fb2", "<x/>", 314572800}}));
    } catch (const BookParseException& e) {
        EXPECT_NE(e.message(), tooBig);
    } catch (const std::exception&) {
    }
}

// Headers that record 1,000 bytes for an FB2 that unpacks past 300 MB: refused by what comes
// out, without holding it.
TEST(Fb2UnzipTest, ALyingRecordIsRefusedByWhatComesOutWithoutBeingHeld) {
    const QByteArray zip = testing_support::buildRawZip(
        {testing_support::zeroBomb("books/bomb.fb2", (qint64(19) << 30) / 10, 1000)});
    QString message;
    const std::optional<qint64> grownKb =
        testing_support::residentPeakGrowthKb([&] { message = failureOf(zip); });
    EXPECT_EQ(message, QStringLiteral("The file “books/bomb.fb2” inside the archive unpacks to "
                                      "more than 300 MB — I won't open a book like that"));
    if (grownKb) {
        EXPECT_LT(*grownKb, 64 * 1024);
    }
}

// A record smaller than the deflated content, within the limit: the content comes out whole.
TEST(Fb2UnzipTest, ARecordSmallerThanTheContentGivesItWhole) {
    const QByteArray fb2 =
        "<FictionBook>" + QByteArray("<p>text</p>").repeated(5000) + "</FictionBook>";
    QByteArray zip = testing_support::buildZip({{"book.fb2", fb2}});
    testing_support::setRecordedSize(zip, "book.fb2", 100);
    EXPECT_EQ(unzipFb2(zip), fb2);
}

// An FB2 entry whose content does not match its checksum is a damaged file, told as such.
TEST(Fb2UnzipTest, ADamagedEntryIsABookParseFailure) {
    const QByteArray zip = testing_support::buildRawZip(
        {{"book.fb2", "<FictionBook/>", false, 12345, 14}, {"other.fb2", "<second/>"}});
    EXPECT_EQ(failureOf(zip), QStringLiteral("The file is damaged or isn't a book"));
}
