#include "library/import/known_author.h"

#include <gtest/gtest.h>

#include "core/model/book_meta.h"
#include "library/book_naming.h"
#include "library/import/author_names.h"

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

// An e-mail address is no part of a name: it is dropped with its brackets, and a name that is
// nothing else counts as no author, so no address reaches a folder name.
TEST(KnownAuthorTest, EmailAddressesAreDroppedFromAuthorNames) {
    struct Case {
        const char* raw;
        const char* cleaned;  // withoutEmailAddresses
        const char* folder;   // the author folder of a book by the first usable author
    };
    const Case cases[] = {
        {"Guillaume Apollinaire <guillaume@example.org>", "Guillaume Apollinaire",
         "Apollinaire Guillaume"},
        {"Anna Berg (anna.berg@mail.example.com)", "Anna Berg", "Berg Anna"},
        {"Ivo Brandt, mailto:ivo+books@example.de", "Ivo Brandt", "Brandt Ivo"},
        {"[lev@tolstoy.example.ru] Лев Толстой", "Лев Толстой", "Толстой Лев"},
        {"editor@example.org", "", "Unknown author"},
        {"Anna Berg", "Anna Berg", "Berg Anna"},
        {"Anna @ Berg", "Anna @ Berg", "Berg Anna"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(withoutEmailAddresses(QString::fromUtf8(c.raw)), QString::fromUtf8(c.cleaned));
        BookMeta meta;
        meta.authors = {QString::fromUtf8(c.raw)};
        const QString author = resolveAuthor(knownAuthor(meta).value_or(QString()), {});
        const QString path = bookRelativePath(ImportDecision{author, std::nullopt, std::nullopt},
                                              QStringLiteral("Title"), QStringLiteral("epub"));
        EXPECT_EQ(path, QString::fromUtf8(c.folder) + QStringLiteral("/Title.epub"));
        EXPECT_FALSE(path.contains(u'@'));
    }
    // The first author that is more than an address counts.
    BookMeta meta;
    meta.authors = {QStringLiteral("<noreply@example.org>"), QStringLiteral("Anna Berg")};
    EXPECT_EQ(knownAuthor(meta), QStringLiteral("Anna Berg"));
}

}  // namespace
