#include "ui/common/kit/elided_text.h"

#include <gtest/gtest.h>

#include "ui/common/kit/elided_label.h"
#include "ui/shell/app_theme.h"

namespace {

const QChar kEllipsis(0x2026);

QString wordsOf(qsizetype units) {
    const QString words = QStringLiteral("War and Peace, a tide over the flats ");
    return words.repeated(units / words.size() + 1).left(units);
}

// A title of megabytes (a hostile book, or one stored by an earlier version) is laid out only
// as far as its lines can show: the lines are those of a text just long enough to fill them.
TEST(ElidedTextTest, AHugeTextIsLaidOutOnlyAsFarAsItsLinesShow) {
    AppTheme::registerFonts();
    const RoleStyle style = AppTheme::light().textStyle(TextRole::titleMedium);
    const QString huge = wordsOf(10'000'000);
    struct Row {
        const char* what;
        QString text;
        QString enough;  // as long as the lines need and no longer
        qreal width;
        int maxLines;
    };
    const Row rows[] = {
        {"words in two lines", huge, huge.left(200), 300, 2},
        {"words in one wide line", huge, huge.left(400), 1500, 1},
        {"one endless word", QString(10'000'000, u'w'), QString(200, u'w'), 300, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const ElidedText shown(row.text, style, row.width, row.maxLines);
        const ElidedText enough(row.enough, style, row.width, row.maxLines);
        EXPECT_EQ(shown.lineCount(), row.maxLines);
        EXPECT_TRUE(shown.isElided());
        EXPECT_TRUE(shown.lineTexts().last().endsWith(kEllipsis));
        EXPECT_EQ(shown.lineTexts(), enough.lineTexts());
        EXPECT_LE(shown.naturalWidth(), row.width);
    }
    // As many lines as the text needs: a bounded part of it, and then "…".
    const ElidedText all(huge, style, 300, 0);
    EXPECT_TRUE(all.isElided());
    EXPECT_TRUE(all.lineTexts().last().endsWith(kEllipsis));
    EXPECT_LT(all.lineTexts().join(QString()).size(), 70'000);
}

// A text that fits is neither cut nor elided, however the bound is chosen.
TEST(ElidedTextTest, AShortTextStaysWhole) {
    AppTheme::registerFonts();
    const RoleStyle style = AppTheme::light().textStyle(TextRole::bodyMedium);
    const ElidedText one(QStringLiteral("The First Tide"), style, 300, 2);
    EXPECT_EQ(one.lineTexts(), QStringList{"The First Tide"});
    EXPECT_FALSE(one.isElided());
    const QString long_ = wordsOf(3000);
    const ElidedText all(long_, style, 300, 0);
    EXPECT_FALSE(all.isElided());
    EXPECT_EQ(all.lineTexts().join(QString()).remove(u' '), QString(long_).remove(u' '));
}

// The label measures and paints the same bounded layouts: its size hint and height of a huge
// text come from what it can show.
TEST(ElidedTextTest, ALabelWithAHugeTextMeasuresWhatItShows) {
    AppTheme::registerFonts();
    const QString huge = wordsOf(10'000'000);
    ElidedLabel label(huge, TextRole::titleMedium, 2);
    const RoleStyle style = AppTheme::light().textStyle(TextRole::titleMedium);
    EXPECT_EQ(label.heightForWidth(300), static_cast<int>(std::ceil(2 * style.lineBox())));
    EXPECT_GT(label.sizeHint().width(), 300);
    label.resize(300, 80);
    EXPECT_EQ(label.layoutText().lineCount(), 2);
    EXPECT_TRUE(label.layoutText().isElided());
}

}  // namespace
