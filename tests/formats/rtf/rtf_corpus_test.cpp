#include <gtest/gtest.h>

#include <QDirIterator>
#include <QSet>

#include "formats/book_parse_exception.h"
#include "formats/rtf/rtf_parser.h"
#include "test_support.h"

namespace {

QString allText(const BookDocument& doc) {
    QString out;
    for (const BlockPtr& b : doc.blocks()) out += b->text() + QLatin1Char('\n');
    return out;
}

}  // namespace

// Every RTF file from the many producers gives a book or one of the reader's own messages.
TEST(RtfCorpusTest, EveryFileGivesABookOrTheReadersMessage) {
    const QString corpus = testing_support::corpusDir();
    if (corpus.isEmpty() || !QDir(corpus + QStringLiteral("/rtfpipe")).exists())
        GTEST_SKIP() << "corpus not present";
    const QSet<QString> messages = {
        QStringLiteral("The file is empty: it has no bytes at all"),
        QStringLiteral("This isn't RTF: the file doesn't start with {\\rtf — it may be in another format"),
        QStringLiteral("No text found in the RTF file"),
    };
    int books = 0;
    int refused = 0;
    QDirIterator it(corpus + QStringLiteral("/rtfpipe"), {QStringLiteral("*.rtf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QByteArray bytes = testing_support::readFileBytes(path);
        try {
            const BookDocument doc = parseRtf(bytes, path);
            EXPECT_FALSE(doc.blocks().isEmpty()) << path.toStdString();
            EXPECT_FALSE(doc.meta().title.isEmpty()) << path.toStdString();
            for (const QString& key : doc.images().keys())
                EXPECT_FALSE(doc.images().value(key).isEmpty()) << path.toStdString();
            ++books;
        } catch (const BookParseException& e) {
            EXPECT_TRUE(messages.contains(e.message())) << path.toStdString() << ": " << e.what();
            ++refused;
        }
    }
    EXPECT_GT(books, 40);
    EXPECT_LT(refused, 10);
}

TEST(RtfCorpusTest, KnownProducersReadWell) {
    const QString corpus = testing_support::corpusDir();
    if (corpus.isEmpty()) GTEST_SKIP() << "corpus not present";
    struct Case {
        const char* file;
        const char* contains;
    };
    // Japanese under code page 932, Traditional Chinese under 950, Cyrillic under 1251.
    const Case cases[] = {
        {"rtfpipe/RtfParserTest_5.rtf", "VirusScan for Mac"},
        {"rtfpipe/RtfParserTest_5.rtf", "リリース"},
        {"rtfpipe/RtfParserTest_6.rtf", "シンセサーバー"},
    };
    for (const Case& c : cases) {
        const QString path = corpus + QLatin1Char('/') + QLatin1String(c.file);
        const QByteArray bytes = testing_support::readFileBytes(path);
        if (bytes.isEmpty()) continue;
        const QString text = allText(parseRtf(bytes, path));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.contains))) << c.file << ": " << c.contains;
    }
}

TEST(RtfCorpusTest, WarAndPeace) {
    const QString corpus = testing_support::corpusDir();
    const QString path = corpus + QStringLiteral("/war-and-peace/war-and-peace.pandoc-notes.rtf");
    const QByteArray bytes = corpus.isEmpty() ? QByteArray() : testing_support::readFileBytes(path);
    if (bytes.isEmpty()) GTEST_SKIP() << "corpus not present";
    const BookDocument doc = parseRtf(bytes, path);
    EXPECT_EQ(doc.meta().title, QStringLiteral("war-and-peace.pandoc-notes"));
    EXPECT_GT(doc.blocks().size(), 10'000);
    const QString text = allText(doc);
    EXPECT_TRUE(text.contains(QStringLiteral("Well, Prince, so Genoa and Lucca")));
    EXPECT_FALSE(text.contains(QStringLiteral("HYPERLINK")));
}
