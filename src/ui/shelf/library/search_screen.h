#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>

#include "base/scheduler.h"
#include "library/book_record.h"
#include "ui/shelf/library/library_page.h"

class BookCollectionView;
class ElidedLabel;
class IconButton;
class MascotMessage;
class QStackedLayout;
class TextField;

// The library search: the top bar "Search" with the switch between list and grid, a field
// ("search-field", at most 800 wide, with a magnifier and, while it holds any text, a clear
// button) that takes the keyboard focus when the page opens, and under it the start text, the
// mascot's "Nothing found" or the books found as a collection. Every edit starts a search 200
// ms later (a new edit waits again); a query that is blank once trimmed asks nothing and shows
// the start text. What is shown follows the query of the last search that ended, not the
// field; a search started before another ends without a word. The page follows the library's
// changes: each asks again for the field's text (unless a search after typing is still to
// come), so the books found show what the library holds. The books found hold what the list
// shows (LibraryRepository::findListed); a tap or a long press reads the book whole first.
// UI thread only.
class SearchScreen : public LibraryPage {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDebounce{200};
    static constexpr int kFieldMaxWidth = 800;

    enum class Shown { start, nothing, books };

    // The debounce runs on `scheduler` (the system's when null), which must outlive the page.
    explicit SearchScreen(Scheduler* scheduler = nullptr, QWidget* parent = nullptr);

    Shown shown() const { return m_shown; }
    // The trimmed query the books belong to; empty at the start.
    const QString& query() const { return m_query; }
    // The books found, as the list shows them (see LibraryRepository::findListed).
    const QList<BookRecord>& results() const { return m_results; }
    bool isGrid() const { return m_grid; }
    void setGrid(bool grid);
    bool isSearchPending() const { return m_debounce.isActive(); }
    // How many times the library was asked.
    int searchesAsked() const { return m_asked; }

    TextField* field() const { return m_field; }
    IconButton* clearButton() const { return m_clear; }
    IconButton* layoutButton() const { return m_layout; }
    ElidedLabel* startText() const { return m_start; }
    MascotMessage* nothingView() const { return m_nothing; }
    BookCollectionView* collection() const { return m_view; }

Q_SIGNALS:
    // After each search whose result is shown.
    void searched();

protected:
    void load() override;
    void retranslate() override;
    void showEvent(QShowEvent* event) override;
    // The books found while the keys are on one of them (a book opened from them and left
    // again), else the field.
    QWidget* keyTarget() const override;

private:
    void _edited(const QString& text);
    void _clear();
    enum class Act { read, menu };
    static QCoro::Task<> _search(QPointer<SearchScreen> self, QString text, int serial);
    // Reads the found book whole, then opens it or shows its menu.
    static QCoro::Task<> _actOn(QPointer<SearchScreen> self, std::int64_t id, Act act);
    void _show(QString query, QList<BookRecord> books);

    ScheduledCall m_debounce;
    TextField* m_field;
    IconButton* m_clear;
    IconButton* m_layout;
    QStackedLayout* m_area;
    ElidedLabel* m_start;
    MascotMessage* m_nothing;
    BookCollectionView* m_view;
    QString m_query;
    QList<BookRecord> m_results;
    Shown m_shown = Shown::start;
    bool m_grid = false;
    bool m_focused = false;
    int m_serial = 0;
    int m_asked = 0;
};

// Pushes the search page over the window's screens; completes when it is closed.
QCoro::Task<> openSearch(QWidget* context);
