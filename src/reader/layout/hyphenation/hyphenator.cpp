/*
 * Finds the allowed break positions of Russian words by walking a trie that holds both the
 * patterns and the exception words. The constructor numbers the letters, then builds the trie row
 * by row in flat arrays; after that the lookups only read it. softHyphenPositions cuts a text into
 * words and lower-cases them, and appendPoints looks up each one: first as a whole word among the
 * exceptions, then every substring among the patterns. The shared Russian instance is built once,
 * either by its first user or ahead of time on a pool thread.
 */
#include "reader/layout/hyphenation/hyphenator.h"

#include <QThreadPool>
#include <QVarLengthArray>
#include <algorithm>
#include <stdexcept>

#include "reader/layout/hyphenation/hyphenation_patterns.h"

namespace {

// The letters of `[а-яёА-ЯЁ]`.
bool isWordLetter(char16_t c) {
    // ё and Ё lie outside the contiguous Unicode ranges а-я and А-Я, so they need their own tests.
    return (c >= u'а' && c <= u'я') || (c >= u'А' && c <= u'Я') || c == u'ё' || c == u'Ё';
}

// Lower case of a letter of `[а-яёА-ЯЁ]`.
char16_t lowerWordLetter(char16_t c) {
    if (c >= u'А' && c <= u'Я') return char16_t(c + (u'а' - u'А'));
    if (c == u'Ё') return u'ё';
    return c;
}

}  // namespace

namespace {

bool isLevelDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Letters -> levels of each pattern, as the notation writes them.
QHash<QString, QList<int>> parsePatterns(const QString& text) {
    QHash<QString, QList<int>> out;
    for (QStringView item : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        QString letters;
        // There is one level more than there are letters: ".аб1р" gives the letters ".абр" and the
        // levels 0, 0, 0, 1, 0.
        QList<int> levels{0};
        for (QChar ch : item) {
            if (isLevelDigit(ch)) {
                levels.back() = ch.unicode() - u'0';
            } else {
                letters += ch;
                levels.append(0);
            }
        }
        out.insert(letters, levels);
    }
    return out;
}

// Word -> break positions of each exception.
QHash<QString, QList<int>> parseExceptions(const QString& text) {
    QHash<QString, QList<int>> out;
    for (QStringView item : QStringView(text).split(u' ', Qt::SkipEmptyParts)) {
        int k = 0;
        QList<int> positions;
        QString word;
        for (QChar ch : item) {
            if (ch == u'-') {
                // k counts letters without the hyphens, so "ас-бест" gives the word "асбест" with
                // the position 2.
                positions.append(k);
            } else {
                word += ch;
                ++k;
            }
        }
        out.insert(word, positions);
    }
    return out;
}

}  // namespace

Hyphenator::Hyphenator(const QString& patternText, const QString& exceptionText)
    : m_patternText(patternText), m_exceptionText(exceptionText) {
    // The trie is built straight from the texts, without a map between: this runs on the way
    // to the first page of a hyphenated book.
    m_symbols.assign(0x10000, kNoSymbol);
    // Gives each distinct letter the next free number, from 0. The number 255 is kNoSymbol, so at
    // most 255 letters fit. Numbering has to finish before the trie is built, because
    // m_symbolCount is the width of every row of m_next.
    const auto number = [this](QChar ch) {
        std::uint8_t& s = m_symbols[ch.unicode()];
        if (s != kNoSymbol) return;
        if (m_symbolCount == kNoSymbol) throw std::invalid_argument("too many pattern letters");
        s = std::uint8_t(m_symbolCount++);
    };
    for (QChar ch : patternText)
        if (ch != u' ' && !isLevelDigit(ch)) number(ch);
    for (QChar ch : exceptionText)
        if (ch != u' ' && ch != u'-') number(ch);

    // Each character adds at most one node and the root is one more, so this bound spares the
    // table any reallocation while it grows.
    m_next.reserve(std::size_t(patternText.size() + exceptionText.size() + 1) * m_symbolCount);
    m_next.assign(m_symbolCount, -1);
    m_nodeGaps.assign(1, {});
    m_nodeException.assign(1, -1);

    // Patterns: the letters lead down the trie; each digit sets the level of the gap in front
    // of the next letter (the last digit of a gap counts).
    for (QStringView item : QStringView(patternText).tokenize(u' ', Qt::SkipEmptyParts)) {
        int node = 0, letters = 0;
        const std::size_t first = m_gaps.size();
        for (QChar ch : item) {
            if (isLevelDigit(ch)) {
                const int level = ch.unicode() - u'0';
                // The gap index is the number of letters read so far. In ".аб1р" the digit comes
                // after three letters, the dot included, so it is stored with at = 3.
                if (m_gaps.size() > first && m_gaps.back().at == letters) {
                    m_gaps.back().level = level;
                } else {
                    m_gaps.push_back({letters, level});
                }
            } else {
                node = child(node, ch);
                ++letters;
            }
        }
        // Level 0 is no entry.
        std::size_t kept = first;
        // The kept gaps are moved down in place. Dropping level 0 changes no result, since lookups
        // start every gap at 0 and take the maximum.
        for (std::size_t g = first; g < m_gaps.size(); ++g)
            if (m_gaps[g].level != 0) m_gaps[kept++] = m_gaps[g];
        m_gaps.resize(kept);
        // Assigned even when no gap is kept, so a repeated pattern fully replaces the range of the
        // earlier one.
        m_nodeGaps[node] = {std::int32_t(first), std::int32_t(kept - first)};
        m_maxPatternLength = std::max(m_maxPatternLength, letters);
    }

    // Exceptions: the word's letters lead down the trie, "-" marks a break after them.
    for (QStringView item : QStringView(exceptionText).tokenize(u' ', Qt::SkipEmptyParts)) {
        int node = 0, letters = 0;
        QList<int> positions;
        for (QChar ch : item) {
            if (ch == u'-') {
                positions.append(letters);
            } else {
                node = child(node, ch);
                ++letters;
            }
        }
        // The node may also end a pattern or lie inside a longer one; the separate array keeps the
        // two uses of the trie apart.
        m_nodeException[node] = int(m_exceptionPoints.size());
        m_exceptionPoints.push_back(std::move(positions));
    }
}

QHash<QString, QList<int>> Hyphenator::patterns() const { return parsePatterns(m_patternText); }

QHash<QString, QList<int>> Hyphenator::exceptions() const {
    return parseExceptions(m_exceptionText);
}

// The letter must already have a number. A new node gets an entry in m_nodeGaps and
// m_nodeException and a full row in m_next, and these must grow together because one node index
// addresses all three.
int Hyphenator::child(int node, QChar letter) {
    const std::size_t slot = std::size_t(node) * m_symbolCount + m_symbols[letter.unicode()];
    if (m_next[slot] < 0) {
        m_next[slot] = int(m_nodeGaps.size());
        m_nodeGaps.push_back({});
        m_nodeException.push_back(-1);
        m_next.resize(m_next.size() + m_symbolCount, -1);
    }
    return m_next[slot];
}

Hyphenator Hyphenator::_build() {
    const HyphenationData data = russianHyphenationData();
    return Hyphenator(data.patterns, data.exceptions);
}

const Hyphenator& Hyphenator::russian() {
    // C++ initialises a local static once, and other threads that arrive meanwhile wait for it,
    // which is what lets prepareRussian build it in the background.
    static const Hyphenator instance = _build();
    return instance;
}

void Hyphenator::prepareRussian() {
    // The static flag's initialiser queues the task on the first call alone; the call returns
    // without waiting for the build.
    static const bool started = [] {
        QThreadPool::globalInstance()->start([] { russian(); });
        return true;
    }();
    (void)started;
}

void Hyphenator::appendPoints(QStringView w, int base, QList<int>& out) const {
    const int len = int(w.size());
    // With two letters kept on each side, a shorter word has no place for a break.
    if (len < 4) return;

    // Exceptions win over the patterns, with their breaks as listed.
    int node = 0;
    // Follows the whole word from the root; an unknown letter or a missing branch sets node to -1
    // and ends the walk.
    for (int k = 0; k < len && node >= 0; ++k) {
        const std::uint8_t s = m_symbols[w[k].unicode()];
        node = s == kNoSymbol ? -1 : m_next[std::size_t(node) * m_symbolCount + s];
    }
    if (node >= 0 && m_nodeException[node] >= 0) {
        // Listed breaks skip the two-letter margin applied below, and an exception without any "-"
        // leaves its word unbroken.
        for (int p : m_exceptionPoints[m_nodeException[node]]) out.append(base + p);
        return;
    }

    // s = "." + w + "."; levels[g] is the level of the gap in front of s[g].
    const int n = len + 2;
    QVarLengthArray<std::uint8_t, 64> symbols(n);
    // If no pattern contains a dot, this is kNoSymbol and the walks below stop at it.
    const std::uint8_t dot = m_symbols[u'.'];
    symbols[0] = dot;
    for (int k = 0; k < len; ++k) symbols[k + 1] = m_symbols[w[k].unicode()];
    symbols[n - 1] = dot;
    QVarLengthArray<int, 64> levels(n + 1);
    std::fill(levels.begin(), levels.end(), 0);

    for (int i = 0; i < n; ++i) {
        // No pattern is longer than m_maxPatternLength, so a walk past that length could find
        // nothing more than the rest of an exception word.
        const int end = std::min(i + m_maxPatternLength, n);
        int at = 0;
        for (int j = i; j < end; ++j) {
            if (symbols[j] == kNoSymbol) break;
            at = m_next[std::size_t(at) * m_symbolCount + symbols[j]];
            if (at < 0) break;
            const NodeGaps gaps = m_nodeGaps[at];
            for (int g = gaps.first; g < gaps.first + gaps.count; ++g) {
                // A gap index counts from the pattern's start, so adding i turns it into a gap of
                // s.
                int& level = levels[i + m_gaps[g].at];
                // The highest level wins, so a 2 from one pattern overrules a 1 from another.
                level = std::max(level, int(m_gaps[g].level));
            }
        }
    }
    // The letter after position p is s[p + 1], hence the shift. An odd level allows a break and an
    // even one forbids it. For "абрис" the pattern ".аб1р" matches at i = 0 and sets levels[3] to
    // 1, so p = 2 breaks after "аб".
    for (int p = 2; p <= len - 2; ++p)
        if (levels[p + 1] % 2 == 1) out.append(base + p);
}

QList<int> Hyphenator::points(const QString& word) const {
    QList<int> out;
    appendPoints(word.toLower(), 0, out);
    return out;
}

QList<int> Hyphenator::softHyphenPositions(QStringView text) const {
    QList<int> out;
    QVarLengthArray<char16_t, 64> lower;
    const qsizetype size = text.size();
    const char16_t* data = text.utf16();
    qsizetype i = 0;
    while (i < size) {
        if (!isWordLetter(data[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < size && isWordLetter(data[i])) ++i;
        const qsizetype len = i - start;
        // Stricter than appendPoints, which accepts four letters; i already stands behind the
        // word, so the scan goes on from there.
        if (len < 5) continue;
        lower.resize(len);
        // Lower-casing replaces one UTF-16 unit by one, so positions in the copy are valid in the
        // text once start is added.
        for (qsizetype k = 0; k < len; ++k) lower[k] = lowerWordLetter(data[start + k]);
        appendPoints(QStringView(lower.data(), len), int(start), out);
    }
    return out;
}
