/*
 * Exercises the plan behind a list of books about to be added: where each book goes, whether its
 * row still needs an answer and what text the row shows. A PlanItem takes its first decision from
 * the import candidate, or reads it from another item when it is a copy of that one.
 * PlacementState works on the same items the tests hold, so a change through apply() shows in the
 * item and a direct change to the item shows in the state. Similar series also need a cache,
 * filled by calling seriesToWarm() and then storeSeries() for the author it returned.
 */
#include "ui/shelf/add/placement_state.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "ui/shelf/shelf_test_support.h"

using namespace shelf_test;

namespace {

const QString kTolstoy = QStringLiteral("Лев Толстой");
const QString kHerbert = QStringLiteral("Frank Herbert");

// Each row builds an item from a candidate and compares its flags before anything is applied.
// Author and series together count as confirmed. An author alone gives a decision that is still
// open to review, and without an author there is no decision, so the item blocks.
TEST(PlanItemTest, StartValuesFollowWhatTheFileNames) {
    struct Row {
        QStringList authors;
        std::optional<QString> series;
        bool hasDecision;
        bool confirmed;
        bool reviewable;
        bool blocking;
    };
    // Placeholder text counts as missing: a series of two blanks behaves like no series, and the
    // author "Unknown" behaves like an empty author list. A series without an author is not enough
    // for a decision, as the fourth row shows.
    const Row rows[] = {
        {{kTolstoy}, QStringLiteral("Эпопея"), true, true, false, false},
        {{kTolstoy}, std::nullopt, true, false, true, false},
        {{kTolstoy}, QStringLiteral("  "), true, false, true, false},
        {{}, QStringLiteral("Эпопея"), false, false, true, true},
        {{QStringLiteral("Unknown")}, std::nullopt, false, false, true, true},
    };
    for (const Row& r : rows) {
        PlanItem item(candidate(QStringLiteral("Война и мир"), r.authors, r.series, 2));
        EXPECT_EQ(item.ownDecision.has_value(), r.hasDecision) << r.authors.join(',').toStdString();
        EXPECT_EQ(item.ownConfirmed, r.confirmed);
        EXPECT_EQ(item.confirmed(), r.confirmed);
        EXPECT_EQ(item.reviewable(), r.reviewable);
        EXPECT_EQ(item.blocking(), r.blocking);
        EXPECT_FALSE(item.skipped);
        EXPECT_FALSE(item.follows());
        // The comparison with suggested() is made just for rows with an author, since the others
        // hold no decision of their own.
        if (r.hasDecision) {
            EXPECT_EQ(item.ownDecision, item.candidate.suggested());
        }
        // A path exists exactly when a decision does, so callers have to handle an empty path for
        // items without an author.
        EXPECT_EQ(item.path().has_value(), r.hasDecision);
    }
}

// The path is computed from the current decision on each call, so replacing ownDecision moves the
// book without rebuilding the item. The extension comes from the candidate's format in lower case:
// "FB2" gives "fb2".
TEST(PlanItemTest, PathIsWhereTheNamingRoutinePutsTheBook) {
    PlanItem item(candidate(QStringLiteral("Война и мир"), {kTolstoy}, QStringLiteral("Эпопея"), 1,
                            QStringLiteral("FB2")));
    EXPECT_EQ(item.ext(), QStringLiteral("fb2"));
    EXPECT_EQ(item.path(), QStringLiteral("Лев Толстой/Эпопея/01. Война и мир.fb2"));
    // A whole number is padded to two digits, so 1 became "01" above, while 2.5 is written as
    // "2.5" with a point. The rows on screen write the same number with a comma.
    item.ownDecision = decision(QStringLiteral("Толстой Лев"), QStringLiteral("Эпопея"), 2.5);
    EXPECT_EQ(item.path(), QStringLiteral("Толстой Лев/Эпопея/2.5. Война и мир.fb2"));
    // Without a series both the series folder and the number prefix disappear, and the file lies
    // directly in the author's folder.
    item.ownDecision = decision(QStringLiteral("Толстой Лев"));
    EXPECT_EQ(item.path(), QStringLiteral("Толстой Лев/Война и мир.fb2"));
}

// A copy stores no decision of its own while it follows a source; decision() and confirmed()
// answer from the source. The candidate here has no author, which makes the difference visible
// once the source is skipped.
TEST(PlanItemTest, CopyFollowsItsSourceUntilTheSourceIsSkipped) {
    auto source = item(candidate(QStringLiteral("Dune"), {QStringLiteral("Frank Herbert")},
                                 QStringLiteral("Dune"), 1));
    auto copy = item(candidate(QStringLiteral("Dune copy")), source);
    EXPECT_TRUE(copy->follows());
    EXPECT_EQ(copy->decision(), source->decision());
    EXPECT_TRUE(copy->confirmed());
    EXPECT_FALSE(copy->reviewable());
    EXPECT_FALSE(copy->blocking());
    // The source is changed after the copy was built, and the copy reports the new value. This
    // shows that the link is read at each call and that the decision is not taken over once at
    // construction.
    source->ownDecision = decision(QStringLiteral("Other"), QStringLiteral("S"));
    EXPECT_EQ(copy->decision(), source->ownDecision);

    // The copy stands on its own again, with the values its constructor gave it.
    source->skipped = true;
    EXPECT_FALSE(copy->follows());
    // The copy's own candidate names no author, so it now has no decision and blocks the sort
    // until someone answers or skips it.
    EXPECT_FALSE(copy->decision());
    EXPECT_FALSE(copy->confirmed());
    EXPECT_TRUE(copy->reviewable());
    EXPECT_TRUE(copy->blocking());
    // Skipping overrides the missing author: a skipped item neither blocks nor asks for review.
    copy->skipped = true;
    EXPECT_FALSE(copy->blocking());
    EXPECT_FALSE(copy->reviewable());
}

// Shared source of items that need no answer, so that a test can add its own open item and know
// that any blocking comes from that one.
class PlacementStateTest : public ::testing::Test {
protected:
    // Builds count items with an author, a series of their own and a number. Item i gets "Series
    // i" and number i + 1, so complete(2) gives "Series 0" with 1 and "Series 1" with 2. Having
    // both author and series makes them confirmed from the start.
    static PlanItems complete(int count) {
        PlanItems items;
        for (int i = 0; i < count; ++i)
            items.append(item(candidate(QStringLiteral("Book %1").arg(i), {kTolstoy},
                                        QStringLiteral("Series %1").arg(i), i + 1)));
        return items;
    }
};

// Follows one plan from fully settled, through one blocking item, to everything skipped. The
// headline counts the books that are not skipped, and canSort() needs at least one such book and
// no blocking item.
TEST_F(PlacementStateTest, HeadlineAndSortFollowBlockingAndSkippedItems) {
    PlacementState all(complete(3), {});
    EXPECT_EQ(all.headline(),
              QStringLiteral("Here's where I'll put 3 books. You can correct any line."));
    EXPECT_TRUE(all.canSort());
    EXPECT_FALSE(all.anyReviewable());
    for (const auto& it : all.items()) EXPECT_TRUE(all.tags(*it).isEmpty());

    // Two settled items plus one without an author: the total in the headline is 3 and the
    // blocking count is 1.
    PlanItems items = complete(2);
    items.append(item(candidate(QStringLiteral("Anonymous"))));
    PlacementState blocked(items, {});
    EXPECT_EQ(blocked.blockingCount(), 1);
    EXPECT_EQ(blocked.headline(),
              QStringLiteral("Books: 3. I couldn't find the author for 1 — enter it and I'll "
                             "sort them."));
    EXPECT_FALSE(blocked.canSort());
    EXPECT_TRUE(blocked.anyReviewable());
    EXPECT_EQ(blocked.placementLine(*items[2]), QStringLiteral("No author"));
    // The flag in the tag is true here because the item cannot be placed without an answer. The
    // tag for a missing series, which does not stop the sort, carries false.
    EXPECT_EQ(blocked.tags(*items[2]),
              (QList<PlacementTag>{{QStringLiteral("needs input"), true}}));
    // With no author there is no decision and so no path to show, which leaves the detail line
    // empty.
    EXPECT_EQ(blocked.detailLine(*items[2]), QString());

    // Skipping the only blocking item enables "Sort"; skipping every item disables it.
    blocked.apply(*items[2], {PlaceAction::skip, {}});
    EXPECT_TRUE(blocked.canSort());
    EXPECT_EQ(blocked.headline(),
              QStringLiteral("Here's where I'll put 2 books. You can correct any line."));
    EXPECT_EQ(blocked.placementLine(*items[2]),
              QStringLiteral("Skipped — won't be added to the library. Tap to bring it back."));
    EXPECT_TRUE(blocked.tags(*items[2]).isEmpty());
    // The remaining count goes from 2 to 1, which also switches the headline to the singular
    // "book".
    blocked.apply(*items[0], {PlaceAction::skip, {}});
    EXPECT_EQ(blocked.headline(),
              QStringLiteral("Here's where I'll put 1 book. You can correct any line."));
    blocked.apply(*items[1], {PlaceAction::skip, {}});
    EXPECT_FALSE(blocked.canSort());
    EXPECT_EQ(blocked.headline(),
              QStringLiteral("Here's where I'll put 0 books. You can correct any line."));
    // sorted() leaves out skipped items, so with all three skipped nothing is left to hand over.
    EXPECT_TRUE(blocked.sorted().isEmpty());
}

// The line joins author, series and number with " · ". A missing series is spelled out as "no
// series", while a missing number is simply left off. 2.5 is shown as "2,5" and 3.0 as "3",
// without a fraction.
TEST_F(PlacementStateTest, PlacementLineWritesSeriesAndNumber) {
    struct Row {
        ImportDecision placement;
        const char* line;
    };
    const Row rows[] = {
        {decision(QStringLiteral("Herbert Frank")), "Herbert Frank · no series"},
        {decision(QStringLiteral("Herbert Frank"), QStringLiteral("Dune")), "Herbert Frank · Dune"},
        {decision(QStringLiteral("Herbert Frank"), QStringLiteral("Dune"), 2.5),
         "Herbert Frank · Dune · #2,5"},
        {decision(QStringLiteral("Herbert Frank"), QStringLiteral("Dune"), 3.0),
         "Herbert Frank · Dune · #3"},
    };
    for (const Row& r : rows) {
        auto it = item(candidate(QStringLiteral("Dune"), {QStringLiteral("Frank Herbert")}));
        // The decision is set directly on the item, so the line is tested against exact values and
        // not against what the candidate would suggest.
        it->ownDecision = r.placement;
        PlacementState state({it}, {});
        EXPECT_EQ(state.placementLine(*it), QString::fromUtf8(r.line));
    }
    // The number sits inside the Chinese wording, and keeps its comma in every language.
    testing_support::useLanguage(Language::zh);
    auto it = item(candidate(QStringLiteral("Dune"), {QStringLiteral("Frank Herbert")}));
    it->ownDecision = decision(QStringLiteral("Herbert"), QStringLiteral("Dune"), 2.5);
    EXPECT_EQ(PlacementState({it}, {}).placementLine(*it),
              QString::fromUtf8("Herbert · Dune · 第\u00A02,5\u00A0册"));
    // The same item is read again after the language changed. The wording is chosen when
    // placementLine() is called, so nothing in the item has to be rebuilt. The expected text holds
    // non-breaking spaces (U+00A0) around the number, which an ordinary blank would not match.
    testing_support::useLanguage(Language::de);
    EXPECT_EQ(PlacementState({it}, {}).placementLine(*it),
              QString::fromUtf8("Herbert · Dune · Nr.\u00A02,5"));
}

// An author without a series is a complete placement, so sorting is allowed, yet the row stays
// open for review until someone confirms it.
TEST_F(PlacementStateTest, AuthorWithoutSeriesIsTaggedButDoesNotBlock) {
    auto it = item(candidate(QStringLiteral("Хаджи-Мурат"), {kTolstoy}));
    PlacementState state({it}, {});
    EXPECT_EQ(state.placementLine(*it), QStringLiteral("Лев Толстой · no series"));
    EXPECT_EQ(
        state.tags(*it),
        (QList<PlacementTag>{{QStringLiteral("no series found — you can enter one"), false}}));
    EXPECT_EQ(state.detailLine(*it), QStringLiteral("Лев Толстой/Хаджи-Мурат.fb2"));
    EXPECT_TRUE(state.canSort());
    EXPECT_TRUE(state.anyReviewable());
    // The confirmed decision is the same as the suggested one and still has no series. The tag
    // goes away because the item is now confirmed, not because a series was found.
    state.apply(*it, {PlaceAction::confirm, decision(kTolstoy)});
    EXPECT_TRUE(state.tags(*it).isEmpty());
    EXPECT_FALSE(state.anyReviewable());
}

// While the first item is in the plan, the second shows a reference to it in place of an author
// and series, and both are part of sorted(). Skipping the first makes the second an ordinary item
// with its own missing author.
TEST_F(PlacementStateTest, CopiesNameTheirSourceAndStandAloneOnceItIsSkipped) {
    auto first =
        item(candidate(QStringLiteral("Война и мир"), {kTolstoy}, QStringLiteral("Эпопея")));
    auto second = item(candidate(QStringLiteral("War and Peace")), first);
    PlacementState state({first, second}, {});
    EXPECT_EQ(state.placementLine(*second), QStringLiteral("same as “Война и мир”"));
    EXPECT_EQ(state.detailLine(*second),
              QStringLiteral("The same book as above — I won't copy it twice. Skip the first one "
                             "to add this one."));
    EXPECT_EQ(state.sorted(), (PlanItems{first, second}));
    state.apply(*first, {PlaceAction::skip, {}});
    EXPECT_EQ(state.placementLine(*second), QStringLiteral("No author"));
    // The second item turned into a blocking one by a change to the first. Code that applies an
    // answer to one row therefore has to refresh the rows that follow it, as well as the headline
    // and the sort button.
    EXPECT_FALSE(state.canSort());
    EXPECT_EQ(state.sorted(), PlanItems{second});
}

// Gives one answer on the first item and checks what each kind of neighbour receives: no author,
// its own author, already settled, skipped, and following another item.
TEST_F(PlacementStateTest, ApplyToTheRestFillsTheOpenItems) {
    auto a = item(candidate(QStringLiteral("A")));
    auto b = item(candidate(QStringLiteral("B")));
    auto c = item(candidate(QStringLiteral("C")));
    auto withAuthor = item(candidate(QStringLiteral("D"), {QStringLiteral("Other Author")}));
    auto done = item(candidate(QStringLiteral("E"), {kTolstoy}, QStringLiteral("Set")));
    auto skipped = item(candidate(QStringLiteral("F")));
    skipped->skipped = true;
    auto copy = item(candidate(QStringLiteral("A copy")), a);
    PlacementState state({a, b, c, withAuthor, done, skipped, copy}, {});
    // The offer makes sense here because other items are still open besides the one being
    // answered.
    EXPECT_TRUE(state.offersApplyRest(*a));

    const ImportDecision chosen =
        decision(QStringLiteral("Толстой Лев"), QStringLiteral("Эпопея"), 4);
    // applyRest returns false, whereas the confirm and skip calls checked in the tests below
    // return true. The item that was answered takes the whole decision, including number 4.
    EXPECT_FALSE(state.apply(*a, {PlaceAction::applyRest, chosen}));
    EXPECT_EQ(a->ownDecision, chosen);
    EXPECT_TRUE(a->ownConfirmed);
    // The other books without an author: that author and series, no number.
    for (const auto& other : {b, c}) {
        // The number is dropped for the neighbours because it belongs to one book. Passing on 4
        // would give several books the same place in the series.
        EXPECT_EQ(other->ownDecision,
                  decision(QStringLiteral("Толстой Лев"), QStringLiteral("Эпопея")));
        EXPECT_TRUE(other->ownConfirmed);
        EXPECT_TRUE(state.tags(*other).isEmpty());
    }
    // A book with its own author keeps it and gets the series.
    EXPECT_EQ(withAuthor->ownDecision,
              decision(QStringLiteral("Other Author"), QStringLiteral("Эпопея")));
    // Settled, skipped and following items stay as they were.
    EXPECT_EQ(done->ownDecision, decision(kTolstoy, QStringLiteral("Set")));
    EXPECT_FALSE(skipped->ownDecision);
    EXPECT_FALSE(copy->ownDecision);
    // The copy has no decision written to it, yet it shows the chosen one, because it reads it
    // through the first item.
    EXPECT_EQ(copy->decision(), chosen);
    EXPECT_TRUE(state.canSort());
    EXPECT_FALSE(state.anyReviewable());

    // With no series in the answer, the rest get none.
    auto x = item(candidate(QStringLiteral("X")));
    auto y = item(candidate(QStringLiteral("Y"), {QStringLiteral("Y Author")}));
    PlacementState plain({x, y}, {});
    EXPECT_TRUE(plain.apply(*x, {PlaceAction::confirm, decision(QStringLiteral("Q"))}));
    // The first item keeps the offer after it was confirmed, since the second is still open. The
    // second gets no offer, because no other item is waiting for an answer.
    EXPECT_TRUE(plain.offersApplyRest(*x));
    EXPECT_FALSE(plain.offersApplyRest(*y));
    // The second item keeps its own author and ends up without a series. The answer's author "Q"
    // is used just for items that have none.
    plain.apply(*x, {PlaceAction::applyRest, decision(QStringLiteral("Q"))});
    EXPECT_EQ(y->ownDecision, decision(QStringLiteral("Y Author")));
}

// Skip and confirm treat the decision that comes with them differently: skip ignores it and sets
// just the flag, while confirm stores it, clears the flag and marks the item as confirmed.
TEST_F(PlacementStateTest, ConfirmBringsASkippedItemBack) {
    auto it = item(candidate(QStringLiteral("A")));
    PlacementState state({it}, {});
    EXPECT_TRUE(state.apply(*it, {PlaceAction::skip, decision(QStringLiteral("Ignored"))}));
    EXPECT_TRUE(it->skipped);
    EXPECT_FALSE(it->ownDecision);  // skip changes nothing else
    EXPECT_TRUE(state.apply(*it, {PlaceAction::confirm, decision(QStringLiteral("Me"))}));
    EXPECT_FALSE(it->skipped);
    EXPECT_EQ(it->ownDecision, decision(QStringLiteral("Me")));
    EXPECT_TRUE(it->ownConfirmed);
}

// A similar series is a differently written name that the same author already has, either in the
// cached list or on another item of the plan. Each row of the table sets up one or both sources
// and names the expected suggestion, if there is one.
TEST_F(PlacementStateTest, SimilarSeriesComesFromTheCacheAndTheOtherItems) {
    struct Row {
        const char* rowSeries;
        QStringList cached;
        const char* otherSeries;  // another item of the same author, "" for none
        std::optional<QString> similar;
    };
    const Row rows[] = {
        // Other punctuation or letter case, or a name that contains the row's series.
        {"Dune", {QStringLiteral("DUNE!")}, "", QStringLiteral("DUNE!")},
        {"Dune", {QStringLiteral("Dune Chronicles")}, "", QStringLiteral("Dune Chronicles")},
        {"Dune", {}, "The Dune Saga", QStringLiteral("The Dune Saga")},
        // The exact name among the gathered series: no band.
        {"Dune", {QStringLiteral("Dune"), QStringLiteral("Dune Chronicles")}, "", std::nullopt},
        {"Dune", {QStringLiteral("Foundation")}, "", std::nullopt},
        // Another item with the very same series is no candidate.
        {"Dune", {}, "Dune", std::nullopt},
        // Too short a key matches nothing.
        {"Du", {QStringLiteral("Dune")}, "", std::nullopt},
    };
    for (const Row& r : rows) {
        auto it = item(candidate(QStringLiteral("Book"), {QStringLiteral("Frank Herbert")},
                                 QString::fromUtf8(r.rowSeries)));
        PlanItems items{it};
        // An empty string stands for no second item, so the first character decides whether one is
        // added.
        if (*r.otherSeries)
            items.append(item(candidate(QStringLiteral("Other"), {QStringLiteral("Frank Herbert")},
                                        QString::fromUtf8(r.otherSeries))));
        // An item of another author never counts.
        items.append(item(candidate(QStringLiteral("Elsewhere"), {QStringLiteral("Someone Else")},
                                    QStringLiteral("Dune Stories"))));
        PlacementState state(items, {});
        // seriesToWarm() names the author whose series should be loaded and remembers that it did,
        // so a second call returns nothing. The ASSERT is needed because the value is dereferenced
        // below.
        const auto author = state.seriesToWarm(*it);
        ASSERT_EQ(author, QStringLiteral("Frank Herbert"));
        EXPECT_FALSE(state.seriesToWarm(*it));  // loaded once
        // The entry starts empty: storing an empty list changes nothing.
        EXPECT_EQ(state.storeSeries(*author, r.cached), !r.cached.isEmpty());
        EXPECT_FALSE(state.storeSeries(*author, r.cached));
        EXPECT_EQ(state.similar(*it), r.similar) << r.rowSeries << " " << r.otherSeries;
        // A skipped row shows no band.
        it->skipped = true;
        // The new state starts with an empty cache, so its candidates come from the items alone,
        // such as "The Dune Saga".
        PlacementState skipped(items, {});
        EXPECT_FALSE(skipped.similar(*it));
    }
}

// Skipped items do not offer their series, since their books will not be in the library. Bringing
// such an item back makes its series a candidate again.
TEST_F(PlacementStateTest, SimilarIgnoresSkippedItemsAndPuttingIntoItSettlesTheRow) {
    auto row = item(candidate(QStringLiteral("Book"), {QStringLiteral("Frank Herbert")},
                              QStringLiteral("Dune"), 2));
    auto other = item(candidate(QStringLiteral("Other"), {QStringLiteral("Frank Herbert")},
                                QStringLiteral("Dune Chronicles")));
    PlacementState state({row, other}, {});
    EXPECT_EQ(state.similar(*row), QStringLiteral("Dune Chronicles"));
    state.apply(*other, {PlaceAction::skip, {}});
    EXPECT_FALSE(state.similar(*row));
    // The stored decision can be passed back because skipping left it in place. Had skip cleared
    // it, the dereference would have no value to read.
    state.apply(*other, {PlaceAction::confirm, *other->ownDecision});
    EXPECT_EQ(state.similar(*row), QStringLiteral("Dune Chronicles"));
    // Replaces just the series: the author and the number 2 stay, and the row counts as confirmed.
    // The suggestion then goes away, because the row's series is now exactly the one it was
    // compared with.
    state.putIntoSimilar(*row, QStringLiteral("Dune Chronicles"));
    EXPECT_EQ(row->ownDecision,
              decision(QStringLiteral("Frank Herbert"), QStringLiteral("Dune Chronicles"), 2));
    EXPECT_TRUE(row->ownConfirmed);
    EXPECT_FALSE(state.similar(*row));

    // A list that arrives after the row was shown brings its band.
    auto late = item(candidate(QStringLiteral("Late"), {kHerbert}, QStringLiteral("Foundation")));
    PlacementState waiting({late}, {});
    EXPECT_FALSE(waiting.similar(*late));
    // Asking for the author starts nothing by itself; the caller loads the list and hands it back
    // with storeSeries(). Until then the row has no suggestion, and the true result tells the
    // caller that rows may need refreshing.
    ASSERT_EQ(waiting.seriesToWarm(*late), kHerbert);
    EXPECT_FALSE(waiting.similar(*late));
    EXPECT_TRUE(waiting.storeSeries(kHerbert, {QStringLiteral("The Foundation Trilogy")}));
    EXPECT_EQ(waiting.similar(*late), QStringLiteral("The Foundation Trilogy"));
}

// Shows what the file itself named, independent of later decisions. Names are trimmed and the
// placeholder "Unknown" is dropped, so " Unknown " followed by a real author leaves just the real
// one.
TEST_F(PlacementStateTest, ReadInfoSaysWhatTheFileNamed) {
    EXPECT_EQ(PlacementState::readInfo(
                  *item(candidate(QStringLiteral("B"), {QStringLiteral(" Unknown "), kTolstoy},
                                  QStringLiteral("  Эпопея ")))),
              QStringLiteral("Read from the file: author — Лев Толстой, series — Эпопея"));
    EXPECT_EQ(PlacementState::readInfo(*item(candidate(QStringLiteral("B")))),
              QStringLiteral("Read from the file: author — not found, series — not found"));
    testing_support::useLanguage(Language::ru);
    EXPECT_EQ(PlacementState::readInfo(*item(candidate(QStringLiteral("B")))),
              QStringLiteral("Прочитал из файла: автор — не найден, серия — не найдена"));
}

// Names used in the current run are offered alongside those of the library, including ones typed
// by hand, so an author entered for one book can be picked for the next.
TEST_F(PlacementStateTest, LoadersOfferTheNamesOfTheRunAfterTheLibrarys) {
    auto a = item(
        candidate(QStringLiteral("A"), {QStringLiteral("Frank Herbert")}, QStringLiteral("Dune")));
    auto b = item(candidate(QStringLiteral("B"), {QStringLiteral("Frank Herbert")}));
    auto c = item(candidate(QStringLiteral("C")));
    c->ownDecision = decision(QStringLiteral("Typed Author"), QStringLiteral("Typed Series"));
    auto d = item(candidate(QStringLiteral("D")));  // no placement
    PlacementState state({a, b, c, d}, {});
    // The item without a placement contributes nothing, so four items give three decisions.
    const QList<ImportDecision> decisions = state.decisions();
    EXPECT_EQ(decisions.size(), 3);
    // merged() keeps the library's order and appends names it does not have yet. "Frank Herbert"
    // is in the library and on two items but appears once, and "Typed Author" comes last.
    EXPECT_EQ(PlacementState::merged({QStringLiteral("Zed"), QStringLiteral("Frank Herbert")},
                                     PlacementState::authorsOf(decisions)),
              (QStringList{QStringLiteral("Zed"), QStringLiteral("Frank Herbert"),
                           QStringLiteral("Typed Author")}));
    EXPECT_EQ(PlacementState::merged(
                  {QStringLiteral("Old")},
                  PlacementState::seriesOf(decisions, QStringLiteral("Frank Herbert"))),
              (QStringList{QStringLiteral("Old"), QStringLiteral("Dune")}));
    // The author is compared exactly here, including letter case, unlike the lookup of similar
    // series.
    EXPECT_TRUE(PlacementState::seriesOf(decisions, QStringLiteral("frank herbert")).isEmpty());
}

}  // namespace

namespace {

// Files without metadata all show the same title and "No author": every row also names its
// file and format.
TEST_F(PlacementStateTest, EveryRowNamesItsFileAndFormat) {
    const std::pair<const char*, const char*> cases[] = {
        {"fb2", "war-and-peace.pandoc-notes.fb2 · FB2"},
        {"docx", "war-and-peace.pandoc-notes.docx · DOCX"},
        {"rtf", "war-and-peace.pandoc-notes.rtf · RTF"},
    };
    for (const auto& [extension, line] : cases) {
        // The base name contains a dot of its own. It has to survive, with just the format's
        // extension added after it.
        const PlanItem plan(
            candidate("war-and-peace.pandoc-notes", {}, std::nullopt, std::nullopt, extension));
        EXPECT_EQ(PlacementState::sourceLine(plan), line);
    }
    // An archive has two suffixes. The label comes out as "FB2.ZIP", not as "ZIP" from the last
    // suffix alone.
    ImportCandidate zipped = candidate("Tide");
    zipped.book.name = "tide.fb2.zip";
    zipped.format = BookFormat::fb2zip;
    EXPECT_EQ(PlacementState::sourceLine(PlanItem(zipped)), "tide.fb2.zip · FB2.ZIP");
}

// The file of a library book whose file had gone comes back to the book's own place: settled,
// whatever the file names.
TEST(PlanItemTest, AMissingBooksFileIsSettledAtItsPlace) {
    // The candidate has no author, so on its own it would block. Its title "war-and-peace" also
    // differs from the stored title, which shows below where the path takes the title from.
    ImportCandidate c = candidate("war-and-peace");
    ImportDecision stored;
    stored.author = "Лев Толстой";
    stored.series = "Эпопея";
    stored.seriesIndex = 1;
    c.missingBook = MissingBook{7, "Война и мир", stored};
    const PlanItem plan(c);
    EXPECT_EQ(plan.ownDecision, stored);
    EXPECT_TRUE(plan.confirmed());
    EXPECT_FALSE(plan.reviewable());
    EXPECT_FALSE(plan.blocking());
    // Title, author, series and number come from the missing book: the path says "Война и мир",
    // not the candidate's "war-and-peace".
    EXPECT_EQ(plan.path(), "Лев Толстой/Эпопея/01. Война и мир.fb2");
}

}  // namespace
