#include "formats/fb2/fb2_unzip.h"

#include <gtest/gtest.h>

#include "fb2_test_support.h"
#include "formats/book_parse_exception.h"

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
