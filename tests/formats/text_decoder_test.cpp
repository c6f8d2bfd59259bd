#include "formats/text_decoder.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

QByteArray bytesOf(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

// A sample of mostly lower-case Russian.
const QString kRussian =
    QStringLiteral("Привет, мир! Это текст, в котором почти все буквы строчные.");

QByteArray encodeWith(const QString& text, bool koi8) {
    // Reverse of the decoders over the letters the sample uses.
    QByteArray out;
    for (QChar ch : text) {
        if (ch.unicode() < 0x80) {
            out.append(char(ch.unicode()));
            continue;
        }
        bool found = false;
        for (int b = 0x80; b <= 0xFF && !found; ++b) {
            const QString one = koi8 ? decodeKoi8r(QByteArray(1, char(b)))
                                     : decodeWindows1251(QByteArray(1, char(b)));
            if (one.size() == 1 && one[0] == ch) {
                out.append(char(b));
                found = true;
            }
        }
        EXPECT_TRUE(found) << "no byte for U+" << std::hex << int(ch.unicode());
    }
    return out;
}

}  // namespace

TEST(TextDecoderTest, EmptyAndBomOnlyGiveEmptyText) {
    EXPECT_EQ(decodeText({}), QString());
    EXPECT_EQ(decodeText(bytesOf({0xEF, 0xBB, 0xBF})), QString());
    EXPECT_EQ(decodeText(bytesOf({0xFF, 0xFE})), QString());
    EXPECT_EQ(decodeText(bytesOf({0xFE, 0xFF})), QString());
}

TEST(TextDecoderTest, Utf8BomReplacesMalformedSequences) {
    EXPECT_EQ(decodeText(bytesOf({0xEF, 0xBB, 0xBF, 'a', 0xFF, 'b'})), QStringLiteral("a\uFFFDb"));
    // A second mark after the first is text.
    EXPECT_EQ(decodeText(bytesOf({0xEF, 0xBB, 0xBF, 0xEF, 0xBB, 0xBF, 'x'})),
              QStringLiteral("\uFEFFx"));
    // The mark wins over any declaration.
    EXPECT_EQ(decodeText(bytesOf({0xEF, 0xBB, 0xBF, 0xD0, 0x96}), QStringLiteral("koi8-r")),
              QStringLiteral("Ж"));
}

TEST(TextDecoderTest, Utf16ByteOrderMarks) {
    EXPECT_EQ(decodeText(bytesOf({0xFF, 0xFE, 0x41, 0x00, 0x42})), QStringLiteral("A"));
    EXPECT_EQ(decodeText(bytesOf({0xFE, 0xFF, 0x00, 0x41})), QStringLiteral("A"));
    // A surrogate pair becomes its character; a lone surrogate stays as it is.
    EXPECT_EQ(decodeText(bytesOf({0xFF, 0xFE, 0x3D, 0xD8, 0x00, 0xDE})), QStringLiteral("😀"));
    const QString lone = decodeText(bytesOf({0xFE, 0xFF, 0xD8, 0x3D, 0x00, 0x41}));
    ASSERT_EQ(lone.size(), 2);
    EXPECT_EQ(lone[0].unicode(), 0xD83D);
    // 0 code units stay.
    EXPECT_EQ(decodeText(bytesOf({0xFF, 0xFE, 0x00, 0x00})), QString(QChar(0)));
}

TEST(TextDecoderTest, DeclaredNamesAreNormalised) {
    const QByteArray zhe = bytesOf({0xC6});  // Ж in Windows-1251, ф in KOI8-R
    struct Case {
        const char* name;
        QString expected;
    };
    const Case cases[] = {
        {"  Windows_1251 ", QStringLiteral("Ж")}, {"CP1251", QStringLiteral("Ж")},
        {"cp-1251", QStringLiteral("Ж")},         {"win-1251", QStringLiteral("Ж")},
        {"windows1251", QStringLiteral("Ж")},     {"KOI8-R", QStringLiteral("ф")},
        {"koi8_r", QStringLiteral("ф")},          {"koi8", QStringLiteral("ф")},
        {"ISO-8859-1", QStringLiteral("\u00C6")}, {"latin1", QStringLiteral("\u00C6")},
        {"latin_1", QStringLiteral("\u00C6")},    {"US-ASCII", QStringLiteral("\u00C6")},
        {"ascii", QStringLiteral("\u00C6")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeText(zhe, QString::fromLatin1(c.name)), c.expected) << c.name;
}

TEST(TextDecoderTest, DeclaredUtf8OnInvalidBytesFallsThroughToTheGuess) {
    const QByteArray koi = encodeWith(kRussian, true);
    EXPECT_EQ(decodeText(koi, QStringLiteral("utf-8")), kRussian);
    EXPECT_EQ(decodeText(koi, QStringLiteral("UTF8")), kRussian);
    // A valid declared UTF-8 text.
    EXPECT_EQ(decodeText(kRussian.toUtf8(), QStringLiteral("utf-8")), kRussian);
}

TEST(TextDecoderTest, UnknownDeclarationTriesUtf8First) {
    EXPECT_EQ(decodeText(kRussian.toUtf8(), QStringLiteral("iso-8859-5")), kRussian);
    EXPECT_EQ(decodeText(encodeWith(kRussian, false), QStringLiteral("iso-8859-5")), kRussian);
}

TEST(TextDecoderTest, UndeclaredUtf8AndAscii) {
    EXPECT_EQ(decodeText("plain ascii"), QStringLiteral("plain ascii"));
    const QString mixed = QStringLiteral("Ёж, 中文, 😀 and ü");
    EXPECT_EQ(decodeText(mixed.toUtf8()), mixed);
    // 0 bytes stay in UTF-8 text.
    EXPECT_EQ(decodeText(QByteArray("a\0b", 3)), QString::fromUtf8("a\0b", 3));
}

TEST(TextDecoderTest, StrictUtf8RejectsOverlongsSurrogatesAndCutSequences) {
    // Each is invalid UTF-8, so the guess decodes it byte by byte.
    const QByteArray invalid[] = {
        bytesOf({0xC0, 0xAF}),              // overlong "/"
        bytesOf({0xE0, 0x80, 0xAF}),        // overlong three-byte form
        bytesOf({0xED, 0xA0, 0x80}),        // surrogate D800
        bytesOf({0xF4, 0x90, 0x80, 0x80}),  // above U+10FFFF
        bytesOf({'a', 0xD0}),               // cut off
        bytesOf({0xF5, 0x80, 0x80, 0x80}),
    };
    for (const QByteArray& b : invalid) {
        const QString text = decodeText(b);
        EXPECT_EQ(text.size(), b.size()) << b.toHex().constData();
        EXPECT_FALSE(text.contains(QChar(0xFFFD)));
    }
    // The largest valid forms pass.
    EXPECT_EQ(decodeText(bytesOf({0xF4, 0x8F, 0xBF, 0xBF})).size(), 2);
    EXPECT_EQ(decodeText(bytesOf({0xED, 0x9F, 0xBF})), QString(QChar(0xD7FF)));
}

TEST(TextDecoderTest, GuessTellsWindows1251FromKoi8r) {
    EXPECT_EQ(decodeText(encodeWith(kRussian, true)), kRussian);
    EXPECT_EQ(decodeText(encodeWith(kRussian, false)), kRussian);
    // The statistic favours lower case: Windows-1251 capitals read as KOI8-R small letters.
    const QString shouting = QStringLiteral("ВОЙНА И МИР. Том первый");
    EXPECT_EQ(decodeText(encodeWith(shouting, false)), decodeKoi8r(encodeWith(shouting, false)));
    EXPECT_EQ(decodeText(encodeWith(shouting, false), QStringLiteral("cp1251")), shouting);
}

TEST(TextDecoderTest, GuessWithoutCyrillicTiesToWindows1251) {
    // 0x99 is ™ in Windows-1251 and ≥ in KOI8-R; neither is a letter.
    EXPECT_EQ(decodeText(bytesOf({'x', 0x99})), QStringLiteral("x\u2122"));
}

TEST(TextDecoderTest, UndefinedWindows1251ByteAloneBecomesAReplacementCharacter) {
    // 0x98 has no character in Windows-1251: only that byte is lost, the rest keeps the page.
    EXPECT_EQ(decodeWindows1251(bytesOf({0xC0, 0x98})), QStringLiteral("А\uFFFD"));
    EXPECT_EQ(decodeText(bytesOf({0xC0, 0x98}), QStringLiteral("cp1251")),
              QStringLiteral("А\uFFFD"));
    EXPECT_EQ(decodeWindows1251(bytesOf({0x98, 0})), QStringLiteral("\uFFFD "));
    // In the guess, that candidate counts its letters as usual.
    EXPECT_EQ(decodeText(bytesOf({0xE0, 0x98})), QStringLiteral("а\uFFFD"));
}

TEST(TextDecoderTest, Windows1251BookWithAStrayByteStaysWindows1251) {
    // A book with a heading in capitals, a lower-case text and one byte that 1251 leaves undefined.
    const QString heading = QStringLiteral("ГЛАВА ПЕРВАЯ");
    QByteArray book = encodeWith(heading, false) + "\r\n\r\n";
    for (int i = 0; i < 50; ++i) book += encodeWith(kRussian, false) + "\r\n";
    const qsizetype stray = book.size() / 2;
    book.insert(stray, char(0x98));
    const QString text = decodeText(book);
    EXPECT_TRUE(text.startsWith(heading));
    EXPECT_EQ(text.count(QChar(0xFFFD)), 1);
    EXPECT_EQ(text.indexOf(QChar(0xFFFD)), stray);  // one code unit per byte
    QString expected = text;
    expected.remove(QChar(0xFFFD));
    EXPECT_EQ(expected, decodeWindows1251(book.left(stray) + book.mid(stray + 1)));
    EXPECT_TRUE(text.contains(kRussian));
}

TEST(TextDecoderTest, ZeroBytesBecomeSpacesInSingleByteTexts) {
    const QByteArray b = bytesOf({0xC1, 0x00, 0xC2, 0xFF});
    EXPECT_EQ(decodeText(b, QStringLiteral("koi8-r")), QStringLiteral("а б\u042A"));
    EXPECT_EQ(decodeText(b, QStringLiteral("windows-1251")), QStringLiteral("Б Вя"));
    EXPECT_EQ(decodeText(b, QStringLiteral("latin1")), QString::fromLatin1("\xC1\0\xC2\xFF", 4));
    EXPECT_EQ(decodeText(b).at(1), QChar(u' '));
}

TEST(TextDecoderTest, CodePageTablesMatchKnownCharacters) {
    EXPECT_EQ(decodeWindows1251(bytesOf({0xA8, 0xB8, 0xB9, 0x88, 0xC0, 0xFF})),
              QStringLiteral("Ёё№€Ая"));
    EXPECT_EQ(decodeKoi8r(bytesOf({0xB3, 0xA3, 0xC0, 0xE0, 0xDF, 0xFF, 0x80, 0x9A})),
              QStringLiteral("ЁёюЮъЪ─\u00A0"));
}

TEST(TextDecoderTest, RatioLooksAtTheFirst64KiCodeUnitsOnly) {
    // 64 Ki bytes of lower-case Windows-1251 letters, then far more upper-case ones.
    QByteArray b(65536, char(0xE0));           // а in 1251, А in KOI8-R
    b.append(QByteArray(200000, char(0xC0)));  // А in 1251, ю in KOI8-R
    const QString text = decodeText(b);
    EXPECT_EQ(text.at(0), QChar(0x0430));
}

TEST(TextDecoderTest, Utf8BodyIsGivenExactlyWhenDecodingReadsStrictUtf8) {
    const QByteArray utf8 = QStringLiteral("Ёж и 中文").toUtf8();
    struct Case {
        QByteArray bytes;
        std::optional<QString> declared;
        bool body;
    };
    const Case cases[] = {
        {utf8, std::nullopt, true},
        {utf8, QStringLiteral(" UTF_8 "), true},
        {utf8, QStringLiteral("iso-8859-5"), true},  // an unknown name falls through to UTF-8
        {utf8, QStringLiteral("windows-1251"), false},
        {utf8, QStringLiteral("koi8"), false},
        {utf8, QStringLiteral("ascii"), false},
        {"\xEF\xBB\xBF" + utf8, QStringLiteral("koi8-r"), true},  // the mark wins
        {"\xEF\xBB\xBF" + utf8 + "\xFF", std::nullopt, false},    // replaced, not strict
        {bytesOf({0xCC, 0xE8, 0xF0}), std::nullopt, false},
        {bytesOf({0xFF, 0xFE, 0x41, 0x00}), std::nullopt, false},
        {QByteArray("a\0b", 3), std::nullopt, true},
        {QByteArray(), std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        const auto body = utf8Body(c.bytes, c.declared);
        ASSERT_EQ(body.has_value(), c.body);
        if (body) {
            EXPECT_EQ(QString::fromUtf8(*body), decodeText(c.bytes, c.declared));
        }
    }
    EXPECT_EQ(utf8Body("\xEF\xBB\xBF"
                       "abc")
                  ->size(),
              3);
    EXPECT_TRUE(declarationKeepsUtf8(std::nullopt));
    EXPECT_FALSE(declarationKeepsUtf8(QStringLiteral("CP1251")));
}

// The one pass over strict UTF-8 gives what decoding and then removing U+FEFF gives, for every
// kind of sequence, at every place around the sixteen-byte steps, and for bytes that are no
// strict UTF-8 (which take decodeText's way).
TEST(TextDecoderTest, DecodingWithoutFeffEqualsDecodingThenRemovingIt) {
    const auto expected = [](const QByteArray& bytes, const std::optional<QString>& declared) {
        QString text = decodeText(bytes, declared);
        text.remove(QChar(0xFEFF));
        return text;
    };
    const QByteArray pieces[] = {
        "a",
        "\xC3\xA9",          // é
        "\xE2\x80\x99",      // ’
        "\xEF\xBB\xBF",      // U+FEFF
        "\xF0\x9F\x98\x80",  // a pair of surrogates
        "\xE0\xA0\x80",      // the smallest three-byte form
        "\xED\x9F\xBF",      // the last code point before the surrogates
        "\xF4\x8F\xBF\xBF",  // U+10FFFF
        "\xC0\xAF",          // overlong
        "\xE0\x9F\xBF",      // overlong
        "\xED\xA0\x80",      // a surrogate
        "\xF4\x90\x80\x80",  // past U+10FFFF
        "\xF5\x80\x80\x80",  // no lead byte
        "\x80",              // a lone continuation
        "\xE2\x80",          // cut short
        QByteArray("\0", 1),
    };
    const std::optional<QString> declarations[] = {std::nullopt, QStringLiteral("utf-8"),
                                                   QStringLiteral("x-unknown"),
                                                   QStringLiteral("windows-1251")};
    for (const QByteArray& piece : pieces) {
        for (int before = 0; before <= 33; ++before) {
            for (const int after : {0, 1, 15, 17}) {
                const QByteArray bytes =
                    QByteArray(before, 'x') + piece + QByteArray(after, 'y') + piece;
                for (const std::optional<QString>& declared : declarations) {
                    SCOPED_TRACE(bytes.toHex().toStdString() + " " +
                                 declared.value_or(QStringLiteral("-")).toStdString());
                    EXPECT_EQ(decodeTextWithoutFeff(bytes, declared), expected(bytes, declared));
                }
            }
        }
    }
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\xEF\xBB\xBFx\xEF\xBB\xBFy"),
          QByteArray("\xFF\xFE\xFF\xFEz\0", 6), QByteArray(40, 'a') + "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(decodeTextWithoutFeff(bytes), expected(bytes, std::nullopt));
    }
    // Mixed bytes of every value, valid and not, in a fixed pseudo-random order.
    testing_support::FixedRandom random(12345);
    const auto next = [&random] { return random.next() >> 24; };
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes;
        const int size = int(next() % 64);
        for (int i = 0; i < size; ++i) {
            const quint32 r = next();
            bytes += r < 128 ? QByteArray(1, char(r & 0x7F)) : pieces[r % std::size(pieces)];
        }
        SCOPED_TRACE(bytes.toHex().toStdString());
        EXPECT_EQ(decodeTextWithoutFeff(bytes), expected(bytes, std::nullopt));
    }
}
