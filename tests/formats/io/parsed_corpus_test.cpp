// The books of the corpus parse to exactly the documents they always gave: every block, run,
// flag, link, list place, contents entry, note, anchor and picture, digested. A change in how
// the readers hold or free their memory must leave these digests as they are.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <string>

#include "base/await_task.h"
#include "formats/document_dump.h"
#include "formats/format_detector.h"
#include "formats/io/book_io.h"
#include "test_support.h"

namespace {

struct CorpusBook {
    const char* file;
    const char* digest;  // SHA-1 of the document's dump lines, joined by line ends
};

constexpr CorpusBook kBooks[] = {
    {"war-and-peace.calibre.fb2", "97a7e94aa95a21307e769e7817f6775f0ec08737"},
    {"war-and-peace.calibre.fb2.zip", "97a7e94aa95a21307e769e7817f6775f0ec08737"},
    {"war-and-peace.pandoc-notes.fb2", "13ac6b62687752a46b68e8c0c4690e3f1bd50088"},
    {"war-and-peace.pandoc-notes.docx", "7e5526cca7ef3c4b91379433d768648e0afeade2"},
    {"war-and-peace.pandoc.html", "cf79bee685da07867e5c0b3679bbe1c34b0a94db"},
    {"war-and-peace.pandoc-notes.rtf", "436acf1edb5d61018f893fd195ed520f5d8c2d3a"},
    {"war-and-peace.pandoc.txt", "8d5d81ffba8b752fa64b1c827abe80b340872aa7"},
    {"war-and-peace.se.epub", "e88a13429554dbbf0d86e2ce0ed7ffc8408afc0e"},
};

TEST(ParsedCorpusTest, EveryBookGivesTheDocumentItAlwaysGave) {
    const QString dir = testing_support::corpusDir();
    if (dir.isEmpty()) GTEST_SKIP() << "no corpus";
    int read = 0;
    for (const CorpusBook& book : kBooks) {
        const QString path = dir + QStringLiteral("/war-and-peace/") + QLatin1String(book.file);
        const QByteArray bytes = testing_support::readFileBytes(path);
        if (bytes.isEmpty()) continue;
        const auto format = detectFormat(path, bytes);
        ASSERT_TRUE(format) << book.file;
        const BookDocument doc = awaitTask(parseBook(bytes, *format, QFileInfo(path).fileName()));
        const QByteArray dump = document_dump::lines(doc).join(u'\n').toUtf8();
        EXPECT_EQ(QCryptographicHash::hash(dump, QCryptographicHash::Sha1).toHex().toStdString(),
                  std::string(book.digest))
            << book.file;
        ++read;
    }
    if (read == 0) GTEST_SKIP() << "books missing";
}

}  // namespace
