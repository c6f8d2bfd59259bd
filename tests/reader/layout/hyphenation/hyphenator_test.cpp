#include "reader/layout/hyphenation/hyphenator.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThreadPool>
#include <atomic>
#include <thread>

namespace {

QList<int> points(const Hyphenator& h, const char* word) {
    return h.points(QString::fromUtf8(word));
}

QList<int> positions(const Hyphenator& h, const char* text) {
    return h.softHyphenPositions(QString::fromUtf8(text));
}

// Levels: "а1б" lets a word break between а and б.
const Hyphenator& abBreaks() {
    static const Hyphenator h(QStringLiteral("а1б"), QString());
    return h;
}

}  // namespace

TEST(HyphenatorTest, BuildsPatternsAndExceptionsFromTheNotation) {
    const Hyphenator h(QStringLiteral(" .аб1р  а1б 2в1 12г "),
                       QStringLiteral("ас-бест вопль  до-бре-ем-ся"));
    EXPECT_EQ(h.patterns().size(), 4);
    EXPECT_EQ(h.patterns().value(QStringLiteral(".абр")), QList<int>({0, 0, 0, 1, 0}));
    EXPECT_EQ(h.patterns().value(QStringLiteral("аб")), QList<int>({0, 1, 0}));
    EXPECT_EQ(h.patterns().value(QStringLiteral("в")), QList<int>({2, 1}));
    // Two digits in one gap: the last one counts.
    EXPECT_EQ(h.patterns().value(QStringLiteral("г")), QList<int>({2, 0}));
    EXPECT_EQ(h.maxPatternLength(), 4);

    EXPECT_EQ(h.exceptions().size(), 3);
    EXPECT_EQ(h.exceptions().value(QStringLiteral("асбест")), QList<int>({2}));
    EXPECT_EQ(h.exceptions().value(QStringLiteral("добреемся")), QList<int>({2, 5, 7}));
    ASSERT_TRUE(h.exceptions().contains(QStringLiteral("вопль")));
    EXPECT_TRUE(h.exceptions().value(QStringLiteral("вопль")).isEmpty());
}

TEST(HyphenatorTest, WithoutDataNothingBreaks) {
    const Hyphenator none{QString(), QString()};
    EXPECT_EQ(none.maxPatternLength(), 0);
    EXPECT_TRUE(positions(none, "Переносить аккуратно").isEmpty());
    EXPECT_TRUE(points(none, "переносить").isEmpty());
}

TEST(HyphenatorTest, PointsFollowTheLevels) {
    const struct {
        const char* patterns;
        const char* word;
        QList<int> expected;
    } cases[] = {
        // A break after one letter is dropped: two letters stay on each side.
        {"а1б", "абаба", {3}},
        {"а1б", "абабаб", {3}},
        {"а1б", "ббббб", {}},
        // An even level wins over a lower odd one in the same gap.
        {"а1б 2б", "абаба", {}},
        {"а1б 2б а3б", "абаба", {3}},  // the later "аб" replaces the earlier
        // "." anchors a pattern at the word's start or end.
        {".аб1", "абвгд", {2}},
        {".аб1", "вабвгд", {}},
        {"1гд.", "абвгд", {3}},
        {"1гд.", "абвгдд", {}},
        // Every gap at level 1: breaks from after the second letter to before the last two.
        {"1а1", "ааааа", {2, 3}},
        {"1а1", "аааааа", {2, 3, 4}},
        // Patterns longer than a place's rest still match where they fit.
        {"б1вгде", "абвгде", {2}},
        // Patterns with "-" never match a word.
        {"а-1б а1б", "абаба", {3}},
        // ё is a letter of its own, unknown to these patterns.
        {"а1б", "абаёабаба", {5, 7}},
    };
    for (const auto& c : cases) {
        const Hyphenator h(QString::fromUtf8(c.patterns), QString());
        EXPECT_EQ(points(h, c.word), c.expected) << c.patterns << " / " << c.word;
    }
}

TEST(HyphenatorTest, ShortWordsAndCapitals) {
    const Hyphenator h(QStringLiteral("1а1"), QStringLiteral("аа-аа"));
    // Fewer than 4 letters: no points at all.
    EXPECT_TRUE(points(h, "ааа").isEmpty());
    // A listed four-letter word has its points, but in running text it is never broken.
    EXPECT_EQ(points(h, "аааа"), QList<int>({2}));
    EXPECT_TRUE(positions(h, "аааа").isEmpty());
    EXPECT_EQ(positions(h, "ААААА ааа аааа"), QList<int>({2, 3}));
    EXPECT_EQ(positions(h, "аааа ааааа"), QList<int>({7, 8}));

    // Capitals break where the lower case does.
    EXPECT_EQ(points(abBreaks(), "АБАБА"), QList<int>({3}));
    EXPECT_EQ(points(abBreaks(), "АбАбА"), QList<int>({3}));
    EXPECT_EQ(positions(abBreaks(), "АБАБА Абаба"), QList<int>({3, 9}));
    EXPECT_EQ(positions(abBreaks(), "ЁБАБАБ"), QList<int>({3}));
}

TEST(HyphenatorTest, ExceptionsOverrideThePatterns) {
    // The patterns alone would break "абаба" at 3.
    const Hyphenator h(QStringLiteral("а1б"), QStringLiteral("аб-аба абаб-аб-аб бабаб а-бабб"));
    EXPECT_EQ(points(h, "абаба"), QList<int>({2}));
    EXPECT_EQ(points(h, "АБАБА"), QList<int>({2}));
    EXPECT_EQ(points(h, "абабабаб"), QList<int>({4, 6}));
    // Listed without "-": never broken.
    EXPECT_TRUE(points(h, "бабаб").isEmpty());
    // Listed points are taken as they stand, even after the first letter.
    EXPECT_EQ(points(h, "абабб"), QList<int>({1}));
    // A word that only begins like an exception is hyphenated by the patterns.
    EXPECT_EQ(points(h, "абабаб"), QList<int>({3}));
    EXPECT_EQ(positions(h, "абаба, бабаб!"), QList<int>({2}));
}

TEST(HyphenatorTest, OnlyRussianLetterRunsAreWords) {
    const struct {
        const char* text;
        QList<int> expected;
    } cases[] = {
        {"", {}},
        {"абаба", {3}},
        {"  абаба  ", {5}},
        // Latin letters end a run and get no breaks themselves.
        {"абабаxабаба", {3, 9}},
        {"ababababab", {}},
        {"абабаabababаба", {3}},
        // Hyphens, digits and punctuation end a run.
        {"абаба-абаба", {3, 9}},
        {"абаба1абаба", {3, 9}},
        {"«абаба»", {4}},
        // Ukrainian letters outside the Russian alphabet end a run: "аба" is too short.
        {"абаіабаба", {7}},
        {"абаїабаба", {7}},
        {"абаєабаба", {7}},
        {"абаґабаба", {7}},
        {"абаІабаба", {7}},
        // ё and Ё belong to the alphabet.
        {"абаёабаба", {5, 7}},
        {"абаЁабаба", {5, 7}},
        // A letter with a combining accent: the accent ends the run.
        {"аба\u0301баба", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(positions(abBreaks(), c.text), c.expected) << c.text;
}

TEST(HyphenatorTest, WordLettersAreExactlyTheRussianAlphabet) {
    // "б1" allows a break after every б: "бб?бб" breaks when "?" joins the word.
    const Hyphenator h(QStringLiteral("б1"), QString());
    const QRegularExpression word(QStringLiteral("^[а-яёА-ЯЁ]$"));
    int letters = 0;
    for (int u = 0; u <= 0xFFFF; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF) continue;
        const QString text = QStringLiteral("бб") + QChar(char16_t(u)) + QStringLiteral("бб");
        const bool isLetter = word.match(QString(QChar(char16_t(u)))).hasMatch();
        letters += isLetter;
        EXPECT_EQ(!h.softHyphenPositions(text).isEmpty(), isLetter) << std::hex << u;
    }
    EXPECT_EQ(letters, 66);
}

TEST(HyphenatorTest, RussianDictionaryIsBuiltOnceAndHyphenates) {
    const Hyphenator& ru = Hyphenator::russian();
    EXPECT_EQ(&ru, &Hyphenator::russian());
    EXPECT_FALSE(ru.patterns().isEmpty());
    EXPECT_FALSE(ru.exceptions().isEmpty());

    // Long everyday words get breaks, all with two letters or more on each side.
    for (const char* w :
         {"электрификация", "переносить", "достопримечательность", "государство", "предложение"}) {
        const QString word = QString::fromUtf8(w);
        const QList<int> p = ru.points(word);
        EXPECT_FALSE(p.isEmpty()) << w;
        for (int x : p) {
            EXPECT_GE(x, 2) << w;
            EXPECT_LE(x, word.size() - 2) << w;
        }
        EXPECT_EQ(ru.points(word.toUpper()), p) << w;
    }

    // Words of the dictionary's exception list break at their listed points only.
    EXPECT_EQ(points(ru, "асбест"), QList<int>({2}));
    EXPECT_EQ(points(ru, "бизнесмен"), QList<int>({3, 6}));
    EXPECT_TRUE(points(ru, "вопль").isEmpty());
    EXPECT_TRUE(positions(ru, "Вопль тьфу").isEmpty());
}

TEST(HyphenatorTest, TheDictionaryPreparedInTheBackgroundIsTheOneEveryThreadGets) {
    Hyphenator::prepareRussian();
    Hyphenator::prepareRussian();  // a second call starts nothing more
    std::atomic<const Hyphenator*> elsewhere = nullptr;
    std::thread other([&elsewhere] { elsewhere = &Hyphenator::russian(); });
    const Hyphenator& ru = Hyphenator::russian();
    other.join();
    EXPECT_EQ(elsewhere.load(), &ru);
    EXPECT_EQ(points(ru, "бизнесмен"), QList<int>({3, 6}));
    EXPECT_FALSE(positions(ru, "электрификация").isEmpty());
    // The background build has ended as well.
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(&Hyphenator::russian(), &ru);
}

TEST(HyphenatorTest, TheRussianTrieBreaksAsItsPatternsSay) {
    // Liang's algorithm straight from the maps, against the trie built from the same text.
    const Hyphenator& ru = Hyphenator::russian();
    const QHash<QString, QList<int>> patterns = ru.patterns();
    const QHash<QString, QList<int>> exceptions = ru.exceptions();
    const auto reference = [&](const QString& word) {
        const QString w = word.toLower();
        if (w.size() < 4) return QList<int>();
        if (exceptions.contains(w)) return exceptions.value(w);
        const QString s = QLatin1Char('.') + w + QLatin1Char('.');
        QList<int> levels(s.size() + 1, 0);
        for (int i = 0; i < s.size(); ++i)
            for (int j = i + 1; j <= std::min<int>(i + ru.maxPatternLength(), s.size()); ++j) {
                const auto found = patterns.constFind(s.mid(i, j - i));
                if (found == patterns.cend()) continue;
                for (int k = 0; k < found->size(); ++k)
                    levels[i + k] = std::max(levels[i + k], found->at(k));
            }
        QList<int> out;
        for (int p = 2; p <= w.size() - 2; ++p)
            if (levels[p + 1] % 2 == 1) out.append(p);
        return out;
    };
    const QString text = QString::fromUtf8(
        "Вечером мы долго разговаривали о путешествиях, о дальних странах и о том, как непросто "
        "бывает возвращаться домой после долгой дороги. Электрификация всей страны продвигалась "
        "медленно, но неуклонно. Инженеры проверяли трансформаторы, монтажники тянули провода "
        "через заснеженные поля. Достопримечательности города лучше осматривать пешком; мы "
        "отправились по узким переулкам мимо старинных особняков, библиотек и небольших кофеен. "
        "Правительство решило построить железную дорогу, соединяющую отдалённые посёлки.");
    int words = 0;
    for (QStringView w :
         QStringView(text).split(QRegularExpression(QStringLiteral("[^а-яё]+"),
                                                    QRegularExpression::CaseInsensitiveOption),
                                 Qt::SkipEmptyParts)) {
        ++words;
        EXPECT_EQ(ru.points(w.toString()), reference(w.toString())) << w.toString().toStdString();
    }
    EXPECT_GT(words, 60);
    EXPECT_GT(patterns.size(), 1000);
}
