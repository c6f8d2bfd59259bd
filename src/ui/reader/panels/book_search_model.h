#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/model/toc_entry.h"
#include "reader/search/book_search_engine.h"

// The chapter lines of a book's hits, from its contents: the title of the last entry, of any
// depth, that begins at or before the hit's block, after the titles of the entries it lies in,
// joined by " · " ("Book Three · V"); at most kChapterLineTitles titles, the nearest ones;
// each on one line (chapterLineText), empty ones left out.
class ChapterLines {
public:
    static constexpr int kChapterLineTitles = 3;

    explicit ChapterLines(const QList<TocEntry>& toc);
    QString lineOf(int block) const;

private:
    struct Entry {
        int block = 0;
        int parent = -1;
        QString title;
    };
    std::vector<Entry> m_entries;  // the contents, every entry before its children
    std::vector<int> m_byBlock;    // their indexes by block; entries of one block in that order
};

// One hit as its row shows it.
struct SearchHitRow {
    SearchHit hit;
    QString chapter;
    QString context;  // with the "…" before and after where text was left out
    int matchStart = 0;
};

// The rows of a result's hits: `texts` are the block texts it was found in (for the "…" at the
// end), `chapters` the book's chapter lines, if any.
QList<SearchHitRow> searchHitRows(const SearchResult& result, const QStringList& texts,
                                  const ChapterLines* chapters);

// The hit list's model. The rows come in steps: the first kFirstRows at once, then kRowStep
// more on each turn of the event loop, so that measuring 500 rows of text never holds the
// screen for long.
class SearchHitModel : public QAbstractListModel {
public:
    static constexpr int kFirstRows = 20;
    static constexpr int kRowStep = 30;
    // The role of a row's key "search-hit-N".
    static constexpr int kKeyRole = Qt::UserRole + 100;
    // The role of a row's chapter line.
    static constexpr int kChapterRole = Qt::UserRole + 101;

    explicit SearchHitModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}
    void setRows(QList<SearchHitRow> rows);
    // Every row has been added.
    bool complete() const { return m_shown == m_rows.size(); }
    const SearchHitRow& row(int i) const { return m_rows[i]; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void _more(int generation);

    QList<SearchHitRow> m_rows;
    qsizetype m_shown = 0;
    int m_generation = 0;
};
