/*
 * Lets the user settle author and series for each plan item before the plan is handed back. Clicks
 * and dialog answers change m_state, and _refresh then rebuilds the rows and button states from
 * it, so the widgets hold no plan data of their own. Dialogs and series loads are coroutines that
 * hold the screen through a QPointer and test it after a wait, since the page can go meanwhile.
 * m_editing keeps taps and the fill button from opening a second dialog, and m_result carries the
 * answer to push.
 */
#include "ui/shelf/add/placement_screen.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>
#include <exception>
#include <stdexcept>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/placement_messages.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/shelf/add/placement_list.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"

namespace {

constexpr int kTopBarHeight = 64;

// A bar filled with one colour, with an optional divider line at its top.
class Bar : public QWidget {
public:
    Bar(QColor color, bool divider) : m_color(color), m_divider(divider) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), m_color);
        if (m_divider) {
            // A soft edge above a raised bar.
            QLinearGradient shade(0, 0, 0, 4);
            shade.setColorAt(0, QColor(0x18, 0x2B, 0x3A, 28));
            shade.setColorAt(1, QColor(0x18, 0x2B, 0x3A, 0));
            p.fillRect(QRect(0, 0, width(), 4), shade);
            // Painted after the shade, which covers the same first pixel row, so the divider lies
            // on top.
            p.fillRect(QRect(0, 0, width(), 1), AppTheme::light().divider());
        }
    }

private:
    QColor m_color;
    bool m_divider;
};

// The loaders handed to the dialog: the library's names, then those typed for the run.
QCoro::Task<QStringList> _mergedAuthors(AuthorsLoader base, QStringList run) {
    QStringList names;
    try {
        // The call itself is inside the try, so a loader that throws at once is handled like one
        // whose task fails.
        auto loading = base();
        names = co_await std::move(loading);
    } catch (...) {
        // The authors of the run are still offered.
        logCurrentFailure(QStringLiteral("loading the author folders failed"));
    }
    // Library names keep their place and only new ones are added: [Ann, Bob] and [Bob, Cid] give
    // [Ann, Bob, Cid].
    QStringList merged = PlacementState::merged(names, run);
    co_return merged;
}

QCoro::Task<QStringList> _mergedSeries(SeriesLoader base, QList<ImportDecision> decisions,
                                       QString author) {
    QStringList names;
    try {
        auto loading = base(author);
        names = co_await std::move(loading);
    } catch (...) {
        logCurrentFailure(QStringLiteral("loading the author's series failed"));
    }
    QStringList merged = PlacementState::merged(names, PlacementState::seriesOf(decisions, author));
    co_return merged;
}

}  // namespace

// The widgets are made without texts. _retranslate sets them and fills the list, so it has to run
// after the last widget exists.
PlacementScreen::PlacementScreen(PlanItems items, AuthorsLoader loadAuthors,
                                 SeriesLoader loadSeries, QList<ProblemFile> extras,
                                 QWidget* parent)
    : QWidget(parent),
      m_state(std::move(items), std::move(extras)),
      m_loadAuthors(std::move(loadAuthors)),
      m_loadSeries(std::move(loadSeries)) {
    const AppTheme& theme = AppTheme::light();
    setObjectName(QStringLiteral("placement-screen"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, theme.pageBackground());
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* top = new Bar(theme.brandBar, false);
    top->setFixedHeight(kTopBarHeight);
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(8, 0, 16, 0);
    topRow->setSpacing(8);
    m_closeButton = new IconButton(KitIcon::close, QString());
    m_closeButton->setObjectName(QStringLiteral("placement-close"));
    m_closeButton->setIconColor(Qt::white);
    topRow->addWidget(m_closeButton);
    m_title = new ElidedLabel(TextRole::titleLarge, 1);
    m_title->setColor(Qt::white);
    topRow->addWidget(m_title, 1, Qt::AlignVCenter);
    column->addWidget(top);

    m_list = new PlacementListView;
    m_list->setObjectName(QStringLiteral("placement-list"));
    column->addWidget(m_list, 1);

    auto* bottom = new Bar(theme.surface, true);
    auto* buttons = new FlowLayout(bottom, 8, 8);
    buttons->setRowAlignment(Qt::AlignRight);
    buttons->setContentsMargins(16, 12, 16, 12);
    m_cancel = textButton(QString());
    m_cancel->setObjectName(QStringLiteral("placement-cancel"));
    m_fill = outlinedButton(QString());
    m_fill->setObjectName(QStringLiteral("placement-fill-missing"));
    m_sort = filledButton(QString());
    m_sort->setObjectName(QStringLiteral("placement-sort"));
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_fill);
    buttons->addWidget(m_sort);
    column->addWidget(bottom);

    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { _close(std::nullopt); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { _close(std::nullopt); });
    connect(m_sort, &QAbstractButton::clicked, this, [this] {
        // The button is only as current as the last _refresh, so the rule is asked again at the
        // click.
        if (m_state.canSort()) _close(m_state.sorted());
    });
    connect(m_fill, &QAbstractButton::clicked, this, [this] {
        if (m_editing) return;
        // Set before the start, because a QCoro task runs at once up to its first wait. A pass
        // with nothing to ask ends, and clears the flag, before the call returns; set afterwards,
        // the flag would stay on and block later edits.
        m_editing = true;
        _detachedFill(QPointer<PlacementScreen>(this));
    });
    connect(m_list, &PlacementListView::itemTapped, this, [this](int index) {
        if (m_editing) return;
        m_editing = true;
        _detachedEdit(QPointer<PlacementScreen>(this), index);
    });
    connect(m_list, &PlacementListView::similarTapped, this,
            [this](int index) { _similarTapped(index); });
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, [this] { _retranslate(); });

    _retranslate();
    _warmSeries();
}

// Covers the ways out that bypass _close, so whoever awaits result() is not left waiting.
PlacementScreen::~PlacementScreen() { m_result.complete(std::nullopt); }

QCoro::Task<PlacementScreen::Result> PlacementScreen::push(QWidget* context, PlanItems items,
                                                           AuthorsLoader loadAuthors,
                                                           SeriesLoader loadSeries,
                                                           QList<ProblemFile> extras) {
    NavigationStack* stack = NavigationStack::of(context);
    // Tested before the screen is created, so no page is left without an owner. The caller meets
    // the exception when awaiting the task.
    if (!stack) throw std::logic_error("no navigation stack for the placement screen");
    auto* screen = new PlacementScreen(std::move(items), std::move(loadAuthors),
                                       std::move(loadSeries), std::move(extras));
    // Taken before the wait, because the screen may be deleted by the time the push ends.
    const Completion<Result> done = screen->result();
    auto pushing = stack->push(screen);
    co_await std::move(pushing);
    // Closed by the back action or taken off the stack: no result.
    Result answer;
    if (done.isComplete()) answer = co_await done;
    co_return answer;
}

QCoro::Task<bool> PlacementScreen::edit(int itemIndex) {
    // An index outside the list gives a null item, which _edit answers with false.
    return _edit(QPointer<PlacementScreen>(this), m_state.items().value(itemIndex));
}

// Static, because `this` could dangle once the dialog has been awaited; the shared pointer keeps
// the item alive meanwhile. True tells _fillMissing to go on to the next item, false to stop.
QCoro::Task<bool> PlacementScreen::_edit(QPointer<PlacementScreen> self,
                                         std::shared_ptr<PlanItem> item) {
    if (!self || !item) co_return false;
    // A follower takes its placement from the item it copies, so there is nothing to ask and a
    // pass may continue.
    if (item->follows()) co_return true;
    PlacementState& state = self->m_state;
    AuthorSeriesDialogOptions options;
    options.readInfo = PlacementState::readInfo(*item);
    auto asking =
        showAuthorSeriesDialog(self, state.offersApplyRest(*item), item->candidate.book.name,
                               PlacementState::startDecision(*item), self->_authorsLoader(),
                               self->_seriesLoader(), options);
    const std::optional<PlaceResult> result = co_await std::move(asking);
    if (!result || !self) co_return false;
    const bool goOn = self->m_state.apply(*item, *result);
    self->_refresh();
    // Comes after apply so that it sees the new placement, whose author may be one with no series
    // list requested yet.
    self->_warmSeries();
    co_return goOn;
}

QCoro::Task<> PlacementScreen::_fillMissing(QPointer<PlacementScreen> self) {
    for (int i = 0; self && i < self->m_state.items().size(); ++i) {
        std::shared_ptr<PlanItem> item = self->m_state.items()[i];
        // Decided when the item is reached: an earlier answer may have settled it.
        if (!item->reviewable()) continue;
        auto editing = _edit(self, item);
        const bool goOn = co_await std::move(editing);
        // Stops when the dialog gave no answer, and after "Apply to the rest", which has settled
        // the remaining open items. A skip lets the pass go on.
        if (!goOn) break;
    }
}

QCoro::Task<> PlacementScreen::_detachedFill(QPointer<PlacementScreen> self) {
    try {
        auto filling = _fillMissing(self);
        co_await std::move(filling);
    } catch (...) {
        logCurrentFailure(QStringLiteral("filling in the placements failed"));
    }
    // Reached after a failure too; otherwise row taps and the fill button would stay without
    // effect.
    if (self) self->m_editing = false;
}

QCoro::Task<> PlacementScreen::_detachedEdit(QPointer<PlacementScreen> self, int itemIndex) {
    try {
        auto editing = _edit(self, self ? self->m_state.items().value(itemIndex) : nullptr);
        co_await std::move(editing);
    } catch (...) {
        logCurrentFailure(QStringLiteral("editing the placement failed"));
    }
    if (self) self->m_editing = false;
}

// Starts one load per author not asked for before, without waiting for it. seriesToWarm marks the
// author at once, so two items by the same author cause a single load and calling this after each
// edit is cheap.
void PlacementScreen::_warmSeries() {
    for (const auto& item : m_state.items())
        if (const auto author = m_state.seriesToWarm(*item))
            _warm(QPointer<PlacementScreen>(this), m_loadSeries, *author);
}

QCoro::Task<> PlacementScreen::_warm(QPointer<PlacementScreen> self, SeriesLoader loader,
                                     QString author) {
    QStringList series;
    try {
        auto loading = loader(author);
        series = co_await std::move(loading);
    } catch (...) {
        // The author's cached list stays empty; the other items still feed the suggestions.
        logCurrentFailure(QStringLiteral("loading the author's series failed"));
        // The empty entry stays in the cache, so seriesToWarm does not offer this author again.
        co_return;
    }
    if (!self) co_return;
    // A list equal to the cached one, such as an empty one, changes no suggestion and needs no
    // refresh.
    if (self->m_state.storeSeries(author, series)) self->_scheduleRefresh();
}

AuthorsLoader PlacementScreen::_authorsLoader() const {
    AuthorsLoader base = m_loadAuthors;
    // A snapshot from when the dialog opens. The loader holds copies and not the screen, so it
    // still works if the page goes first.
    const QStringList run = PlacementState::authorsOf(m_state.decisions());
    return [base, run]() { return _mergedAuthors(base, run); };
}

SeriesLoader PlacementScreen::_seriesLoader() const {
    SeriesLoader base = m_loadSeries;
    // The whole list is kept, because the author is known only when the dialog asks for its
    // series.
    const QList<ImportDecision> decisions = m_state.decisions();
    return [base, decisions](QString author) {
        return _mergedSeries(base, decisions, std::move(author));
    };
}

void PlacementScreen::_similarTapped(int itemIndex) {
    const std::shared_ptr<PlanItem> item = m_state.items().value(itemIndex);
    if (!item || item->follows()) return;
    // Worked out anew at the tap, so a suggestion that no longer stands does nothing.
    if (const auto series = m_state.similar(*item)) {
        m_state.putIntoSimilar(*item, *series);
        _refresh();
    }
}

void PlacementScreen::_scheduleRefresh() {
    // Series lists often arrive together: one refresh for all of them.
    if (m_refreshPending) return;
    m_refreshPending = true;
    // Runs once control is back in the event loop, and is dropped if the screen is destroyed
    // first.
    QTimer::singleShot(0, this, [this] { _refresh(); });
}

void PlacementScreen::_refresh() {
    // Cleared on direct calls too, so a list arriving later can schedule its own refresh.
    m_refreshPending = false;
    using Kind = PlacementRowContent::Kind;
    const PlanItems& items = m_state.items();
    const QList<ProblemFile>& extras = m_state.extras();
    QList<PlacementRowContent> rows;
    rows.reserve(1 + items.size() + extras.size());
    PlacementRowContent headline;
    headline.kind = Kind::headline;
    headline.title = m_state.headline();
    rows.append(std::move(headline));
    for (int i = 0; i < items.size(); ++i) {
        const PlanItem& item = *items[i];
        PlacementRowContent row;
        row.kind = Kind::item;
        // The position in the plan, which is what the tap handlers look up, not the row number:
        // the headline is row 0, so item 0 stands in row 1.
        row.index = i;
        row.title = item.candidate.meta.title;
        row.source = PlacementState::sourceLine(item);
        row.coverAuthor = PlacementState::coverAuthor(item);
        row.line = m_state.placementLine(item);
        row.detail = m_state.detailLine(item);
        row.detailIsNote = item.follows();
        row.tags = m_state.tags(item);
        row.pencil = !item.follows();
        row.skipped = item.skipped;
        // A follower gets no suggestion of its own, and _similarTapped refuses one as well.
        if (!item.follows()) row.similar = m_state.similar(item);
        rows.append(std::move(row));
    }
    for (int i = 0; i < extras.size(); ++i) {
        PlacementRowContent row;
        row.kind = Kind::extra;
        row.index = i;
        row.title = extras[i].name;
        row.line = extras[i].reason;
        rows.append(std::move(row));
    }
    if (m_list->rows()->setRows(std::move(rows))) m_list->relayout();
    // This button can show while "Sort" is enabled: an item with an author but no series is still
    // open for review, yet blocks nothing.
    m_fill->setVisible(m_state.anyReviewable());
    m_sort->setEnabled(m_state.canSort());
}

void PlacementScreen::_retranslate() {
    const AppLocalizations& l = L10n::current();
    m_title->setText(l.text(msg::placementTitle));
    m_closeButton->setToolTip(l.text(msg::placeCancel));
    m_closeButton->setAccessibleName(l.text(msg::placeCancel));
    m_cancel->setText(l.text(msg::placeCancel));
    m_fill->setText(l.text(msg::placementFillMissing));
    m_sort->setText(l.text(msg::placementSort));
    m_list->rows()->clearLayouts();
    _refresh();
    // Called outright, since _refresh lays out only when setRows returns true, while clearLayouts
    // has run in either case.
    m_list->relayout();
}

void PlacementScreen::_close(Result result) {
    // Completed before the removal: leaving the stack can end the wait in push, which then looks
    // whether a result is there. The other order could lose a sorted plan.
    m_result.complete(std::move(result));
    if (NavigationStack* stack = NavigationStack::of(this)) stack->remove(this);
}

#include "moc_placement_screen.cpp"
