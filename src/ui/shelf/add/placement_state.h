#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "library/book_naming.h"
#include "ui/shelf/add/plan_item.h"
#include "ui/shelf/add/problem_file.h"
#include "ui/shelf/common/place_result.h"

class SeriesMatcher;

using PlanItems = QList<std::shared_ptr<PlanItem>>;

// A small pill label of a plan row: a warning, or a neutral note.
struct PlacementTag {
    QString caption;
    bool warning = false;

    bool operator==(const PlacementTag&) const = default;
};

// What the placement screen holds and decides, without widgets: the plan items (changed in
// place), the extra files, the cache of each author's existing series, and every text and rule
// of the rows, the headline and the bar. Texts are in the language of L10n::current().
class PlacementState {
public:
    PlacementState(PlanItems items, QList<ProblemFile> extras);

    const PlanItems& items() const { return m_items; }
    const QList<ProblemFile>& extras() const { return m_extras; }

    int blockingCount() const;
    int notSkippedCount() const;
    // placeWhereHint for the items not skipped, or, while any item blocks, how many need an
    // author.
    QString headline() const;
    // "Fill in what's missing" is shown.
    bool anyReviewable() const;
    // "Sort" is enabled: nothing blocks and something is not skipped.
    bool canSort() const;
    // What "Sort" hands back: the items not skipped, followers included, in plan order.
    PlanItems sorted() const;

    // The row's lines: the placement ("same as “…”", the skipped note, "No author", or
    // author · series part), the path or the copy note (empty when there is none), the tags.
    QString placementLine(const PlanItem& item) const;
    QString detailLine(const PlanItem& item) const;
    // The file the row stands for: its name and format ("notes.html · HTML").
    static QString sourceLine(const PlanItem& item);
    QList<PlacementTag> tags(const PlanItem& item) const;
    // The author the drawn cover shows: the first usable author of the file.
    static QString coverAuthor(const PlanItem& item);
    // An existing series of the same author that looks like the item's series, or none.
    std::optional<QString> similar(const PlanItem& item) const;
    // "Read from the file: author — …, series — …".
    static QString readInfo(const PlanItem& item);

    // The author whose series are to be loaded for the item, or none when there is nothing to
    // load or it is loaded or loading already; an empty entry is put in at once.
    std::optional<QString> seriesToWarm(const PlanItem& item);
    // Stores a loaded list; false when it changes nothing.
    bool storeSeries(const QString& author, QStringList series);

    // What the dialog starts from, and whether it offers "Apply to the rest" (another item is
    // reviewable).
    static ImportDecision startDecision(const PlanItem& item);
    bool offersApplyRest(const PlanItem& item) const;
    // Applies the dialog's answer to the item (and, for "Apply to the rest", to the other open
    // items); gives whether a pass of filling in goes on.
    bool apply(PlanItem& item, const PlaceResult& result);
    // The suggestion band's button: the item goes into `series` with its author and number,
    // settled.
    void putIntoSimilar(PlanItem& item, const QString& series);

    // The placements of all items that have one, for the dialog's merged loaders.
    QList<ImportDecision> decisions() const;
    // `first` followed by the names of `more` it lacks; a name keeps its first place.
    static QStringList merged(const QStringList& first, const QStringList& more);
    // Non-empty authors, and the series of one author, of the given placements.
    static QStringList authorsOf(const QList<ImportDecision>& decisions);
    static QStringList seriesOf(const QList<ImportDecision>& decisions, const QString& author);

private:
    // author -> the distinct series of the items placed there (not skipped), in plan order.
    const QHash<QString, QStringList>& _seriesByAuthor() const;
    void _changed();

    PlanItems m_items;
    QList<ProblemFile> m_extras;
    QHash<QString, QStringList> m_seriesCache;
    mutable std::optional<QHash<QString, QStringList>> m_byAuthor;
    mutable QHash<QString, std::optional<QString>> m_similar;  // by author + U+001F + series
    mutable QHash<QString, std::shared_ptr<SeriesMatcher>> m_matchers;  // by author
};
