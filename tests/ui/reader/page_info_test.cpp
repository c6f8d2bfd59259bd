#include "ui/reader/page_info.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "l10n/l10n.h"

namespace {

TEST(PageInfoTest, PercentIsTheWholePartWithoutFloatingError) {
    struct Case {
        double progress;
        const char* text;
    };
    for (const Case& c :
         {Case{0.57, "57%"}, Case{0.29, "29%"}, Case{0.58, "58%"}, Case{0.999, "99%"},
          Case{0.9999999, "99%"}, Case{1.0, "100%"}, Case{0.0, "0%"}, Case{0.005, "0%"},
          Case{-0.3, "0%"}, Case{1.7, "100%"}, Case{std::nan(""), "0%"},
          Case{std::numeric_limits<double>::infinity(), "100%"}}) {
        EXPECT_EQ(pagePercentText(c.progress), QString::fromUtf8(c.text)) << c.progress;
    }
}

TEST(PageInfoTest, PagesWithEstimatesAndASpread) {
    const L10n::ThreadLanguage english(Language::en);
    struct Case {
        std::optional<BookPage> page;
        bool right;
        double progress;
        const char* text;
    };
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
