/*
 * Runs parseRtf over real RTF files from a corpus folder and checks broad outcomes: a filled book
 * or a known refusal, phrases in the right script, and the size of one long novel. The corpus is
 * optional, and tests skip themselves without it, so a run that skips says nothing about the
 * parser. For phrase searches a document is flattened to one string.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QSet>
#include <QStringDecoder>

#include "formats/book_parse_exception.h"
#include "formats/rtf/rtf_parser.h"
#include "test_support.h"

namespace {

// The line feed after each block keeps a phrase from matching across the border of two blocks.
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
    // Messages follow the language in use, and these are the English texts.
    const QSet<QString> messages = {
        QStringLiteral("The file is empty: it has no bytes at all"),
        QStringLiteral(
            "This isn't RTF: the file doesn't start with {\\rtf — it may be in another format"),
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
            // A key without data would leave an image block with nothing to show.
            for (const QString& key : doc.images().keys())
                EXPECT_FALSE(doc.images().value(key).isEmpty()) << path.toStdString();
            ++books;
        } catch (const BookParseException& e) {
            // A refusal in other words fails here, and an exception of an unrelated type is not
            // caught at all, so it fails the test too.
            EXPECT_TRUE(messages.contains(e.message())) << path.toStdString() << ": " << e.what();
            ++refused;
        }
    }
    // The loop would also be content with an almost empty folder, or with a parser that refuses
    // nearly everything. These bounds rule out both.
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
    // Code pages of the file and of its fonts; the CJK ones when the platform has the codecs.
    const Case cases[] = {
        {"rtfpipe/RtfParserTest_5.rtf", "VirusScan for Mac"},
        {"rtfpipe/RtfParserTest_5.rtf", "リリース"},
        {"rtfpipe/RtfParserTest_6.rtf", "シンセサーバー"},
        {"rtfpipe/Issue52.rtf", "連邦國際專利商標事務所"},          // code page 950
        {"rtfpipe/RtfParserTest_4.rtf", "バージョンアップ注文書"},  // 1252 with a charset-128 font
        {"rtfpipe/RtfParserTest_8.rtf", "新功能"},                  // 1252 with a charset-134 font
        {"rtfpipe/Issue34.rtf", "У Х В А Л А"},                     // code page 1251
    };
    // One flag covers the CJK cases: if a single one of the three codecs is missing, they are all
    // left out.
    const bool cjk = QStringDecoder("windows-31j").isValid() && QStringDecoder("GBK").isValid() &&
                     QStringDecoder("Big5").isValid();
    for (const Case& c : cases) {
        // The first character decides for its case: リ is U+30EA, above 0x2000, and needs a codec,
        // while У is U+0423 and V is U+0056, so those cases are checked on every platform.
        if (!cjk && QString::fromUtf8(c.contains).front().unicode() > 0x2000) continue;
        const QString path = corpus + QLatin1Char('/') + QLatin1String(c.file);
        const QByteArray bytes = testing_support::readFileBytes(path);
        // A file missing from the corpus is passed over without a message.
        if (bytes.isEmpty()) continue;
        const QString text = allText(parseRtf(bytes, path));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.contains))) << c.file << ": " << c.contains;
    }
}

TEST(RtfCorpusTest, WarAndPeace) {
    const QString corpus = testing_support::corpusDir();
    const QString path = corpus + QStringLiteral("/war-and-peace/war-and-peace.pandoc-notes.rtf");
    // Empty bytes stand for both a missing corpus and a missing file, so one check below serves
    // for the two.
    const QByteArray bytes = corpus.isEmpty() ? QByteArray() : testing_support::readFileBytes(path);
    if (bytes.isEmpty()) GTEST_SKIP() << "corpus not present";
    const BookDocument doc = parseRtf(bytes, path);
    // The title is the file name without its last suffix: .rtf goes, .pandoc-notes stays.
    EXPECT_EQ(doc.meta().title, QStringLiteral("war-and-peace.pandoc-notes"));
    EXPECT_GT(doc.blocks().size(), 10'000);
    EXPECT_EQ(doc.notes().size(), 137);
    const QString text = allText(doc);
    EXPECT_TRUE(text.contains(QStringLiteral("Well, Prince, so Genoa and Lucca")));
    // HYPERLINK belongs to a field's instruction, of which nothing may reach the text.
    EXPECT_FALSE(text.contains(QStringLiteral("HYPERLINK")));
}
