/*
 * Tests the logic of the author and series dialog without any widgets. The state starts from an
 * ImportDecision, takes typed or picked values, and gives a new decision back through finish().
 * Suggestions come from two lists: known authors, set directly, and the series of the current
 * author, loaded in two steps with beginSeriesLoad() and finishSeriesLoad(). A generation number
 * links those steps, so an answer for an earlier author can be told from the current one.
 */
#include "ui/shelf/common/author_series_dialog_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "test_support.h"
#include "ui/shelf/shelf_test_support.h"

using shelf_test::decision;

namespace {

// A decision without a series starts with "no series" chosen and the number field disabled; one
// with a series starts with both fields filled. The generation is 0 until a load begins.
TEST(AuthorSeriesDialogStateTest, StartsFromTheDecision) {
    const AuthorSeriesDialogState without(decision(QStringLiteral("Толстой Лев")));
    EXPECT_EQ(without.author(), QStringLiteral("Толстой Лев"));
    EXPECT_TRUE(without.noSeries());
    EXPECT_EQ(without.series(), QString());
    EXPECT_EQ(without.number(), QString());
    EXPECT_FALSE(without.numberEnabled());
    EXPECT_FALSE(without.authorError());
    EXPECT_EQ(without.seriesGeneration(), 0);

    const AuthorSeriesDialogState with(
        decision(QStringLiteral("Herbert Frank"), QStringLiteral("Dune"), 3.0));
    EXPECT_FALSE(with.noSeries());
    EXPECT_EQ(with.series(), QStringLiteral("Dune"));
    EXPECT_EQ(with.number(), QStringLiteral("3"));
    EXPECT_TRUE(with.numberEnabled());
}

// Writes a number the way the field shows it: a comma for the fraction, no trailing zeros, and
// empty text for no number. Zero and negative values are real numbers here, so 0.0 gives "0" and
// not an empty field.
TEST(AuthorSeriesDialogStateTest, NumberTextOfAStartNumber) {
    struct Row {
        std::optional<double> number;
        const char* text;
    };
    const Row rows[] = {
        {std::nullopt, ""}, {3.0, "3"},       {2.5, "2,5"},   {0.0, "0"},
        {12.0, "12"},       {0.125, "0,125"}, {-1.5, "-1,5"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AuthorSeriesDialogState::numberText(r.number), QString::fromUtf8(r.text))
            << r.text;
}

// Text that is not one complete finite number gives no number at all, without an error. "2,5,1"
// and "1x" are not cut down to their readable start, and "1e999" is rejected because it overflows
// a double.
TEST(AuthorSeriesDialogStateTest, NumberFieldReadsCommaAndPointAndNothingElse) {
    struct Row {
        const char* typed;
        std::optional<double> index;
    };
    const Row rows[] = {
        {"2,5", 2.5},
        {"2.5", 2.5},
        {"  7 ", 7.0},
        {"3", 3.0},
        {"abc", std::nullopt},
        {"2,5,1", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"1x", std::nullopt},
        // Not finite: rows and file names expect a finite number or none.
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1e999", std::nullopt},
    };
    for (const Row& r : rows) {
        AuthorSeriesDialogState state(decision(QStringLiteral("A B"), QStringLiteral("S")));
        state.typeNumber(QString::fromUtf8(r.typed));
        EXPECT_EQ(state.index(), r.index) << r.typed;
        // The same value has to reach the decision, and unreadable number text must not cost the
        // book its series.
        const ImportDecision d = state.decision();
        EXPECT_EQ(d.seriesIndex, r.index) << r.typed;
        EXPECT_EQ(d.series, QStringLiteral("S"));
    }
}

// "No series" and the series text are kept in step from both sides: choosing it clears both
// fields, typing a letter turns it off, and typing just blanks turns it on again.
TEST(AuthorSeriesDialogStateTest, NoSeriesEmptiesSeriesAndNumberAndTypingTurnsItOff) {
    AuthorSeriesDialogState state(decision(QStringLiteral("A B"), QStringLiteral("Dune"), 2.0));
    state.chooseNoSeries();
    EXPECT_TRUE(state.noSeries());
    EXPECT_EQ(state.series(), QString());
    EXPECT_EQ(state.number(), QString());
    EXPECT_FALSE(state.numberEnabled());
    state.chooseNoSeries();  // chosen again: stays chosen
    EXPECT_TRUE(state.noSeries());
    state.typeSeries(QStringLiteral("D"));
    EXPECT_FALSE(state.noSeries());
    EXPECT_TRUE(state.numberEnabled());
    state.typeSeries(QStringLiteral("   "));
    EXPECT_TRUE(state.noSeries());
    // Blank series text: no series and no number, whatever the number field holds.
    state.typeNumber(QStringLiteral("4"));
    EXPECT_EQ(state.decision(), decision(QStringLiteral("A B")));
}

// Picking a chip sets the series as if it had been typed and leaves the number alone. The 5 is
// typed first, while no series is chosen, and takes effect once "Dune" is picked.
TEST(AuthorSeriesDialogStateTest, SeriesChipChoosesSeriesAndKeepsTheNumber) {
    AuthorSeriesDialogState state(decision(QStringLiteral("A B")));
    state.typeNumber(QStringLiteral("5"));
    // Chips are made from the loaded list, so a load has to begin and finish before there is
    // something to pick. Passing on the generation just received makes the list count as current.
    state.finishSeriesLoad(state.beginSeriesLoad().generation,
                           {QStringLiteral("Dune"), QStringLiteral("Dune Chronicles")});
    state.pickSeries(QStringLiteral("Dune"));
    EXPECT_FALSE(state.noSeries());
    EXPECT_EQ(state.series(), QStringLiteral("Dune"));
    EXPECT_EQ(state.number(), QStringLiteral("5"));
    const auto chips = state.seriesChips();
    ASSERT_EQ(chips.size(), 2);  // both contain "dune"
    EXPECT_TRUE(chips[0].selected);
    EXPECT_FALSE(chips[1].selected);
    EXPECT_EQ(state.decision(), decision(QStringLiteral("A B"), QStringLiteral("Dune"), 5.0));
    state.chooseNoSeries();
    for (const auto& chip : state.seriesChips()) EXPECT_FALSE(chip.selected);
}

// Both confirming actions refuse an author of blanks: finish() returns nothing and sets the error.
// Typing or picking an author clears it, and a new failed finish() can set it again.
TEST(AuthorSeriesDialogStateTest, ConfirmNeedsAnAuthorSkipDoesNot) {
    for (PlaceAction action : {PlaceAction::confirm, PlaceAction::applyRest}) {
        AuthorSeriesDialogState state(decision(QStringLiteral("   ")));
        EXPECT_FALSE(state.finish(action));
        EXPECT_EQ(state.authorError(),
                  QStringLiteral("Enter an author or pick a folder from the list"));
        // The error stays until the author changes.
        state.typeSeries(QStringLiteral("S"));
        EXPECT_TRUE(state.authorError());
        state.typeAuthor(QStringLiteral("X"));
        EXPECT_FALSE(state.authorError());
        state.typeAuthor(QString());
        EXPECT_FALSE(state.finish(action));
        state.pickAuthor(QStringLiteral("Y Z"));
        EXPECT_FALSE(state.authorError());
        const auto result = state.finish(action);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->action, action);
        EXPECT_EQ(result->decision.author, QStringLiteral("Y Z"));
    }
    AuthorSeriesDialogState state(decision(QString(), QStringLiteral("Dune")));
    const auto skipped = state.finish(PlaceAction::skip);
    ASSERT_TRUE(skipped);
    EXPECT_EQ(skipped->action, PlaceAction::skip);
    // Skip hands back the decision as it stands, with its empty author, so the receiver must not
    // expect an author in a skip result.
    EXPECT_EQ(skipped->decision, decision(QString(), QStringLiteral("Dune")));
    EXPECT_FALSE(state.authorError());
}

TEST(AuthorSeriesDialogStateTest, ErrorIsInTheInterfaceLanguage) {
    testing_support::useLanguage(Language::ru);
    AuthorSeriesDialogState state(decision(QString()));
    state.finish(PlaceAction::confirm);
    EXPECT_EQ(state.authorError(), QStringLiteral("Укажите автора или выберите папку из списка"));
}

// Typing a known author in another letter case, spacing or word order gives the stored spelling,
// so the same person does not get a second folder. An unknown name is kept as typed, apart from
// its blanks.
TEST(AuthorSeriesDialogStateTest, TypedAuthorResolvesToTheStoredOneInEitherOrder) {
    struct Row {
        const char* typed;
        const char* resolved;
    };
    const Row rows[] = {
        {"  лев    ТОЛСТОЙ ", "Толстой Лев"},  // reversed, odd blanks, other case
        {"Толстой Лев", "Толстой Лев"},
        {"толстои лев", "толстои лев"},  // another name: only blanks collapsed
        {"Herbert   Frank", "Herbert Frank"},
        {"frank herbert", "Herbert Frank"},
        {"Фёдор Достоевский", "Достоевский Фёдор"},
        {"федор достоевский", "Достоевский Фёдор"},  // "ё" folds to "е"
        {"   ", ""},
    };
    for (const Row& r : rows) {
        AuthorSeriesDialogState state(decision(QString()));
        state.setKnownAuthors({QStringLiteral("Толстой Лев"), QStringLiteral("Herbert Frank"),
                               QStringLiteral("Достоевский Фёдор")});
        state.typeAuthor(QString::fromUtf8(r.typed));
        EXPECT_EQ(state.resolvedAuthor(), QString::fromUtf8(r.resolved)) << r.typed;
        // The series load uses the resolved name, not the typed text. Series are thus looked up
        // under the stored spelling: "frank herbert" loads those of "Herbert Frank".
        EXPECT_EQ(state.beginSeriesLoad().author, QString::fromUtf8(r.resolved));
        // Blanks resolve to an empty author, which finish() refuses, so that row ends here.
        if (QString::fromUtf8(r.resolved).isEmpty()) continue;
        const auto result = state.finish(PlaceAction::confirm);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->decision.author, QString::fromUtf8(r.resolved));
    }
}

// An empty or blank query matches each name and just the limit cuts the list, at 10 unless another
// limit is passed. Matches keep the order of the input and may lie anywhere in the name: "author
// 1" finds 1 and 10 to 14.
TEST(AuthorSeriesDialogStateTest, SuggestionsFilterByFoldedQueryInOrderUpToTheLimit) {
    QStringList names;
    for (int i = 0; i < 15; ++i) names.append(QStringLiteral("Author %1").arg(i));
    EXPECT_EQ(AuthorSeriesDialogState::suggestions(names, QString()).size(), 10);
    EXPECT_EQ(AuthorSeriesDialogState::suggestions(names, QStringLiteral("  "), 12).size(), 12);
    EXPECT_EQ(AuthorSeriesDialogState::suggestions(names, QStringLiteral("author 1")),
              (QStringList{QStringLiteral("Author 1"), QStringLiteral("Author 10"),
                           QStringLiteral("Author 11"), QStringLiteral("Author 12"),
                           QStringLiteral("Author 13"), QStringLiteral("Author 14")}));
    const QStringList russian{QStringLiteral("Ёлкин Пётр"), QStringLiteral("Елкина Анна"),
                              QStringLiteral("Смирнов")};
    // Letter case is ignored and "ё" is "е", in the query and in the names.
    EXPECT_EQ(AuthorSeriesDialogState::suggestions(russian, QStringLiteral(" ЕЛК ")),
              (QStringList{QStringLiteral("Ёлкин Пётр"), QStringLiteral("Елкина Анна")}));
    EXPECT_EQ(AuthorSeriesDialogState::suggestions(russian, QStringLiteral("пёт")),
              QStringList{QStringLiteral("Ёлкин Пётр")});
    EXPECT_TRUE(AuthorSeriesDialogState::suggestions(russian, QStringLiteral("x")).isEmpty());

    AuthorSeriesDialogState state(decision(QString()));
    state.setKnownAuthors(names);
    // The chips apply different limits: 15 known authors give 10 chips, and 20 series give 12.
    EXPECT_EQ(state.authorChips().size(), 10);
    QStringList series;
    for (int i = 0; i < 20; ++i) series.append(QStringLiteral("Series %1").arg(i));
    state.finishSeriesLoad(state.beginSeriesLoad().generation, series);
    EXPECT_EQ(state.seriesChips().size(), 12);
}

// Two loads are started and the later one finishes first. The late answer for "First" returns
// false and leaves the list alone; otherwise the dialog would offer the first author's series
// under the second author.
TEST(AuthorSeriesDialogStateTest, SeriesLoadOvertakenByANewerOneIsDropped) {
    AuthorSeriesDialogState state(decision(QString()));
    state.typeAuthor(QStringLiteral("First"));
    const auto first = state.beginSeriesLoad();
    state.typeAuthor(QStringLiteral("Second"));
    const auto second = state.beginSeriesLoad();
    EXPECT_EQ(first.author, QStringLiteral("First"));
    EXPECT_EQ(second.author, QStringLiteral("Second"));
    EXPECT_GT(second.generation, first.generation);
    EXPECT_TRUE(state.finishSeriesLoad(second.generation, {QStringLiteral("New")}));
    EXPECT_FALSE(state.finishSeriesLoad(first.generation, {QStringLiteral("Old")}));
    EXPECT_EQ(state.knownSeries(), QStringList{QStringLiteral("New")});
}

}  // namespace
