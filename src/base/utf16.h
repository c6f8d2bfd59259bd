#pragma once

#include <QStringView>

// Whether cutting `text` before the code unit `at` would split a surrogate pair.
inline bool splitsPair(QStringView text, qsizetype at) {
    return at > 0 && at < text.size() && text[at - 1].isHighSurrogate() &&
           text[at].isLowSurrogate();
}

// Where to cut `text` near `at` without halving a character: `at`, or one less where `at` falls
// between the two halves of a surrogate pair.
inline qsizetype pairSafeCut(QStringView text, qsizetype at) {
    return splitsPair(text, at) ? at - 1 : at;
}
