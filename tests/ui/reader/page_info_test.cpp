/*
 * Checks the text that tells a reader's place in the book: the percent alone, or the percent
 * behind a page number.
 */
#include "ui/reader/page_info.h"

#include <gtest/gtest.h>

#include "l10n/l10n.h"
#include "reader_test_support.h"

namespace {

TEST(PageInfoTest, PercentIsTheWholePartWithoutFloatingError) {
    for (const reader_test::PercentCase& c : reader_test::percentCases())
        EXPECT_EQ(pagePercentText(c.progress), QString::fromUtf8(c.text)) << c.progress;
}

TEST(PageInfoTest, PagesWithEstimatesAndASpread) {
    // The expected texts are English, so this stands before the first call.
    const L10n::ThreadLanguage english(Language::en);
    struct Case {
        std::optional<BookPage> page;
        bool right;
        double progress;
        const char* text;
    };
    // A false first flag puts ≈ before the page, a false second one before the total. The percent
    // is cut, not rounded: 0.998 gives 99%.
    for (const Case& c : {
             Case{BookPage{false, false, 11, 340}, true, 0.03, "p. ≈11–12 of ≈340 · 3%"},
             Case{BookPage{true, false, 11, 340}, false, 0.03, "p. 11 of ≈340 · 3%"},
             Case{BookPage{true, true, 339, 340}, true, 0.998, "p. 339–340 of 340 · 99%"},
             Case{BookPage{false, true, 340, 340}, false, 1.0, "p. ≈340 of 340 · 100%"},
             Case{std::nullopt, false, 0.42, "42%"},
         }) {
        EXPECT_EQ(pageInfoText(c.progress, c.page, c.right), QString::fromUtf8(c.text));
    }
}

}  // namespace
