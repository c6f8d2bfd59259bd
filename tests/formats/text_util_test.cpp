/*
 * Pins the text helpers at their edges: which characters count as white space when trimming,
 * matching and folding, and which characters are hex digits. The tests share no state and compare
 * results on literal input.
 */
#include "formats/text_util.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

TEST(TextUtilTest, TrimsTheSystemsWhiteSpaceSet) {
    const QString spaces = QStringLiteral(
        "\t\n\v\f\r \u0085\u00A0\u1680\u2000\u200A\u2028\u2029"
        "\u202F\u205F\u3000\uFEFF");
    // The space inside "a b" stays: only the ends are trimmed.
    EXPECT_EQ(trimText(spaces + QStringLiteral("a b") + spaces), QStringLiteral("a b"));
    EXPECT_EQ(trimText(spaces), QString());
    // Zero-width space and U+180E are not white space here.
    EXPECT_EQ(trimText(QStringLiteral("\u200Bx\u180E")), QStringLiteral("\u200Bx\u180E"));
}

TEST(TextUtilTest, SpaceClassMatchesLikeEcmaScript) {
    // Anchored at both ends, so one character outside the class fails the whole match.
    const QRegularExpression re(QString::fromLatin1("^") + QString::fromLatin1(kJsSpace) +
                                QString::fromLatin1("+$"));
    ASSERT_TRUE(re.isValid());
    EXPECT_TRUE(re.match(QStringLiteral("\u00A0\u3000\uFEFF \t")).hasMatch());
    EXPECT_FALSE(re.match(QStringLiteral("\u200B")).hasMatch());
}

TEST(TextUtilTest, FoldsWhiteSpaceRuns) {
    EXPECT_EQ(foldWhiteSpace(QStringLiteral(" \t a \n\u00A0 b  ")), QStringLiteral("a b"));
    EXPECT_EQ(foldWhiteSpace(QStringLiteral("   ")), QString());
    EXPECT_EQ(foldWhiteSpace(QStringLiteral("one")), QStringLiteral("one"));
}

TEST(TextUtilTest, HexDigitValues) {
    // Besides plain digits, the rows hold the direct neighbours of the accepted ranges: '/' and
    // ':' around 0-9, '@' before 'A', '`' before 'a'.
    const std::pair<char32_t, int> cases[] = {
        {U'0', 0},  {U'9', 9},  {U'a', 10}, {U'f', 15}, {U'A', 10}, {U'F', 15}, {U'g', -1},
        {U'G', -1}, {U'/', -1}, {U':', -1}, {U'@', -1}, {U'`', -1}, {U'٣', -1}};
    for (const auto& [c, value] : cases) EXPECT_EQ(hexDigitValue(c), value) << int(c);
    // A byte above 0x7F read as a negative char is no digit.
    EXPECT_EQ(hexDigitValue(static_cast<char>(0xE9)), -1);
    EXPECT_EQ(hexDigitValue(u'\uFF10'), -1);
}
