/*
 * Builds the search panel and runs its searches as coroutines. A change of text starts the
 * debounce, which calls _search; that drops a query already shown or under way and otherwise
 * starts _run, detached. _run awaits the runner and stores either a result or a failure, and
 * _redraw picks one of three stacked parts from that state. Each run takes a serial number, and
 * only the run holding the newest one may store its outcome after the wait.
 */
#include "ui/reader/panels/book_search_panel.h"

#include <QLineEdit>
#include <QListView>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include "base/detached_task.h"
#include "core/model/book_document.h"
#include "formats/text_util.h"
#include "l10n/l10n.h"
#include "l10n/reader_panels_messages.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/common/kit/plain_list_view.h"
#include "ui/common/kit/spinner.h"
#include "ui/common/kit/text_field.h"
#include "ui/common/problem_texts.h"
#include "ui/reader/handle/reader_handle.h"
#include "ui/reader/panels/book_search_delegate.h"
#include "ui/reader/panels/book_search_model.h"
#include "ui/reader/panels/reader_sheet.h"
#include "ui/reader/panels/toc_handler.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kSide = SearchHitDelegate::kSide;
constexpr int kFieldBelow = 12;
constexpr int kTruncationBelow = 8;
constexpr int kFieldSpinner = 20;

}  // namespace

// The reader is held by reference, with a QPointer to its handle object beside it; that pointer
// has to be tested before the reference is used in later steps.
SearchPanel::SearchPanel(ReaderHandle& reader, ReaderSheetFrame& frame, Options options,
                         QWidget* parent)
    : QWidget(parent),
      m_reader(reader),
      m_readerAlive(reader.handleObject()),
      m_frame(&frame),
      m_runner(options.runner ? options.runner : Runner(searchBlocks)),
      m_debounce(options.scheduler) {
    setObjectName(QStringLiteral("search-panel"));
    const AppLocalizations& l = L10n::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_field = new TextField;
    m_field->lineEdit()->setObjectName(QStringLiteral("search-field"));
    m_field->setHint(l.text(msg::panelSearchHint));
    m_field->setLeadingIcon(KitIcon::search);
    m_fieldSpinner = new Spinner;
    m_fieldSpinner->setFixedSize(kFieldSpinner, kFieldSpinner);
    m_fieldSpinner->setStrokeWidth(2);
    m_field->setTrailingWidget(m_fieldSpinner);
    m_fieldSpinner->hide();
    auto* fieldBox = new QVBoxLayout;
    fieldBox->setContentsMargins(kSide, 0, kSide, kFieldBelow);
    fieldBox->addWidget(m_field);
    column->addLayout(fieldBox);
    connect(m_field->lineEdit(), &QLineEdit::textChanged, this, [this] { _changed(); });
    connect(m_field->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // The typed text's search runs now, not once more after the pause.
        m_debounce.stop();
        _search(m_field->text());
    });

    auto* parts = new QWidget;
    m_parts = new QStackedLayout(parts);
    auto* spinner = new Spinner;
    m_spinnerPart = centredPart(spinner, 0, Qt::AlignHCenter);
    m_message = panelMessage(QStringLiteral("search-message"));
    m_messagePart = centredPart(m_message, kSide);
    m_hitsPart = new QWidget;
    auto* hits = new QVBoxLayout(m_hitsPart);
    hits->setContentsMargins(0, 0, 0, 0);
    hits->setSpacing(0);
    m_truncation = new ElidedLabel(TextRole::bodySmall, 0);
    m_truncation->setObjectName(QStringLiteral("search-truncated"));
    m_truncation->setFontAndLineBox(themeFont(AppTheme::textFamily(), 13, 400), 13 * 1.4);
    m_truncation->setColor(AppTheme::light().muted());
    auto* truncationBox = new QVBoxLayout;
    truncationBox->setContentsMargins(kSide, 0, kSide, kTruncationBelow);
    truncationBox->addWidget(m_truncation);
    hits->addLayout(truncationBox);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("search-hits"));
    makePlainListView(*m_list);
    m_list->setResizeMode(QListView::Adjust);
    m_list->viewport()->setAttribute(Qt::WA_Hover);
    m_model = new SearchHitModel(m_list);
    m_list->setModel(m_model);
    m_delegate = new SearchHitDelegate(m_model, m_list);
    m_list->setItemDelegate(m_delegate);
    connect(m_list, &QListView::clicked, this,
            [this](const QModelIndex& index) { openHit(index.row()); });
    activateOnEnter(*m_list, [this](const QModelIndex& index) { openHit(index.row()); });
    hits->addWidget(m_list, 1);
    frame.followScroll(m_list);
    m_parts->addWidget(m_spinnerPart);
    m_parts->addWidget(m_messagePart);
    m_parts->addWidget(m_hitsPart);
    column->addWidget(parts, 1);
    // No result, no failure and an empty query: this first call shows the start text.
    _redraw();
}

SearchPanel::~SearchPanel() = default;

QString SearchPanel::shownPart() const {
    QWidget* current = m_parts->currentWidget();
    if (current == m_spinnerPart) return QStringLiteral("spinner");
    if (current == m_hitsPart) return QStringLiteral("hits");
    return QStringLiteral("message");
}

// Only the first show moves the focus, so a panel hidden and shown again leaves the keys where
// they are.
void SearchPanel::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_focused) {
        m_focused = true;
        // After the sheet has given the focus to its first control.
        QTimer::singleShot(0, m_field,
                           [field = m_field] { field->setFocus(Qt::OtherFocusReason); });
    }
}

// The waiting call gets the text as it was at this change, and tests `self` because the panel may
// be gone when it fires.
void SearchPanel::_changed() {
    const QString text = m_field->text();
    QPointer<SearchPanel> self(this);
    m_debounce.start(kDebounce, [self, text] {
        if (self) self->_search(text);
    });
}

// Once "whale" has been found, typing a space after it gives "whale ", which trims to the same
// query and returns. After a failure the same query passes the test, so Enter tries it again.
// Queries under the minimum always go on to _run, which clears the old hits.
void SearchPanel::_search(const QString& text) {
    const QString query = trimText(text);
    // The hits of this query are on screen, or its run is the newest under way: the list is
    // not reset under the user.
    if (query.size() >= kSearchMinQuery && query == m_runQuery &&
        (m_busy || (m_result && !m_failure))) {
        return;
    }
    startDetached(_run(text), QStringLiteral("reader: search"));
}

// `text` is taken by value, since the coroutine may go on after the caller's string is gone.
QCoro::Task<> SearchPanel::_run(QString text) {
    const QString query = trimText(text);
    // Raised before the length check, so that clearing the field also outdates a run still waiting
    // for its result.
    const int serial = ++m_runSerial;
    m_runQuery = query;
    if (query.size() < kSearchMinQuery) {
        m_result.reset();
        m_busy = false;
        m_failure.reset();
        // Stored before the redraw, which tells an empty query from a too short one by it.
        m_query = query;
        _redraw();
        co_return;
    }
    m_busy = true;
    _redraw();
    if (!m_texts) {
        if (!m_readerAlive || !m_reader.document()) co_return;
        // Collected at the first query that is long enough and kept for later ones. The chapter
        // lines come from the same document, so a hit's block number fits both.
        m_texts = searchTextsOf(*m_reader.document());
        m_chapters.emplace(m_reader.document()->toc());
    }
    // Made before the wait and tested first after it, as even reading m_runSerial needs a living
    // panel.
    QPointer<SearchPanel> self(this);
    std::optional<SearchResult> found;
    std::exception_ptr failed;
    try {
        auto running = m_runner(*m_texts, query);
        found = co_await running;
    } catch (...) {
        // Held until the check below, so that the failure of an outdated run is logged but not
        // shown.
        failed = std::current_exception();
        logCurrentFailure(QStringLiteral("reader: search"));
    }
    // The panel was closed, or a later run has started: this result is dropped.
    if (!self || serial != m_runSerial) co_return;
    m_busy = false;
    m_query = query;
    if (failed) {
        // The old hits have to go here: _redraw looks at m_result first and would show them
        // instead of the failure.
        m_result.reset();
        m_failure =
            msg::panelFailure(L10n::current(), msg::panelSearchFailedFmt, humanError(failed));
    } else {
        m_result = std::move(found);
        m_failure.reset();
    }
    _redraw();
}

// The tests run in order: a search without earlier hits shows the large circle, no result shows a
// text, and an empty result keeps its "nothing found" text even while the next search runs. Only
// an idle panel with hits gets past them all to fill the list.
void SearchPanel::_redraw() {
    const AppLocalizations& l = L10n::current();
    m_fieldSpinner->setVisible(m_busy);
    if (m_busy && !m_result) {
        m_parts->setCurrentWidget(m_spinnerPart);
        return;
    }
    if (!m_result) {
        // With no run under way and no failure, a missing result means the query was below the
        // minimum length, so only empty and too short are left to tell apart.
        m_message->setText(m_failure           ? *m_failure
                           : m_query.isEmpty() ? l.text(msg::panelSearchStart)
                                               : l.text(msg::panelSearchTooShort));
        m_parts->setCurrentWidget(m_messagePart);
        return;
    }
    if (m_result->hits.isEmpty()) {
        m_message->setText(l.text(msg::panelSearchNothing));
        m_parts->setCurrentWidget(m_messagePart);
        return;
    }
    if (m_busy) {
        // A new search runs: the previous hits stay, with the circle in the field.
        m_parts->setCurrentWidget(m_hitsPart);
        return;
    }
    // Layouts are kept by row number, so they go before the new rows arrive; otherwise row 0 would
    // be measured and painted with the previous result's text.
    m_delegate->reset();
    m_model->setRows(searchHitRows(*m_result, m_texts ? *m_texts : QStringList(),
                                   m_chapters ? &*m_chapters : nullptr));
    // Goes back to the best place to start reading: the rows were all replaced, so the old scroll
    // position means nothing.
    m_list->scrollToTop();
    m_truncation->setText(m_result->truncated ? msg::panelSearchTruncated(l, kSearchHitLimit)
                                              : QString());
    m_truncation->setVisible(m_result->truncated);
    m_parts->setCurrentWidget(m_hitsPart);
}

bool SearchPanel::hitsComplete() const { return m_model->complete(); }

void SearchPanel::openHit(int index) {
    // rowCount covers only the rows added so far. Right after 45 hits arrive, index 30 is ignored
    // until the next step has added its row.
    if (index < 0 || index >= m_model->rowCount()) return;
    _open(m_model->row(index).hit);
}

void SearchPanel::_open(const SearchHit& hit) {
    if (m_frame) m_frame->close();
    if (!m_readerAlive) return;
    // The jump and the mark share one position, the hit's block and offset; the mark then spans
    // the hit's length from there.
    const ReadingPosition at{hit.block, hit.offset};
    m_reader.goTo(at);
    m_reader.setHighlight(at, hit.length);
}

#include "moc_book_search_panel.cpp"
