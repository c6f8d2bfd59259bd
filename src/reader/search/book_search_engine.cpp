#include "reader/search/book_search_engine.h"

#include <QTextBoundaryFinder>
#include <utility>

#include "base/background_task.h"
#include "base/utf16.h"
#include "core/model/block.h"
#include "core/model/book_document.h"
#include "formats/text_util.h"
#include "reader/search/book_search_fold.h"

namespace {

const QChar kEllipsis(0x2026);

// Line breaks inside the context read as spaces.
QString context(QStringView text) {
    QString out = text.toString();
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return out;
}

bool isSpaceAt(QStringView text, qsizetype at) {
    return at >= 0 && at < text.size() && isTrimSpace(text[at].unicode());
}

// A place inside a character: before the second half of a pair or before a combining mark.
bool splitsCharacter(QStringView text, qsizetype at) {
    if (at <= 0 || at >= text.size()) return false;
    if (splitsPair(text, at)) return true;
    const QChar::Category category = text[at].category();
    return category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
           category == QChar::Mark_SpacingCombining;
}

// Where the context of the match [start, end) begins and ends: at most kSearchContext code
// units either side, cut where a word (or the punctuation in front of it) begins and where one
// ends, without the white space at the cut. Only where the whole stretch is one word is it cut
// inside it, between two characters.
std::pair<qsizetype, qsizetype> contextBounds(QStringView text, qsizetype start, qsizetype end) {
    const qsizetype n = text.size();
    qsizetype first = std::max<qsizetype>(0, start - kSearchContext);
    qsizetype last = std::min<qsizetype>(n, end + kSearchContext);
    if (first == 0 && last == n) return {first, last};
    // The word boundaries of the stretch and a few units around it, enough for the rules that
    // look beyond a boundary.
    constexpr qsizetype kAround = 8;
    const qsizetype lo = std::max<qsizetype>(0, first - kAround);
    const qsizetype hi = std::min<qsizetype>(n, last + kAround);
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text.constData() + lo, hi - lo);
    const auto reasons = [&](qsizetype at) {
        words.setPosition(at - lo);
        return words.isAtBoundary() ? words.boundaryReasons()
                                    : QTextBoundaryFinder::BoundaryReasons();
    };
    if (first > 0) {
        qsizetype p = first;
        const auto begins = [&](qsizetype at) {
            if (isSpaceAt(text, at - 1)) return at == start || !isSpaceAt(text, at);
            return bool(reasons(at) & QTextBoundaryFinder::StartOfItem);
        };
        while (p <= start && !begins(p)) ++p;
        if (p > start) {
            p = first;
            while (p < start && splitsCharacter(text, p)) ++p;
        }
        first = p;
    }
    if (last < n) {
        qsizetype q = last;
        const auto ends = [&](qsizetype at) {
            if (isSpaceAt(text, at)) return at == end || !isSpaceAt(text, at - 1);
            return bool(reasons(at) & QTextBoundaryFinder::EndOfItem);
        };
        while (q >= end && !ends(q)) --q;
        if (q < end) {
            q = last;
            while (q > end && splitsCharacter(text, q)) --q;
        }
        last = q;
    }
    return {first, last};
}

}  // namespace

SearchResult findMatches(const QStringList& texts, const QString& query) {
    QString needle = foldForSearch(query);
    // A query of spaces and invisible characters finds nothing.
    while (needle.startsWith(u' ')) needle.remove(0, 1);
    while (needle.endsWith(u' ')) needle.chop(1);
    SearchResult result;
    if (needle.isEmpty()) return result;
    const qsizetype length = needle.size();
    QString folded;
    for (qsizetype block = 0; block < texts.size(); ++block) {
        const QString& text = texts[block];
        // Too short to hold the needle however it folds: never folded.
        if (text.size() * kSearchFoldGrowth < length) continue;
        foldForSearch(text, folded);
        qsizetype at = QStringView(folded).indexOf(needle);
        if (at < 0) continue;
        // Where the matches came from: only for the blocks that have some.
        const SearchFold fold = foldForSearchWithMap(text);
        const qsizetype size = fold.text.size();
        while (at >= 0) {
            if (result.hits.size() == kSearchHitLimit) {
                result.truncated = true;
                return result;
            }
            const qsizetype start = fold.from[size_t(at)];
            const qsizetype end = fold.to[size_t(at + length - 1)];
            const auto [first, last] = contextBounds(text, start, end);
            SearchHit hit;
            hit.block = int(block);
            hit.offset = int(start);
            hit.length = int(end - start);
            hit.before = context(QStringView(text).mid(first, start - first));
            hit.match = text.mid(start, end - start);
            hit.after = context(QStringView(text).mid(end, last - end));
            result.hits.append(std::move(hit));
            // Matches never overlap, also where one character folded to several units.
            qsizetype next = at + length;
            while (next < size && fold.from[size_t(next)] < end) ++next;
            at = next < size ? QStringView(fold.text).indexOf(needle, next) : -1;
        }
    }
    return result;
}

QCoro::Task<SearchResult> searchBlocks(QStringList texts, QString query) {
    auto running = inBackground(
        [texts = std::move(texts), query = std::move(query)] { return findMatches(texts, query); });
    SearchResult result = co_await running;
    co_return result;
}

QStringList searchTextsOf(const BookDocument& document) {
    QStringList texts;
    texts.reserve(document.blocks().size());
    for (const BlockPtr& block : document.blocks()) texts.append(block->text());
    return texts;
}

HitText hitText(const SearchHit& hit, qsizetype blockLength) {
    HitText shown;
    if (hit.offset > hit.before.size()) shown.text += kEllipsis;
    shown.text += hit.before;
    shown.matchStart = int(shown.text.size());
    shown.text += hit.match + hit.after;
    if (hit.offset + hit.length + hit.after.size() < blockLength) shown.text += kEllipsis;
    return shown;
}
