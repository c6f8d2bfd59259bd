#include "library/known_author.h"

#include <gtest/gtest.h>

#include "core/model/book_meta.h"

namespace {

TEST(KnownAuthorTest, PlaceholderNamesAreNotUsable) {
    struct Case {
        std::optional<QString> name;
        bool usable;
    };
    const Case cases[] = {
        // Absent, blank and the seven placeholders in any case, with spaces and final dots.
        {std::nullopt, false},
        {"", false},
        {" \t\u00A0", false},
        {"...", false},
        {"unknown", false},
        {"Unknown.", false},
        {"  UNKNOWN AUTHOR ..  ", false},
        {"Неизвестный", false},
        {"неизвестен", false},
        {"НЕИЗВЕСТНО.", false},
        {"НЕИЗВЕСТНЫЙ АВТОР", false},
        {"Автор неизвестен", false},
        {"Неизвёстный автор", false},  // "ё" folds to "е"
        // Real names, also ones that only contain a placeholder word.
        {"Anna Berg", true},
        {"Unknown Pleasures", true},
        {"unknown-author", true},
        {"A.", true},
        {"Неизвестный Петров", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isKnownName(c.name), c.usable) << c.name.value_or("<none>").toStdString();
    }
}

TEST(KnownAuthorTest, FirstUsableAuthorTrimmed) {
    BookMeta meta;
    EXPECT_FALSE(knownAuthor(meta));
    meta.authors = {"Unknown.", "  ", " Anna Berg  ", "Ivo Brandt"};
    EXPECT_EQ(knownAuthor(meta), QString("Anna Berg"));
    meta.authors = {"неизвестный автор", "автор неизвестен"};
    EXPECT_FALSE(knownAuthor(meta));
}

}  // namespace
