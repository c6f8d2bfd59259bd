/*
 * Builds the shelf's current-book card, its row of recent books and its add card, and turns input
 * on them into the screen's callbacks. The current-book card and each recent entry act as one
 * target: their children let mouse events through to the recognizer on the card, which calls back
 * with the book record the card holds. Callbacks may be empty, so each is checked before it is
 * called. Records come in through setBook() and setBooks(); the first refills its card, the second
 * makes its entries anew.
 */
#include "ui/shelf/shelf_cards.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "l10n/l10n.h"
#include "l10n/shelf_screen_messages.h"
#include "ui/common/book_cover.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/gesture_recognizer.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/common/kit/progress.h"
#include "ui/common/text_formatters.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kCardPadding = 16;
constexpr int kProgressMaxWidth = 420;

// The property marks the frame for the style sheet. It is set while the widget is being built,
// before it is first polished; a later change would need the style applied again. The frame shape
// is off so that QFrame draws no border of its own.
void _makeCard(QFrame* frame) {
    frame->setProperty("kind", QStringLiteral("card"));
    frame->setFrameShape(QFrame::NoFrame);
}

// Taps and long presses anywhere on `target` (its children pass mouse presses up).
void _tapAndHold(QWidget* target, std::function<void()> tap, std::function<void()> hold) {
    target->setCursor(Qt::PointingHandCursor);
    auto* gestures = new GestureRecognizer(target);
    gestures->setContextClickAsLongPress(true);
    // `target` is the context of both connections, so callbacks that capture the card are cut off
    // when it is destroyed.
    QObject::connect(gestures, &GestureRecognizer::tapped, target, [tap] {
        if (tap) tap();
    });
    QObject::connect(gestures, &GestureRecognizer::longPressed, target, [hold] {
        if (hold) hold();
    });
}

// Tab reaches `target`; Return opens it as a tap does, the menu key (or Shift+F10) as a long
// press. The style sheet frames a card that has the keys.
class Keys : public QObject {
public:
    // The target is the parent and so the owner, which is why the card can create this object
    // without keeping a pointer. Tab focus alone means that a click does not move the keys to the
    // card.
    Keys(QWidget* target, std::function<void()> tap, std::function<void()> hold)
        : QObject(target), m_tap(std::move(tap)), m_hold(std::move(hold)) {
        target->setFocusPolicy(Qt::TabFocus);
        target->installEventFilter(this);
    }

protected:
    // Returning false lets an event go on to the target as usual; returning true ends it here.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // F10 counts only with Shift as its sole modifier: Ctrl+Shift+F10 goes on to the target.
        const bool menu = key->key() == Qt::Key_Menu ||
                          (key->key() == Qt::Key_F10 && key->modifiers() == Qt::ShiftModifier);
        if (!menu && !isActivationKey(key->key(), key->modifiers())) return false;
        key->accept();
        // Repeats are swallowed, not passed on, so holding Return down opens the book once.
        if (key->isAutoRepeat()) return true;
        const std::function<void()>& run = menu ? m_hold : m_tap;
        if (run) run();
        return true;
    }

private:
    std::function<void()> m_tap;
    std::function<void()> m_hold;
};

// For texts on a card that is tapped as a whole: a label that took the press itself would leave a
// dead spot. The row's heading and the add card's hint have no such card under them and are made
// directly.
ElidedLabel* _label(TextRole role, int maxLines, QWidget* parent) {
    auto* label = new ElidedLabel(role, maxLines, parent);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

ShelfCurrentBookCard::ShelfCurrentBookCard(ShelfBookActions actions, QWidget* parent)
    : QFrame(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("shelf-current-book"));
    _makeCard(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kCardPadding, kCardPadding, kCardPadding, kCardPadding);
    row->setSpacing(16);
    // m_book is still an empty record here. The card shows a book only after setBook(), and
    // ShelfBody keeps it hidden while there is no current book.
    m_cover = new BookCover(m_book, kCoverWidth, std::nullopt, this);
    m_cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_cover, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_caption = _label(TextRole::labelSmall, 1, this);
    m_author = _label(TextRole::bodyMedium, 1, this);
    m_title = _label(TextRole::titleLarge, 3, this);
    m_format = _label(TextRole::bodySmall, 1, this);
    column->addWidget(m_caption);
    column->addWidget(m_author);
    column->addWidget(m_title);
    column->addWidget(m_format);
    column->addSpacing(4);

    auto* progressRow = new QHBoxLayout;
    progressRow->setSpacing(12);
    m_progress = new LinearProgress(this);
    m_progress->setObjectName(QStringLiteral("shelf-current-progress"));
    m_progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_percent = _label(TextRole::labelMedium, 1, this);
    // A fixed width keeps the bar's length the same whether the text is "5%" or "100%".
    m_percent->setFixedWidth(48);
    // The percent stays beside the bar on a wide card.
    m_progress->setMaximumWidth(kProgressMaxWidth);
    progressRow->addWidget(m_progress, 1, Qt::AlignVCenter);
    progressRow->addWidget(m_percent, 0, Qt::AlignVCenter);
    // Takes the width the bar leaves once it has reached its maximum of 420.
    progressRow->addStretch(0);
    column->addLayout(progressRow);
    column->addSpacing(4);

    m_lastRead = _label(TextRole::bodySmall, 1, this);
    m_readingTime = _label(TextRole::bodySmall, 2, this);
    column->addWidget(m_lastRead);
    column->addWidget(m_readingTime);
    column->addStretch(1);
    row->addLayout(column, 1);

    // Both callbacks read m_book when they run, so they act on the book set last and need no new
    // connection after setBook().
    const auto open = [this] {
        if (m_actions.open) m_actions.open(m_book);
    };
    const auto menu = [this] {
        if (m_actions.menu) m_actions.menu(m_book);
    };
    _tapAndHold(this, open, menu);
    // The keyboard gets the same two actions as the mouse, so the two cannot drift apart.
    new Keys(this, open, menu);
}

// Refills the card in place. Lines without content are hidden, not just emptied, because the
// layout gives a hidden widget neither height nor spacing.
void ShelfCurrentBookCard::setBook(const BookRecord& book, const QDateTime& now) {
    m_book = book;
    setAccessibleName(book.title);
    m_cover->setBook(book);
    m_caption->setText(L10n::current().text(msg::shelfNowReading));
    m_author->setText(book.author);
    m_author->setVisible(!book.author.isEmpty());
    m_title->setText(book.title);
    m_format->setText(formatAndSize(book));
    m_progress->setValue(book.progress);
    m_percent->setText(percentText(book.progress));
    // Turned to local time first, since the text names a time of day. A book without this time
    // gets an empty text, and the line is hidden below.
    m_lastRead->setText(book.lastOpenedAt ? lastReadText(book.lastOpenedAt->toLocalTime(), now)
                                          : QString());
    m_lastRead->setVisible(book.lastOpenedAt.has_value());
    const QString time = readingTimeText(book);
    m_readingTime->setText(time);
    m_readingTime->setVisible(!time.isEmpty());
}

// The entry copies its record and has no way to change it; a changed book gets a new entry from
// setBooks().
ShelfRecentEntry::ShelfRecentEntry(const BookRecord& book, ShelfBookActions actions,
                                   QWidget* parent)
    : QWidget(parent), m_book(book) {
    setObjectName(QStringLiteral("shelf-recent-entry"));
    setAccessibleName(book.title);
    setFixedWidth(static_cast<int>(kWidth));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto* cover = new BookCover(book, kWidth, kCoverHeight, this);
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(cover);
    m_title = _label(TextRole::labelMedium, 2, this);
    m_title->setText(book.title);
    column->addWidget(m_title);
    column->addStretch(1);
    _tapAndHold(
        this,
        [this, open = actions.open] {
            if (open) open(m_book);
        },
        [this, menu = actions.menu] {
            if (menu) menu(m_book);
        });
}

ShelfRecentRow::ShelfRecentRow(ShelfBookActions actions, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)) {
    setObjectName(QStringLiteral("shelf-recent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_heading = new ElidedLabel(TextRole::titleMedium, 1, this);
    column->addWidget(m_heading);
    m_scroll = new QScrollArea(this);
    m_scroll->setFixedHeight(kRowHeight);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent: setWidget() below hands it to the scroll area, which then owns it.
    auto* content = new QWidget;
    m_row = new QHBoxLayout(content);
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(kSpacing);
    // This stretch stays the last item and keeps a few entries at the left; setBooks() inserts in
    // front of it.
    m_row->addStretch(1);
    m_scroll->setWidget(content);
    column->addWidget(m_scroll);
    retranslate();
}

void ShelfRecentRow::setBooks(const QList<BookRecord>& books) {
    // Deleting the widgets also takes them out of the layout at once, so only the stretch is left
    // and the positions below start at 0 again.
    qDeleteAll(m_entries);
    m_entries.clear();
    // Books of one title are told apart by their formats.
    const QList<bool> repeats = repeatedTitles(books);
    for (qsizetype i = 0; i < books.size(); ++i) {
        const BookRecord& book = books[i];
        auto* entry = new ShelfRecentEntry(book, m_actions, m_scroll->widget());
        if (repeats[i]) {
            // Only the shown and the accessible name change; the record given to the callbacks
            // keeps its own title.
            entry->titleLabel()->setText(listTitle(book, true));
            entry->setAccessibleName(listTitle(book, true));
        }
        // The number of entries so far is the position before the stretch: the first entry goes to
        // 0 and moves the stretch to 1, the second goes to 1 and moves it to 2.
        m_row->insertWidget(static_cast<int>(m_entries.size()), entry, 0, Qt::AlignTop);
        m_entries.append(entry);
    }
}

// Only the heading depends on the language here; the entries show what setBooks() gave them.
void ShelfRecentRow::retranslate() {
    m_heading->setText(L10n::current().text(msg::shelfRecentlyRead));
}

ShelfAddCard::ShelfAddCard(std::function<void()> onAdd, QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("shelf-add-card"));
    _makeCard(this);
    auto* flow = new FlowLayout(this, 20, 12);
    flow->setContentsMargins(20, 20, 20, 20);
    // Without text until retranslate() at the end of the constructor, which keeps the wording in
    // one place.
    m_button = filledButton(QString(), this);
    m_button->setObjectName(QStringLiteral("shelf-add-books"));
    m_button->setIcon(kitIcon(KitIcon::add, AppTheme::light().onPrimary));
    // The callback moves into the connection, which keeps it as long as the card and the button
    // live; the card has no field for it.
    connect(m_button, &QPushButton::clicked, this, [onAdd = std::move(onAdd)] {
        if (onAdd) onAdd();
    });
    flow->addWidget(m_button);
    m_hint = new ElidedLabel(TextRole::bodyMedium, 0, this);
    m_hint->setObjectName(QStringLiteral("shelf-add-hint"));
    m_hint->setColor(AppTheme::light().muted());
    m_hint->setMaximumWidth(kHintMaxWidth);
    flow->addWidget(m_hint);
    retranslate();
}

void ShelfAddCard::retranslate() {
    const AppLocalizations& l = L10n::current();
    m_button->setText(l.text(msg::shelfAddBooks));
    m_hint->setText(l.text(msg::shelfAddHint));
}

#include "moc_shelf_cards.cpp"
