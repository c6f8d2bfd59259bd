/*
 * Shows a scrollable list of names whose rows each carry their own action. A load fetches all
 * books, lets the given loader turn them into rows and hands these to _show(), which replaces the
 * model's rows and picks the empty or the content view. Painting and taps read the model, while
 * m_rows is the copy that rows() gives out.
 */
#include "ui/shelf/library/name_list_screen.h"

#include <QAbstractListModel>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "library/db/library_repository.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/common/kit/list_row.h"
#include "ui/common/kit/scroll_keeper.h"
#include "ui/common/kit/top_bar.h"

class NameListScreen::Model : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    QList<NameRow> rows;

    // Change the rows only through here: the reset tells the view that its old indexes and row
    // count no longer hold.
    void setRows(QList<NameRow> list) {
        beginResetModel();
        rows = std::move(list);
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        // A list has no children, so a valid parent has no rows.
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= rows.size()) return {};
        const NameRow& row = rows[index.row()];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return row.title;
        if (role == ListRowDelegate::SubtitleRole) return row.subtitle;
        return {};
    }
};

NameListScreen::NameListScreen(std::function<QString()> title, NameRowsLoader loader,
                               std::function<QString()> emptyText, QWidget* parent)
    : LibraryPage(parent),
      m_title(std::move(title)),
      m_loader(std::move(loader)),
      m_emptyText(std::move(emptyText)) {
    setObjectName(QStringLiteral("name-list-screen"));
    ListRowStyle style;
    style.titleLines = 2;
    style.chevron = true;
    style.minHeight = 64;
    m_delegate = new ListRowDelegate(style, kMaxWidth);
    m_list = new ListRowView(m_delegate);
    m_list->setObjectName(QStringLiteral("name-list"));
    // Rows are laid out 24 at a time between events, so a long list does not hold up the
    // interface. A row not yet reached has no place for rowRect() to give.
    m_list->setLayoutMode(QListView::Batched);
    m_list->setBatchSize(24);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_list->setCursor(Qt::PointingHandCursor);
    m_model = new Model(m_list);
    m_list->setModel(m_model);
    const auto open = [this](const QModelIndex& index) {
        if (!index.isValid() || index.row() >= m_model->rows.size()) return;
        // A copy: the action may reload the rows.
        const std::function<void()> tap = m_model->rows[index.row()].onTap;
        if (tap) tap();
    };
    connect(m_list, &QAbstractItemView::clicked, this, open);
    // Return runs the same function as a click, so both obey the same bounds check and skip a row
    // without an action.
    activateOnEnter(*m_list, open);
    m_place = new ScrollKeeper(m_list);
    setContent(m_list);
    // Comes last because it uses the delegate. Called from this constructor, it runs this class's
    // version even if a subclass overrides it.
    retranslate();
}

QRect NameListScreen::rowRect(int row) const { return m_list->visualRect(m_model->index(row)); }

void NameListScreen::retranslate() {
    topBar()->setTitle(m_title());
    setEmptyTexts(m_emptyText());
    m_delegate->clearLayouts();
}

void NameListScreen::load() {
    // The coroutine gets its own copy of the loader, which stays valid if the screen is destroyed
    // during a wait.
    startDetached(_load(QPointer<NameListScreen>(this), m_loader),
                  QStringLiteral("Loading a name list"));
}

// The screen can be destroyed during either wait, so the guarded pointer is tested again after
// each one before it is used.
QCoro::Task<> NameListScreen::_load(QPointer<NameListScreen> self, NameRowsLoader loader) {
    if (!self || !self->repository()) co_return;
    auto loadingBooks = self->repository()->all();
    QList<BookRecord> books = co_await loadingBooks;
    if (!self) co_return;
    auto loadingRows = loader(self.data(), std::move(books));
    QList<NameRow> rows = co_await loadingRows;
    if (!self) co_return;
    self->_show(std::move(rows));
}

void NameListScreen::_show(QList<NameRow> rows) {
    m_rows = rows;
    // Read before the rows are moved into the model, after which the local list can no longer be
    // relied on.
    const bool empty = rows.isEmpty();
    m_delegate->setViewWidth(m_list->viewport()->width());
    // A model reset loses the scroll position, so the place is taken before it and put back after
    // it.
    m_place->remember();
    m_model->setRows(std::move(rows));
    m_place->restore();
    setView(empty ? View::empty : View::content);
    Q_EMIT loaded();
}

#include "moc_name_list_screen.cpp"
