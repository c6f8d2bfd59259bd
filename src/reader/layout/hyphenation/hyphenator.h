#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <vector>

// Liang's pattern hyphenation of Russian words. Only runs of the 33 letters of the Russian
// alphabet (`[а-яёА-ЯЁ]`, either case) are words; other text never gets a break.
class Hyphenator {
public:
    // Builds from the notation of HyphenationData: `patternText` holds patterns (letters with a
    // level digit 0-9 before a letter or at the end), `exceptionText` words with "-" at each
    // allowed break; both separated by spaces. A later item with the same letters replaces an
    // earlier one.
    Hyphenator(const QString& patternText, const QString& exceptionText);

    // The Russian hyphenator of the compiled-in dictionary, built at first use and kept.
    static const Hyphenator& russian();
    // Starts building the Russian hyphenator on Qt's global pool, once, so that the first
    // page's layout finds it ready; russian() waits for a build already under way.
    static void prepareRussian();

    // Every offset in `text` in front of which a soft hyphen may go, ascending: the points of
    // each word of at least 5 letters, moved by the word's start.
    QList<int> softHyphenPositions(QStringView text) const;

    // Break positions inside one word, ascending; p breaks after the p-th letter. Words of
    // fewer than 4 characters have none; an exception word has exactly its listed breaks;
    // otherwise at least two letters stay on each side.
    QList<int> points(const QString& word) const;

    // Letters of each pattern -> the levels of its gaps (one more than the letters); made from
    // the notation on each call, for inspection.
    QHash<QString, QList<int>> patterns() const;
    // Exception word -> its break positions; made on each call.
    QHash<QString, QList<int>> exceptions() const;
    // Length of the longest letter string among the patterns.
    int maxPatternLength() const { return m_maxPatternLength; }

private:
    static Hyphenator _build();

    // The node below `node` for a letter, made when missing.
    int child(int node, QChar letter);
    // Points of a lower-case word, each moved by `base`, appended to `out`.
    void appendPoints(QStringView word, int base, QList<int>& out) const;

    QString m_patternText;
    QString m_exceptionText;
    int m_maxPatternLength = 0;

    // A trie over the letters of the patterns and the exception words, so that all substrings
    // starting at one place of a word are looked up in one walk, which ends where no pattern
    // continues.
    static constexpr std::uint8_t kNoSymbol = 0xFF;
    std::vector<std::uint8_t> m_symbols;  // UTF-16 unit -> letter number, or kNoSymbol
    int m_symbolCount = 0;
    std::vector<std::int32_t> m_next;  // node * m_symbolCount + letter -> node, or -1
    // The non-zero levels of the pattern ending at a node: gaps [first, first + count) of m_gaps.
    struct Gap {
        std::int32_t at;  // gap index within the pattern
        std::int32_t level;
    };
    struct NodeGaps {
        std::int32_t first = 0;
        std::int32_t count = 0;
    };
    std::vector<NodeGaps> m_nodeGaps;
    std::vector<Gap> m_gaps;
    std::vector<std::int32_t> m_nodeException;  // node -> index into m_exceptionPoints, or -1
    std::vector<QList<int>> m_exceptionPoints;  // breaks of the exception word ending there
};
