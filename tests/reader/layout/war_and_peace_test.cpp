// Invariants of pagination over a whole real book at several page and font sizes.
#include <gtest/gtest.h>

#include <QMap>

#include "formats/epub/epub_parser.h"
#include "formats/fb2/fb2_parser.h"
#include "reader/layout/block_layout.h"
#include "reader/layout/paginator.h"
#include "test_support.h"

namespace {

struct Case {
    const char* file;
    double width, height, fontSize;
};

// Parsed once per file; none when the corpus is absent.
const BookDocument* book(const char* file) {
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

TEST_P(WarAndPeaceTest, PagesCoverTheBookInOrderAndFitThePage) {
    const Case c = GetParam();
    const BookDocument* doc = book(c.file);
    if (!doc) GTEST_SKIP() << "corpus absent";
    const ReaderSettings settings = ReaderSettings().copyWith(
        {.fontFamily = testing_support::testSerifFamily(), .fontSize = c.fontSize});
    Paginator p(*doc, PageSpec::fromSettings(QSizeF(c.width, c.height), settings, 1));
    const QSizeF box = p.spec().contentSize();
    const int n = int(doc->blocks().size());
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
    EXPECT_EQ(previous->end, (ReadingPosition{n, 0}));
    EXPECT_EQ(p.progressOf(previous->end), 1);

    // The page found for a position shows it: every block start and every block's middle.
    for (int b = 0; b < n; ++b) {
        const int length = int(doc->blocks()[b]->text().size());
        for (const ReadingPosition at : {ReadingPosition{b, 0}, ReadingPosition{b, length / 2}}) {
            const PagePtr page = p.pageAt(at);
            ASSERT_LE(page->start, at) << at.toString().toStdString();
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

TEST_P(WarAndPeaceWarmUpTest, PiecesCountWhatWholeSectionsGive) {
    const Case c = GetParam();
    const BookDocument* doc = book(c.file);
    if (!doc) GTEST_SKIP() << "corpus absent";
    const ReaderSettings settings = ReaderSettings().copyWith(
        {.fontFamily = testing_support::testSerifFamily(), .fontSize = c.fontSize});
    const PageSpec spec = PageSpec::fromSettings(QSizeF(c.width, c.height), settings, 1);
    Paginator whole(*doc, spec);
    whole.setWarmPieceWeight(Paginator::sectionWeight * 2);
    while (!whole.warmBook(nullptr)) {
    }
    Paginator pieces(*doc, spec);
    pieces.setWarmPieceWeight(2500);
    int steps = 0;
    while (!pieces.warmBook(nullptr)) ++steps;
    EXPECT_GT(steps, 2 * pieces.sectionCount());
    EXPECT_EQ(pieces.pageCounts(), whole.pageCounts());
}

INSTANTIATE_TEST_SUITE_P(Corpus, WarAndPeaceWarmUpTest,
                         ::testing::Values(Case{"war-and-peace.pandoc-notes.fb2", 1280, 774, 18},
                                           Case{"war-and-peace.se.epub", 480, 640, 24}),
                         caseName);
