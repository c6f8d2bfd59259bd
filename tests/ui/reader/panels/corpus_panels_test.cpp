// The panels on real books: War and Peace as FB2 with notes, as EPUB and as DOCX (skipped when
// the corpus is absent).

#include <gtest/gtest.h>

#include <QFile>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>

#include "base/await_task.h"
#include "formats/io/book_io.h"
#include "reader/layout/paginator.h"
#include "test_support.h"
#include "ui/common/kit/bottom_sheet.h"
#include "ui/common/kit/text_field.h"
#include "ui/reader/panels/book_search_panel.h"
#include "ui/reader/panels/default_reader_panels.h"
#include "ui/reader/panels/link_handler.h"
#include "ui/reader/panels/toc_handler.h"
#include "ui/reader/panels_test_support.h"
#include "ui/reader/reader_screen.h"
#include "ui/reader/reader_screen_support.h"
#include "ui/reader/reader_test_support.h"
#include "ui/reader/reading_area.h"
#include "ui/reader/scroll/scroll_reader.h"
#include "ui/reader/scroll/scroll_reader_state.h"

namespace {

using namespace std::chrono_literals;
using panels_test::FakeReader;

struct CorpusBook {
    const char* file;
    BookFormat format;
};

// One novel in three formats. The tests use the same expected numbers for each, so a file added
// here must also have 137 linked notes and more than 300 contents entries.
const CorpusBook kBooks[] = {
    {"war-and-peace.pandoc-notes.fb2", BookFormat::fb2},
    {"war-and-peace.se.epub", BookFormat::epub},
    {"war-and-peace.pandoc-notes.docx", BookFormat::docx},
};

// Empty when there is no corpus directory or the file is missing from it; the tests take that as
// the sign to skip.
QString pathOf(const CorpusBook& book) {
    const QString dir = testing_support::corpusDir();
    if (dir.isEmpty()) return {};
    const QString path = dir + QStringLiteral("/war-and-peace/") + QString::fromLatin1(book.file);
    return QFile::exists(path) ? path : QString();
}

BookDocument parsed(const QString& path, BookFormat format) {
    QFile file(path);
    // Does not stop on failure: a file that cannot be opened is reported, and the parser then gets
    // empty data.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return awaitTask(parseBook(file.readAll(), format, path));
}

// The note targets the book's text links to, in reading order, each once.
QStringList noteLinks(const BookDocument& document) {
    QStringList targets;
    QSet<QString> seen;
    for (const BlockPtr& block : document.blocks()) {
        // Stays null for blocks that are neither paragraphs nor headings, so links inside other
        // kinds of block are not collected.
        const QList<Inline>* runs = nullptr;
        if (const auto* p = blockAs<ParagraphBlock>(block)) runs = &p->inlines();
        if (const auto* h = blockAs<HeadingBlock>(block)) runs = &h->inlines();
        if (!runs) continue;
        for (const Inline& run : *runs)
            if (run.link && document.notes().contains(*run.link) && !seen.contains(*run.link)) {
                // The set drops repeats while the list keeps the order: links a, b, a give a, b.
                seen.insert(*run.link);
                targets << *run.link;
            }
    }
    return targets;
}

class CorpusPanelsTest : public ::testing::TestWithParam<CorpusBook> {};

TEST_P(CorpusPanelsTest, EveryNoteLinkOpensASheetWithItsNotesText) {
    const QString path = pathOf(GetParam());
    if (path.isEmpty()) GTEST_SKIP() << "corpus book absent";
    FakeReader reader(parsed(path, GetParam().format), false);
    const QStringList links = noteLinks(*reader.document());
    EXPECT_EQ(links.size(), 137);
    reader_test::Window window({900, 800});
    for (const QString& target : links) {
        // Dereferenced without a check, since noteLinks() returns only targets that are among the
        // document's notes.
        const QString expected = *footnoteText(*reader.document(), target);
        EXPECT_FALSE(expected.isEmpty()) << target.toStdString();
        auto running = reader_test::start(openLink(window.screen, reader, target));
        // Looked up without waiting, so openLink must have put the sheet up by the time start()
        // returns.
        auto* sheet = panels_test::topLayer<BottomSheet>(window.root);
        auto* view = sheet ? qobject_cast<FootnoteView*>(sheet->content()) : nullptr;
        ASSERT_NE(view, nullptr) << target.toStdString();
        EXPECT_EQ(view->text(), expected) << target.toStdString();
        // Each round closes its sheet and waits for the call to end, so that the next topLayer()
        // finds the new sheet and not this one.
        sheet->close();
        ASSERT_TRUE(reader_test::waitFor([&] { return running->done; }));
    }
    // Showing a note must leave the reading place alone, over all the links together.
    EXPECT_EQ(reader.jumps, 0);
}

TEST_P(CorpusPanelsTest, EveryContentsEntryGoesToThePageThatShowsItsHeading) {
    const QString path = pathOf(GetParam());
    if (path.isEmpty()) GTEST_SKIP() << "corpus book absent";
    FakeReader reader(parsed(path, GetParam().format));
    // Row i of the sheet's list is taken to be entry i here, so both must flatten the contents in
    // the same order.
    const QList<TocRow> rows = flattenToc(reader.document()->toc());
    ASSERT_GT(rows.size(), 300);
    reader_test::Window window({900, 900});
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // Picking an entry ends the call, so the sheet is opened anew for each one.
        auto running = reader_test::start(openToc(window.screen, reader));
        ReaderSheetFrame* frame = panels_test::waitForSheet(window.root);
        ASSERT_NE(frame, nullptr);
        auto* list = qobject_cast<TocList*>(frame->content());
        ASSERT_NE(list, nullptr);
        panels_test::clickRow(*list, int(i));
        ASSERT_TRUE(reader_test::waitFor([&] { return running->done; }));
        const ReadingPosition at{rows[i].entry.blockIndex, 0};
        ASSERT_EQ(reader.position(), at) << i;
        const PagePtr page = reader.paginator()->pageAt(at);
        ASSERT_TRUE(page);
        // A page runs from its start up to but not including its end: a heading exactly at the end
        // belongs to the next page.
        EXPECT_TRUE(page->start <= at && at < page->end)
            << i << " " << page->toString().toStdString();
        // The position lying within the page's range is not enough; a fragment of the heading's
        // own block must be laid out there.
        bool heading = false;
        for (const PositionedFragment& fragment : page->fragments)
            heading = heading || fragment.block == at.block;
        EXPECT_TRUE(heading) << i << " " << rows[i].entry.title.toStdString();
    }
}

// The real reader screen over the corpus file: a search hit opens the place of its match.
TEST_P(CorpusPanelsTest, ASearchHitOpensThePlaceOfItsMatchPagedAndScrolled) {
    const QString path = pathOf(GetParam());
    if (path.isEmpty()) GTEST_SKIP() << "corpus book absent";
    for (bool paged : {true, false}) {
        // Each mode gets a new library, window and screen, so nothing carries over from the paged
        // round to the scrolled one.
        reader_screen_test::Fixture f;
        // Written before the screen is created, so that it opens in the wanted mode and without
        // page animation.
        library_test::await(f.store->update([paged](const ReaderSettings& s) {
            return s.copyWith({.pagedMode = paged, .animation = PageAnimation::none});
        }));
        const BookRecord record = f.add(path, GetParam().format);
        reader_test::Window window({800, 900});
        f.provide(window.context);
        // The panels' timers run on the fixture's time too, as the application gives them its
        // own: the search's pause after typing must not repeat the search while a slow machine
        // is still on its first one.
        ReaderScreen::Environment environment = f.environment();
        window.context.provide<ReaderScreenEnvironment>(&environment);
        ReaderScreen* screen =
            reader_screen_test::shownScreen(f, window, record.id, std::nullopt, environment);
        ReaderScreenState& state = screen->state();
        // Waited for in both modes, before the search is opened.
        ASSERT_TRUE(
            reader_test::waitFor([&] { return state.paginator() != nullptr; }, "the book's pages"));
        const ReaderPanels panels = defaultReaderPanels();
        auto running = reader_test::start(panels.openSearch(screen, state));
        ReaderSheetFrame* frame = panels_test::waitForSheet(window.root);
        ASSERT_NE(frame, nullptr);
        auto* panel = qobject_cast<SearchPanel*>(frame->content());
        panel->field()->lineEdit()->setText(QString::fromUtf8("Bagratión"));
        // Return starts the search. The fixture's time has not been advanced, so the pause after
        // typing cannot be what starts it.
        QTest::keyClick(panel->field()->lineEdit(), Qt::Key_Return);
        // Both conditions are needed: a result may be there while its hits are still being added,
        // and the count below must be final.
        ASSERT_TRUE(reader_test::waitFor(
            [&] { return panel->result().has_value() && panel->hitsComplete(); }));
        const int count = int(panel->result()->hits.size());
        ASSERT_GT(count, 20);
        // A hit from the middle, such as row 10 of 21, lies away from the start of the list, so
        // staying at the book's beginning is less likely to pass.
        const int row = count / 2;
        const SearchHit hit = panel->result()->hits[row];
        // Handles queued events first, so the click meets a list that is up to date.
        QCoreApplication::processEvents();
        panels_test::clickRow(*panel->hitList(), row);
        ASSERT_TRUE(reader_test::waitFor([&] { return running->done; }, "the jump to the hit"));
        // Moves the fixture's time on by 300 ms in six steps, handling events after each, so that
        // timed work following the jump can run.
        for (int i = 0; i < 6; ++i) {
            f.time.advance(50ms);
            QCoreApplication::processEvents();
        }
        const ReadingPosition at{hit.block, hit.offset};
        ASSERT_TRUE(state.navigation().highlight());
        EXPECT_EQ(state.navigation().highlight()->position, at);
        if (paged) {
            ASSERT_TRUE(state.paging().page());
            EXPECT_TRUE(state.paging().page()->start <= at && at < state.paging().page()->end);
        } else {
            // A scrolled view has no page range to test, so the match is compared with the first
            // visible position: same block, not above the top, and under 150 characters below it.
            // For a match at offset 400 the top must lie between 251 and 400.
            const std::optional<ReadingPosition> top =
                screen->readingArea()->scrollView()->state().topPosition();
            ASSERT_TRUE(top);
            EXPECT_EQ(top->block, at.block);
            EXPECT_LE(top->offset, at.offset);
            EXPECT_LT(at.offset - top->offset, 150);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WarAndPeace, CorpusPanelsTest, ::testing::ValuesIn(kBooks),
                         [](const auto& info) {
                             // Gives each case a readable name instead of an index. Names must be
                             // unique within the suite, and any format other than the first two
                             // gets "Docx", so a fourth format needs its own branch.
                             return std::string(info.param.format == BookFormat::fb2    ? "Fb2"
                                                : info.param.format == BookFormat::epub ? "Epub"
                                                                                        : "Docx");
                         });

}  // namespace
