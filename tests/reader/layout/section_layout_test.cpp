#include "reader/layout/section_layout.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "layout_fixtures.h"
#include "reader/layout/block_layout.h"
#include "reader/layout/block_text.h"
#include "reader/layout/page_lines.h"
#include "reader/layout/page_painter.h"
#include "reader/layout/paginator.h"
#include "reader/layout/picture_cache.h"

using namespace layout_fixtures;

namespace {

BookDocument book(QList<BlockPtr> blocks, ImageMap images = {}) {
    return BookDocument(BookMeta{}, std::move(blocks), {}, {}, {}, std::move(images));
}

QList<PagePtr> paginate(const BookDocument& doc, const PageSpec& spec) {
    SectionLayout layout(doc, spec);
    return layout.paginate(0, 0, int(doc.blocks().size()));
}

// One row per page: start, end and the rects of its pieces.
struct Piece {
    int block;
    double top, bottom;
    int start, end;
};

void expectPages(const QList<PagePtr>& pages, const QList<QList<Piece>>& expected,
                 const char* name) {
    ASSERT_EQ(pages.size(), expected.size()) << name;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        const PageSlice& page = *pages[p];
        EXPECT_EQ(page.index, p) << name;
        ASSERT_EQ(page.fragments.size(), expected[p].size()) << name << " page " << p;
        for (qsizetype f = 0; f < page.fragments.size(); ++f) {
            const PositionedFragment& got = page.fragments[f];
            const Piece& want = expected[p][f];
            EXPECT_EQ(got.block, want.block) << name << " page " << p << " piece " << f;
            EXPECT_NEAR(got.rect.top(), want.top, 1e-9) << name << " page " << p << " piece " << f;
            EXPECT_NEAR(got.rect.bottom(), want.bottom, 1e-9)
                << name << " page " << p << " piece " << f;
            EXPECT_EQ(got.start, want.start) << name << " page " << p << " piece " << f;
            EXPECT_EQ(got.end, want.end) << name << " page " << p << " piece " << f;
        }
    }
}

}  // namespace

TEST(SectionLayoutTest, MonoColumnBreaksEveryTwentyCharacters) {
    // The premise of the cases below.
    const BookDocument doc = book({lines(3)});
    const LaidBlock b = SectionLayout(doc, monoSpec()).layBlock(0, 123, 100);
    EXPECT_EQ(b.lineStarts, (QList<int>{0, 20, 40}));
    EXPECT_EQ(b.lineTops, (QList<double>{0, 20, 40}));
    EXPECT_EQ(b.lineBottoms, (QList<double>{20, 40, 60}));
    EXPECT_EQ(b.length, 59);
    EXPECT_DOUBLE_EQ(b.painter->width(), 123);
}

TEST(SectionLayoutTest, GoldenPages) {
    const BlockPtr heading = makeHeading(1, {Inline{QStringLiteral("Head")}});
    const BlockPtr tallHeading = makeHeading(1, {Inline{words(10)}});
    const struct {
        const char* name;
        QList<BlockPtr> blocks;
        double height;
        QList<QList<Piece>> pages;
    } cases[] = {
        // Seven lines on pages of five: split at a line boundary, the second piece continues
        // at the model offset where its line starts.
        {"split", {lines(7)}, 100, {{{0, 0, 100, 0, 100}}, {{0, 0, 40, 100, 139}}}},
        {"exact fit", {lines(5), lines(1)}, 100, {{{0, 0, 100, 0, 99}}, {{1, 0, 20, 0, 19}}}},
        // A bottom 0.005 px below the page still fits; 0.015 px does not.
        {"within 0.01 px", {lines(5)}, 99.995, {{{0, 0, 100, 0, 99}}}},
        {"past 0.01 px", {lines(5)}, 99.985, {{{0, 0, 80, 0, 80}}, {{0, 0, 20, 80, 99}}}},
        // Heading (pitch 15 x 1.3 = 19.5, 12 above, 6 below) and the first line after it
        // (20) would end past 100 at 117.5: the heading moves on without its space above.
        {"keep with next",
         {lines(3), heading, lines(2)},
         100,
         {{{0, 0, 60, 0, 59}}, {{1, 0, 19.5, 0, 4}, {2, 25.5, 65.5, 0, 39}}}},
        // With one line less it all fits: 40 + 12 + 19.5 + 6 + 20 = 97.5.
        {"keep with next fits",
         {lines(2), heading, lines(2)},
         100,
         {{{0, 0, 40, 0, 39}, {1, 52, 71.5, 0, 4}, {2, 77.5, 97.5, 0, 20}}, {{2, 0, 20, 20, 39}}}},
        // Heading and first line taller than a page together: the heading stays and splits.
        {"keep with next taller than a page",
         {lines(1), tallHeading, lines(1)},
         100,
         {{{0, 0, 20, 0, 19}, {1, 32, 90.5, 0, 30}}, {{1, 0, 39, 30, 49}, {2, 45, 65, 0, 19}}}},
        // An empty paragraph is one blank line.
        {"empty paragraph",
         {lines(1), makeParagraph({}), makeParagraph({Inline{}}), lines(1)},
         100,
         {{{0, 0, 20, 0, 19}, {1, 20, 40, 0, 0}, {2, 40, 60, 0, 0}, {3, 60, 80, 0, 19}}}},
    };
    for (const auto& c : cases) {
        const QList<PagePtr> pages = paginate(book(c.blocks), monoSpec(123, c.height));
        expectPages(pages, c.pages, c.name);
        // Every page starts where the one before ended.
        for (qsizetype p = 1; p < pages.size(); ++p)
            EXPECT_EQ(pages[p]->start, pages[p - 1]->end) << c.name;
        EXPECT_EQ(pages.first()->start, (ReadingPosition{0, 0})) << c.name;
        EXPECT_EQ(pages.last()->end, (ReadingPosition{int(c.blocks.size()), 0})) << c.name;
    }
}

TEST(SectionLayoutTest, SpaceAboveOnlyBelowSomething) {
    const BlockPtr subtitle = makeParagraph({Inline{QStringLiteral("Sub")}}, ParaKind::subtitle);
    const ImageMap images{{QStringLiteral("pic"), pngHeader(123, 20)}};
    // At the top of a page: no space above. After a picture (4 below it): 5 above.
    const QList<PagePtr> pages =
        paginate(book({subtitle, makeImage(QStringLiteral("pic")), subtitle}, images), monoSpec());
    ASSERT_EQ(pages.size(), 1);
    const QList<PositionedFragment>& f = pages[0]->fragments;
    ASSERT_EQ(f.size(), 3);
    EXPECT_DOUBLE_EQ(f[0].rect.top(), 0);
    // The subtitle leaves 4 below (0.4 em), the picture takes 4 above.
    EXPECT_DOUBLE_EQ(f[1].rect.top(), 20 + 4 + 4);
    EXPECT_DOUBLE_EQ(f[2].rect.top(), f[1].rect.bottom() + 4 + 5);
}

TEST(SectionLayoutTest, OverTallLinesStandAloneOnTheirPages) {
    // 72 px x line height 3 = 216 px a line on pages of 100: one line a page, never a loop.
    const BookDocument doc = book({makeParagraph({Inline{words(6)}}), lines(1)});
    const PageSpec spec = monoSpec(123, 100, {.fontSize = 72, .lineHeight = 3});
    const SectionLayout layout(doc, spec);
    const qsizetype lineCount =
        layout.layBlock(0, 123, 100).lineTops.size() + layout.layBlock(1, 123, 100).lineTops.size();
    const QList<PagePtr> pages = paginate(doc, spec);
    ASSERT_GT(lineCount, 2);
    ASSERT_EQ(pages.size(), lineCount);
    for (const PagePtr& page : pages) {
        ASSERT_EQ(page->fragments.size(), 1);
        EXPECT_DOUBLE_EQ(page->fragments[0].rect.top(), 0);
        EXPECT_DOUBLE_EQ(page->fragments[0].rect.height(), 216);
    }
}

TEST(SectionLayoutTest, PicturesScaledIntoThePage) {
    const ImageMap images{{QStringLiteral("wide"), pngHeader(1000, 500)},
                          {QStringLiteral("tall"), pngHeader(50, 1000)},
                          {QStringLiteral("small"), pngHeader(40, 30)},
                          {QStringLiteral("unknown"), QByteArray("no picture header")},
                          {QStringLiteral("zero"), pngHeader(0, 30)}};
    const struct {
        const char* name;
        const char* key;
        double height;
        QRectF rect;
    } cases[] = {
        // Wider than the column: the column's width, centred.
        {"wide", "wide", 100, QRectF(0, 0, 123, 61.5)},
        // Taller than the page: the page's height.
        {"tall", "tall", 100, QRectF(59, 0, 5, 100)},
        {"small", "small", 100, QRectF(41.5, 0, 40, 30)},
        // No readable size: 0.6 x the width, scaled down to the page when taller.
        {"unknown", "unknown", 100, QRectF(0, 0, 123, 73.8)},
        {"unknown on a low page", "unknown", 60, QRectF(11.5, 0, 100, 60)},
        {"zero width", "zero", 100, QRectF(0, 0, 123, 73.8)},
        // A key without bytes takes no height and shows nothing.
        {"missing", "missing", 100, QRectF(0, 0, 123, 0)},
    };
    for (const auto& c : cases) {
        const QList<PagePtr> pages =
            paginate(book({makeImage(QString::fromUtf8(c.key))}, images), monoSpec(123, c.height));
        ASSERT_EQ(pages.size(), 1) << c.name;
        ASSERT_EQ(pages[0]->fragments.size(), 1) << c.name;
        const PositionedFragment& f = pages[0]->fragments[0];
        EXPECT_NEAR(f.rect.left(), c.rect.left(), 1e-9) << c.name;
        EXPECT_NEAR(f.rect.top(), c.rect.top(), 1e-9) << c.name;
        EXPECT_NEAR(f.rect.width(), c.rect.width(), 1e-9) << c.name;
        EXPECT_NEAR(f.rect.height(), c.rect.height(), 1e-9) << c.name;
        EXPECT_EQ(f.imageKey, QString::fromUtf8(c.key)) << c.name;
        EXPECT_FALSE(f.painter) << c.name;
        EXPECT_EQ(f.start, 0);
        EXPECT_EQ(f.end, 0);
    }

    // A picture that does not fit below the text goes to the next page, without space above.
    const QList<PagePtr> pages =
        paginate(book({lines(3), makeImage(QStringLiteral("wide"))}, images), monoSpec());
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages[1]->start, (ReadingPosition{1, 0}));
    EXPECT_DOUBLE_EQ(pages[1]->fragments[0].rect.top(), 0);
}

TEST(SectionLayoutTest, EmptySectionIsOneEmptyPage) {
    SectionLayout layout(book({}), monoSpec());
    const QList<PagePtr> pages = layout.paginate(3, 7, 7);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0]->start, (ReadingPosition{7, 0}));
    EXPECT_EQ(pages[0]->end, (ReadingPosition{7, 0}));
    EXPECT_EQ(pages[0]->section, 3);
    EXPECT_EQ(pages[0]->index, 0);
    EXPECT_TRUE(pages[0]->fragments.isEmpty());
}

TEST(SectionLayoutTest, LineStartsAreModelOffsetsPastIndentAndSoftHyphens) {
    // Justified Russian text with hyphenation and an indent: the displayed text has a
    // placeholder and soft hyphens, the line starts are still model offsets.
    QString text;
    for (int i = 0; i < 30; ++i) text += QStringLiteral("электрификация переосмысление ");
    const BookDocument doc = book({makeParagraph({Inline{text}})});
    const PageSpec spec = monoSpec(
        160, 400, {.firstLineIndent = 2, .align = TextAlign::justify, .hyphenation = true});
    const LaidBlock b = SectionLayout(doc, spec).layBlock(0, 160, 400);
    ASSERT_EQ(b.text->prefix(), 1);
    ASSERT_FALSE(b.text->softHyphens().isEmpty());
    ASSERT_GT(b.lineStarts.size(), 5);
    bool brokenInsideAWord = false;
    for (qsizetype k = 1; k < b.lineStarts.size(); ++k) {
        const int m = b.lineStarts[k];
        EXPECT_GT(m, b.lineStarts[k - 1]);
        // The line's first displayed character is the model character at m.
        EXPECT_EQ(b.text->toModel(b.painter->lineStart(int(k))), m);
        const QChar before = text[m - 1];
        if (before.isLetter()) brokenInsideAWord = true;
    }
    EXPECT_TRUE(brokenInsideAWord);  // some lines end at a soft hyphen
}

TEST(PositionedFragmentTest, OffsetsAndBoxesOfAPiece) {
    // A normal paragraph with a 30 px indent, split after its second line.
    const BookDocument doc = book({lines(4)});
    const PageSpec spec = monoSpec(123, 40, {.firstLineIndent = 3});
    const QList<PagePtr> pages = paginate(doc, spec);
    ASSERT_EQ(pages.size(), 3);  // the indent pushes a word to a fifth line
    const PositionedFragment& first = pages[0]->fragments[0];
    const PositionedFragment& second = pages[1]->fragments[0];
    ASSERT_EQ(first.start, 0);
    const int cut = second.start;

    // On the indent placeholder: offset 0; outside the rect: none.
    EXPECT_EQ(first.modelOffsetAt({5, 10}), 0);
    EXPECT_EQ(first.modelOffsetAt({-1, 10}), std::nullopt);
    EXPECT_EQ(first.modelOffsetAt({10, 40}), std::nullopt);  // bottom edge is outside
    EXPECT_EQ(first.modelOffsetAt({123, 10}), std::nullopt);
    // The second piece maps its own lines: its top line starts at `cut`.
    EXPECT_EQ(second.modelOffsetAt({0.5, 1}), cut);
    // Lines start at 0, 15 (three words after the indent), 35, 55 and 75.
    ASSERT_EQ(cut, 35);
    EXPECT_EQ(second.modelOffsetAt({6.02 * 3 + 1, 21}), 58);

    // Boxes of a range that crosses the cut: each piece shows its own part.
    const QList<QRectF> a = first.boxesFor(cut - 4, cut + 4);
    const QList<QRectF> b = second.boxesFor(cut - 4, cut + 4);
    ASSERT_EQ(a.size(), 1);
    ASSERT_EQ(b.size(), 1);
    EXPECT_DOUBLE_EQ(a[0].top(), 20);
    EXPECT_DOUBLE_EQ(a[0].bottom(), 40);
    EXPECT_DOUBLE_EQ(b[0].top(), 0);
    EXPECT_DOUBLE_EQ(b[0].bottom(), 20);
    EXPECT_DOUBLE_EQ(b[0].left(), 0);
    EXPECT_NEAR(b[0].width(), 4 * 6.02, 0.5);
    // Ranges wholly before or after a piece give nothing.
    EXPECT_TRUE(second.boxesFor(0, cut).isEmpty());
    EXPECT_TRUE(first.boxesFor(cut, cut + 10).isEmpty());
    EXPECT_TRUE(first.boxesFor(10, 10).isEmpty());

    // Link boxes: each box of each range with its target.
    const QList<LinkBox> links =
        first.linkBoxes({{0, 3, QStringLiteral("a")}, {cut - 2, cut + 2, QStringLiteral("b")}});
    ASSERT_EQ(links.size(), 2);
    EXPECT_EQ(links[0].target, QStringLiteral("a"));
    EXPECT_GE(links[0].rect.left(), 30 - 1e-9);  // after the indent
    EXPECT_EQ(links[1].target, QStringLiteral("b"));

    // Pictures have neither offsets nor boxes.
    PositionedFragment picture;
    picture.rect = QRectF(0, 0, 50, 50);
    picture.imageKey = QStringLiteral("p");
    EXPECT_EQ(picture.modelOffsetAt({10, 10}), std::nullopt);
    EXPECT_TRUE(picture.boxesFor(0, 10).isEmpty());
}

TEST(SectionLayoutTest, ALongBlockInPiecesShowsEveryCharacterOnceAcrossAllPages) {
    // A one-line book of 150,000 characters with a few line breaks, between two short
    // paragraphs: every line of every page follows the one before, across the pieces.
    QString text = words(30000).left(150000);
    for (const int at : {100, 39990, 70001, 120000}) text[at] = u'\n';
    const BookDocument doc =
        book({makeParagraph({Inline{words(8)}}), makeParagraph({Inline{text}}), lines(2)});
    Paginator p(doc, monoSpec(123, 200));
    ASSERT_GT(p.sectionCount(), 3);
    ReadingPosition at{0, 0};
    int pages = 0;
    for (PagePtr page = p.pageAt({0, 0}); page; page = p.next(*page), ++pages) {
        ASSERT_EQ(page->start, at) << pages;
        for (const ShownLine& line : shownLines(*page)) {
            const ReadingPosition start{line.block, line.start};
            if (start != at) {
                ASSERT_EQ(start, (ReadingPosition{at.block + 1, 0})) << pages;
            }
            const int length = int(doc.blocks()[line.block]->text().size());
            ASSERT_LE(line.end, length);
            at = line.end == length ? ReadingPosition{line.block + 1, 0}
                                    : ReadingPosition{line.block, line.end};
        }
        ASSERT_EQ(page->end, at) << pages;
    }
    EXPECT_EQ(at, (ReadingPosition{3, 0}));
    // Each line break starts a line, and no piece adds an empty line at its end.
    QList<int> starts;
    for (PagePtr page = p.pageAt({1, 0}); page && page->start.block == 1; page = p.next(*page)) {
        for (const ShownLine& line : shownLines(*page)) {
            if (line.block != 1) continue;
            starts.append(line.start);
            EXPECT_FALSE(line.text.isEmpty()) << line.start;
        }
    }
    for (const int at : {100, 39990, 70001, 120000}) EXPECT_TRUE(starts.contains(at + 1)) << at;
}

// A paragraph with a picture in a line is one piece of text, as tall as its lines; the page
// painter draws the picture where the line leaves its room.
TEST(SectionLayoutTest, APictureInALineStaysInItsParagraphAndIsPaintedThere) {
    const QByteArray red = testing_support::solidPicture(Qt::red, QSize(24, 12));
    const BookDocument doc = book(
        {makeParagraph({Inline{words(3) + QStringLiteral(" ")}, pictureRun(QStringLiteral("f")),
                        Inline{QStringLiteral(" ") + words(3)}})},
        {{QStringLiteral("f"), red}});
    const QList<PagePtr> pages = paginate(doc, monoSpec());
    ASSERT_EQ(pages.size(), 1);
    ASSERT_EQ(pages[0]->fragments.size(), 1);
    const PositionedFragment& piece = pages[0]->fragments[0];
    EXPECT_FALSE(piece.imageKey);
    EXPECT_EQ(piece.end, 15 + 1 + 15);
    EXPECT_EQ(piece.rect.height(), 40);  // two lines of 20: nothing split off
    ASSERT_EQ(piece.painter->pictures().size(), 1);
    const QRectF rect = piece.painter->pictureRect(piece.painter->pictures().first());

    QImage img(123, 100, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    PictureCache cache;
    QPainter p(&img);
    paintPagePictures(p, *pages[0], doc,
                      [&](const QByteArray& b, QSize box) { return cache.get(b, box); });
    p.end();
    EXPECT_EQ(img.pixelColor(rect.center().toPoint()), QColor(Qt::red));
    EXPECT_EQ(img.pixelColor(QPoint(int(rect.right()) + 3, int(rect.center().y()))).alpha(), 0);
}
