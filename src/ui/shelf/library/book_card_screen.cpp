/*
 * Shows one book in detail and lets the user read it, change its status, move it or delete it. The
 * constructor builds the lasting widgets once; after that a load fetches the record by its id, and
 * a refresh copies it into them. Genres are not in the record: they are read from the book file
 * after the record is shown, and fill in the detail rows later. The actions never edit the kept
 * record, which only a load replaces. Coroutines hold the screen in a QPointer and test it after a
 * wait before they touch it.
 */
#include "ui/shelf/library/book_card_screen.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "base/background_task.h"
#include "base/detached_task.h"
#include "formats/io/book_io.h"
#include "formats/text_util.h"
#include "l10n/app_messages.h"
#include "l10n/book_actions_messages.h"
#include "l10n/l10n.h"
#include "l10n/library_screens_messages.h"
#include "library/db/library_repository.h"
#include "library/files/book_file_read.h"
#include "library/files/file_system.h"
#include "ui/common/book_cover.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/progress.h"
#include "ui/common/kit/segmented_control.h"
#include "ui/common/kit/selectable_text.h"
#include "ui/common/kit/top_bar.h"
#include "ui/common/kit/window_size_watch.h"
#include "ui/common/text_formatters.h"
#include "ui/shelf/library/book_actions.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"

namespace {

constexpr int kCardMargin = 16;
constexpr int kSectionGap = 24;

ElidedLabel* _heading(QWidget* parent) { return new ElidedLabel(TextRole::titleSmall, 1, parent); }

QString _statusKey(const char* prefix, BookStatus status) {
    return QString::fromLatin1(prefix) + bookStatusName(status);
}

QCoro::Task<> _move(QPointer<QWidget> screen, BookRecord book) {
    if (!screen) co_return;
    auto moving = changeAuthorSeries(screen, std::move(book));
    co_await moving;
}

// Deletes through the flow and, when the book went, closes the card on the stack that was
// current when the button was pressed.
QCoro::Task<> _delete(QPointer<QWidget> screen, QPointer<NavigationStack> stack, BookRecord book) {
    // The test comes before the call because the flow takes a plain pointer.
    if (!screen) co_return;
    auto deleting = deleteBookFlow(screen, std::move(book));
    const bool deleted = co_await deleting;
    // After “Cancel” or a failure the card stays open. The screen and the stack can each have gone
    // while the flow ran, so both are tested before the page is removed.
    if (deleted && screen && stack) stack->remove(screen);
}

}  // namespace

// A book without a series gives an empty string, which makes _refresh() hide the label. A series
// without a number gives the name alone.
QString cardSeriesLine(const BookRecord& book) {
    if (!book.series) return {};
    if (!book.seriesIndex) return *book.series;
    return msg::cardSeriesNumber(L10n::current(), *book.series,
                                 seriesNumberText(*book.seriesIndex, QLatin1Char('.')));
}

// Genres A and B give “A, B”, but “A，B” in Chinese, where the full-width comma already brings its
// own space.
QString genresText(const QStringList& genres) {
    const bool chinese = L10n::current().language() == Language::zh;
    return genres.join(chinese ? QStringLiteral("，") : QStringLiteral(", "));
}

// Widgets come first, then the connections, and retranslate() last, because it writes to nearly
// all of them and ends in _refresh(). No record is there yet, so the page starts in its loading
// view, and the click handlers do nothing until one arrives.
BookCardScreen::BookCardScreen(std::int64_t bookId, QWidget* parent)
    : LibraryPage(parent), m_bookId(bookId) {
    setObjectName(QStringLiteral("book-card-screen"));
    const AppTheme& theme = AppTheme::light();

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("book-card-scroll"));
    // The page follows the width of the viewport. With the horizontal scroll bar switched off,
    // anything wider could not be reached.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* page = new QWidget;
    auto* outer = new QHBoxLayout(page);
    outer->setContentsMargins(kCardMargin, kCardMargin, kCardMargin, kCardMargin);
    // The column takes the width up to 760 and stands in the middle of what is left.
    auto* holder = new QWidget(page);
    // In a page 1000 wide the margins leave 968; the column takes 760 of it, and the remaining 208
    // are shared by the two sides.
    holder->setMaximumWidth(kMaxWidth);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    outer->addStretch(0);
    outer->addWidget(holder, 1, Qt::AlignTop);
    outer->addStretch(0);
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Head: the cover and the texts beside it or below it.
    m_head = new QBoxLayout(QBoxLayout::LeftToRight);
    m_head->setSpacing(20);
    // An empty record stands in until _refresh() hands over the real one.
    m_cover = new BookCover(BookRecord{}, kCoverWidth, std::nullopt, holder);
    m_head->addWidget(m_cover, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(6);
    m_title = new ElidedLabel(TextRole::headlineSmall, 0, holder);
    m_title->setObjectName(QStringLiteral("card-title"));
    m_author = new ElidedLabel(TextRole::titleMedium, 0, holder);
    m_author->setObjectName(QStringLiteral("card-author"));
    m_series = new ElidedLabel(TextRole::bodyMedium, 0, holder);
    m_series->setObjectName(QStringLiteral("card-series"));
    texts->addWidget(m_title);
    texts->addWidget(m_author);
    texts->addWidget(m_series);
    texts->addSpacing(6);
    m_progress = new LinearProgress(holder);
    m_progress->setObjectName(QStringLiteral("card-progress"));
    m_progress->setBarHeight(6);
    m_percent = new ElidedLabel(TextRole::bodySmall, 1, holder);
    m_percent->setObjectName(QStringLiteral("card-percent"));
    texts->addWidget(m_progress);
    texts->addWidget(m_percent);
    texts->addSpacing(8);
    // The button is made without a text, like the headings and the other buttons; retranslate()
    // fills them in, so the first showing and a change of language take the same path.
    m_read = filledButton(QString(), holder);
    m_read->setObjectName(QStringLiteral("card-read"));
    m_read->setIcon(kitIcon(KitIcon::openBook, theme.onPrimary));
    texts->addWidget(m_read, 0, Qt::AlignLeft);
    texts->addStretch(1);
    m_head->addLayout(texts, 1);
    column->addLayout(m_head);

    // Status.
    column->addSpacing(kSectionGap);
    m_statusHeading = _heading(holder);
    column->addWidget(m_statusHeading);
    column->addSpacing(8);
    m_segments = new SegmentedControl(holder);
    m_segments->setObjectName(QStringLiteral("card-status"));
    m_segments->setShowCheckmark(false);
    QList<SegmentedControl::Segment> segments;
    for (BookStatus status : kAllBookStatuses)
        segments.append({_statusKey("card-status-", status), statusLabel(status)});
    m_segments->setSegments(segments);
    connect(m_segments, &SegmentedControl::chosen, this, [this](int index) {
        // The index goes straight into kAllBookStatuses, so only 0 to 3 may pass. Without a record
        // there is no stored status to return to.
        if (!m_record || index < 0 || index >= 4) return;
        const BookStatus status = kAllBookStatuses[index];
        // The control shows the stored status until the change event brings the new one.
        m_segments->setCurrentIndex(static_cast<int>(m_record->status));
        // Choosing the status the book already has writes nothing.
        if (status != m_record->status) _setStatus(status);
    });
    column->addWidget(m_segments, 0, Qt::AlignLeft);
    // The same choice for narrow windows, where the segments would not be shown. Both controls are
    // always built and kept up to date, and _updateWidth() shows one of them.
    m_chipBox = new QWidget(holder);
    auto* chips = new FlowLayout(m_chipBox, 8, 8);
    chips->setContentsMargins(0, 0, 0, 0);
    for (BookStatus status : kAllBookStatuses) {
        auto* chip = new Chip(statusLabel(status), m_chipBox);
        chip->setObjectName(_statusKey("card-status-chip-", status));
        chip->setCheckable(true);
        connect(chip, &QAbstractButton::clicked, this, [this, status] {
            if (!m_record) return;
            // The click has already toggled the chip, so the refresh first sets the marks back to
            // the stored status. Unlike the segments, a chip also writes the status that is
            // already stored.
            _refresh();
            _setStatus(status);
        });
        chips->addWidget(chip);
        // The list keeps the order of kAllBookStatuses, because retranslate() and _refresh() match
        // chips to statuses by position.
        m_chips.append(chip);
    }
    column->addWidget(m_chipBox);

    // Description.
    m_descriptionBlock = new QWidget(holder);
    m_descriptionBlock->setObjectName(QStringLiteral("card-description"));
    auto* description = new QVBoxLayout(m_descriptionBlock);
    // The gap above is a margin of the block and not spacing in the column, so it disappears
    // together with the block when the book has no description.
    description->setContentsMargins(0, kSectionGap, 0, 0);
    description->setSpacing(8);
    m_descriptionHeading = _heading(m_descriptionBlock);
    description->addWidget(m_descriptionHeading);
    m_description = new SelectableText(TextRole::bodyMedium, m_descriptionBlock);
    m_description->setObjectName(QStringLiteral("card-description-text"));
    description->addWidget(m_description);
    column->addWidget(m_descriptionBlock);

    // Details.
    column->addSpacing(kSectionGap);
    m_details = new QGridLayout;
    m_details->setHorizontalSpacing(12);
    m_details->setVerticalSpacing(10);
    m_details->setColumnMinimumWidth(0, kLabelWidth);
    m_details->setColumnStretch(1, 1);
    column->addLayout(m_details);

    // Actions.
    column->addSpacing(kSectionGap);
    auto* actions = new QWidget(holder);
    auto* actionRow = new FlowLayout(actions, 8, 8);
    actionRow->setContentsMargins(0, 0, 0, 0);
    m_move = outlinedButton(QString(), actions);
    m_move->setObjectName(QStringLiteral("card-move"));
    m_move->setIcon(kitIcon(KitIcon::folderMove, theme.text));
    actionRow->addWidget(m_move);
    m_delete = errorOutlinedButton(QString(), actions);
    m_delete->setObjectName(QStringLiteral("card-delete"));
    m_delete->setIcon(kitIcon(KitIcon::deleteOutline, theme.error));
    actionRow->addWidget(m_delete);
    column->addWidget(actions);
    column->addStretch(1);
    m_scroll->setWidget(page);

    connect(m_read, &QPushButton::clicked, this, [this] {
        // The task gets a copy of the record, so a load that replaces m_record meanwhile does not
        // change the book being opened.
        if (m_record)
            startDetached(readBook(QPointer<QWidget>(this), *m_record),
                          QStringLiteral("Opening a book"));
    });
    connect(m_move, &QPushButton::clicked, this, [this] {
        if (m_record)
            startDetached(_move(QPointer<QWidget>(this), *m_record),
                          QStringLiteral("Moving a book"));
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        if (!m_record) return;
        QPointer<NavigationStack> stack(NavigationStack::of(this));
        startDetached(_delete(QPointer<QWidget>(this), stack, *m_record),
                      QStringLiteral("Deleting a book"));
    });

    setContent(m_scroll);
    // The layout is chosen by the width of the window and not of this page, so it is the window's
    // size that has to be followed.
    new WindowSizeWatch(this, [this] { _updateWidth(); });
    retranslate();
}

void BookCardScreen::retranslate() {
    const AppLocalizations& l = L10n::current();
    topBar()->setTitle(l.text(msg::tileBookCardTooltip));
    setEmptyTexts(l.text(msg::cardBookGone));
    m_read->setText(l.text(msg::bookMenuRead));
    m_statusHeading->setText(l.text(msg::cardStatus));
    QStringList labels;
    for (qsizetype i = 0; i < m_chips.size(); ++i) {
        const QString label = statusLabel(kAllBookStatuses[i]);
        labels << label;
        m_chips[i]->setText(label);
        // A new label can need a different width, so the chip's layout is told to ask for its size
        // again.
        m_chips[i]->updateGeometry();
    }
    m_segments->setLabels(labels);
    m_descriptionHeading->setText(l.text(msg::cardDescription));
    m_move->setText(l.text(msg::bookMenuChangeAuthorSeries));
    m_delete->setText(l.text(msg::bookMenuDelete));
    // The series line, the percentage and the detail rows also contain translated text, which is
    // built from the record and not set above.
    _refresh();
}

// A window exactly kWideMinWindowWidth wide already counts as wide: the cover stands beside the
// texts and the segments are shown. One pixel less puts the cover above the texts, centred, and
// shows the chips.
void BookCardScreen::_updateWidth() {
    const QWidget* w = window();
    const bool wide = (w ? w->width() : width()) >= kWideMinWindowWidth;
    m_wide = wide;
    m_head->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    m_head->setAlignment(m_cover, wide ? Qt::AlignTop : Qt::AlignHCenter);
    m_segments->setVisible(wide);
    m_chipBox->setVisible(!wide);
}

// Returns before the record is there; the loaded() signal tells when it has been put on the page.
void BookCardScreen::load() {
    startDetached(_load(QPointer<BookCardScreen>(this)), QStringLiteral("Loading a book card"));
}

QCoro::Task<> BookCardScreen::_load(QPointer<BookCardScreen> self) {
    if (!self || !self->repository()) co_return;
    auto loading = self->repository()->byId(self->m_bookId);
    const std::optional<BookRecord> record = co_await loading;
    // The card can be closed while the query runs, so the pointer is tested again before a member
    // is touched.
    if (!self) co_return;
    // A record that was not found is stored as none. Together with m_loaded this lets _refresh()
    // tell a book that is gone from one that is still loading.
    self->m_record = record;
    self->m_loaded = true;
    self->_refresh();
    Q_EMIT self->loaded();
    // A change of status or progress brings the same path and reads nothing again, while a move
    // brings a new path and so a new reading.
    if (record && record->path != self->m_genresPath)
        startDetached(_loadGenres(self, *record), QStringLiteral("Reading a book's genres"));
}

QCoro::Task<> BookCardScreen::_loadGenres(QPointer<BookCardScreen> self, BookRecord record) {
    if (!self) co_return;
    // Set at once: a later event with the same path reads nothing again.
    self->m_genresPath = record.path;
    // The path stays noted for these books too, so later loads do not come back to them until the
    // path changes.
    if (record.format == BookFormat::pdf || record.sizeBytes > kMaxGenreFileBytes) co_return;
    const QString path = record.path;
    std::optional<QStringList> genres;
    try {
        // The file is read away from the UI thread, and never more of it than the limit.
        auto reading =
            inBackground([path] { return fileops::readBookHead(path, kMaxGenreFileBytes + 1); });
        const QByteArray bytes = co_await reading;
        // The reading asks for one byte more than the limit, which reveals a file that is larger
        // than its record says: limit + 1 bytes mean that it is too big, while limit bytes or
        // fewer are the whole file.
        if (bytes.size() > kMaxGenreFileBytes) co_return;
        auto parsing = readMeta(bytes, record.format, path);
        const BookMeta meta = co_await parsing;
        genres = meta.genres;
    } catch (...) {
        // No genres then; what was shown stays.
        co_return;
    }
    // During the reading a newer load may have brought another path and started its own reading.
    // The result for the old path is then dropped, so it cannot replace the newer genres.
    if (!self || self->m_genresPath != path) co_return;
    // The optional is set here, because the size check and the handler both leave the coroutine
    // without reaching this line.
    self->m_genres = *genres;
    self->_refreshDetails();
    Q_EMIT self->genresShown();
}

// Neither m_record nor the controls change here. A write that fails therefore leaves the page
// showing what is stored.
void BookCardScreen::_setStatus(BookStatus status) {
    if (!repository()) return;
    startDetached(repository()->setStatus(m_bookId, status),
                  QStringLiteral("Setting a book's status"));
}

void BookCardScreen::_refresh() {
    // This test has to come first: before the first load has ended, a missing record does not mean
    // that the book is gone.
    if (!m_loaded) {
        setView(View::loading);
        return;
    }
    if (!m_record) {
        setView(View::empty);
        return;
    }
    const BookRecord& book = *m_record;
    const AppLocalizations& l = L10n::current();
    m_cover->setBook(book);
    m_title->setText(book.title);
    m_author->setText(book.author);
    m_author->setVisible(!book.author.isEmpty());
    const QString series = cardSeriesLine(book);
    m_series->setText(series);
    m_series->setVisible(!series.isEmpty());
    // A progress of exactly 0 counts as not started and hides both the bar and the percentage.
    const bool started = book.progress > 0;
    m_progress->setValue(book.progress);
    m_progress->setVisible(started);
    m_percent->setText(started ? msg::cardReadPercent(l, percentText(book.progress)) : QString());
    m_percent->setVisible(started);
    // The number of the status serves as the segment's index, so the BookStatus values must run
    // from 0 to 3 in the order of kAllBookStatuses.
    m_segments->setCurrentIndex(static_cast<int>(book.status));
    for (qsizetype i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setChecked(kAllBookStatuses[i] == book.status);
    // An annotation of nothing but white space counts as none. Trimming serves only this test; the
    // text is shown as stored.
    const bool described = book.annotation && !trimText(*book.annotation).isEmpty();
    m_description->setText(described ? *book.annotation : QString());
    m_descriptionBlock->setVisible(described);
    _refreshDetails();
    setView(View::content);
}

// Runs as the last part of a refresh and also alone when the genres arrive, so that their arrival
// leaves the rest of the page untouched. Without a record the list stays empty and the existing
// rows are removed.
void BookCardScreen::_refreshDetails() {
    QList<QPair<QString, QString>> rows;
    if (m_record) {
        const BookRecord& book = *m_record;
        const AppLocalizations& l = L10n::current();
        // Genres come first once they are known, which moves the other texts down by one: a book
        // that has been opened goes from five rows to six, and the existing pairs simply get new
        // texts.
        if (!m_genres.isEmpty()) rows.append({l.text(msg::cardGenres), genresText(m_genres)});
        rows.append({l.text(msg::cardFormat), formatName(book.format)});
        rows.append({l.text(msg::cardSize), formatSize(book.sizeBytes)});
        rows.append({l.text(msg::cardFile), book.path});
        rows.append({l.text(msg::cardAdded), dateText(book.addedAt.toLocalTime())});
        if (book.lastOpenedAt)
            rows.append({l.text(msg::cardOpened), dateText(book.lastOpenedAt->toLocalTime())});
    }
    // The rows' widgets are kept and given their new texts: widgets made anew would be shown
    // only on the next turn of the event loop, and the page would shrink for a moment and lose
    // the place the user scrolled to.
    QWidget* parent = m_descriptionBlock->parentWidget();
    // Pairs are added only at the end, so a pair's index in the list is also its grid row: going
    // from five to six makes one new pair, in row 5.
    while (m_detailWidgets.size() < rows.size()) {
        const int row = static_cast<int>(m_detailWidgets.size());
        auto* label = new ElidedLabel(TextRole::bodySmall, 2, parent);
        label->setColor(AppTheme::light().muted());
        label->setFixedWidth(kLabelWidth);
        auto* value = new SelectableText(TextRole::bodyMedium, parent);
        value->setObjectName(QStringLiteral("card-detail-value"));
        m_details->addWidget(label, row, 0, Qt::AlignTop);
        m_details->addWidget(value, row, 1);
        m_detailWidgets.append({label, value});
    }
    // Rows are taken from the end too, which keeps index and grid row equal. Deleting a widget
    // also takes it out of its layout.
    while (m_detailWidgets.size() > rows.size()) {
        const auto [label, value] = m_detailWidgets.takeLast();
        delete label;
        delete value;
    }
    for (qsizetype i = 0; i < rows.size(); ++i) {
        m_detailWidgets[i].first->setText(rows[i].first);
        m_detailWidgets[i].second->setText(rows[i].second);
    }
    m_detailTexts = rows;
}

// Not a coroutine itself: the task of pushPage is passed on, so this completes when that one does.
QCoro::Task<> openBookCard(QWidget* context, std::int64_t bookId) {
    return pushPage(context, new BookCardScreen(bookId));
}

#include "moc_book_card_screen.cpp"
