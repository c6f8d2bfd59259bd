/*
 * Feeds short RTF byte strings to parseRtf and checks the blocks, runs, pictures, notes and titles
 * of the document it builds, or the message with which it refuses. Many tests are tables of input
 * and expected text that go through parsed(), which flattens a document to strings; formatting is
 * compared as Inline runs instead. Other tests use extreme depth, overflowing numbers, garbage and
 * several threads to show that odd input still ends in a book or a defined exception. In the
 * literals a doubled backslash is one RTF backslash.
 */
#include "formats/rtf/rtf_parser.h"

#include <gtest/gtest.h>

#include <QStringDecoder>
#include <QStringList>
#include <QtConcurrent/QtConcurrentRun>

#include "formats/book_parse_exception.h"
#include "formats/nesting_guard.h"
#include "test_support.h"

namespace {

// The blocks in short form: paragraph texts, "<break>" and "<img:key>".
QStringList blocksOf(const BookDocument& doc) {
    QStringList out;
    for (const BlockPtr& b : doc.blocks()) {
        // Breaks and pictures have no paragraph text to show, so markers in angle brackets take
        // their place in the order of the blocks.
        if (blockAs<BreakBlock>(b))
            out << QStringLiteral("<break>");
        else if (const auto* img = blockAs<ImageBlock>(b))
            out << QStringLiteral("<img:") + img->imageKey() + QStringLiteral(">");
        else
            out << b->text();
    }
    return out;
}

QStringList parsed(const QByteArray& rtf) {
    return blocksOf(parseRtf(rtf, QStringLiteral("book.rtf")));
}

// An empty string means that nothing was thrown. Exceptions of unrelated types pass through and
// fail the test.
QString failureOf(const QByteArray& rtf) {
    try {
        parseRtf(rtf, QStringLiteral("book.rtf"));
    } catch (const BookParseException& e) {
        return e.message();
    }
    return {};
}

// The index must be that of a paragraph. The reference points into the document, so the document
// has to outlive it and must not be a temporary.
const QList<Inline>& runsOf(const BookDocument& doc, int block) {
    return blockAs<ParagraphBlock>(doc.blocks().at(block))->inlines();
}

// The flags come in the order bold, italic, superscript, subscript. The link stays empty, and the
// footnote test sets it afterwards.
Inline run(const char* text, bool bold = false, bool italic = false, bool sup = false,
           bool sub = false) {
    Inline r;
    r.text = QString::fromUtf8(text);
    r.bold = bold;
    r.italic = italic;
    r.sup = sup;
    r.sub = sub;
    return r;
}

// Which double-byte code pages QStringDecoder knows depends on how Qt was built and on the
// platform.
bool codecAvailable(const char* name) { return QStringDecoder(name).isValid(); }

}  // namespace

TEST(RtfParserTest, TextParagraphsAndBreaks) {
    struct Case {
        QByteArray rtf;
        QStringList blocks;
    };
    // Empty paragraphs between texts, however many, make one break, and those at the start or the
    // end make none. A backslash before a line end closes the block, while a raw line end is
    // dropped. White space is trimmed at the ends of a paragraph and kept inside it. In \foo- the
    // hyphen has no digits after it, so it is text and not a parameter. An escape without two hex
    // digits loses just its mark: \'4g leaves 4g. Surplus closing braces are ignored, and missing
    // ones are supplied by the end.
    const Case cases[] = {
        {"\xEF\xBB\xBF\r\n {\\rtf1\\ansi Hello world}", {"Hello world"}},
        {"{\\rtf1 One\\par\\par Two\\par\\par\\par}", {"One", "<break>", "Two"}},
        {"{\\rtf1 A\\par\\par\\par\\par B}", {"A", "<break>", "B"}},
        {"{\\rtf1 \\par\\par Start}", {"Start"}},
        {"{\\rtf1 a\\line b\\row c\\sect d}", {"a", "b", "c", "d"}},
        {"{\\rtf1 one\\\ntwo\\\r\nthree}", {"one", "two", "three"}},
        {"{\\rtf1 raw\r\nline\nbreaks}", {"rawlinebreaks"}},
        {"{\\rtf1 x\\tab y\\cell z\\emspace w\\enspace v}", {"x y z w v"}},
        {"{\\rtf1 \\emdash\\endash\\bullet\\lquote\\rquote\\ldblquote\\rdblquote}",
         {QStringLiteral("—–•‘’“”")}},
        {"{\\rtf1 a\\~b\\_c\\-d\\\\e\\{f\\}g\\|h}", {QStringLiteral("a\u00A0b\u2011cd\\e{f}gh")}},
        {"{\\rtf1   lead {\\b  bold } trail  \\par}", {"lead  bold  trail"}},
        {"{\\rtf1 \\foo- x}", {"- x"}},
        {"{\\rtf1 \\'zz \\'4g}", {"zz 4g"}},
        {"{\\rtf1 end\\", {"end"}},
        {"{\\rtf1 a}}}} b", {"a b"}},
        {"{\\rtf1 {{{ open", {"open"}},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.rtf), c.blocks) << c.rtf.constData();
}

TEST(RtfParserTest, UnicodeCharactersAndFallbackSkipping) {
    struct Case {
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"{\\rtf1 \\u1082?}", QStringLiteral("к")},
        {"{\\rtf1 \\uc0\\u1082?}", QStringLiteral("к?")},
        {"{\\rtf1 \\uc2\\u1082 abc}", QStringLiteral("кc")},
        {"{\\rtf1 \\uc2\\u1082\\'e0\\'e1c}", QStringLiteral("кc")},
        {"{\\rtf1 \\uc3\\u1082 a{}bc}", QStringLiteral("кbc")},  // a group ends the skipping
        {"{\\rtf1 \\u1082\\u1083??}", QStringLiteral("кл?")},    // u leaves the count in place
        {"{\\rtf1 \\u-3913?}", QStringLiteral("•")},             // a Symbol bullet
        {"{\\rtf1 \\u-10179?\\u-8704?}", QStringLiteral("😀")},
        {"{\\rtf1 \\u128512?}", QStringLiteral("😀")},  // a code point written whole
        {"{\\rtf1 {\\uc2 \\u1082 ab}\\u1083 xy}",
         QStringLiteral("клy")},                               // uc belongs to its group
        {"{\\rtf1 \\u1082\\emdash?}", QStringLiteral("к—?")},  // other words end the skipping
        {"{\\rtf1 \\u1082\\~x}", QStringLiteral("кx")},        // symbols count as fallbacks
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.rtf), QStringList{c.text}) << c.rtf.constData();
}

TEST(RtfParserTest, CodePagesAndFontCharsets) {
    struct Case {
        QByteArray rtf;
        QString text;
    };
    // The byte E0 is а in code page 1251 and à in 1252, so the letter shows which page was used.
    // Where \ansicpg is given it beats a charset that the font table merely lists, and the later
    // of two \ansicpg wins. Without it the listed charset serves as a guess. Once a font is
    // selected, as \f1 is in the last case, its own charset decides until the group ends.
    const Case cases[] = {
        {"{\\rtf1\\ansi\\ansicpg1251 \\'e0\\'c0}", QStringLiteral("аА")},
        {"{\\rtf1{\\fonttbl{\\f0\\fcharset204 Times;}}\\'e0}", QStringLiteral("а")},
        {"{\\rtf1\\ansicpg1252{\\fonttbl{\\f0\\fcharset204 Times;}}\\'e0}", QStringLiteral("à")},
        {"{\\rtf1\\ansicpg1251\\ansicpg1252 \\'e0}", QStringLiteral("à")},
        {"{\\rtf1\\ansicpg1251 \xe0\xe1}", QStringLiteral("аб")},  // raw bytes too
        {"{\\rtf1 \\'93quoted\\'94 \\'80}", QStringLiteral("“quoted” €")},
        {"{\\rtf1\\ansicpg9999 \\'e0}", QStringLiteral("à")},  // unknown page: byte value
        // A font whose charset names a code page decodes the text set in it.
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fcharset0 Arial;}{\\f1\\fcharset204 Arial;}}"
         "\\f0 caf\\'e9 {\\f1\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2} caf\\'e9}",
         QStringLiteral("café Привет café")},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.rtf), QStringList{c.text}) << c.rtf.constData();
}

TEST(RtfParserTest, DoubleByteCodePages) {
    // windows-31j serves code page 932 and Big5 code page 950, and the cases below use both.
    if (!codecAvailable("windows-31j") || !codecAvailable("Big5"))
        GTEST_SKIP() << "the platform has no double-byte codecs";
    struct Case {
        QByteArray rtf;
        QString text;
    };
    // A lead byte waits for its trail byte, which may come as another \'hh, as a plain letter or
    // as an escaped backslash. In code page 932 the bytes 83 5C are ソ and 83 41 are ア, so a
    // backslash or an A after 83 must not be taken as text of its own.
    const Case cases[] = {
        {"{\\rtf1\\ansicpg932 \\'82\\'a0\\'82\\'a2}", QStringLiteral("あい")},
        {"{\\rtf1\\ansicpg932 \\'83\\\\x}", QStringLiteral("ソx")},   // trail byte written \\ .
        {"{\\rtf1\\ansicpg932 \\'83Ax}", QStringLiteral("\u30A2x")},  // raw ASCII trail byte
        {"{\\rtf1\\ansicpg950 \\'a4\\'a4\\'a4\\'e5}", QStringLiteral("中文")},
        {"{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f1\\fcharset128 MS Mincho;}}{\\f1\\'82\\'a0}}",
         QStringLiteral("あ")},
        // \uc2 skips both bytes of the fallback.
        {"{\\rtf1\\ansicpg932\\uc2 \\u12354\\'82\\'a0x}", QStringLiteral("あx")},
        // A lead byte cut off by a control word is dropped.
        {"{\\rtf1\\ansicpg932 a\\'82\\b b}", QStringLiteral("ab")},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.rtf), QStringList{c.text}) << c.rtf.constData();
}

TEST(RtfParserTest, CharacterFormattingRuns) {
    const BookDocument doc = parseRtf(
        "{\\rtf1 a{\\b b}\\i c\\plain d\\super e\\sub f\\nosupersub g\\b1 h\\b0 i\\b j\\i0\\b0 k}",
        QStringLiteral("x.rtf"));
    // Formatting is a state that a group saves and restores: b is bold up to its brace, while \i
    // runs on until \plain clears it. \sub replaces \super, and \nosupersub ends either. A
    // parameter of 0 switches a property off; 1 or no parameter switches it on.
    const QList<Inline> expected = {run("a"),
                                    run("b", true),
                                    run("c", false, true),
                                    run("d"),
                                    run("e", false, false, true),
                                    run("f", false, false, false, true),
                                    run("g"),
                                    run("h", true),
                                    run("i"),
                                    run("j", true),
                                    run("k")};
    EXPECT_EQ(runsOf(doc, 0), expected);
    // Runs with the same formatting are joined.
    const BookDocument joined = parseRtf("{\\rtf1 {\\b a}{\\b b}c}", QStringLiteral("x.rtf"));
    EXPECT_EQ(runsOf(joined, 0), (QList<Inline>{run("ab", true), run("c")}));
}

TEST(RtfParserTest, IgnoredDestinationsAndInfo) {
    struct Case {
        QByteArray rtf;
        QStringList blocks;
    };
    // A skipped group leaves no trace in the text around it: A and B on either side join to AB. Of
    // a field the instruction is skipped and the result is shown. The \* mark covers the rest of
    // its group even after another control word, as the case with \b shows.
    const Case cases[] = {
        {"{\\rtf1{\\fonttbl{\\f0 Times;}}{\\colortbl;\\red0;}{\\stylesheet{Normal;}}Body}",
         {"Body"}},
        {"{\\rtf1{\\header Head}{\\footer Foot}Text.}", {"Text."}},
        {"{\\rtf1 A{\\*\\bkmkstart x}{\\*\\custom hidden}B}", {"AB"}},
        {"{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"u\"}{\\fldrslt Link}}}", {"Link"}},
        {"{\\rtf1 a{\\b\\*\\custom hidden}b}", {"ab"}},          // "\*" need not come first
        {"{\\rtf1 \\u1082\\par?}", {QStringLiteral("к"), "?"}},  // par ends the skipping
        {"{\\rtf1 {\\header{\\b inner}}after}", {"after"}},
        {"{\\rtf1 a{\\info{\\author Me}{\\title T}}b}", {"ab"}},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.rtf), c.blocks) << c.rtf.constData();
    // Font names, the generator and the header are text in the file but not in the body, so the
    // book counts as empty.
    EXPECT_EQ(
        failureOf("{\\rtf1{\\fonttbl{\\f0 Times;}}{\\*\\generator x;}{\\header h}\\par\\par}"),
        QStringLiteral("No text found in the RTF file"));
}

TEST(RtfParserTest, TitleFromInfoOrFileName) {
    const BookDocument titled =
        parseRtf("{\\rtf1{\\info{\\title Old}{\\title  War and \\'cf }}Text}",
                 QStringLiteral("/x/file.rtf"));
    // The later title wins over Old and is trimmed. CF is Ï in the Western code page used by
    // default.
    EXPECT_EQ(titled.meta().title, QStringLiteral("War and Ï"));
    const BookDocument blank =
        parseRtf("{\\rtf1{\\info{\\title First}{\\title   }}Text}", QStringLiteral("f.rtf"));
    // A title made of spaces does not replace the one before it.
    EXPECT_EQ(blank.meta().title, QStringLiteral("First"));
    const BookDocument untitled =
        parseRtf("{\\rtf1{\\title Not in info}Text}", QStringLiteral("/books/My Book.rtf"));
    // Outside \info a \title does not count, so the file name serves, without its folder and
    // suffix.
    EXPECT_EQ(untitled.meta().title, QStringLiteral("My Book"));
    EXPECT_TRUE(untitled.meta().authors.isEmpty());
    EXPECT_TRUE(untitled.meta().genres.isEmpty());
    EXPECT_FALSE(untitled.meta().cover.has_value());
    EXPECT_TRUE(untitled.toc().isEmpty());
    EXPECT_TRUE(untitled.notes().isEmpty());
    EXPECT_TRUE(untitled.anchors().isEmpty());
}

TEST(RtfParserTest, PngAndJpegPictures) {
    const BookDocument doc = parseRtf(
        "{\\rtf1 before{\\*\\shppict{\\pict{\\*\\picprop x}\\pngblip\\picw10 89504E\r\n470d0a}}"
        "{\\nonshppict{\\pict\\wmetafile8 0102}}after\\par"
        "{\\pict\\jpegblip ffd8f}{\\pict\\wmetafile8 0102}{\\pict\\pngblip }{\\pict 0102}}",
        QStringLiteral("p.rtf"));
    // Numbers go to the pictures that are kept. The metafiles, the PNG without data and the
    // picture without a type take none, so the JPEG that comes after the first metafile is number
    // 2. Each picture is a block of its own and splits the text around it.
    EXPECT_EQ(blocksOf(doc),
              (QStringList{"before", "<img:rtf-image-1>", "after", "<img:rtf-image-2>"}));
    // Line breaks between hex digits are skipped, and both letter cases are read: 89504E and
    // 470d0a join to the six bytes 89 50 4E 47 0D 0A.
    EXPECT_EQ(doc.images().value("rtf-image-1"), QByteArray("\x89PNG\r\n", 6));
    EXPECT_EQ(doc.images().value("rtf-image-2"), QByteArray("\xff\xd8"));  // odd digit ignored
    EXPECT_EQ(doc.images().size(), 2);
    // Binary picture data, and a picture still open at the end.
    const QByteArray bin = QByteArray("{\\rtf1 x{\\pict\\pngblip\\bin4 ") +
                           QByteArray("{\\}\0", 4) + "}y{\\pict\\pngblip 0102";
    const BookDocument binDoc = parseRtf(bin, QStringLiteral("b.rtf"));
    // \bin4 takes the next four bytes raw, so the brace among them does not close the picture. The
    // second picture is cut off by the end of the file and gives no block.
    EXPECT_EQ(blocksOf(binDoc), (QStringList{"x", "<img:rtf-image-1>", "y"}));
    EXPECT_EQ(binDoc.images().value("rtf-image-1"), QByteArray("{\\}\0", 4));
}

TEST(RtfParserTest, BinaryDataIsNeverReadAsMarkup) {
    const QByteArray rtf =
        QByteArray("{\\rtf1 a{\\*\\blob\\bin6 ") + QByteArray("}}{\\b\xff", 6) + "}b}";
    // The six raw bytes begin with two closing braces. Read as markup they would end the group too
    // early, and the stray bytes would show up between a and b.
    EXPECT_EQ(parsed(rtf), QStringList{"ab"});
    // A length past the end takes the rest of the file.
    EXPECT_EQ(parsed("{\\rtf1 text\\bin999999999999999 }}}"), QStringList{"text"});
    // A negative length counts as zero, so reading goes on right after the space that ends the
    // number.
    EXPECT_EQ(parsed("{\\rtf1 text\\bin-5 more}"), QStringList{"textmore"});
}

TEST(RtfParserTest, HostileNumbersAreClamped) {
    // 5,000 digits fit no integer type, so the value has to be limited while the digits are being
    // read.
    const QByteArray digits(5000, '9');
    struct Case {
        QByteArray rtf;
        QString text;
    };
    const Case cases[] = {
        {"{\\rtf1 \\u" + digits + " a}", QStringLiteral("")},
        {"{\\rtf1 \\u-" + digits + "?a}", QStringLiteral("a")},
        {"{\\rtf1 \\u1114112?a}", QStringLiteral("a")},
        {"{\\rtf1 \\uc" + digits + "\\u1082 abc{}d}", QStringLiteral("кd")},
        {"{\\rtf1 \\uc-" + digits + "\\u1082 a}", QStringLiteral("кa")},
        {"{\\rtf1 \\b" + digits + " bold\\b-" + digits + " x}", QStringLiteral("boldx")},
        {"{\\rtf1 \\ansicpg" + digits + " \\'e0\\ansicpg-" + digits + " \\'e1}",
         QStringLiteral("àá")},
        {"{\\rtf1 \\f" + digits + "{\\fonttbl{\\f-" + digits + "\\fcharset" + digits + " x;}}z}",
         QStringLiteral("z")},
        {"{\\rtf1 \\" + QByteArray(100000, 'x') + "1 tail}", QStringLiteral("tail")},
    };
    for (const Case& c : cases) {
        QStringList expected;
        if (!c.text.isEmpty()) expected << c.text;
        // A document without text does not come back with an empty block list but ends in an
        // exception, so this case is checked by its message.
        if (expected.isEmpty()) {
            EXPECT_EQ(failureOf(c.rtf), QStringLiteral("No text found in the RTF file"));
        } else {
            // The inputs run to as many as 100,000 bytes, so a failure shows just the first 40.
            EXPECT_EQ(parsed(c.rtf), expected) << c.rtf.left(40).constData();
        }
    }
}

TEST(RtfParserTest, DeepGroupNesting) {
    // A reader that called itself for each group could run out of stack at this depth.
    const int depth = 100'000;
    const QByteArray deep =
        "{\\rtf1 " + QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " flat}";
    const BookDocument doc = parseRtf(deep, QStringLiteral("d.rtf"));
    // Bold is set in the innermost group, so the text after the last of the 100,000 closing braces
    // must be plain again.
    EXPECT_EQ(runsOf(doc, 0), (QList<Inline>{run("deep", true), run(" flat")}));
    // Unclosed to the end: groups end with the file.
    EXPECT_EQ(parsed("{\\rtf1 " + QByteArray(depth, '{') + "open"), QStringList{"open"});
    // Past a million open groups the file is refused instead of growing without bound.
    EXPECT_THROW(parseRtf("{\\rtf1 " + QByteArray(1'000'001, '{') + "x", QStringLiteral("d.rtf")),
                 NestingTooDeepError);
}

TEST(RtfParserTest, FailureMessages) {
    EXPECT_EQ(failureOf(QByteArray()), QStringLiteral("The file is empty: it has no bytes at all"));
    // The opening word is matched with its case.
    EXPECT_EQ(
        failureOf("{\\RTF1 shouting}"),
        QStringLiteral(
            "This isn't RTF: the file doesn't start with {\\rtf — it may be in another format"));
    // A space and line ends may stand between the byte order mark and the brace, as the first test
    // shows, but a tab may not.
    EXPECT_EQ(
        failureOf("\xEF\xBB\xBF \t{\\rtf1 tab before}"),
        QStringLiteral(
            "This isn't RTF: the file doesn't start with {\\rtf — it may be in another format"));
    // Without a version number or a closing brace this still counts as RTF, so the complaint is
    // about the missing text and not the format.
    EXPECT_EQ(failureOf("{\\rtf"), QStringLiteral("No text found in the RTF file"));
    EXPECT_EQ(failureOf("{\\rtf1 \\par\\par   }"), QStringLiteral("No text found in the RTF file"));
    // Messages after this call come out in Russian, so the English checks have to stand above it.
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(failureOf("{\\rtf1 {\\header x}}"), QStringLiteral("Я не нашёл текста в файле RTF"));
    EXPECT_TRUE(failureOf("plain text").startsWith(QStringLiteral("Это не RTF")));
}

// Markup-heavy garbage from a fixed seed: every input gives a book or the reader's message.
TEST(RtfParserTest, GarbageNeverBreaksTheReader) {
    // The pieces combine into nearly valid markup: words apart from their numbers, half an escape,
    // single lead bytes and unpaired braces. \bin followed by 4294967296, which is 2 to the power
    // of 32, asks for a length that does not fit 32 bits.
    static const char* const pieces[] = {"{",          "}",
                                         "\\",         "\\'",
                                         "\\*",        "\\u",
                                         "\\uc",       "\\bin",
                                         "\\pict",     "\\pngblip",
                                         "\\jpegblip", "\\info",
                                         "\\title",    "\\par",
                                         "\\b",        "\\f",
                                         "\\fcharset", "\\ansicpg",
                                         "\\shppict",  "-",
                                         "9",          "12",
                                         "4294967296", "e0",
                                         "82",         "a0",
                                         " ",          "x",
                                         "\xe0",       "\x82",
                                         "\r\n",       "\\\n",
                                         "?",          "932",
                                         "1251",       "204",
                                         "128",        "99999999999999999999"};
    testing_support::FixedRandom random(12345);
    // The low eight bits are dropped: the remainders below would lean on them, and in many simple
    // generators they are the least random.
    const auto next = [&random] { return random.next() >> 8; };
    const int pieceCount = int(std::size(pieces));
    for (int n = 0; n < 3000; ++n) {
        // With this start the input always counts as RTF, so the message about another format
        // cannot come up.
        QByteArray rtf = "{\\rtf1 ";
        const int length = int(next() % 120);
        for (int k = 0; k < length; ++k) rtf += pieces[next() % pieceCount];
        try {
            const BookDocument doc = parseRtf(rtf, QStringLiteral("g.rtf"));
            EXPECT_FALSE(doc.blocks().isEmpty());
            for (const BlockPtr& b : doc.blocks()) {
                if (const auto* img = blockAs<ImageBlock>(b)) {
                    // A block whose key has no picture would be a dangling reference.
                    EXPECT_TRUE(doc.images().contains(img->imageKey()));
                }
            }
        } catch (const BookParseException& e) {
            // At most 119 pieces follow the start, far too few for the nesting limit, so the lack
            // of text is the one refusal to expect.
            EXPECT_EQ(e.message(), QStringLiteral("No text found in the RTF file"))
                << rtf.constData();
        }
    }
}

TEST(RtfParserTest, ParsesOnSeveralThreadsAlike) {
    const QByteArray rtf =
        "{\\rtf1\\ansicpg1251 \\'cf\\'f0\\'e8\\'e2\\'e5\\'f2 \\'ec\\'e8\\'f0\\par x}";
    QList<QFuture<QStringList>> runs;
    // The bytes are captured by value, so no task depends on a variable of this test.
    for (int i = 0; i < 8; ++i) runs << QtConcurrent::run([rtf] { return parsed(rtf); });
    // result() waits for its task. State shared between parses, such as a decoder or the current
    // code page, would show up here as broken Cyrillic or mixed blocks.
    for (QFuture<QStringList>& f : runs)
        EXPECT_EQ(f.result(), (QStringList{QStringLiteral("Привет мир"), "x"}));
}

TEST(RtfParserTest, FootnotesBecomeNotesWithAReference) {
    // As pandoc writes them, and as Word does.
    const BookDocument doc = parseRtf(
        "{\\rtf1 Before{\\super\\chftn}{\\*\\footnote\\chftn\\~\\plain\\pard {\\pard Note "
        "one.\\par}}"
        " after.\\par Word{\\cs17\\super\\chftn}{\\footnote\\pard\\plain{\\cs17\\super\\chftn} "
        "Second"
        "\\par\\par note.}{\\super x}\\par "
        "Empty{\\footnote }{\\header{\\footnote in header}}{\\footnote outer{\\footnote inner}}.}",
        QStringLiteral("n.rtf"));
    // The number of the note stands where its group was. \chftn adds nothing of its own, neither
    // in the text nor in the note, so the 1 does not appear twice.
    EXPECT_EQ(blocksOf(doc), (QStringList{"Before1 after.", "Word2x", "Empty3."}));
    // Three notes come out of five groups: the one in the header and the one inside another note
    // get neither a number nor an entry.
    EXPECT_EQ(doc.notes().keys(), (QStringList{"rtf-note-1", "rtf-note-2", "rtf-note-3"}));
    // A note is a plain list of blocks, so it is wrapped in a document for blocksOf to show it.
    // The hard space after the note's mark is trimmed away.
    EXPECT_EQ(blocksOf(BookDocument({}, doc.notes().value("rtf-note-1"))),
              QStringList{"Note one."});
    // An empty paragraph makes a break in a note just as it does in the body.
    EXPECT_EQ(blocksOf(BookDocument({}, doc.notes().value("rtf-note-2"))),
              (QStringList{"Second", "<break>", "note."}));
    // The text of the inner note is dropped with it, not added to the outer one.
    EXPECT_EQ(blocksOf(BookDocument({}, doc.notes().value("rtf-note-3"))), QStringList{"outer"});
    // The reference is a superscript number of its own that links to the note.
    Inline ref = run("1", false, false, true);
    // The link must equal the key under which the note is stored.
    ref.link = QStringLiteral("rtf-note-1");
    EXPECT_EQ(runsOf(doc, 0), (QList<Inline>{run("Before"), ref, run(" after.")}));
    Inline second = run("2", false, false, true);
    second.link = QStringLiteral("rtf-note-2");
    // The x is superscript too, but its run does not join the reference, because the link sets
    // them apart.
    EXPECT_EQ(runsOf(doc, 1), (QList<Inline>{run("Word"), second, run("x", false, false, true)}));
    // A note still open at the end of the file is kept.
    const BookDocument open = parseRtf("{\\rtf1 Text{\\footnote Unclosed", QStringLiteral("o.rtf"));
    // The reference is placed although its group never closes, so the note can still be reached.
    EXPECT_EQ(blocksOf(open), QStringList{"Text1"});
    EXPECT_EQ(blocksOf(BookDocument({}, open.notes().value("rtf-note-1"))),
              QStringList{"Unclosed"});
}

TEST(RtfParserTest, HiddenTextIsNotShown) {
    struct Case {
        QByteArray rtf;
        QStringList blocks;
    };
    const Case cases[] = {
        {"{\\rtf1 Shown {\\v hidden }text\\v  more\\v0  end}", {"Shown text end"}},
        {"{\\rtf1 a\\v \\'e9\\u1082?b\\v0 c}", {"ac"}},
        {"{\\rtf1 a\\v x\\plain  y}", {"a y"}},
        // A paragraph of hidden text alone is no scene break; an empty one still is.
        {"{\\rtf1 One\\par{\\v Hidden}\\par Two\\par\\par Three}",
         {"One", "Two", "<break>", "Three"}},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.rtf), c.blocks) << c.rtf.constData();
}

TEST(RtfParserTest, CellsRowsAndPagesSeparateWords) {
    // Cells and pages put a space between words, while rows, nested or not, end the block.
    EXPECT_EQ(parsed("{\\rtf1 One\\nestcell Two\\nestrow Three\\page Four\\cell Five\\row Six}"),
              (QStringList{"One Two", "Three Four Five", "Six"}));
    // A page break between paragraphs adds no scene break of its own.
    EXPECT_EQ(parsed("{\\rtf1 End.\\par \\page Next}"), (QStringList{"End.", "Next"}));
    // The space that \page leaves is trimmed at the end of the paragraph, and on its own it does
    // not make a paragraph.
    EXPECT_EQ(parsed("{\\rtf1 End.\\page\\par Next}"), (QStringList{"End.", "Next"}));
}

TEST(RtfParserTest, TitleKeepsItsNestedGroups) {
    const BookDocument doc =
        parseRtf("{\\rtf1{\\info{\\title War {\\b and} {\\i{\\ul Peace}}}{\\author A}}Body}",
                 QStringLiteral("t.rtf"));
    // Groups inside the title merely format it: even Peace, two groups deep, is gathered, while
    // the author group beside it stays out.
    EXPECT_EQ(doc.meta().title, QStringLiteral("War and Peace"));
    EXPECT_EQ(blocksOf(doc), QStringList{"Body"});
}

TEST(RtfParserTest, TheCodePageFollowsTheCurrentFont) {
    struct Case {
        QByteArray rtf;
        QString text;
    };
    // f0 has the ANSI charset, f1 the Cyrillic one and f2 none, so each takes a different way to
    // its code page.
    const QByteArray table =
        "{\\fonttbl{\\f0\\fcharset0 Times;}{\\f1\\fcharset204 Arial Cyr;}{\\f2 Plain;}}";
    // The letters tell the page: E9 read as é means 1252, and E0 read as а means 1251. In the
    // second case \plain returns to the font that \deff0 names, so the text after it is Western
    // again.
    const Case cases[] = {
        // Without \ansicpg a Cyrillic font elsewhere in the table leaves Western fonts Western.
        {"{\\rtf1\\ansi" + table + "\\f0 caf\\'e9 {\\f1\\'cf\\'f0\\'e8} caf\\'e9}",
         QStringLiteral("café При café")},
        {"{\\rtf1\\ansi\\deff0" + table + "caf\\'e9 \\f1\\'e0\\plain  caf\\'e9}",
         QStringLiteral("café а café")},
        // A font without a charset, or no font at all, keeps the guess from the table.
        {"{\\rtf1\\ansi" + table + "\\f2\\'e0}", QStringLiteral("а")},
        {"{\\rtf1\\ansi" + table + "\\'e0}", QStringLiteral("а")},
        // With \ansicpg an ANSI font reads in the document's code page.
        {"{\\rtf1\\ansi\\ansicpg1251" + table + "\\f0\\'e0}", QStringLiteral("а")},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.rtf), QStringList{c.text}) << c.rtf.constData();
}

TEST(RtfParserTest, SymbolFontBulletsBecomeTheirCharacters) {
    struct Case {
        QByteArray rtf;
        QString text;
    };
    // -3913 + 65536 = 61623, which is U+F0B7 in the private use area, so the signed and the
    // unsigned form are the same bullet. -3988 gives U+F06C, which is passed through unchanged.
    const Case cases[] = {
        {"{\\rtf1 \\u-3913?\\tab Item}", QStringLiteral("• Item")},
        {"{\\rtf1 \\u61623?}", QStringLiteral("•")},
        {"{\\rtf1 \\u-3929?\\u-3880?\\u-3844?}", QStringLiteral("▪➢✓")},
        // Other private-use characters stay: "l" is λ in Symbol but ● in Wingdings.
        {"{\\rtf1 x\\u-3988?}", QStringLiteral("x") + QChar(0xF06C)},
    };
    for (const Case& c : cases) EXPECT_EQ(parsed(c.rtf), QStringList{c.text}) << c.rtf.constData();
}
