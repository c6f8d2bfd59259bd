/*
 * Tests the contents and bookmarks sheets of a PDF screen by clicking as a reader would. A screen
 * test puts a PDF in the library, adds its bookmarks, opens the screen, clicks a bottom bar button
 * found by object name and takes the sheet from openSheet(). After a click that changes something
 * it calls settle(), because repository writes, posted events and deferred deletes finish only
 * there, and then looks at the overlay layers, the page or the rows. Two tests go lower: one
 * builds outline sheets directly, and the last checks the page ordering with no window at all.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QListView>
#include <QScrollBar>

#include "pdf_screen_fixture.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/elided_label.h"
#include "ui/pdf/pdf_bookmarks_sheet.h"
#include "ui/pdf/pdf_bottom_bar.h"
#include "ui/pdf/pdf_outline_sheet.h"
#include "ui/pdf/pdf_page_view.h"
#include "ui/pdf/pdf_top_bar.h"

namespace {

using namespace pdf_fixtures;
using library_test::await;

class PdfSheetsTest : public PdfScreenFixture {
protected:
    static void click(QWidget* in, const char* name) {
        auto* button = find<QAbstractButton>(in, name);
        // A fatal assertion returns only from this helper, so it prevents a click on null but the
        // calling test goes on.
        ASSERT_TRUE(button) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The rows of the open bookmarks sheet, in order.
    static QList<QAbstractButton*> rows(QWidget* sheet) {
        // Collects only rows that are not explicitly hidden. isHidden() is used rather than
        // isVisible(), so a row still counts while one of its parents is not shown.
        QList<QAbstractButton*> found;
        for (QAbstractButton* b : sheet->findChildren<QAbstractButton*>("pdf-bookmark-row"))
            if (!b->isHidden()) found.append(b);
        // findChildren() follows the object tree, not the screen, so the rows are sorted by y.
        // That coordinate is relative to the parent, which makes the order valid for rows that
        // share one.
        std::sort(found.begin(), found.end(),
                  [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
        return found;
    }

    static QStringList texts(const QList<QAbstractButton*>& buttons) {
        QStringList out;
        for (QAbstractButton* b : buttons) out.append(b->text());
        return out;
    }
};

// Entry i gets the title and page i + 1, and a third field that cycles through 0, 1 and 2. Index
// 4, for example, is "Chapter 5" on page 5 with the value 1.
QList<PdfOutlineItem> outlineOf(int entries) {
    QList<PdfOutlineItem> items;
    for (int i = 0; i < entries; ++i)
        items.append({QStringLiteral("Chapter %1").arg(i + 1), i + 1, i % 3});
    return items;
}

}  // namespace

TEST_F(PdfSheetsTest, TheContentsSheetListsTheOutlineAndPickingARowGoesToItsPage) {
    const QString path = lib.dir.filePath("outline.pdf");
    ASSERT_TRUE(writeFile(path, outlinePdf()));
    PdfScreen* screen = open(addFile(path).id);
    click(screen->bottomBar(), "pdf-contents");
    BottomSheet* sheet = screen->openSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(overlays->topLayer(), sheet);
    auto* content = find<PdfOutlineSheet>(sheet, "pdf-outline-sheet");
    ASSERT_TRUE(content);
    QListView* list = content->list();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->model()->rowCount(), 3);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "Chapter  One");
    EXPECT_EQ(content->selectedRows(), QList<int>{0});  // page 1 is the current one
    // The sheet is as tall as its rows.
    EXPECT_LT(sheet->fraction(), 0.5);

    // "Child of blank" is on page 3.
    const QRect third = list->visualRect(list->model()->index(1, 0));
    // visualRect() is in viewport coordinates, so the click goes to the viewport and not to the
    // list itself. The row clicked is model row 1 and its page is 3, so a mix-up of row number and
    // page would show.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, third.center());
    settle();
    EXPECT_TRUE(overlays->layers().isEmpty());
    EXPECT_EQ(screen->state()->session()->page(), 3);
    EXPECT_EQ(screen->viewer()->currentPage(), 3);
    // The keyboard focus has to leave the closed sheet and come back to the pages.
    EXPECT_TRUE(screen->viewer()->hasFocus());
}

TEST_F(PdfSheetsTest, BothSheetsHaveTheirTitleAndACloseCross) {
    const QString path = lib.dir.filePath("titled.pdf");
    ASSERT_TRUE(writeFile(path, outlinePdf()));
    const BookRecord book = addFile(path);
    // Gives the bookmarks sheet a row, so that it too has a list for the focus to start in.
    pageMark(book.id, 2);
    PdfScreen* screen = open(book.id);
    struct Case {
        const char* button;
        const char* title;
        const char* close;
        QString text;
    };
    // Both cases run on the same screen, so each has to close its sheet before the next one clicks
    // the bottom bar.
    for (const Case& c :
         {Case{"pdf-contents", "pdf-outline-title", "pdf-outline-close", "Contents"},
          Case{"pdf-bookmarks", "pdf-bookmarks-title", "pdf-bookmarks-close", "Bookmarks"}}) {
        SCOPED_TRACE(c.button);
        click(screen->bottomBar(), c.button);
        BottomSheet* sheet = screen->openSheet();
        ASSERT_TRUE(sheet);
        settle();
        auto* title = find<ElidedLabel>(sheet, c.title);
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), c.text);
        EXPECT_TRUE(title->isVisible());
        // Above everything else of the sheet.
        const QPoint top = title->mapTo(sheet, QPoint(0, 0));
        // Positions are mapped to the sheet because the widgets have different parents. Left out
        // are the title's own children, the containers around it, which may start higher, and the
        // cross, which may sit beside it.
        for (QWidget* w : sheet->content()->findChildren<QWidget*>()) {
            if (w->isVisible() && !title->isAncestorOf(w) && w != title &&
                !w->isAncestorOf(title) && w->objectName() != c.close) {
                EXPECT_GE(w->mapTo(sheet, QPoint(0, 0)).y(), top.y())
                    << w->objectName().toStdString();
            }
        }
        // The keys start in the list, not on the cross.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus);
        EXPECT_NE(focus->objectName(), QString::fromLatin1(c.close));
        auto* close = find<QAbstractButton>(sheet, c.close);
        ASSERT_TRUE(close);
        EXPECT_EQ(close->toolTip(), "Close");
        QTest::mouseClick(close, Qt::LeftButton);
        settle();
        EXPECT_TRUE(overlays->layers().isEmpty());
    }
}

TEST_F(PdfSheetsTest, WithoutAnOutlineTheSheetSaysSo) {
    PdfScreen* screen = open(addPdf(3).id);
    click(screen->bottomBar(), "pdf-contents");
    auto* content = find<PdfOutlineSheet>(screen->openSheet(), "pdf-outline-sheet");
    ASSERT_TRUE(content);
    // With no outline entries there is no list object at all; the empty text stands in its place,
    // so callers of list() must expect null.
    EXPECT_FALSE(content->list());
    ASSERT_TRUE(content->emptyText());
    EXPECT_EQ(content->emptyText()->text(), "This PDF has no table of contents");
}

TEST_F(PdfSheetsTest, OutlineRowsOnTheCurrentPageAreSelectedAndALongListScrolls) {
    QList<PdfOutlineItem> items = outlineOf(200);
    // Index 2 already holds "Chapter 3" on page 3. The entry inserted at index 3 has the same
    // page, so the current page 3 selects rows 2 and 3.
    items.insert(3, {QStringLiteral("Also on page three"), 3, 1});
    PdfOutlineSheet content(items, 3);
    EXPECT_EQ(content.selectedRows(), (QList<int>{2, 3}));
    EXPECT_EQ(content.list()->model()->index(2, 0).data(Qt::UserRole + 3).toBool(), true);

    auto* sheet = PdfOutlineSheet::open(overlays, items, 3, {});
    auto* shown = find<PdfOutlineSheet>(sheet, "pdf-outline-sheet");
    // At most 70 % of the window's height, the rest scrolls.
    const int most = int(root.height() * 0.7);
    // With the fixture's window height of 640, the limit is 448, so the list must be between 388
    // and 448 high. The 60 pixels leave room for the other parts of the sheet.
    EXPECT_LE(shown->list()->height(), most);
    EXPECT_GE(shown->list()->height(), most - 60);
    EXPECT_GT(shown->list()->verticalScrollBar()->maximum(), 0);
    // A title too long for one line takes two, never more.
    const QString longTitle = QString("A very long chapter title ").repeated(12);
    // Row 0 is the short "Chapter 1", which gives the height of a one-line row at width 400 to
    // compare with.
    const int one = content.rowHeight(0, 400);
    PdfOutlineSheet wide({{longTitle, 1, 0}}, 1);
    EXPECT_GT(wide.rowHeight(0, 400), one);
    EXPECT_EQ(wide.rowHeight(0, 400),
              PdfOutlineSheet({{longTitle + longTitle, 1, 0}}, 1).rowHeight(0, 400));
    sheet->close();
}

TEST_F(PdfSheetsTest, TheBookmarksSheetListsPagesInOrderAndPickingOneGoesThere) {
    const BookRecord book = addPdf(10);
    // Added out of page order, so the expected 2, 5, 7 can't come from the order of insertion.
    pageMark(book.id, 7);
    pageMark(book.id, 2);
    pageMark(book.id, 5);
    PdfScreen* screen = open(book.id);
    click(screen->bottomBar(), "pdf-bookmarks");
    BottomSheet* sheet = screen->openSheet();
    ASSERT_TRUE(sheet);
    auto* content = find<PdfBookmarksSheet>(sheet, "pdf-bookmarks-sheet");
    ASSERT_TRUE(content);
    EXPECT_EQ(texts(rows(content)), (QStringList{"Page 2", "Page 5", "Page 7"}));
    EXPECT_FALSE(content->emptyText()->isVisible());
    // After sorting, index 1 is page 5. The point is in the row's own coordinates; a row also
    // contains a delete button, which a click meant for the row must not hit.
    QTest::mouseClick(rows(content)[1], Qt::LeftButton, {}, QPoint(100, 20));
    settle();
    EXPECT_TRUE(overlays->layers().isEmpty());
    EXPECT_EQ(screen->state()->session()->page(), 5);
    EXPECT_EQ(screen->viewer()->currentPage(), 5);
}

TEST_F(PdfSheetsTest, DeletingTheLastBookmarkKeepsTheSheetOpenWithItsEmptyText) {
    const BookRecord book = addPdf(10);
    pageMark(book.id, 4);
    pageMark(book.id, 8);
    PdfScreen* screen = open(book.id);
    click(screen->bottomBar(), "pdf-bookmarks");
    // A guarded pointer, so that a sheet deleted along with its last bookmark shows up as null
    // below and not as a dangling pointer.
    QPointer<BottomSheet> sheet = screen->openSheet();
    auto* content = find<PdfBookmarksSheet>(sheet, "pdf-bookmarks-sheet");
    ASSERT_EQ(rows(content).size(), 2);
    const int tallBefore = sheet->findChild<QWidget*>("bottom-sheet")->height();

    auto* first = rows(content)[0]->findChild<QAbstractButton*>("pdf-bookmark-delete");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->toolTip(), "Delete bookmark");
    QTest::mouseClick(first, Qt::LeftButton);
    settle();
    EXPECT_EQ(texts(rows(content)), QStringList{"Page 8"});
    EXPECT_LT(sheet->findChild<QWidget*>("bottom-sheet")->height(), tallBefore);

    // The rows are looked up again after each deletion, since a pointer from the earlier list may
    // belong to a removed row.
    QTest::mouseClick(rows(content)[0]->findChild<QAbstractButton*>("pdf-bookmark-delete"),
                      Qt::LeftButton);
    settle();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_FALSE(sheet->isClosed());
    EXPECT_EQ(overlays->topLayer(), sheet);
    EXPECT_TRUE(rows(content).isEmpty());
    ASSERT_TRUE(content->emptyText()->isVisible());
    EXPECT_EQ(content->emptyText()->text(),
              "No bookmarks yet. Tap the bookmark icon at the top — it will be placed on the "
              "current page.");
    EXPECT_TRUE(await(lib.repo->bookmarks(book.id)).isEmpty());
    // The top bar follows too.
    EXPECT_FALSE(screen->topBar()->showsBookmarked());
}

TEST_F(PdfSheetsTest, ClosingTheScreenClosesItsSheet) {
    PdfScreen* screen = open(addPdf(3).id);
    click(screen->bottomBar(), "pdf-bookmarks");
    QPointer<BottomSheet> sheet = screen->openSheet();
    ASSERT_TRUE(sheet);
    stack->goHome();
    settle();
    // Both outcomes are fine: the sheet object may already be deleted, or still exist in its
    // closed state.
    EXPECT_TRUE(sheet.isNull() || sheet->isClosed());
    EXPECT_TRUE(overlays->layers().isEmpty());
}

TEST(PdfBookmarksByPageTest, SortsByPageKeepingTheOrderWithinAPage) {
    auto mark = [](std::int64_t id, int page) {
        Bookmark b;
        b.id = id;
        b.pdfPage = page;
        return b;
    };
    // Pages 9, 3, 9, 1, 3 belong to ids 1 to 5. Page 1 gives id 4, page 3 gives 2 then 5, and page
    // 9 gives 1 then 3, so the sort has to be stable.
    const QList<Bookmark> sorted =
        pdfBookmarksByPage({mark(1, 9), mark(2, 3), mark(3, 9), mark(4, 1), mark(5, 3)});
    QList<std::int64_t> ids;
    for (const Bookmark& b : sorted) ids.append(b.id);
    EXPECT_EQ(ids, (QList<std::int64_t>{4, 2, 5, 1, 3}));
}
