#include "reader/layout/hyphenation/hyphenator.h"

#include <QVarLengthArray>
#include <algorithm>
#include <stdexcept>

#include "reader/layout/hyphenation/hyphenation_patterns.h"

namespace {

// The letters of `[а-яёА-ЯЁ]`.
bool isWordLetter(char16_t c) {
    return (c >= u'а' && c <= u'я') || (c >= u'А' && c <= u'Я') || c == u'ё' || c == u'Ё';
}

// Lower case of a letter of `[а-яёА-ЯЁ]`.
char16_t lowerWordLetter(char16_t c) {
    if (c >= u'А' && c <= u'Я') return char16_t(c + (u'а' - u'А'));
    if (c == u'Ё') return u'ё';
    return c;
}

}  // namespace

Hyphenator::Hyphenator(const QString& patternText, const QString& exceptionText) {
    for (QStringView item : QStringView(patternText).split(u' ', Qt::SkipEmptyParts)) {
        QString letters;
        QList<int> levels{0};
        for (QChar ch : item) {
            if (ch >= u'0' && ch <= u'9') {
                levels.back() = ch.unicode() - u'0';
            } else {
                letters += ch;
                levels.append(0);
            }
        }
        m_maxPatternLength = std::max(m_maxPatternLength, int(letters.size()));
        m_patterns.insert(letters, levels);
    }
    for (QStringView item : QStringView(exceptionText).split(u' ', Qt::SkipEmptyParts)) {
        int k = 0;
        QList<int> positions;
        QString word;
        for (QChar ch : item) {
            if (ch == u'-') {
                positions.append(k);
            } else {
                word += ch;
                ++k;
            }
        }
        m_exceptions.insert(word, positions);
    }
    buildTrie();
}

void Hyphenator::buildTrie() {
    m_symbols.assign(0x10000, kNoSymbol);
    m_symbolCount = 0;
    auto number = [this](const QString& key) {
        for (QChar ch : key) {
            std::uint8_t& s = m_symbols[ch.unicode()];
            if (s != kNoSymbol) continue;
            if (m_symbolCount == kNoSymbol) throw std::invalid_argument("too many pattern letters");
            s = std::uint8_t(m_symbolCount++);
        }
    };
    for (auto it = m_patterns.cbegin(); it != m_patterns.cend(); ++it) number(it.key());
    for (auto it = m_exceptions.cbegin(); it != m_exceptions.cend(); ++it) number(it.key());

    m_next.assign(m_symbolCount, -1);
    m_nodeGaps.assign(1, {});
    m_nodeException.assign(1, -1);
    for (auto it = m_patterns.cbegin(); it != m_patterns.cend(); ++it) {
        const int node = addPath(it.key());
        NodeGaps gaps{int(m_gaps.size()), 0};
        const QList<int>& levels = it.value();
        for (int k = 0; k < int(levels.size()); ++k) {
            if (levels[k] == 0) continue;
            m_gaps.push_back({k, levels[k]});
            ++gaps.count;
        }
        m_nodeGaps[node] = gaps;
    }
    for (auto it = m_exceptions.cbegin(); it != m_exceptions.cend(); ++it) {
        const int node = addPath(it.key());
        m_nodeException[node] = int(m_exceptionPoints.size());
        m_exceptionPoints.push_back(it.value());
    }
}

int Hyphenator::addPath(QStringView letters) {
    int node = 0;
    for (QChar ch : letters) {
        const std::size_t slot = std::size_t(node) * m_symbolCount + m_symbols[ch.unicode()];
        if (m_next[slot] < 0) {
            m_next[slot] = int(m_nodeGaps.size());
            m_nodeGaps.push_back({});
            m_nodeException.push_back(-1);
            m_next.resize(m_next.size() + m_symbolCount, -1);
        }
        node = m_next[slot];
    }
    return node;
}

Hyphenator Hyphenator::_build() {
    const HyphenationData data = russianHyphenationData();
    return Hyphenator(data.patterns, data.exceptions);
}

const Hyphenator& Hyphenator::russian() {
    static const Hyphenator instance = _build();
    return instance;
}

void Hyphenator::appendPoints(QStringView w, int base, QList<int>& out) const {
    const int len = int(w.size());
    if (len < 4) return;

    // Exceptions win over the patterns, with their breaks as listed.
    int node = 0;
    for (int k = 0; k < len && node >= 0; ++k) {
        const std::uint8_t s = m_symbols[w[k].unicode()];
        node = s == kNoSymbol ? -1 : m_next[std::size_t(node) * m_symbolCount + s];
    }
    if (node >= 0 && m_nodeException[node] >= 0) {
        for (int p : m_exceptionPoints[m_nodeException[node]]) out.append(base + p);
        return;
    }

    // s = "." + w + "."; levels[g] is the level of the gap in front of s[g].
    const int n = len + 2;
    QVarLengthArray<std::uint8_t, 64> symbols(n);
    const std::uint8_t dot = m_symbols[u'.'];
    symbols[0] = dot;
    for (int k = 0; k < len; ++k) symbols[k + 1] = m_symbols[w[k].unicode()];
    symbols[n - 1] = dot;
    QVarLengthArray<int, 64> levels(n + 1);
    std::fill(levels.begin(), levels.end(), 0);

    for (int i = 0; i < n; ++i) {
        const int end = std::min(i + m_maxPatternLength, n);
        int at = 0;
        for (int j = i; j < end; ++j) {
            if (symbols[j] == kNoSymbol) break;
            at = m_next[std::size_t(at) * m_symbolCount + symbols[j]];
            if (at < 0) break;
            const NodeGaps gaps = m_nodeGaps[at];
            for (int g = gaps.first; g < gaps.first + gaps.count; ++g) {
                int& level = levels[i + m_gaps[g].at];
                level = std::max(level, int(m_gaps[g].level));
            }
        }
    }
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
        if (len < 5) continue;
        lower.resize(len);
        for (qsizetype k = 0; k < len; ++k) lower[k] = lowerWordLetter(data[start + k]);
        appendPoints(QStringView(lower.data(), len), int(start), out);
    }
    return out;
}
