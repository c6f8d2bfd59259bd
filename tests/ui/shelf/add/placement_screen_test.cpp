/*
 * Checks the placement screen, where the user sees the destination of each book and corrects it
 * before sorting, by sending mouse and key events and reading the row model, the buttons and the
 * result. Most of the tests build a plan of items, show it with open(), edit it through the dialog
 * that a tapped row opens, and then look at the same items, which the screen shares with the test.
 * The last test pushes the screen on a navigation stack with names from a real library instead.
 * Events are handled between steps by settle(), which the click helpers call themselves.
 */
#include "ui/shelf/add/placement_screen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "base/await_task.h"
#include "l10n/l10n.h"
#include "library/library_test_support.h"
#include "test_support.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/text_field.h"
#include "ui/shelf/add/placement_list.h"
#include "ui/shelf/shelf_test_support.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"

using namespace shelf_test;

namespace {

// Each character is sent straight to the widget as a press and release carrying its text.
// Key_unknown is enough because the line edit inserts the text, so Cyrillic needs no key codes.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The completion goes in as a parameter so that the coroutine's frame holds its own copy while it
// waits. An empty Result means the screen was closed without sorting.
PlacementScreen::Result resultOf(const Completion<PlacementScreen::Result>& done) {
    return awaitTask(
        [](Completion<PlacementScreen::Result> c) -> QCoro::Task<PlacementScreen::Result> {
            PlacementScreen::Result r = co_await c;
            co_return r;
        }(done));
}

const QString kHerbert = QStringLiteral("Frank Herbert");

class PlacementScreenTest : public ::testing::Test {
protected:
    PlacementScreenTest() {
        AppTheme::registerFonts();
        AppTheme::light().apply(*qApp);
        root.resize(800, 1000);
        new QVBoxLayout(&root);
        root.layout()->setContentsMargins(0, 0, 0, 0);
    }

    // Only adds a screen to the window: a test that opens several must delete the old one first.
    // The list is copied but its elements are pointers, so edits made on the screen show in the
    // test's items.
    void open(PlanItems items, const FixedLoaders& loaders, QList<ProblemFile> extras = {}) {
        screen = new PlacementScreen(std::move(items), loaders.authorsLoader(),
                                     loaders.seriesLoader(), std::move(extras));
        root.layout()->addWidget(screen);
        root.show();
        settle(8);
    }
    // Null when nothing is open or the top layer is of another type, which the tests use to check
    // that the dialog has closed.
    AuthorSeriesDialog* dialog() const {
        return qobject_cast<AuthorSeriesDialog*>(host.topLayer());
    }
    QPushButton* button(const char* key) const {
        return screen->findChild<QPushButton*>(QString::fromLatin1(key));
    }
    // A real mouse click at the centre, so a disabled button ignores it as it would for a user.
    // The assertion leaves only this helper; the calling test goes on, marked as failed.
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }
    // Searches the open dialog only. With no dialog the null widget fails the assertion in
    // click().
    void clickKey(const char* key) {
        QWidget* w = dialog() ? dialog()->findChild<QWidget*>(QString::fromLatin1(key)) : nullptr;
        click(w);
    }
    // Rows are not widgets of their own, so the click goes to the list's viewport at a point the
    // view reports. The index counts plan items, not rows; bandButton aims at the button of the
    // item's suggestion band instead.
    void tapRow(int index, bool bandButton = false) {
        PlacementListView* list =
            screen->findChild<PlacementListView*>(QStringLiteral("placement-list"));
        ASSERT_NE(list, nullptr);
        const auto point = list->itemPoint(index, bandButton);
        ASSERT_TRUE(point) << index;
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, *point);
        settle();
    }
    QString headline() const { return screen->list()->rows()->row(0).title; }
    // Translates an item index to a model row. The headline takes row 0, so in a plan of two books
    // items 0 and 1 are rows 1 and 2.
    const PlacementRowContent& row(int index) const {
        return screen->list()->rows()->row(screen->list()->rows()->rowOfItem(index));
    }

    QWidget root;
    // Declared after root, so it is destroyed first and takes itself off root's children before
    // root deletes the rest.
    OverlayHost host{&root};
    PlacementScreen* screen = nullptr;
};

TEST_F(PlacementScreenTest, CompletePlanCanBeSortedAtOnce) {
    FixedLoaders loaders;
    PlanItems items{
        item(candidate(QStringLiteral("Dune"), {kHerbert}, QStringLiteral("Dune"), 1)),
        item(candidate(QStringLiteral("Dune Messiah"), {kHerbert}, QStringLiteral("Dune"), 2))};
    open(items, loaders,
         {{QStringLiteral("old.fb2"), QStringLiteral("Already in the library: Old")},
          {QStringLiteral(".DS_Store"), QStringLiteral("this is a macOS or Windows system file, "
                                                       "not a book — I skipped it")}});
    EXPECT_EQ(headline(),
              QStringLiteral("Here's where I'll put 2 books. You can correct any line."));
    EXPECT_TRUE(row(0).tags.isEmpty());
    EXPECT_EQ(row(1).line, QStringLiteral("Frank Herbert · Dune · #2"));
    // The number is padded to two digits in the file name, while the line above shows it as #2.
    EXPECT_EQ(row(1).detail, QStringLiteral("Frank Herbert/Dune/02. Dune Messiah.fb2"));
    EXPECT_TRUE(row(1).pencil);
    // The two extra files come last, as plain cards.
    const PlacementListModel* rows = screen->list()->rows();
    // One headline, two books and two extras make five rows, so the extras are rows 3 and 4.
    ASSERT_EQ(rows->rowCount(), 5);
    EXPECT_EQ(rows->row(3).kind, PlacementRowContent::Kind::extra);
    EXPECT_EQ(rows->row(4).title, QStringLiteral(".DS_Store"));
    EXPECT_FALSE(button("placement-fill-missing")->isVisible());
    EXPECT_TRUE(button("placement-sort")->isEnabled());
    // Both books are by the same author, so one call to the series loader serves them.
    EXPECT_EQ(button("placement-sort")->text(), QStringLiteral("Sort"));
    // Warmed once per author.
    EXPECT_EQ(*loaders.seriesCalls, QStringList{kHerbert});
    click(button("placement-sort"));
    ASSERT_TRUE(screen->result().isComplete());
    EXPECT_EQ(resultOf(screen->result()), items);
}

TEST_F(PlacementScreenTest, BookWithoutAnAuthorBlocksSortUntilItGetsOne) {
    FixedLoaders loaders;
    loaders.authors = {QStringLiteral("Толстой Лев")};
    loaders.series[QStringLiteral("Толстой Лев")] = {QStringLiteral("Эпопея")};
    // The second book has no author, series or number, so it alone blocks sorting.
    PlanItems items{item(candidate(QStringLiteral("Dune"), {kHerbert}, QStringLiteral("Dune"))),
                    item(candidate(QStringLiteral("Война и мир"), {}, std::nullopt, std::nullopt,
                                   QStringLiteral("txt")))};
    open(items, loaders);
    EXPECT_EQ(headline(), QStringLiteral("Books: 2. I couldn't find the author for 1 — enter it "
                                         "and I'll sort them."));
    EXPECT_EQ(row(1).line, QStringLiteral("No author"));
    EXPECT_EQ(row(1).tags, (QList<PlacementTag>{{QStringLiteral("needs input"), true}}));
    EXPECT_FALSE(button("placement-sort")->isEnabled());
    EXPECT_TRUE(button("placement-fill-missing")->isVisible());
    // A disabled "Sort" does nothing.
    click(button("placement-sort"));
    EXPECT_FALSE(screen->result().isComplete());

    tapRow(1);
    ASSERT_NE(dialog(), nullptr);
    // No other item is open, so "Apply to the rest" is not offered.
    EXPECT_EQ(dialog()->findChild<QWidget*>(QStringLiteral("place-apply-rest")), nullptr);
    QStringList labels;
    for (auto* label : dialog()->findChildren<ElidedLabel*>()) labels.append(label->text());
    EXPECT_TRUE(labels.contains(QStringLiteral("File: Война и мир.txt")));
    EXPECT_TRUE(labels.contains(
        QStringLiteral("Read from the file: author — not found, series — not found")));
    // Typed in lower case, with two spaces and the words swapped. It still has to match the known
    // "Толстой Лев": that brings up the author's one series chip, and the decision below carries
    // the known spelling, not the typed one.
    typeText(dialog()->findChild<QLineEdit*>(QStringLiteral("author-field")),
             QStringLiteral("лев  толстой"));
    settle();
    ASSERT_EQ(dialog()->seriesChips().size(), 1);
    click(dialog()->seriesChips()[0]);
    clickKey("place-confirm");
    EXPECT_EQ(dialog(), nullptr);
    // The dialog writes its answer into the item that the test also holds.
    EXPECT_EQ(items[1]->ownDecision,
              decision(QStringLiteral("Толстой Лев"), QStringLiteral("Эпопея")));
    EXPECT_EQ(row(1).line, QStringLiteral("Толстой Лев · Эпопея"));
    EXPECT_TRUE(row(1).tags.isEmpty());
    EXPECT_EQ(row(1).detail, QStringLiteral("Толстой Лев/Эпопея/Война и мир.txt"));
    EXPECT_EQ(headline(),
              QStringLiteral("Here's where I'll put 2 books. You can correct any line."));
    EXPECT_TRUE(button("placement-sort")->isEnabled());
    EXPECT_FALSE(button("placement-fill-missing")->isVisible());
    // The new author's series were warmed after the dialog.
    EXPECT_TRUE(loaders.seriesCalls->contains(QStringLiteral("Толстой Лев")));
}

TEST_F(PlacementScreenTest, SkippingTheBlockingItemEnablesSortSkippingAllDisablesIt) {
    FixedLoaders loaders;
    // A has no author and blocks sorting; B is complete. Skipping A leaves only B, so sorting
    // opens up; skipping B too leaves nothing to sort.
    PlanItems items{item(candidate(QStringLiteral("A"))),
                    item(candidate(QStringLiteral("B"), {kHerbert}, QStringLiteral("S")))};
    open(items, loaders);
    EXPECT_FALSE(button("placement-sort")->isEnabled());
    tapRow(0);
    clickKey("place-skip");
    EXPECT_TRUE(items[0]->skipped);
    EXPECT_TRUE(button("placement-sort")->isEnabled());
    EXPECT_EQ(row(0).line,
              QStringLiteral("Skipped — won't be added to the library. Tap to bring it back."));
    EXPECT_TRUE(row(0).skipped);
    tapRow(1);
    clickKey("place-skip");
    EXPECT_FALSE(button("placement-sort")->isEnabled());
    EXPECT_EQ(headline(),
              QStringLiteral("Here's where I'll put 0 books. You can correct any line."));
    // A skipped item comes back with the dialog's confirm.
    tapRow(0);
    typeText(dialog()->findChild<QLineEdit*>(QStringLiteral("author-field")), QStringLiteral("Me"));
    clickKey("place-confirm");
    EXPECT_FALSE(items[0]->skipped);
    EXPECT_TRUE(button("placement-sort")->isEnabled());
    click(button("placement-sort"));
    // B is still skipped, so the result holds A alone: skipped items are left out, not returned
    // with a mark.
    EXPECT_EQ(resultOf(screen->result()), PlanItems{items[0]});
}

TEST_F(PlacementScreenTest, FillInWhatIsMissingOpensTheDialogPerOpenItemUntilCancelOrApplyRest) {
    // One way through the chain of dialogs. Each answer needs a dialog of its own, and none may be
    // open after the last.
    struct Row {
        QList<const char*> answers;  // the button pressed in each dialog
        int dialogs;
    };
    // The plan below has three open items: A and B lack author and series, C lacks a series.
    // Confirming or skipping moves on to the next, giving three dialogs; a cancel in the second
    // ends the chain at two; applying to the rest ends it at one.
    const Row rows[] = {
        {{"place-confirm", "place-confirm", "place-confirm"}, 3},
        {{"place-confirm", "place-cancel"}, 2},
        {{"place-apply-rest"}, 1},
        {{"place-skip", "place-skip", "place-skip"}, 3},
    };
    for (const Row& r : rows) {
        // Removes the screen of the round before, so that lookups and clicks meet only the new
        // one. In the first round the pointer is null and this does nothing.
        delete screen;
        FixedLoaders loaders;
        PlanItems items{item(candidate(QStringLiteral("A"))),
                        item(candidate(QStringLiteral("Done"), {kHerbert}, QStringLiteral("S"))),
                        item(candidate(QStringLiteral("B"))),
                        item(candidate(QStringLiteral("C"), {kHerbert}))};
        open(items, loaders);
        click(button("placement-fill-missing"));
        int dialogs = 0;
        for (const char* answer : r.answers) {
            ASSERT_NE(dialog(), nullptr) << answer;
            ++dialogs;
            QLineEdit* author = dialog()->findChild<QLineEdit*>(QStringLiteral("author-field"));
            // C's dialog starts with its author filled in, and typing would add to that text, so
            // only an empty field is filled.
            if (author->text().isEmpty()) typeText(author, QStringLiteral("Someone"));
            typeText(dialog()->findChild<QLineEdit*>(QStringLiteral("series-field")),
                     QStringLiteral("Saga"));
            clickKey(answer);
            settle();
        }
        EXPECT_EQ(dialog(), nullptr);
        EXPECT_EQ(dialogs, r.dialogs);
        // Compared as std::string because == on two char pointers would compare addresses.
        if (std::string(r.answers[0]) == "place-apply-rest") {
            // The rest were filled from the one answer: authors kept where the file had one.
            EXPECT_EQ(items[2]->ownDecision,
                      decision(QStringLiteral("Someone"), QStringLiteral("Saga")));
            // C had Frank Herbert from the file, so only the series comes from the answer; B above
            // took both.
            EXPECT_EQ(items[3]->ownDecision, decision(kHerbert, QStringLiteral("Saga")));
            EXPECT_FALSE(button("placement-fill-missing")->isVisible());
        }
    }
}

TEST_F(PlacementScreenTest, SecondFileWithTheSameContentFollowsTheFirst) {
    FixedLoaders loaders;
    auto first = item(candidate(QStringLiteral("Dune"), {kHerbert}, QStringLiteral("Dune"), 1));
    // The second argument ties this item to the first as a copy of it. While the first is to be
    // added, the copy neither needs an author nor blocks sorting.
    auto second = item(candidate(QStringLiteral("Dune (copy)")), first);
    open({first, second}, loaders);
    EXPECT_EQ(row(1).line, QStringLiteral("same as “Dune”"));
    EXPECT_EQ(row(1).detail, QStringLiteral("The same book as above — I won't copy it twice. "
                                            "Skip the first one to add this one."));
    EXPECT_FALSE(row(1).pencil);
    tapRow(1);
    EXPECT_EQ(dialog(), nullptr);  // a follower is not edited
    EXPECT_TRUE(button("placement-sort")->isEnabled());

    tapRow(0);
    clickKey("place-skip");
    // With the first skipped, the copy stands for itself: it has no author, can be edited and
    // blocks sorting.
    EXPECT_EQ(row(1).line, QStringLiteral("No author"));
    EXPECT_TRUE(row(1).pencil);
    EXPECT_FALSE(button("placement-sort")->isEnabled());
    tapRow(1);
    ASSERT_NE(dialog(), nullptr);
    // Nothing was taken over from the first item, whose author was Frank Herbert.
    EXPECT_EQ(dialog()->findChild<QLineEdit*>(QStringLiteral("author-field"))->text(), QString());
    clickKey("place-cancel");
}

TEST_F(PlacementScreenTest, SuggestionBandPutsTheBookIntoTheSimilarSeries) {
    FixedLoaders loaders;
    // Only "Dune Chronicles" resembles the book's own series "dune", so it is the one suggested.
    loaders.series[kHerbert] = {QStringLiteral("Dune Chronicles"), QStringLiteral("Other")};
    PlanItems items{
        item(candidate(QStringLiteral("Dune Messiah"), {kHerbert}, QStringLiteral("dune"), 2))};
    open(items, loaders);
    EXPECT_EQ(row(0).similar, QStringLiteral("Dune Chronicles"));
    tapRow(0, true);
    EXPECT_EQ(dialog(), nullptr);  // the band's button does not open the dialog
    // The band changes the series alone; the author and number 2 stay as read from the file.
    EXPECT_EQ(items[0]->ownDecision, decision(kHerbert, QStringLiteral("Dune Chronicles"), 2));
    EXPECT_TRUE(items[0]->ownConfirmed);
    EXPECT_FALSE(row(0).similar);
    EXPECT_EQ(row(0).line, QStringLiteral("Frank Herbert · Dune Chronicles · #2"));
}

TEST_F(PlacementScreenTest, CancelAndCloseGiveNoResultWhateverWasEdited) {
    // Both buttons must act alike, so each gets a fresh plan and screen with an edit already made.
    for (const char* key : {"placement-cancel", "placement-close"}) {
        delete screen;
        FixedLoaders loaders;
        PlanItems items{item(candidate(QStringLiteral("A"), {kHerbert}))};
        open(items, loaders);
        tapRow(0);
        clickKey("place-skip");
        QWidget* w = screen->findChild<QWidget*>(QString::fromLatin1(key));
        ASSERT_NE(w, nullptr) << key;
        if (std::string(key) == "placement-close") {
            EXPECT_EQ(w->toolTip(), QStringLiteral("Cancel"));
        }
        click(w);
        // Complete but without a value: cancelling ends the wait of whoever awaits the result, it
        // does not leave it pending.
        ASSERT_TRUE(screen->result().isComplete());
        EXPECT_FALSE(resultOf(screen->result()).has_value());
    }
}

TEST_F(PlacementScreenTest, RowsFollowTheInterfaceLanguage) {
    FixedLoaders loaders;
    open({item(candidate(QStringLiteral("A"))),
          item(candidate(QStringLiteral("B"), {kHerbert}, QStringLiteral("S"), 2.5))},
         loaders);
    // The rows were built in the former language, so the rebuild signal has to follow the switch
    // for their texts to be made again. The number changes too: 2.5 becomes "2,5".
    testing_support::useLanguage(Language::ru);
    Q_EMIT L10n::notifier()->rebuildRequested();
    settle();
    EXPECT_EQ(headline(), QStringLiteral("Книг: 2. Для 1 я не нашёл автора — укажите его, и я "
                                         "разложу их."));
    EXPECT_EQ(row(0).line, QStringLiteral("Без автора"));
    EXPECT_EQ(row(1).line, QStringLiteral("Frank Herbert · S · №2,5"));
    EXPECT_EQ(button("placement-sort")->text(), QStringLiteral("Разложить"));
}

// The real objects: a database in a temporary folder, the navigation stack, the overlay host.
TEST_F(PlacementScreenTest, PushedOnTheStackWithTheLibrarysNames) {
    library_test::Library library;
    library.add(QStringLiteral("Анна Каренина"), QStringLiteral("Толстой Лев"),
                QStringLiteral("Романы"), 1);
    LibraryRepository* repo = library.repo.get();
    // Both loaders borrow the repository from the local library, which is destroyed before the
    // fixture's window, so the screens using them have to be closed within the test.
    AuthorsLoader authors = [repo] { return repo->authors(); };
    SeriesLoader series = [repo](QString author) { return repo->seriesOf(author); };

    auto* stack = new NavigationStack;
    stack->setAnimated(false);
    root.layout()->addWidget(stack);
    auto* home = new QWidget;
    stack->setHome(home);
    root.show();

    // The second book's author has the words of the library's name in the other order, and it
    // lacks a series, so it counts as open too.
    PlanItems items{
        item(candidate(QStringLiteral("Война и мир"))),
        item(candidate(QStringLiteral("Воскресение"), {QStringLiteral("Лев Толстой")}))};
    // Two optionals, one in the other: the outer is set once the screen has finished, the inner
    // has a value only if the user sorted.
    auto done = std::make_shared<std::optional<PlacementScreen::Result>>();
    [](QWidget* context, PlanItems plan, AuthorsLoader a, SeriesLoader s,
       std::shared_ptr<std::optional<PlacementScreen::Result>> out) -> QCoro::Task<> {
        auto pushing = PlacementScreen::push(context, plan, a, s, {});
        *out = co_await std::move(pushing);
    }(home, items, authors, series, done);
    settle();
    // The screen was made by push(), so the fixture's pointer is set here for button(), tapRow()
    // and the other helpers to work.
    screen = qobject_cast<PlacementScreen*>(stack->top());
    ASSERT_NE(screen, nullptr);
    settle(8);

    tapRow(0);
    ASSERT_NE(dialog(), nullptr);
    // Offered here because the other book is open as well.
    EXPECT_NE(dialog()->findChild<QWidget*>(QStringLiteral("place-apply-rest")), nullptr);
    // The names come from the database through a task, so the chips can appear some time after the
    // dialog.
    ASSERT_TRUE(shelf_test::waitUntil([&] { return !dialog()->authorChips().isEmpty(); }));
    // The library's author, then the author typed for the run's other book.
    QStringList chips;
    for (Chip* chip : dialog()->authorChips()) chips.append(chip->text());
    EXPECT_EQ(chips, (QStringList{QStringLiteral("Толстой Лев"), QStringLiteral("Лев Толстой")}));
    // Stray spaces, mixed case and swapped words again. Two chips have these words, and the
    // decision below must take the library's spelling, so that the book joins the author already
    // there.
    typeText(dialog()->findChild<QLineEdit*>(QStringLiteral("author-field")),
             QStringLiteral("  лев    ТОЛСТОЙ "));
    ASSERT_TRUE(shelf_test::waitUntil([&] { return !dialog()->seriesChips().isEmpty(); }));
    EXPECT_EQ(dialog()->seriesChips()[0]->text(), QStringLiteral("Романы"));
    click(dialog()->seriesChips()[0]);
    typeText(dialog()->findChild<QLineEdit*>(QStringLiteral("number-field")), QStringLiteral("2"));
    clickKey("place-confirm");
    EXPECT_EQ(items[0]->ownDecision,
              decision(QStringLiteral("Толстой Лев"), QStringLiteral("Романы"), 2));
    EXPECT_EQ(items[0]->path(), QStringLiteral("Толстой Лев/Романы/02. Война и мир.fb2"));
    click(button("placement-sort"));
    settle(8);
    // Checked from the outside in: the screen finished, and then that it gave a plan.
    ASSERT_TRUE(done->has_value());
    ASSERT_TRUE(done->value().has_value());
    EXPECT_EQ(*done->value(), items);
    // Only the home screen is left, so sorting also took the placement screen off the stack.
    EXPECT_EQ(stack->depth(), 1);

    // The back action closes it without a result.
    auto back = std::make_shared<std::optional<PlacementScreen::Result>>();
    [](QWidget* context, PlanItems plan, AuthorsLoader a, SeriesLoader s,
       std::shared_ptr<std::optional<PlacementScreen::Result>> out) -> QCoro::Task<> {
        auto pushing = PlacementScreen::push(context, plan, a, s, {});
        *out = co_await std::move(pushing);
    }(home, items, authors, series, back);
    settle();
    ASSERT_EQ(stack->depth(), 2);
    // Sent to the screen on top, which depth 2 above shows to be the newly pushed one.
    QTest::keyClick(stack->top(), Qt::Key_Escape);
    settle(8);
    ASSERT_TRUE(back->has_value());
    EXPECT_FALSE(back->value().has_value());
    // The one event comes from library.add() at the start of the test.
    EXPECT_EQ(library.events, 1);  // the screen wrote nothing
}

}  // namespace
