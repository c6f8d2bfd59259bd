/*
 * Feeds plain text to parseTxt as bytes and checks the blocks, the contents and the failure
 * messages. Most tests flatten the document with shape and compare lists of strings, so a wrong
 * kind, level or text shows up in one place. Two readings alternate throughout: without blank
 * lines between the text every line is its own paragraph, and with them neighbouring lines are
 * joined. The later tests repeat the parse with other piece sizes and compare everything, which
 * adds the contents to the blocks.
 */
#include "formats/txt/txt_parser.h"

#include <gtest/gtest.h>

#include <QStringEncoder>
#include <functional>

#include "formats/book_parse_exception.h"
#include "test_support.h"

namespace {

// Encodes as UTF-8 without adding a mark, so a test that needs one writes it into the text.
BookDocument parse(const QString& text, const QString& name = QStringLiteral("Book.txt")) {
    return parseTxt(text.toUtf8(), name);
}

// One letter per block kind ("P", "H1", "H2", "B") and the block's text.
QStringList shape(const BookDocument& doc) {
    QStringList out;
    for (const BlockPtr& b : doc.blocks()) {
        if (const auto* h = blockAs<HeadingBlock>(b))
            out << QStringLiteral("H%1:%2").arg(h->level()).arg(h->text());
        else if (blockAs<BreakBlock>(b))
            out << QStringLiteral("B");
        else
            out << QStringLiteral("P:") + b->text();
    }
    return out;
}

// Only the parser's own exception is turned into text. Any other type escapes and fails the test,
// and a parse that succeeds gives a string no expected message equals.
std::string failureOf(const QByteArray& bytes) {
    try {
        parseTxt(bytes, QStringLiteral("x.txt"));
    } catch (const BookParseException& e) {
        return e.message().toStdString();
    }
    return "no failure";
}

}  // namespace

TEST(TxtParserTest, BlankLineModeJoinsLines) {
    // The blank line between beta and Gamma switches the whole text to joined lines, with one
    // space in place of the line end.
    EXPECT_EQ(shape(parse("Alpha\nbeta\n\nGamma")), (QStringList{"P:Alpha beta", "P:Gamma"}));
    // Blank lines only at the ends do not count.
    EXPECT_EQ(shape(parse("\n\nAlpha\r\nbeta\rGamma\n\n")),
              (QStringList{"P:Alpha", "P:beta", "P:Gamma"}));
}

TEST(TxtParserTest, LineModeMakesEveryLineAParagraph) {
    EXPECT_EQ(shape(parse("Alpha\nbeta\nGamma")), (QStringList{"P:Alpha", "P:beta", "P:Gamma"}));
}

TEST(TxtParserTest, IndentedLineStartsAParagraphInBlankLineMode) {
    // Two spaces or a tab start a new paragraph, while the single space before "four" does not, so
    // that line joins "three". The indent itself is dropped from the text.
    EXPECT_EQ(shape(parse("One\n  two\n\tthree\n four\n\nFive")),
              (QStringList{"P:One", "P:two", "P:three four", "P:Five"}));
}

TEST(TxtParserTest, PartsAndChapters) {
    const BookDocument doc =
        parse(QStringLiteral("Часть первая\n\nГлава 1\n\nТекст.\n\nГлава 2\n\nЕщё."));
    EXPECT_EQ(shape(doc),
              (QStringList{"H1:Часть первая", "H2:Глава 1", "P:Текст.", "H2:Глава 2", "P:Ещё."}));
    // These size checks must stop the test, as the lines after them index into the lists.
    ASSERT_EQ(doc.toc().size(), 1);
    EXPECT_EQ(doc.toc()[0].title, QStringLiteral("Часть первая"));
    EXPECT_EQ(doc.toc()[0].blockIndex, 0);
    ASSERT_EQ(doc.toc()[0].children.size(), 2);
    EXPECT_EQ(doc.toc()[0].children[0].blockIndex, 1);
    EXPECT_EQ(doc.toc()[0].children[1].blockIndex, 3);
    EXPECT_EQ(doc.toc()[0].children[1].level, 2);

    // Without a part line the same chapter is level 1 instead of 2.
    const BookDocument noParts = parse(QStringLiteral("Глава 1\n\nТекст."));
    EXPECT_EQ(shape(noParts), (QStringList{"H1:Глава 1", "P:Текст."}));
    EXPECT_EQ(noParts.toc().size(), 1);
}

TEST(TxtParserTest, EveryTocEntryPointsAtItsOwnBlock) {
    // No blank lines, so each line is judged alone. Prologue, book, part, chapter and epilogue
    // lines are mixed to give entries at several depths.
    const BookDocument doc =
        parse(QStringLiteral("Пролог\nТекст пролога.\nКНИГА ПЕРВАЯ\nЧасть 1\nГлава "
                             "первая\nА.\nГлава вторая\nБ.\nЭпилог!"));
    QList<const TocEntry*> all;
    QList<const TocEntry*> stack;
    for (const TocEntry& e : doc.toc()) stack << &e;
    // Flattens the contents with a work list: each entry taken from the front adds its children at
    // the end.
    while (!stack.isEmpty()) {
        const TocEntry* e = stack.takeFirst();
        all << e;
        for (const TocEntry& c : e->children) stack << &c;
    }
    int headings = 0;
    for (const BlockPtr& b : doc.blocks()) headings += blockAs<HeadingBlock>(b) ? 1 : 0;
    // The count catches a heading without an entry. The loop below catches an entry that points at
    // another block or disagrees in text or level.
    EXPECT_EQ(all.size(), headings);
    for (const TocEntry* e : all) {
        const auto* h = blockAs<HeadingBlock>(doc.blocks().at(e->blockIndex));
        ASSERT_NE(h, nullptr) << e->title.toStdString();
        EXPECT_EQ(h->text(), e->title);
        EXPECT_EQ(h->level(), e->level);
    }
}

TEST(TxtParserTest, ChapterLineCases) {
    struct Case {
        const char* line;
        bool heading;
    };
    // The keyword must be a whole word, so "Главарь" and "Частью" fail. A number may be digits,
    // Roman or a word, and "семьи" is none of these. "Глава 12. Встреча" passes but "Глава 2. Она
    // шла домой." does not, though both have a number. "Пролог" takes closing punctuation but no
    // further words.
    const Case cases[] = {
        {"Глава первая", true},
        {"ГЛАВА IV", true},
        {"глава 3", true},
        {"Глава", true},
        {"Глава: последняя.", true},
        {"Глава 12. Встреча", true},
        {"Глава 2.", true},
        {"Глава четвёртая. Бал", true},
        {"Глава семьи вошёл в дом", false},
        {"Глава 2. Она шла домой.", false},
        {"Главарь банды", false},
        {"Пролог", true},
        {"Эпилог.", true},
        {"ПОСЛЕСЛОВИЕ!", true},
        {"Пролог к роману", false},
        {"Часть", true},
        {"Книга вторая — Война", true},
        {"Частью дела", false},
        {"ЧАСТЬ ВТОРАЯ", true},
        {"Вступление", true},
    };
    for (const Case& c : cases) {
        // The added line holds no blank line, so the case line stays alone in block 0.
        const BookDocument doc = parse(QString::fromUtf8(c.line) + QStringLiteral("\nтекст"));
        EXPECT_EQ(blockAs<HeadingBlock>(doc.blocks().at(0)) != nullptr, c.heading) << c.line;
    }
}

TEST(TxtParserTest, LongLinesAreNeverHeadings) {
    // "Глава " has 6 characters, so 64 more make 70, the longest heading accepted here, and 65
    // make 71. The third text is short but has ten words, which is too many.
    const QString seventy = QStringLiteral("Глава ") + QString(64, u'X');
    const QString longer = QStringLiteral("Глава ") + QString(65, u'X');
    const QString tenWords = QStringLiteral("Часть 1 2 3 4 5 6 7 8 9");
    EXPECT_EQ(shape(parse(seventy + "\nt")).at(0), QStringLiteral("H1:") + seventy);
    EXPECT_EQ(shape(parse(longer + "\nt")).at(0), QStringLiteral("P:") + longer);
    EXPECT_EQ(shape(parse(tenWords + "\nt")).at(0), QStringLiteral("P:") + tenWords);
    // A part line too long to be a heading does not make chapters level 2.
    EXPECT_EQ(shape(parse(tenWords + "\nГлава 1")).at(1), QStringLiteral("H1:Глава 1"));
}

TEST(TxtParserTest, SeparatorsAreBreaksWhereAHeadingMayStart) {
    // Without blank lines no paragraph is ever left open, so each separator line stands alone and
    // becomes a break, with or without spaces between its characters.
    EXPECT_EQ(shape(parse("One\n* * *\nTwo\n---\n___\n~~~~~~~~~~\nThree")),
              (QStringList{"P:One", "B", "P:Two", "B", "B", "B", "P:Three"}));
    // In blank-line mode after pending lines they are text.
    EXPECT_EQ(shape(parse("One\n***\n\nTwo\n\n---\n\nThree")),
              (QStringList{"P:One ***", "P:Two", "B", "P:Three"}));
    // Too short, or other characters.
    EXPECT_EQ(shape(parse("a\n**\n*a*")), (QStringList{"P:a", "P:**", "P:*a*"}));
    // A separator longer than a heading may be.
    EXPECT_EQ(shape(parse("a\n" + QString(100, u'=') + "\nb")), (QStringList{"P:a", "B", "P:b"}));
}

TEST(TxtParserTest, HeadingsInBlankLineModeOnlyAfterABlankLine) {
    // The chapter line follows a text line directly, so it is joined to the open paragraph instead
    // of closing it.
    EXPECT_EQ(shape(parse(QStringLiteral("Текст\nГлава 1\n\nДальше"))),
              (QStringList{"P:Текст Глава 1", "P:Дальше"}));
}

TEST(TxtParserTest, TabsBecomeFourSpaces) {
    // The tab becomes exactly four spaces wherever it stands. Filling up to the next tab stop
    // would give three after "a". Spaces inside a line are not folded.
    EXPECT_EQ(shape(parse("a\tb\nc")), (QStringList{"P:a    b", "P:c"}));
}

TEST(TxtParserTest, TitleFromFileNameAndNothingElse) {
    const BookDocument doc = parse("text", QStringLiteral("C:\\Books\\War and Peace.txt"));
    EXPECT_EQ(doc.meta().title, QStringLiteral("War and Peace"));
    EXPECT_TRUE(doc.meta().authors.isEmpty());
    EXPECT_FALSE(doc.meta().annotation.has_value());
    EXPECT_TRUE(doc.notes().isEmpty());
    EXPECT_TRUE(doc.anchors().isEmpty());
    EXPECT_TRUE(doc.images().isEmpty());
    // Without headings the contents stay empty; no entry is made up from the title.
    EXPECT_TRUE(doc.toc().isEmpty());
}

TEST(TxtParserTest, DecodesLegacyRussianEncodings) {
    // "Глава 1" then "текст" in Windows-1251.
    const QByteArray cp1251("\xC3\xEB\xE0\xE2\xE0 1\n\xF2\xE5\xEA\xF1\xF2");
    // The first byte, 0xC3, is not followed by a continuation byte, so this is not UTF-8, and the
    // encoding has to be told from the bytes alone.
    EXPECT_EQ(shape(parseTxt(cp1251, "a.txt")), (QStringList{"H1:Глава 1", "P:текст"}));
    // UTF-16 with its mark.
    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QStringLiteral("Пролог\nтекст");
    // Two bytes for each UTF-16 unit, copied in the machine's order, which agrees with the FF FE
    // mark on a little-endian machine.
    utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    EXPECT_EQ(shape(parseTxt(utf16, "a.txt")), (QStringList{"H1:Пролог", "P:текст"}));
}

TEST(TxtParserTest, EmptyFiles) {
    // The messages are translated and compared word for word, so the language is set before each
    // group.
    testing_support::useLanguage(Language::en);
    // No bytes and no text are separate failures. A file of white space or byte order marks has
    // bytes but still counts as having no text.
    EXPECT_EQ(failureOf({}), "The file is empty: it has no bytes at all");
    EXPECT_EQ(failureOf(" \n\t\r\n  "), "The file is empty: it has no text");
    EXPECT_EQ(failureOf(QStringLiteral("\uFEFF\n\uFEFF\uFEFF\n").toUtf8()),
              "The file is empty: it has no text");
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(QString::fromStdString(failureOf("\n\n")),
              QStringLiteral("Файл пустой: в нём нет текста"));
}

TEST(TxtParserTest, ByteOrderMarksInsideTheTextAreRemoved) {
    EXPECT_EQ(shape(parse(QStringLiteral("\uFEFFГлава 1\nте\uFEFFкст"))),
              (QStringList{"H1:Глава 1", "P:текст"}));
}

TEST(TxtParserTest, CorpusBookParses) {
    const QString dir = testing_support::corpusDir();
    // The corpus is optional. Without it, or without this book, the test is skipped and not
    // failed.
    if (dir.isEmpty()) GTEST_SKIP() << "corpus absent";
    const QByteArray bytes =
        testing_support::readFileBytes(dir + "/war-and-peace/war-and-peace.pandoc.txt");
    if (bytes.isEmpty()) GTEST_SKIP() << "book absent";
    const BookDocument doc = parseTxt(bytes, "war-and-peace.pandoc.txt");
    EXPECT_GT(doc.blocks().size(), 1000);
    // Only the final ".txt" is removed; ".pandoc" is no known extension and stays.
    EXPECT_EQ(doc.meta().title, QStringLiteral("war-and-peace.pandoc"));
}

namespace {

// Every block in one line each, contents entries after them: what two books must share.
QStringList everything(const BookDocument& doc) {
    QStringList out = shape(doc);
    // The function has to call itself for the children, which a lambda stored in a plain auto
    // variable could not do by name.
    std::function<void(const QList<TocEntry>&, int)> toc = [&](const QList<TocEntry>& entries,
                                                               int depth) {
        for (const TocEntry& e : entries) {
            // A root of level 1 on block 0 titled "Глава 1" reads "T0/1@0:Глава 1". The title is
            // filled in last, so a percent sign in it cannot be taken for a place marker.
            out << QStringLiteral("T%1/%2@%3:%4")
                       .arg(depth)
                       .arg(e.level)
                       .arg(e.blockIndex)
                       .arg(e.title);
            toc(e.children, depth + 1);
        }
    };
    toc(doc.toc(), 0);
    return out;
}

// The mark's length and the text's byte count are given explicitly, since the zero bytes in UTF-16
// would end a C string early.
QByteArray utf16le(const QString& text) {
    QByteArray out("\xFF\xFE", 2);
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return out;
}

}  // namespace

// The text is decoded a piece at a time; wherever the pieces end, the book is the same as
// with the whole text in one piece.
TEST(TxtParserTest, PiecesOfAnySizeGiveTheSameBook) {
    QString blankLines, lineByLine;
    // Forty rounds make both texts longer than the largest piece, 1000. The first mixes \r\n, a
    // tab, an indent, a mark inside the text and separators, so a piece can end inside any of
    // them; the second uses lone \r.
    for (int i = 1; i <= 40; ++i) {
        blankLines += QStringLiteral(
                          "Глава %1\r\n\r\nСтрока\tодна главы %1,\r\n  вторая строка\r\n"
                          "третья\uFEFF строка.\r\n\r\n* * *\r\n\r\n")
                          .arg(i);
        lineByLine += QStringLiteral("Глава %1\rстрока одна\rстрока две\r").arg(i);
    }
    const QList<QByteArray> texts = {
        blankLines.toUtf8(),
        lineByLine.toUtf8(),
        QByteArray("\xEF\xBB\xBF") + blankLines.toUtf8() +
            "\xE2\n\xF0\x9F",                                         // malformed after a mark
        (blankLines + QStringLiteral("Часть последняя\n")).toUtf8(),  // parts named at the end
        utf16le(blankLines),
        QStringLiteral("Пролог\n\nтекст без конца строки").repeated(30).toUtf8(),
    };
    // The same texts in Windows-1251 and KOI8-R.
    QList<QByteArray> legacy;
    for (const char* name : {"windows-1251", "KOI8-R"}) {
        QStringEncoder encoder(name);
        // Whether these encodings exist depends on how Qt was built, so a missing one only leaves
        // out its texts.
        if (encoder.isValid())
            legacy << QByteArray(encoder(blankLines)) << QByteArray(encoder(lineByLine));
    }
    for (const QByteArray& bytes : texts + legacy) {
        // A piece larger than the input gives the book read in one go, which the smaller pieces
        // are measured against.
        const QStringList whole = everything(parseTxt(bytes, "a.txt", bytes.size() + 1));
        // Two empty lists would be equal and prove nothing.
        ASSERT_FALSE(whole.isEmpty());
        // With pieces of 1 a boundary falls inside each \r\n, which must still count as one line
        // end.
        for (const qsizetype piece : {1, 2, 7, 64, 1000})
            EXPECT_EQ(everything(parseTxt(bytes, "a.txt", piece)), whole) << piece;
    }
}

// A part named anywhere, even after every chapter, puts the chapters on the second level.
TEST(TxtParserTest, APartNamedLastStillMakesChaptersSecondLevel) {
    // The chapters come first, so their level depends on a line that is read after them. It cannot
    // be settled from the text seen so far.
    const BookDocument doc =
        parse(QStringLiteral("Глава 1\n\nТекст.\n\nГлава 2\n\nЕщё.\n\nЧасть вторая"));
    EXPECT_EQ(shape(doc),
              (QStringList{"H2:Глава 1", "P:Текст.", "H2:Глава 2", "P:Ещё.", "H1:Часть вторая"}));
    // A part line inside a paragraph names a part too.
    EXPECT_EQ(shape(parse(QStringLiteral("Глава 1\n\nТекст\nЧасть вторая\n\nещё"))),
              (QStringList{"H2:Глава 1", "P:Текст Часть вторая", "P:ещё"}));
}
