#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

#include "base/completion.h"
#include "ui/shelf/add/placement_state.h"
#include "ui/shelf/common/author_series_dialog.h"

class ElidedLabel;
class IconButton;
class PlacementListView;
class QPushButton;

// The plan of one add-books run before anything is copied: a top bar "Where I'll put them"
// with a close button, a list (at most 900 wide, centred) of the headline, one row per plan
// item and one per extra file, and a raised bar with "Cancel", "Fill in what's missing" and
// "Sort". A tap on a row opens the author and series dialog for that item. The screen writes
// nothing; its result is the items not skipped after "Sort", or none when it is closed any
// other way. Controls: "placement-close", "placement-list", "placement-cancel",
// "placement-fill-missing", "placement-sort".
class PlacementScreen : public QWidget {
    Q_OBJECT
public:
    using Result = std::optional<PlanItems>;

    PlacementScreen(PlanItems items, AuthorsLoader loadAuthors, SeriesLoader loadSeries,
                    QList<ProblemFile> extras, QWidget* parent = nullptr);
    ~PlacementScreen() override;

    // Pushes a new screen as a full page on the navigation stack of `context`'s window and
    // completes when it closes, with its result. Throws std::logic_error without a stack.
    static QCoro::Task<Result> push(QWidget* context, PlanItems items, AuthorsLoader loadAuthors,
                                    SeriesLoader loadSeries, QList<ProblemFile> extras);

    const PlacementState& state() const { return m_state; }
    // Completed once the screen closes (with none when it closes without "Sort").
    Completion<Result> result() const { return m_result; }
    PlacementListView* list() const { return m_list; }

    // Edits one item through the dialog (what a tap on its row does); gives whether a pass of
    // filling in goes on.
    QCoro::Task<bool> edit(int itemIndex);

private:
    static QCoro::Task<bool> _edit(QPointer<PlacementScreen> self, std::shared_ptr<PlanItem> item);
    static QCoro::Task<> _fillMissing(QPointer<PlacementScreen> self);
    static QCoro::Task<> _warm(QPointer<PlacementScreen> self, SeriesLoader loader, QString author);
    // A started, not awaited edit or pass; failures are logged.
    static QCoro::Task<> _detachedEdit(QPointer<PlacementScreen> self, int itemIndex);
    static QCoro::Task<> _detachedFill(QPointer<PlacementScreen> self);
    void _warmSeries();
    AuthorsLoader _authorsLoader() const;
    SeriesLoader _seriesLoader() const;
    void _similarTapped(int itemIndex);
    void _refresh();
    void _scheduleRefresh();
    void _retranslate();
    void _close(Result result);

    PlacementState m_state;
    AuthorsLoader m_loadAuthors;
    SeriesLoader m_loadSeries;
    Completion<Result> m_result;
    bool m_editing = false;
    bool m_refreshPending = false;
    IconButton* m_closeButton;
    ElidedLabel* m_title;
    PlacementListView* m_list;
    QPushButton* m_cancel;
    QPushButton* m_fill;
    QPushButton* m_sort;
};
