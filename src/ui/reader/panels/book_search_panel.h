#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

#include "base/scheduler.h"
#include "reader/search/book_search_engine.h"
#include "ui/reader/panels/book_search_model.h"

class ElidedLabel;
class QListView;
class QStackedLayout;
class ReaderHandle;
class ReaderSheetFrame;
class SearchHitDelegate;
class Spinner;
class TextField;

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
// Enter at once (and ends the wait); a query whose hits show, or whose run is the newest under
// way, is not searched again. Only the newest run may change the panel;
// a run whose worker fails ends the busy state and says so. A picked hit closes the sheet and
// shows the match marked in the reader.
class SearchPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{350};
    // The model role of a hit row's key "search-hit-N".
    static constexpr int kKeyRole = SearchHitModel::kKeyRole;
    // The model role of a hit row's chapter line.
    static constexpr int kChapterRole = SearchHitModel::kChapterRole;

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
    // Runs the search of `text` unless its hits already show or are on their way.
    void _search(const QString& text);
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
    QString m_runQuery;  // the trimmed query of the newest run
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
    SearchHitModel* m_model;
    SearchHitDelegate* m_delegate;
};
