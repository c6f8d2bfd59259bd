/*
 * Works out what the plan page shows and what each answer does to the plan. Items are shared and
 * changed in place by apply and putIntoSimilar, and a follower's placement is read through the
 * item it copies. Suggestions from similar() are computed on demand and cached, based on the
 * placements and on the library lists that seriesToWarm requests and storeSeries delivers. A
 * change to a placement must therefore end in _changed, while a new list drops only its own
 * author's entries.
 */
#include "ui/shelf/add/placement_state.h"

#include <QSet>

#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/placement_messages.h"
#include "library/import/author_names.h"
#include "library/import/known_author.h"
#include "ui/common/text_formatters.h"

PlacementState::PlacementState(PlanItems items, QList<ProblemFile> extras)
    : m_items(std::move(items)), m_extras(std::move(extras)) {}

// Followers never block by themselves: an item without an author and its two copies count as one.
int PlacementState::blockingCount() const {
    int count = 0;
    for (const auto& item : m_items)
        if (item->blocking()) ++count;
    return count;
}

int PlacementState::notSkippedCount() const {
    int count = 0;
    for (const auto& item : m_items)
        if (!item->skipped) ++count;
    return count;
}

QString PlacementState::headline() const {
    const AppLocalizations& l = L10n::current();
    const int blocking = blockingCount();
    // The total includes skipped items and followers: of five items, one skipped and two blocking,
    // the text gets 5 and 2.
    if (blocking > 0) return msg::placementBlocked(l, m_items.size(), blocking);
    return l.placeWhereHint(notSkippedCount());
}

bool PlacementState::anyReviewable() const {
    for (const auto& item : m_items)
        if (item->reviewable()) return true;
    return false;
}

// With every item skipped nothing blocks, so the second test is what keeps an empty plan from
// being sorted.
bool PlacementState::canSort() const { return blockingCount() == 0 && notSkippedCount() > 0; }

PlanItems PlacementState::sorted() const {
    PlanItems result;
    for (const auto& item : m_items)
        if (!item->skipped) result.append(item);
    return result;
}

// For author Ann and series Sea the line is "Ann · Sea"; a number or a missing series changes only
// the part after the dot.
QString PlacementState::placementLine(const PlanItem& item) const {
    const AppLocalizations& l = L10n::current();
    if (item.follows()) return msg::placementSameAs(l, item.copyOf->candidate.meta.title);
    if (item.skipped) return l.text(msg::placementSkipped);
    const auto placement = item.decision();
    if (!placement) return l.text(msg::placementNoAuthor);
    QString series;
    if (!placement->series)
        series = l.text(msg::placementNoSeries);
    else if (!placement->seriesIndex)
        series = *placement->series;
    else
        series = msg::placementSeriesNumber(l, *placement->series,
                                            seriesNumberText(*placement->seriesIndex));
    return placement->author + QStringLiteral(" · ") + series;
}

QString PlacementState::detailLine(const PlanItem& item) const {
    if (item.follows()) return L10n::current().text(msg::placementCopyNote);
    if (item.skipped) return {};
    return item.path().value_or(QString());
}

QString PlacementState::sourceLine(const PlanItem& item) {
    const ImportCandidate& candidate = item.candidate;
    if (!candidate.format) return candidate.book.name;
    return candidate.book.name + QStringLiteral(" · ") + formatName(*candidate.format);
}

QList<PlacementTag> PlacementState::tags(const PlanItem& item) const {
    const AppLocalizations& l = L10n::current();
    QList<PlacementTag> result;
    if (item.skipped) return result;
    const bool placed = item.decision().has_value();
    if (!placed) result.append({l.text(msg::placementNeedsInput), true});
    // Placed but not confirmed means the file gave an author and no series. Followers count as
    // confirmed, so they do not get this tag.
    if (placed && !item.confirmed() && !item.candidate.noAuthor)
        result.append({l.text(msg::placementNoSeriesFound), false});
    return result;
}

QString PlacementState::coverAuthor(const PlanItem& item) {
    return knownAuthor(item.candidate.meta).value_or(QString());
}

// Built on first use and kept until _changed. Placements Ann/Sea, Ann/Sky, Ann/Sea give Ann the
// list [Sea, Sky]; the set only finds repeats, the list keeps the order.
const QHash<QString, QStringList>& PlacementState::_seriesByAuthor() const {
    if (!m_byAuthor) {
        QHash<QString, QStringList> groups;
        QHash<QString, QSet<QString>> seen;
        for (const auto& item : m_items) {
            if (item->skipped) continue;
            const auto placement = item->decision();
            if (!placement || !placement->series) continue;
            if (seen[placement->author].contains(*placement->series)) continue;
            seen[placement->author].insert(*placement->series);
            groups[placement->author].append(*placement->series);
        }
        m_byAuthor = std::move(groups);
    }
    return *m_byAuthor;
}

std::optional<QString> PlacementState::similar(const PlanItem& item) const {
    if (item.skipped) return std::nullopt;
    const auto placement = item.decision();
    if (!placement || !placement->series) return std::nullopt;
    const QString& series = *placement->series;
    // The answer depends only on author and series: the other items of that author count
    // with every series but this one, and duplicates do not change the first match.
    const QString key = placement->author + QChar(0x1F) + series;
    // A stored "none" is an answer too and is returned without a new search.
    if (const auto it = m_similar.constFind(key); it != m_similar.cend()) return *it;
    const QStringList& cached = m_seriesCache.value(placement->author);
    std::optional<QString> found;
    // A series the library already has for this author needs no suggestion.
    if (!cached.contains(series)) {
        // The library's series of the author first, then the run's other ones.
        auto matcher = m_matchers.constFind(placement->author);
        if (matcher == m_matchers.cend()) {
            // One matcher serves all series of the author until a placement changes or the
            // author's list is replaced.
            matcher = m_matchers.insert(placement->author,
                                        std::make_shared<SeriesMatcher>(
                                            cached + _seriesByAuthor().value(placement->author)));
        }
        found = (*matcher)->similar(series);
    }
    m_similar.insert(key, found);
    return found;
}

// Reads the file's own data and not the decision, so the text stays the same after edits.
QString PlacementState::readInfo(const PlanItem& item) {
    const AppLocalizations& l = L10n::current();
    const BookMeta& meta = item.candidate.meta;
    const QString author = knownAuthor(meta).value_or(l.text(msg::placementAuthorNotFound));
    const QString series =
        isKnownName(meta.series) ? trimText(*meta.series) : l.text(msg::placementSeriesNotFound);
    return msg::placementReadInfo(l, author, series);
}

// Asking also claims the author: the next call for the same one gives none, so the caller has to
// start the load.
std::optional<QString> PlacementState::seriesToWarm(const PlanItem& item) {
    const auto placement = item.decision();
    if (!placement || placement->author.isEmpty()) return std::nullopt;
    if (m_seriesCache.contains(placement->author)) return std::nullopt;
    // Loaded only once: the empty entry stands until the list arrives.
    m_seriesCache.insert(placement->author, {});
    return placement->author;
}

bool PlacementState::storeSeries(const QString& author, QStringList series) {
    const auto it = m_seriesCache.constFind(author);
    // An empty result equals the placeholder from seriesToWarm and so counts as no change.
    if (it != m_seriesCache.cend() && *it == series) return false;
    m_seriesCache.insert(author, std::move(series));
    // Only that author's suggestions depend on the cache entry.
    const QString prefix = author + QChar(0x1F);
    m_similar.removeIf([&prefix](const auto& entry) { return entry.key().startsWith(prefix); });
    m_matchers.remove(author);
    return true;
}

ImportDecision PlacementState::startDecision(const PlanItem& item) {
    return item.decision().value_or(item.candidate.suggested());
}

bool PlacementState::offersApplyRest(const PlanItem& item) const {
    for (const auto& other : m_items)
        if (other.get() != &item && other->reviewable()) return true;
    return false;
}

bool PlacementState::apply(PlanItem& item, const PlaceResult& result) {
    if (result.action == PlaceAction::skip) {
        // The decision is kept, so a later dialog starts from it. Copies of this item stop
        // following and fall back on their own decisions, which may make them block.
        item.skipped = true;
        _changed();
        return true;
    }
    item.skipped = false;
    item.ownDecision = result.decision;
    item.ownConfirmed = true;
    if (result.action == PlaceAction::applyRest) {
        for (const auto& other : m_items) {
            if (other.get() == &item) continue;
            // Followers, skipped items and settled ones keep what they have.
            if (other->follows() || other->skipped || other->confirmed()) continue;
            if (!other->candidate.noAuthor && !other->candidate.noSeries) continue;
            ImportDecision next;
            const QString current = other->decision() ? other->decision()->author : QString();
            // Only a missing author is filled in. With the answer Ann/Sea, an item without an
            // author becomes Ann/Sea, and one read as Bob without a series becomes Bob/Sea.
            next.author =
                other->candidate.noAuthor || current.isEmpty() ? result.decision.author : current;
            // The series number is not passed on, since it belongs to the one book the dialog was
            // about.
            next.series = result.decision.series;
            other->ownDecision = next;
            other->ownConfirmed = true;
        }
    }
    _changed();
    return result.action != PlaceAction::applyRest;
}

void PlacementState::putIntoSimilar(PlanItem& item, const QString& series) {
    const auto placement = item.decision();
    ImportDecision next;
    next.author = placement ? placement->author : QString();
    next.series = series;
    // The number survives the move: number 3 of the old series becomes number 3 of the new one.
    next.seriesIndex = placement ? placement->seriesIndex : std::nullopt;
    item.ownDecision = next;
    item.ownConfirmed = true;
    _changed();
}

// Skipped items and followers are included, so a placement can occur more than once; merged()
// drops the repeats.
QList<ImportDecision> PlacementState::decisions() const {
    QList<ImportDecision> result;
    for (const auto& item : m_items)
        if (auto placement = item->decision()) result.append(std::move(*placement));
    return result;
}

// Names are compared exactly, so "Sea" and "sea" both stay. Repeats within `first` are dropped as
// well.
QStringList PlacementState::merged(const QStringList& first, const QStringList& more) {
    QStringList result;
    QSet<QString> seen;
    for (const QStringList* list : {&first, &more})
        for (const QString& name : *list)
            if (!seen.contains(name)) {
                seen.insert(name);
                result.append(name);
            }
    return result;
}

QStringList PlacementState::authorsOf(const QList<ImportDecision>& decisions) {
    QStringList result;
    for (const ImportDecision& d : decisions)
        if (!d.author.isEmpty()) result.append(d.author);
    return result;
}

QStringList PlacementState::seriesOf(const QList<ImportDecision>& decisions,
                                     const QString& author) {
    QStringList result;
    for (const ImportDecision& d : decisions)
        if (d.author == author && d.series) result.append(*d.series);
    return result;
}

// All authors are cleared, because one answer can move an item between authors or settle several
// items. m_seriesCache stays: it holds the library's lists, which placements do not alter.
void PlacementState::_changed() {
    m_byAuthor.reset();
    m_similar.clear();
    m_matchers.clear();
}
