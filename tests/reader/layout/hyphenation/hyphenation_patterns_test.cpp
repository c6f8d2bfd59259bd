/*
 * Checks how a hyphenation dictionary's bytes become two strings, patterns and exceptions, each
 * with its items joined by single spaces. A table of small inputs covers comments, whitespace,
 * blocks and encodings, and a further test covers refused headers. The last test reads the
 * compiled-in Russian dictionary, compares it with an installed copy if there is one, and verifies
 * the alphabet of every parsed item.
 */
#include "reader/layout/hyphenation/hyphenation_patterns.h"

#include <gtest/gtest.h>

#include <QFile>
#include <stdexcept>

namespace {

HyphenationData parse(const char* utf8) { return parseHyphenationDictionary(QByteArray(utf8)); }

}  // namespace

TEST(HyphenationPatternsTest, ReadsPatternsThenTheExceptionBlock) {
    // The first row leaves its exception block unclosed, so the end of input has to end it, and
    // its stray brace must not become a pattern. In the row about the closing brace, whatever
    // follows the block is dropped, even б1в, which looks like a pattern.
    const struct {
        const char* name;
        const char* file;
        const char* patterns;
        const char* exceptions;
    } cases[] = {
        {"the layout of the Russian file",
         "KOI8-R\n.аб1р\n.аг1ро\n%\nьбат2\n}\n\\hyphenation{\nас-бест\nбездн\n",
         ".аб1р .аг1ро ьбат2", "ас-бест бездн"},
        {"encoding named UTF-8", "UTF-8\nа1б\n", "а1б", ""},
        {"comments at the end of lines and in the block",
         "UTF-8\nа1б % a comment\n% a whole line\n\\hyphenation{\n% note\nас-бест % word\n}\n",
         "а1б", "ас-бест"},
        {"several items on one line, tabs and CRLF",
         "UTF-8\r\nа1б\t2в  г3\r\n\\hyphenation{ ас-бест  вопль }\r\n", "а1б 2в г3",
         "ас-бест вопль"},
        {"the block ends at its brace", "UTF-8\nа1б\n\\hyphenation{\nас-бест\n}\nб1в\nвопль\n",
         "а1б", "ас-бест"},
        {"a TeX patterns block", "UTF-8\n\\patterns{\nа1б\n}\n", "а1б", ""},
        {"keyword lines carry no patterns", "UTF-8\nLEFTHYPHENMIN 2\nRIGHTHYPHENMIN 2\nа1б\n",
         "а1б", ""},
        {"no exception block", "UTF-8\nа1б\nб1в\n", "а1б б1в", ""},
        {"nothing after the encoding", "UTF-8", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes(c.file);
        if (bytes.startsWith("KOI8-R")) {
            // Same text, KOI8-R bytes: а б г о р ь т 2 ... as the real file stores them.
            bytes = QByteArray(
                "KOI8-R\n.\xC1\xC2"
                "1\xD2\n.\xC1\xC7"
                "1\xD2\xCF\n%\n"
                "\xD8\xC2\xC1\xD4"
                "2\n}\n\\hyphenation{\n\xC1\xD3-\xC2\xC5\xD3\xD4\n"
                "\xC2\xC5\xDA\xC4\xCE\n");
        }
        const HyphenationData data = parseHyphenationDictionary(bytes);
        EXPECT_EQ(data.patterns, QString::fromUtf8(c.patterns));
        EXPECT_EQ(data.exceptions, QString::fromUtf8(c.exceptions));
    }
}

// The first line must name a known encoding, so empty input throws as well, while a lone "UTF-8"
// is accepted and yields two empty strings.
TEST(HyphenationPatternsTest, RefusesAnUnknownEncoding) {
    EXPECT_THROW(parse("ISO8859-5\nа1б\n"), std::invalid_argument);
    EXPECT_THROW(parse(""), std::invalid_argument);
}

TEST(HyphenationPatternsTest, RussianDictionaryIsCompiledInVerbatimWithItsLicence) {
    QFile dic(QString::fromLatin1(kRussianDictionaryResource));
    ASSERT_TRUE(dic.open(QIODevice::ReadOnly));
    const QByteArray bytes = dic.readAll();
    EXPECT_TRUE(bytes.startsWith("KOI8-R"));

    QFile copyright(QString::fromLatin1(kRussianCopyrightResource));
    ASSERT_TRUE(copyright.open(QIODevice::ReadOnly));
    const QByteArray licence = copyright.readAll();
    EXPECT_TRUE(licence.contains("LPPL")) << licence.left(200).constData();

    // Where the package is installed, the compiled-in file is the same byte for byte.
    QFile installed(QStringLiteral("/usr/share/hyphen/hyph_ru_RU.dic"));
    // On machines without the package the open fails and the comparison is left out.
    if (installed.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(installed.readAll(), bytes);
    }

    const HyphenationData data = russianHyphenationData();
    // The trailing space proves that the first item ends there and is not the start of a longer
    // one.
    EXPECT_TRUE(data.patterns.startsWith(QStringLiteral(".аб1р ")));
    EXPECT_TRUE(data.exceptions.startsWith(QStringLiteral("ас-бест ")));
    // Every pattern item is written in the notation: lower-case letters, ".", "-" and digits.
    for (QStringView item : QStringView(data.patterns).split(u' ')) {
        // split keeps empty parts, so a doubled, leading or trailing space, or an empty string,
        // would fail here.
        ASSERT_FALSE(item.isEmpty());
        // ё is tested separately because its code point lies outside the range а..я.
        for (QChar ch : item)
            ASSERT_TRUE((ch >= u'а' && ch <= u'я') || ch == u'ё' || ch == u'.' || ch == u'-' ||
                        ch.isDigit())
                << item.toString().toStdString();
    }
    // Exceptions mark their breaks with "-" alone, as in ас-бест, so digits and dots are not
    // allowed here.
    for (QStringView item : QStringView(data.exceptions).split(u' ')) {
        ASSERT_FALSE(item.isEmpty());
        for (QChar ch : item)
            ASSERT_TRUE((ch >= u'а' && ch <= u'я') || ch == u'ё' || ch == u'-')
                << item.toString().toStdString();
    }
}
