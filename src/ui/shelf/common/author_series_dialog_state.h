#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "library/book_naming.h"
#include "ui/shelf/common/place_result.h"

// What the author and series dialog holds and decides, without widgets: the three field texts,
// the "No series" choice, the names loaded for suggestions, the error under the author field
// and the counter that keeps only the latest series load. The dialog forwards every edit here
// and redraws from it.
class AuthorSeriesDialogState {
public:
    static constexpr int kAuthorChips = 10;
    static constexpr int kSeriesChips = 12;

    explicit AuthorSeriesDialogState(const ImportDecision& start);

    QString author() const { return m_author; }
    QString series() const { return m_series; }
    QString number() const { return m_number; }
    bool noSeries() const { return m_noSeries; }
    const QStringList& knownSeries() const { return m_knownSeries; }
    std::optional<QString> authorError() const { return m_authorError; }
    int seriesGeneration() const { return m_seriesGeneration; }

    // Typing in a field, or an author chip: a new author clears the error (the caller then
    // loads that author's series).
    void typeAuthor(const QString& text);
    void pickAuthor(const QString& name);
    // Any series text chooses "No series" exactly when it is blank.
    void typeSeries(const QString& text);
    void typeNumber(const QString& text);
    // "No series": chosen (also when it already is), series and number emptied.
    void chooseNoSeries();
    // A series chip: a series is chosen and takes the chip's name; the number stays.
    void pickSeries(const QString& name);

    void setKnownAuthors(QStringList names);
    // Starts a series load: raises the counter and gives it with the author to load for; an
    // empty author means an empty list.
    struct SeriesLoad {
        int generation = 0;
        QString author;
    };
    SeriesLoad beginSeriesLoad();
    // Stores the list of a load unless a newer one has begun since; false when dropped.
    bool finishSeriesLoad(int generation, QStringList series);

    // The typed author, or the known author it names in either word order.
    QString resolvedAuthor() const;
    // The names containing the folded, trimmed query (all for an empty one), in list order, at
    // most `limit`.
    static QStringList suggestions(const QStringList& names, const QString& query,
                                   int limit = kAuthorChips);
    QStringList authorChips() const;
    // The series chips after "No series", each with whether it is selected.
    struct SeriesChip {
        QString name;
        bool selected = false;
    };
    QList<SeriesChip> seriesChips() const;
    bool numberEnabled() const { return !m_noSeries; }

    // The series number the number field gives: none while "No series" is chosen or for a text
    // that is no finite number; "2,5" and "2.5" both give 2.5.
    std::optional<double> index() const;
    // The placement the fields give.
    ImportDecision decision() const;
    // The answer for a button, or none when the dialog stays open: confirming and applying to
    // the rest need an author and set the error without one.
    std::optional<PlaceResult> finish(PlaceAction action);

    // The number field's text for a number: "" for none, "3" for 3.0, "2,5" for 2.5.
    static QString numberText(std::optional<double> number);

private:
    QString m_author;
    QString m_series;
    QString m_number;
    bool m_noSeries;
    QStringList m_knownAuthors;
    QStringList m_knownSeries;
    std::optional<QString> m_authorError;
    int m_seriesGeneration = 0;
};
