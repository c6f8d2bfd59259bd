#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "base/scheduler.h"
#include "core/model/toc_entry.h"

class BookDocument;
class ElidedLabel;
class QListView;
class QStackedLayout;
class ReaderHandle;
class ReaderSheetFrame;
class Spinner;
class TextField;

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

// How a search panel runs a search: searchBlocks, or a test's own.
using SearchRunner = std::function<QCoro::Task<SearchResult>(QStringList texts, QString query)>;

struct SearchPanelOptions {
    Scheduler* scheduler = nullptr;  // the 350 ms wait; none: the system's
    SearchRunner runner;             // none: searchBlocks
};

// The reader's search panel: the field "search-field" with the hint "What to look for" and,
// while a search runs, a small progress circle at its end; below it the hits ("search-hits",
// each row's key "search-hit-N" in the model's key role) under the truncation line, or a text
// that says what to do or that nothing was found. Typing searches 350 ms after the last key,
// Enter at once (the pending wait still repeats it). Only the newest run may change the panel;
// a run whose worker fails ends the busy state and says so. A picked hit closes the sheet and
// shows the match marked in the reader.
class SearchPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{350};
    // The model role of a hit row's key "search-hit-N".
    static constexpr int kKeyRole = Qt::UserRole + 100;
    // The model role of a hit row's chapter line.
    static constexpr int kChapterRole = Qt::UserRole + 101;

    using Runner = SearchRunner;
    using Options = SearchPanelOptions;

    SearchPanel(ReaderHandle& reader, ReaderSheetFrame& frame, Options options = {},
                QWidget* parent = nullptr);
    ~SearchPanel() override;

    TextField* field() const { return m_field; }
    QListView* hitList() const { return m_list; }
    // The line above truncated hits, and the centred text (empty while hits or the circle
    // show).
    ElidedLabel* truncationLine() const { return m_truncation; }
    ElidedLabel* message() const { return m_message; }
    Spinner* fieldSpinner() const { return m_fieldSpinner; }

    const std::optional<SearchResult>& result() const { return m_result; }
    bool busy() const { return m_busy; }
    const QString& query() const { return m_query; }
    int runSerial() const { return m_runSerial; }
    // The run that failed last says why; none after a run that did not.
    const std::optional<QString>& failure() const { return m_failure; }
    // What the centre shows: "spinner", "message" or "hits".
    QString shownPart() const;

    // Every hit of the result has its row (they are added a few dozen per turn of the event
    // loop).
    bool hitsComplete() const;
    // A pick of hit `index`, as a click on its row.
    void openHit(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void _changed();
    QCoro::Task<> _run(QString text);
    void _redraw();
    void _open(const SearchHit& hit);

    ReaderHandle& m_reader;
    QPointer<QObject> m_readerAlive;
    QPointer<ReaderSheetFrame> m_frame;
    Runner m_runner;
    // In the order of the panel's state.
    TextField* m_field;
    ScheduledCall m_debounce;
    std::optional<SearchResult> m_result;
    bool m_busy = false;
    QString m_query;
    int m_runSerial = 0;
    std::optional<QStringList> m_texts;
    std::optional<ChapterLines> m_chapters;  // made with the texts

    std::optional<QString> m_failure;
    bool m_focused = false;
    Spinner* m_fieldSpinner;
    QStackedLayout* m_parts;
    QWidget* m_spinnerPart;
    QWidget* m_messagePart;
    ElidedLabel* m_message;
    QWidget* m_hitsPart;
    ElidedLabel* m_truncation;
    QListView* m_list;
};
