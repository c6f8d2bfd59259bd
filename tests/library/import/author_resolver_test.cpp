/*
 * Holds AuthorResolver, which takes in names one at a time, to the answers resolveAuthor gives for
 * the same names as a plain list. The first test grows both side by side from many starting
 * points; the second begins with a ready list.
 */
#include "library/import/author_resolver.h"

#include <gtest/gtest.h>

#include "library/import/author_names.h"

namespace {

// Names in the forms metadata and libraries hold them.
const QStringList kNames = {
    "Лев Толстой",
    "Толстой Лев",
    "Лев Николаевич Толстой",
    "Толстой, Лев Николаевич",
    "Л. Н. Толстой",
    "толстой   лев",
    "Толстой Л. Н.",
    "А. С. Пушкин",
    "Пушкин А.С.",
    "Пушкин Александр",
    "J. R. R. Tolkien",
    "Tolkien J.",
    "Ильф и Петров",
    "Strugatsky; Strugatsky",
    "Anna Berg",
    "Berg Anna",
    "Berg",
    "  ",
    ", ,",
    "Ёлкин Пётр",
    "Елкин Петр",
    "Anna  Berg",
    "Anna Bergman",
    "Иванов, Иван",
};

TEST(AuthorResolverTest, AgreesWithResolveAuthorAsTheListGrows) {
    // Every order of growth that the analysis produces: names appended one by one.
    for (qsizetype start = 0; start < kNames.size(); ++start) {
        QStringList known;
        AuthorResolver resolver;
        for (qsizetype step = 0; step < kNames.size(); ++step) {
            // 7 and the 24 names share no factor, so each start visits every name once: 0, 7, 14,
            // 21, 4 and so on. A list length divisible by 7 would leave names out.
            const QString& added = kNames[(start + step * 7) % kNames.size()];
            for (const QString& name : kNames) {
                // Compared before the name is added, so the empty list is covered too.
                ASSERT_EQ(resolver.resolve(name), resolveAuthor(name, known))
                    << name.toStdString() << " against " << known.join(" | ").toStdString();
            }
            if (!known.contains(added)) known.append(added);
            resolver.add(added);
        }
    }
}

TEST(AuthorResolverTest, StartsFromTheLibrarysNames) {
    const QStringList library = {"Лев Толстой", "Anna Berg", "Anna Berg"};
    const AuthorResolver resolver(library);
    EXPECT_EQ(resolver.resolve("Л. Н. Толстой"), "Лев Толстой");
    EXPECT_EQ(resolver.resolve("Anna Berg"), "Anna Berg");
    // No known name matches, so the normalised form comes back.
    EXPECT_EQ(resolver.resolve("Ivo Brandt"), "Brandt Ivo");
    EXPECT_EQ(resolver.resolve(" "), "");
}

}  // namespace
