/*
 * Keeps the field texts as typed and works out chips, number and answer from them on demand.
 * Trimming, matching against the known authors and parsing the number happen when a result is
 * asked for, so a field's text is never rewritten while the user types. beginSeriesLoad() and
 * finishSeriesLoad() form a pair: the number the first one gives has to come back with the list.
 */
#include "ui/shelf/common/author_series_dialog_state.h"

#include <cmath>

#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/placement_messages.h"
#include "library/import/author_names.h"
#include "library/search_key.h"
#include "ui/common/text_formatters.h"

AuthorSeriesDialogState::AuthorSeriesDialogState(const ImportDecision& start)
    : m_author(start.author),
      m_series(start.series.value_or(QString())),
      m_number(numberText(start.seriesIndex)),
      m_noSeries(!start.series.has_value()) {}

void AuthorSeriesDialogState::typeAuthor(const QString& text) {
    m_author = text;
    m_authorError.reset();
}

void AuthorSeriesDialogState::pickAuthor(const QString& name) { typeAuthor(name); }

void AuthorSeriesDialogState::typeSeries(const QString& text) {
    m_series = text;
    m_noSeries = trimText(text).isEmpty();
}

void AuthorSeriesDialogState::typeNumber(const QString& text) { m_number = text; }

void AuthorSeriesDialogState::chooseNoSeries() {
    m_noSeries = true;
    m_series.clear();
    m_number.clear();
}

void AuthorSeriesDialogState::pickSeries(const QString& name) {
    m_noSeries = false;
    m_series = name;
}

void AuthorSeriesDialogState::setKnownAuthors(QStringList names) {
    m_knownAuthors = std::move(names);
}

AuthorSeriesDialogState::SeriesLoad AuthorSeriesDialogState::beginSeriesLoad() {
    return {++m_seriesGeneration, resolvedAuthor()};
}

bool AuthorSeriesDialogState::finishSeriesLoad(int generation, QStringList series) {
    // If loads 4 and 5 have begun, the counter is 5: the list of load 4 is refused whether it
    // arrives before or after that of load 5.
    if (generation != m_seriesGeneration) return false;
    m_knownSeries = std::move(series);
    return true;
}

QString AuthorSeriesDialogState::resolvedAuthor() const {
    return resolveTypedAuthor(m_author, m_knownAuthors);
}

QStringList AuthorSeriesDialogState::suggestions(const QStringList& names, const QString& query,
                                                 int limit) {
    const QString key = searchKey(trimText(query));
    QStringList result;
    for (const QString& name : names) {
        if (result.size() >= limit) break;
        if (key.isEmpty() || searchKey(name).contains(key)) result.append(name);
    }
    return result;
}

QStringList AuthorSeriesDialogState::authorChips() const {
    return suggestions(m_knownAuthors, m_author, kAuthorChips);
}

// Looser for showing than for selecting: the filter compares folded text, but a chip is selected
// only when the trimmed text equals its name exactly.
QList<AuthorSeriesDialogState::SeriesChip> AuthorSeriesDialogState::seriesChips() const {
    const QString typed = trimText(m_series);
    QList<SeriesChip> chips;
    for (const QString& name : suggestions(m_knownSeries, m_series, kSeriesChips))
        chips.append({name, !m_noSeries && typed == name});
    return chips;
}

std::optional<double> AuthorSeriesDialogState::index() const {
    if (m_noSeries) return std::nullopt;
    QString text = trimText(m_number);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Rows and file names show a finite number or none: "inf", "nan" and overflows give none.
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

ImportDecision AuthorSeriesDialogState::decision() const {
    const QString series = trimText(m_series);
    // The number is taken over only together with a series, so a decision without a series has no
    // index either.
    const bool none = m_noSeries || series.isEmpty();
    ImportDecision result;
    result.author = resolvedAuthor();
    if (!none) {
        result.series = series;
        result.seriesIndex = index();
    }
    return result;
}

std::optional<PlaceResult> AuthorSeriesDialogState::finish(PlaceAction action) {
    // Skipping passes without an author, so the decision in its result may have an empty one.
    if (action != PlaceAction::skip && trimText(m_author).isEmpty()) {
        m_authorError = L10n::current().text(msg::placeAuthorMissing);
        return std::nullopt;
    }
    return PlaceResult{action, decision()};
}

QString AuthorSeriesDialogState::numberText(std::optional<double> number) {
    if (!number) return {};
    return seriesNumberText(*number);
}
