#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <QStringList>

class BookDocument;

// One match of an in-book search: where it is (block, offset and length in UTF-16 code units
// of the block's text, covering exactly the characters that matched, their accents included),
// and the text around it as written in the book: at most kSearchContext code units before and
// after, begun where a word begins and ended where one ends (unless the block's text begins or
// ends there), line breaks shown as spaces.
struct SearchHit {
    int block = 0;
    int offset = 0;
    int length = 0;
    QString before;
    QString match;
    QString after;

    bool operator==(const SearchHit&) const = default;
};

// The matches in book order; `truncated` when more exist than `hits` holds.
struct SearchResult {
    QList<SearchHit> hits;
    bool truncated = false;

    bool operator==(const SearchResult&) const = default;
};

inline constexpr int kSearchHitLimit = 500;
inline constexpr int kSearchContext = 40;
// Shorter queries start no search.
inline constexpr int kSearchMinQuery = 2;

// Every place of the query in the texts (one per block, in block order), both compared as
// foldForSearch gives them (case, accents, ё, the kinds of spaces and the invisible joiners
// make no difference); matches never overlap and never span two blocks. At most
// kSearchHitLimit hits: a further match sets `truncated` and ends the search. A query that
// folds to nothing but spaces finds nothing.
SearchResult findMatches(const QStringList& texts, const QString& query);

// findMatches in a one-shot background worker on the given copies; the result arrives on the
// caller's thread. A failure of the worker fails the task.
QCoro::Task<SearchResult> searchBlocks(QStringList texts, QString query);

// The text of every block of the book, in block order, one per block (shared, not copied).
QStringList searchTextsOf(const BookDocument& document);

// What a hit's row shows: `before`, the match and `after`, with "…" in front where the block's
// text begins earlier and behind where it goes on; the match begins at `matchStart`.
struct HitText {
    QString text;
    int matchStart = 0;
};
HitText hitText(const SearchHit& hit, qsizetype blockLength);
