/*
 * Pins down how author and series names are cleaned, keyed and matched, mostly as tables of input
 * and expected text. Normalising puts the surname first, the key reduces such a name to surname
 * and initial, and resolving uses both to find a known spelling before it falls back to the
 * normalised one. The series tests cover a looser comparison that also looks at an alternative
 * title after "или". Where several stored names match, the order of the list decides.
 */
#include "library/import/author_names.h"

#include <gtest/gtest.h>

namespace {

// Two plain words are swapped blindly, so "Толстой Лев" becomes "Лев Толстой" just as the reverse
// does. Three full words keep the last and the first, which drops the patronymic. Two leading
// initials move behind the surname, but three leave the name as it is. Of several authors the
// first stays; after a comma only one word is kept.
TEST(AuthorNamesTest, NormalizeExamples) {
    const std::pair<QString, QString> cases[] = {
        {"Лев Толстой", "Толстой Лев"},
        {"Лев Николаевич Толстой", "Толстой Лев"},
        {"Толстой, Лев Николаевич", "Толстой Лев"},
        {"А. С. Пушкин", "Пушкин А. С."},
        {"Пушкин А.С.", "Пушкин А.С."},
        {"J. R. R. Tolkien", "J. R. R. Tolkien"},
        {"Ильф и Петров", "Ильф"},
        {"Strugatsky; Strugatsky", "Strugatsky"},
        {"Arkady/Boris", "Arkady"},
        {"Boris & Arkady Strugatsky", "Boris"},
        {"  ", ""},
        {", ,", ""},
        {"Толстой Лев", "Лев Толстой"},
        {"  Лев\t\tТолстой  ", "Толстой Лев"},
        {"Tolkien, J. R. R.", "Tolkien J."},
        {"Doe John, Jr.", "John Doe"},
        {"Homer", "Homer"},
        {"A. B.", "A. B."},                    // two initials, no surname: unchanged
        {"Иван И. Петров", "Иван И. Петров"},  // two non-initials: unchanged
        {"Толстой,", "Толстой"},
    };
    for (const auto& [name, expected] : cases) {
        EXPECT_EQ(normalizeAuthorName(name), expected) << name.toStdString();
    }
}

// The key is the first word, lower-cased and with ё as е, then a bar and the initial of the second
// word. That is how "Толстой Лев" and "Толстой Л. Н." meet in "толстой|л". A single word gets no
// bar.
TEST(AuthorNamesTest, AuthorKey) {
    EXPECT_EQ(authorKey("Толстой Лев"), "толстой|л");
    EXPECT_EQ(authorKey("Толстой Л. Н."), "толстой|л");
    EXPECT_EQ(authorKey("толстой   лев"), "толстой|л");
    EXPECT_EQ(authorKey("Ёжиков"), "ежиков");
    EXPECT_EQ(authorKey("  "), "");
}

// Ambiguous means exactly two full words: nothing tells which is the surname. An initial, a third
// word, a comma or a second author settles it.
TEST(AuthorNamesTest, Ambiguity) {
    EXPECT_TRUE(isAmbiguousAuthorName("Толстой Лев"));
    EXPECT_TRUE(isAmbiguousAuthorName("  Лев   Толстой "));
    EXPECT_FALSE(isAmbiguousAuthorName("Толстой Л."));
    EXPECT_FALSE(isAmbiguousAuthorName("Лев Николаевич Толстой"));
    EXPECT_FALSE(isAmbiguousAuthorName("Толстой, Лев"));
    EXPECT_FALSE(isAmbiguousAuthorName("Ильф и Петров"));
    EXPECT_FALSE(isAmbiguousAuthorName("A&B C"));
    EXPECT_FALSE(isAmbiguousAuthorName("Homer"));
}

TEST(AuthorNamesTest, ResolveAgainstKnownAuthors) {
    // Normalising alone would swap this to "Лев Толстой"; the known name keeps the order.
    EXPECT_EQ(resolveAuthor("Толстой Лев", {"Толстой Лев"}), "Толстой Лев");
    EXPECT_EQ(resolveAuthor("Лев Толстой", {"Толстой Лев"}), "Толстой Лев");
    // The input normalises to "Толстой Л. Н." and the known name to "Толстой Лев"; both have the
    // key "толстой|л". The known spelling is returned as stored, not in its normalised form.
    EXPECT_EQ(resolveAuthor("Л. Н. Толстой", {"Лев Толстой"}), "Лев Толстой");
    EXPECT_EQ(resolveAuthor("Лев Толстой", {}), "Толстой Лев");
    EXPECT_EQ(resolveAuthor("  ", {"Толстой Лев"}), "");
    EXPECT_EQ(resolveAuthor("Лев Толстой", {" Толстой Лев "}), " Толстой Лев ");
    // Surname last among three words: no known name matches, so the normalised name stays.
    EXPECT_EQ(resolveAuthor("толстой лев николаевич", {"Толстой Лев"}), "николаевич толстой");
    // The first known name with a key wins; stored names come back untrimmed.
    EXPECT_EQ(resolveAuthor("Лев Толстой", {"Толстой Л.", "Толстой Лев"}), "Толстой Л.");
    // The blank known name has an empty key and is passed over. The second matches by "иванов|п",
    // which ё in the first name can't affect.
    EXPECT_EQ(resolveAuthor("Пётр Иванов", {"  ", "Иванов Петр"}), "Иванов Петр");
}

// Typed names match on the same words in whatever order, ignoring case, spacing and ё. Without a
// match the user's word order stays and just the spaces are tidied: "Новый Автор" isn't swapped,
// unlike in resolveAuthor.
TEST(AuthorNamesTest, ResolveTyped) {
    EXPECT_EQ(resolveTypedAuthor("толстой  лев", {"Лев Толстой"}), "Лев Толстой");
    EXPECT_EQ(resolveTypedAuthor("Лёв", {"Лев"}), "Лев");
    EXPECT_EQ(resolveTypedAuthor("  Новый   Автор ", {"Лев Толстой"}), "Новый Автор");
    EXPECT_EQ(resolveTypedAuthor("   ", {"Лев Толстой"}), "");
    EXPECT_EQ(resolveTypedAuthor("a b c", {"C B A"}), "C B A");
}

// Case and punctuation don't count, and one key may be part of the other: "Time" finds "Tides of
// Time". A name equal to the stored one gives nothing, as there is no other spelling to propose.
TEST(AuthorNamesTest, SimilarSeries) {
    const QStringList existing{"Ночной дозор, или Дозоры", "Ма", "Tides of Time"};
    EXPECT_EQ(similarSeries("Дозоры", existing), QString("Ночной дозор, или Дозоры"));
    EXPECT_EQ(similarSeries("ночной дозор", existing), QString("Ночной дозор, или Дозоры"));
    EXPECT_EQ(similarSeries("Дозор, ИЛИ Ночной", existing), QString("Ночной дозор, или Дозоры"));
    EXPECT_FALSE(similarSeries("Ма", existing));
    EXPECT_FALSE(similarSeries("Ночной дозор, или Дозоры", existing));
    EXPECT_FALSE(similarSeries("Мама", {"Ма"}));  // a short existing key is never proposed
    EXPECT_EQ(similarSeries("tides-of-time!", existing), QString("Tides of Time"));
    EXPECT_EQ(similarSeries("Time", existing), QString("Tides of Time"));
    EXPECT_FALSE(similarSeries("Storms", existing));
}

TEST(AuthorNamesTest, AMatcherPassesOverItsOwnNameAndOtherwiseAnswersAsSimilarSeries) {
    const QStringList existing{"Ма", "Tides of Time", "Ночной дозор, или Дозоры", "Дозоры"};
    const SeriesMatcher matcher(existing);
    // Its own entry is passed over: the next one that resembles it is the answer.
    EXPECT_EQ(matcher.similar("Дозоры"), QString("Ночной дозор, или Дозоры"));
    EXPECT_EQ(matcher.similar("Tides of Time"), std::nullopt);
    for (const char* name : {"ночной дозор", "Дозор, ИЛИ Ночной", "Мама", "tides-of-time!", "Time",
                             "Storms", "Ма", ""}) {
        EXPECT_EQ(matcher.similar(name), similarSeries(name, existing)) << name;
    }
}

TEST(AuthorNamesTest, SimilarSeriesIgnoresAnEmptyOrShortAlternativeTitle) {
    // Every key contains the empty one: an alternative title with nothing (or next to nothing)
    // after "или" must not match unrelated series.
    struct Case {
        QString name;
        QStringList existing;
        std::optional<QString> expected;
    };
    // By plain containment the first five would match something: "я" occurs in "ярость" and "ti"
    // in "tides of time".
    const Case cases[] = {
        {"Дозоры, или ", {"Tides of Time"}, std::nullopt},
        {"Дозоры, или  !", {"Tides of Time"}, std::nullopt},
        {"Дозоры, или Я", {"Тайная ярость"}, std::nullopt},
        {"Tides of Time", {"Хроники, или "}, std::nullopt},
        {"Tides of Time", {"Хроники, или Ti"}, std::nullopt},
        // The rule itself still holds for real alternative titles and main keys.
        {"Дозоры, или ", {"Tides of Time", "Дозоры"}, QString("Дозоры")},
        {"Мир, или Дозоры",
         {"Tides of Time", "Ночной дозор, или Дозоры"},
         QString("Ночной дозор, или Дозоры")},
        {"Дозоры", {"Хроники, или ", "Ночные дозоры"}, QString("Ночные дозоры")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(similarSeries(c.name, c.existing), c.expected) << c.name.toStdString();
    }
}

}  // namespace
