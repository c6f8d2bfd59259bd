/*
 * Checks how PDF files are opened and how their outlines become flat lists, mostly by writing a
 * small fixture file to a temporary folder and waiting for the opening task to finish. Failures
 * are compared by the exact text a reader would see. Two process-wide counters, the tasks started
 * and the documents open, show whether work reached the PDF library and whether every document was
 * closed again, so tests compare the first with a value taken beforehand.
 */
#include "ui/pdf/pdf_loader.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "base/await_task.h"
#include "formats/pdf/pdf_fixtures.h"
#include "formats/pdf/pdf_open_failure.h"
#include "formats/pdf/pdf_worker.h"
#include "test_support.h"

namespace {

using namespace pdf_fixtures;

// The message of the opening's failure, or "" when it opened.
QString failureOf(const QString& path) {
    // Only PdfOpenException is turned into text; another exception type leaves the helper and
    // fails the test. A document that does open is released at the end of the try block, before
    // the return.
    try {
        std::shared_ptr<const PdfDocument> document = awaitTask(openPdfFile(path));
        EXPECT_TRUE(document);
    } catch (const PdfOpenException& e) {
        return e.message();
    }
    return {};
}

const QString kDamaged =
    "Couldn't open this PDF: the file is damaged or isn't a PDF. Try downloading it again.";

class PdfLoaderTest : public ::testing::Test {
protected:
    QString file(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(PdfLoaderTest, MissingFileNeverReachesThePdfLibrary) {
    const long long before = pdfTasksStarted();
    const QString path = dir.filePath("gone/Война и мир.pdf");
    EXPECT_EQ(failureOf(path),
              "PDF file not found: " + path + ". Refresh the library or add the book again.");
    // A folder is no file either.
    EXPECT_EQ(failureOf(dir.path()),
              "PDF file not found: " + dir.path() + ". Refresh the library or add the book again.");
    // An unchanged count shows that both the missing path and the folder were turned down before a
    // task was started.
    EXPECT_EQ(pdfTasksStarted(), before);
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(failureOf(path),
              "PDF-файл не найден: " + path + ". Обновите библиотеку или добавьте книгу снова.");
}

TEST_F(PdfLoaderTest, EachFailureHasItsOwnMessage) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // Text that was never a PDF, a real PDF cut to its first 200 bytes and a looped page tree
    // share one message; only the file without pages has its own.
    const Case cases[] = {
        {"text.pdf", "plain text", kDamaged},
        {"cut.pdf", writerPdf(3).left(200), kDamaged},
        {"zero.pdf", zeroPagePdf(), "This PDF has no pages."},
        {"loop.pdf", loopedPageTreePdfs().first().bytes, kDamaged},
    };
    for (const Case& c : cases) EXPECT_EQ(failureOf(file(c.name, c.bytes)), c.message) << c.name;
    // A document may close a little after its failure is reported, so the count is polled every 2
    // ms up to the limit. The check that follows is still needed, because the loop also ends when
    // the time runs out.
    QDeadlineTimer deadline(testing_support::kWorkLimit);
    while (PdfDocument::openCount() > 0 && !deadline.hasExpired()) QThread::msleep(2);
    EXPECT_EQ(PdfDocument::openCount(), 0);
}

// A build without the PDF library (or whose library did not open) says so, not that the
// file is damaged.
TEST(PdfOpenFailureTextTest, AMissingPdfLibraryIsNotADamagedFile) {
    // Wrapping the error by hand tests the wording alone, so no file is needed and the result
    // doesn't depend on whether this build has the library.
    const QString missing = pdfOpenFailureText(std::make_exception_ptr(
        PdfOpenError(PdfOpenError::Kind::engineMissing, "The PDF library could not be opened")));
    EXPECT_EQ(missing,
              "This version of the program can't open PDF books yet. The book stays on the shelf.");
    EXPECT_EQ(pdfOpenFailureText(std::make_exception_ptr(
                  PdfOpenError(PdfOpenError::Kind::damaged, "The PDF is damaged"))),
              kDamaged);
}

TEST_F(PdfLoaderTest, PasswordProtectedFileHasItsOwnMessage) {
    if (!haveQpdf()) GTEST_SKIP() << "qpdf is not installed";
    const QString plain = file("plain.pdf", writerPdf(2));
    const QString locked = dir.filePath("locked.pdf");
    const QString restricted = dir.filePath("restricted.pdf");
    ASSERT_TRUE(encryptWithQpdf(plain, locked, "user", "owner"));
    ASSERT_TRUE(encryptWithQpdf(plain, restricted, "", "owner"));
    EXPECT_EQ(failureOf(locked),
              "This PDF is password-protected, and I can't read password-protected files yet. "
              "Remove the password in another program and add the book again.");
    // Encryption alone is no failure: this copy is encrypted as well, yet it must open and so give
    // no message.
    EXPECT_EQ(failureOf(restricted), QString());
}

TEST_F(PdfLoaderTest, OpensABook) {
    std::shared_ptr<const PdfDocument> document =
        awaitTask(openPdfFile(file("book.pdf", writerPdf(5))));
    ASSERT_TRUE(document);
    EXPECT_EQ(document->pageCount(), 5);
}

TEST_F(PdfLoaderTest, AnOpeningNobodyWaitsForAnyMoreClosesItsDocument) {
    const QString path = file("book.pdf", writerPdf(3));
    // Taken before the opening begins, so that growth by two covers both the engine's start and
    // the opening itself.
    const long long before = pdfTasksStarted();
    {
        // The caller goes before the file has opened, dropping the task under way.
        QCoro::Task<std::shared_ptr<const PdfDocument>> opening = openPdfFile(path);
    }
    // The engine's start and the opening still run, and the document closes after them.
    EXPECT_TRUE(testing_support::waitUntil([&] { return pdfTasksStarted() >= before + 2; },
                                           testing_support::kWorkLimit));
    // Checked only after both tasks have started; earlier, a count of zero could simply mean that
    // the document had not been opened yet.
    EXPECT_TRUE(testing_support::waitUntil([] { return PdfDocument::openCount() == 0; },
                                           testing_support::kWorkLimit));
}

TEST_F(PdfLoaderTest, OutlineIsFlattenedDepthFirst) {
    std::shared_ptr<const PdfDocument> document =
        awaitTask(openPdfFile(file("outline.pdf", outlinePdf())));
    const QList<PdfOutlineItem> items = awaitTask(loadPdfOutline(document));
    // Each entry is title, page and depth. The order is that of the tree, not of the pages, so
    // page 3 comes before page 2.
    const QList<PdfOutlineItem> expected{
        {"Chapter  One", 1, 0}, {"Child of blank", 3, 1}, {"Action child", 2, 1}};
    EXPECT_EQ(items, expected);
}

TEST_F(PdfLoaderTest, UnreadableOutlinesGiveAnEmptyList) {
    // Both rounds write to the same file name; the document of one round is released before the
    // next round writes.
    for (const QByteArray& pdf : {writerPdf(2), cyclicOutlinePdf()}) {
        std::shared_ptr<const PdfDocument> document = awaitTask(openPdfFile(file("book.pdf", pdf)));
        EXPECT_TRUE(awaitTask(loadPdfOutline(document)).isEmpty());
    }
    EXPECT_TRUE(awaitTask(loadPdfOutline(nullptr)).isEmpty());
}

TEST(PdfOutlineFlattenTest, BlankAndPagelessNodesGiveNoEntryButTheirChildrenDo) {
    // The first title loses its tab, spaces and no-break space at the ends but keeps the double
    // space inside. The second is blank, so it gives no entry even though it has a page. Its
    // descendants keep the depth they have in the tree, 1 and 2, rather than moving up to fill the
    // gap.
    const QList<PdfOutlineNode> tree{
        {"\t A  B \u00a0", 4, {}},
        {" \u3000 ", 2, {{"under blank", 5, {{"deeper", 6, {}}}}}},
        {"no page", std::nullopt, {{"under pageless", 7, {}}}},
        {"", std::nullopt, {}},
    };
    const QList<PdfOutlineItem> expected{
        {"A  B", 4, 0}, {"under blank", 5, 1}, {"deeper", 6, 2}, {"under pageless", 7, 1}};
    EXPECT_EQ(flattenPdfOutline(tree), expected);
}
