// Invariants of pagination over a whole real book at several page and font sizes.
#include <gtest/gtest.h>

#include <QMap>

#include "base/await_task.h"
#include "formats/epub/epub_parser.h"
#include "formats/fb2/fb2_parser.h"
#include "formats/format_detector.h"
#include "formats/io/book_io.h"
#include "reader/layout/block_layout.h"
#include "reader/layout/block_styler.h"
#include "reader/layout/block_text.h"
#include "reader/layout/page_lines.h"
#include "reader/layout/paginator.h"
#include "test_support.h"

namespace {

struct Case {
    const char* file;
    double width, height, fontSize;
};

// Parsed once per file; none when the corpus is absent.
const BookDocument* book(const char* file) {
    // The cache lasts as long as the process, so later cases get a document without parsing it
    // again. The returned pointers aim into this map, so an entry must not be replaced or removed
    // while a test holds one.
    static QMap<QString, std::optional<BookDocument>> parsed;
    const QString name = QString::fromUtf8(file);
    if (!parsed.contains(name)) {
        const QString dir = testing_support::corpusDir();
        const QByteArray bytes =
            dir.isEmpty() ? QByteArray()
                          : testing_support::readFileBytes(dir + "/war-and-peace/" + name);
        if (bytes.isEmpty()) {
            parsed.insert(name, std::nullopt);
        } else {
            parsed.insert(name,
                          name.endsWith(u".epub") ? parseEpub(bytes, name) : parseFb2(bytes, name));
        }
    }
    const std::optional<BookDocument>& doc = parsed[name];
    return doc ? &*doc : nullptr;
}

// "Epub_800x1000_14px"
std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    const Case& c = info.param;
    return std::string(QString::fromUtf8(c.file).endsWith(u".epub") ? "Epub" : "Fb2") + "_" +
           std::to_string(int(c.width)) + "x" + std::to_string(int(c.height)) + "_" +
           std::to_string(int(c.fontSize)) + "px";
}

class WarAndPeaceTest : public ::testing::TestWithParam<Case> {};

}  // namespace

// Three checks on one paginator, in this order: walk the book forward with next, look pages up
// directly with pageAt, then compare the section counts with the number of pages walked.
TEST_P(WarAndPeaceTest, PagesCoverTheBookInOrderAndFitThePage) {
    const Case c = GetParam();
    const BookDocument* doc = book(c.file);
    if (!doc) GTEST_SKIP() << "corpus absent";
    const ReaderSettings settings = ReaderSettings().copyWith(
        {.fontFamily = testing_support::testSerifFamily(), .fontSize = c.fontSize});
    Paginator p(*doc, PageSpec::fromSettings(QSizeF(c.width, c.height), settings, 1));
    const QSizeF box = p.spec().contentSize();
    const int n = int(doc->blocks().size());
    // Guards against a parse that yields a stub of the book, on which the loops below would pass
    // with little to check.
    ASSERT_GT(n, 10000);

    int pages = 0;
    PagePtr previous;
    double progress = 0;
    for (PagePtr page = p.pageAt({0, 0}); page; page = p.next(*page)) {
        ++pages;
        // Every page starts where the one before ended; progress never goes back.
        if (previous) {
            ASSERT_EQ(page->start, previous->end) << page->toString().toStdString();
        } else {
            ASSERT_EQ(page->start, (ReadingPosition{0, 0}));
        }
        // A page must hold something. Together with the equal end and start above, this makes
        // positions strictly grow, so the walk cannot circle.
        ASSERT_LT(page->start, page->end) << page->toString().toStdString();
        const double at = p.progressOf(page->start);
        ASSERT_GE(at, progress) << page->toString().toStdString();
        progress = at;

        for (const PositionedFragment& f : page->fragments) {
            const std::string where =
                page->toString().toStdString() + " block " + std::to_string(f.block);
            // Inside the page's range, in its box; only a single line taller than the page
            // may reach past its bottom.
            ASSERT_GE((ReadingPosition{f.block, f.start}), page->start) << where;
            ASSERT_LE((ReadingPosition{f.block, f.end}), page->end) << where;
            ASSERT_GE(f.rect.top(), 0) << where;
            ASSERT_GE(f.rect.left(), -1e-9) << where;
            ASSERT_LE(f.rect.right(), box.width() + 1e-6) << where;
            if (f.rect.bottom() > box.height() + 0.01) {
                ASSERT_TRUE(f.painter) << where;
                ASSERT_EQ(f.rect.top(), 0) << where;
                ASSERT_DOUBLE_EQ(f.rect.height(), f.painter->pitch()) << where;
            }
        }
        previous = page;
    }
    ASSERT_TRUE(previous);
    // The end of the book is offset 0 of the block one past the last: with 12000 blocks, numbered
    // 0 to 11999, it is {12000, 0}.
    EXPECT_EQ(previous->end, (ReadingPosition{n, 0}));
    EXPECT_EQ(p.progressOf(previous->end), 1);

    // The page found for a position shows it: every block start and every block's middle.
    for (int b = 0; b < n; ++b) {
        // An empty block has length 0, so both positions fall together on {b, 0}; a length of 7
        // gives the offsets 0 and 3.
        const int length = int(doc->blocks()[b]->text().size());
        for (const ReadingPosition at : {ReadingPosition{b, 0}, ReadingPosition{b, length / 2}}) {
            const PagePtr page = p.pageAt(at);
            ASSERT_LE(page->start, at) << at.toString().toStdString();
            // Strictly less, since a position equal to a page's end belongs to the page after it.
            ASSERT_LT(at, page->end) << at.toString().toStdString();
        }
    }

    // Walking counted every section: the numbers are exact and add up.
    EXPECT_TRUE(p.warmBook(nullptr));
    int counted = 0;
    for (int count : p.pageCounts()) counted += count;
    EXPECT_EQ(counted, pages);
    EXPECT_EQ(p.bookPage(*p.lastPage()), (BookPage{true, true, pages, pages}));
}

INSTANTIATE_TEST_SUITE_P(Corpus, WarAndPeaceTest,
                         ::testing::Values(Case{"war-and-peace.pandoc-notes.fb2", 800, 1000, 14},
                                           Case{"war-and-peace.pandoc-notes.fb2", 800, 1000, 24},
                                           Case{"war-and-peace.pandoc-notes.fb2", 480, 640, 14},
                                           Case{"war-and-peace.pandoc-notes.fb2", 480, 640, 24},
                                           Case{"war-and-peace.pandoc-notes.fb2", 1200, 700, 14},
                                           Case{"war-and-peace.pandoc-notes.fb2", 1200, 700, 24},
                                           Case{"war-and-peace.se.epub", 800, 1000, 14},
                                           Case{"war-and-peace.se.epub", 800, 1000, 24},
                                           Case{"war-and-peace.se.epub", 480, 640, 14},
                                           Case{"war-and-peace.se.epub", 480, 640, 24},
                                           Case{"war-and-peace.se.epub", 1200, 700, 14},
                                           Case{"war-and-peace.se.epub", 1200, 700, 24}),
                         caseName);

// Counting in pieces (the page-number warm-up) gives every section the pages that laying the
// section out in one go gives.
class WarAndPeaceWarmUpTest : public ::testing::TestWithParam<Case> {};

// Two paginators over the same document and the same spec differ in the weight of a warm-up piece
// alone, so a difference in their counts can only come from where the counting was interrupted.
TEST_P(WarAndPeaceWarmUpTest, PiecesCountWhatWholeSectionsGive) {
    const Case c = GetParam();
    const BookDocument* doc = book(c.file);
    if (!doc) GTEST_SKIP() << "corpus absent";
    const ReaderSettings settings = ReaderSettings().copyWith(
        {.fontFamily = testing_support::testSerifFamily(), .fontSize = c.fontSize});
    const PageSpec spec = PageSpec::fromSettings(QSizeF(c.width, c.height), settings, 1);
    Paginator whole(*doc, spec);
    whole.setWarmPieceWeight(Paginator::sectionWeight * 2);
    // warmBook returns false while there is counting left, so it is called until it reports the
    // whole book done.
    while (!whole.warmBook(nullptr)) {
    }
    Paginator pieces(*doc, spec);
    pieces.setWarmPieceWeight(2500);
    int steps = 0;
    while (!pieces.warmBook(nullptr)) ++steps;
    // Shows that sections really were split: more than two unfinished calls per section on average
    // cannot come from doing at least one whole section per call. Without this the comparison
    // below could pass trivially.
    EXPECT_GT(steps, 2 * pieces.sectionCount());
    // Compared section by section, so one page too many in one section cannot hide one too few in
    // another.
    EXPECT_EQ(pieces.pageCounts(), whole.pageCounts());
}

INSTANTIATE_TEST_SUITE_P(Corpus, WarAndPeaceWarmUpTest,
                         ::testing::Values(Case{"war-and-peace.pandoc-notes.fb2", 1280, 774, 18},
                                           Case{"war-and-peace.se.epub", 480, 640, 24}),
                         caseName);

namespace {

// The book as the reader opens it; none when the corpus is absent.
const BookDocument* opened(const char* file) {
    // Separate from the cache in book: documents here come through format detection and parseBook,
    // so the EPUB file that both functions serve is parsed once for each.
    static QMap<QString, std::optional<BookDocument>> parsed;
    const QString name = QString::fromUtf8(file);
    if (!parsed.contains(name)) {
        const QString dir = testing_support::corpusDir();
        const QString path = dir + "/war-and-peace/" + name;
        // With no corpus directory the path would begin at the file system's root, so it must not
        // be read then.
        const QByteArray bytes =
            dir.isEmpty() ? QByteArray() : testing_support::readFileBytes(path);
        const std::optional<BookFormat> format = detectFormat(name, bytes);
        if (bytes.isEmpty() || !format) {
            parsed.insert(name, std::nullopt);
        } else {
            parsed.insert(name, awaitTask(parseBook(bytes, *format, name)));
        }
    }
    const std::optional<BookDocument>& doc = parsed[name];
    return doc ? &*doc : nullptr;
}

ReaderSettings serifSettings() {
    return ReaderSettings().copyWith({.fontFamily = testing_support::testSerifFamily()});
}

class WarAndPeaceFormatsTest : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(WarAndPeaceFormatsTest, EveryLineBreakOfItsPoemsAndLettersStartsALine) {
    const BookDocument* doc = opened(GetParam());
    if (!doc) GTEST_SKIP() << "corpus absent";
    // Where the model breaks lines: blocks and the offsets after their breaks.
    QMap<int, QList<int>> breaks;
    for (int b = 0; b < doc->blocks().size(); ++b) {
        const QString text = doc->blocks()[b]->text();
        // A break at offset 2 in "ab\ncd" is stored as 3, the first character of the line it
        // opens. The search goes on from at + 1, so breaks in a row are found one by one.
        for (qsizetype at = text.indexOf(u'\n'); at >= 0; at = text.indexOf(u'\n', at + 1))
            breaks[b].append(int(at) + 1);
    }
    EXPECT_GE(breaks.size(), 20);  // the poems and letters
    Paginator p(*doc, PageSpec::fromSettings(QSizeF(500, 760), serifSettings(), 1));
    QMap<int, QList<int>> starts;
    bool sweet = false;
    for (auto it = breaks.cbegin(); it != breaks.cend(); ++it) {
        // Starts at the page that holds the block's first character and goes on while pages begin
        // in or before this block, so a block running over several pages is gathered whole before
        // its breaks are checked. A page shared by two such blocks is visited for both, and the
        // filter on line.block keeps their starts apart.
        for (PagePtr page = p.pageAt({it.key(), 0}); page && page->start.block <= it.key();
             page = p.next(*page)) {
            for (const ShownLine& line : shownLines(*page)) {
                if (line.block == it.key()) starts[line.block].append(line.start);
                // Matches a whole shown line, from any block on the visited pages; joined to a
                // neighbouring line the text would differ.
                sweet |= line.text == u"How sweet, as fancies wander free,";
            }
        }
        // Checked in one direction: lines that begin by wrapping add starts of their own, and
        // these are allowed.
        for (int at : it.value())
            EXPECT_TRUE(starts[it.key()].contains(at)) << "block " << it.key() << " offset " << at;
    }
    EXPECT_TRUE(sweet) << "the poem's second line stands alone";
}

INSTANTIATE_TEST_SUITE_P(Corpus, WarAndPeaceFormatsTest,
                         ::testing::Values("war-and-peace.se.epub", "war-and-peace.pandoc.html",
                                           "war-and-peace.pandoc-notes.docx"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             const QString name = QString::fromUtf8(info.param);
                             return name.endsWith(u".epub")   ? std::string("Epub")
                                    : name.endsWith(u".html") ? std::string("Html")
                                                              : std::string("Docx");
                         });

// Styles and lays out paragraphs directly, without a paginator, and measures where their
// characters land. A missing file skips the rest of the test, including a file that would come
// after it.
TEST(WarAndPeaceListsTest, DramatisPersonaeHangsItsMarkersAtTwoLevels) {
    for (const char* file : {"war-and-peace.se.epub", "war-and-peace.pandoc.html"}) {
        SCOPED_TRACE(file);
        const BookDocument* doc = opened(file);
        if (!doc) GTEST_SKIP() << "corpus absent";
        // Filled over both page sizes, so an item counts twice; the checks at the end compare with
        // zero and between levels, which the doubling does not disturb.
        QMap<int, int> levels;
        for (const QSizeF page : {QSizeF(500, 760), QSizeF(1280, 700)}) {
            const PageSpec spec = PageSpec::fromSettings(page, serifSettings(), 1);
            const BlockStyler styler(*doc, spec.settings(), 1);
            const double width = spec.contentSize().width();
            int items = 0;
            for (int b = 0; b < 200 && b < doc->blocks().size(); ++b) {
                const auto* p = blockAs<ParagraphBlock>(doc->blocks()[b]);
                if (!p || p->list().markerLength == 0) continue;
                ++items;
                ++levels[p->list().level];
                const BlockText text = styler.textOf(*p, width);
                const BlockLayout layout(text, BlockLayout::widthFor(text.style(), width), 1);
                // Level 1 gives an indent of 0, level 2 one listStep.
                EXPECT_DOUBLE_EQ(text.style().left, (p->list().level - 1) * styler.listStep());
                // The text after the marker and every further line begin at the same place.
                const double at = layout.boxesFor(text.marker(), text.marker() + 1).value(0).left();
                EXPECT_GE(at, text.style().hang - 1e-6) << b;
                for (int k = 1; k < layout.lineCount(); ++k) {
                    const int start = layout.lineStart(k);
                    EXPECT_NEAR(layout.boxesFor(start, start + 1).value(0).left(), at, 1e-6)
                        << b << " line " << k;
                }
            }
            EXPECT_GE(items, 30);
        }
        EXPECT_GT(levels.value(1), 0);
        EXPECT_GT(levels.value(2), levels.value(1));
    }
}
