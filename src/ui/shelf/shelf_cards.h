#pragma once

#include <QDateTime>
#include <QFrame>
#include <QList>
#include <functional>

#include "library/book_record.h"

class BookCover;
class ElidedLabel;
class LinearProgress;
class QHBoxLayout;
class QPushButton;
class QScrollArea;

// What a tap and a long press on a book of the shelf do.
struct ShelfBookActions {
    std::function<void(const BookRecord&)> open;
    std::function<void(const BookRecord&)> menu;
};

// The card of the book being read: its cover 112 wide and beside it "Now reading", the
// author (one line), the title (three lines at most), format and size, the progress bar with
// its percent, when it was last read and, when there is one, the reading time. A tap opens the
// book, a long press its menu; Tab reaches it (framed), Return opens it and the menu key its
// menu.
class ShelfCurrentBookCard : public QFrame {
    Q_OBJECT
public:
    static constexpr qreal kCoverWidth = 112;

    explicit ShelfCurrentBookCard(ShelfBookActions actions, QWidget* parent = nullptr);

    // The texts follow the current language; "read today at" counts from `now`.
    void setBook(const BookRecord& book, const QDateTime& now);
    const BookRecord& book() const { return m_book; }

    ElidedLabel* authorLabel() const { return m_author; }
    ElidedLabel* titleLabel() const { return m_title; }
    ElidedLabel* formatLabel() const { return m_format; }
    ElidedLabel* percentLabel() const { return m_percent; }
    ElidedLabel* lastReadLabel() const { return m_lastRead; }
    ElidedLabel* readingTimeLabel() const { return m_readingTime; }
    LinearProgress* progressBar() const { return m_progress; }

private:
    ShelfBookActions m_actions;
    BookRecord m_book;
    BookCover* m_cover;
    ElidedLabel* m_caption;
    ElidedLabel* m_author;
    ElidedLabel* m_title;
    ElidedLabel* m_format;
    LinearProgress* m_progress;
    ElidedLabel* m_percent;
    ElidedLabel* m_lastRead;
    ElidedLabel* m_readingTime;
};

// One book of the recent row: the cover 104 x 156 and the title under it (two lines at most).
class ShelfRecentEntry : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kWidth = 104;
    static constexpr qreal kCoverHeight = 156;

    ShelfRecentEntry(const BookRecord& book, ShelfBookActions actions, QWidget* parent = nullptr);
    const BookRecord& book() const { return m_book; }
    ElidedLabel* titleLabel() const { return m_title; }

private:
    BookRecord m_book;
    ElidedLabel* m_title;
};

// "Recently read" over a row 210 high that scrolls sideways, the books 12 apart.
class ShelfRecentRow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 210;
    static constexpr int kSpacing = 12;

    explicit ShelfRecentRow(ShelfBookActions actions, QWidget* parent = nullptr);

    void setBooks(const QList<BookRecord>& books);
    QList<ShelfRecentEntry*> entries() const { return m_entries; }
    QScrollArea* scrollArea() const { return m_scroll; }
    void retranslate();

private:
    ShelfBookActions m_actions;
    ElidedLabel* m_heading;
    QScrollArea* m_scroll;
    QHBoxLayout* m_row;
    QList<ShelfRecentEntry*> m_entries;
};

// The add button with its hint (at most 520 wide) beside it, or below it when both do not fit
// on one line.
class ShelfAddCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHintMaxWidth = 520;

    explicit ShelfAddCard(std::function<void()> onAdd, QWidget* parent = nullptr);

    QPushButton* addButton() const { return m_button; }
    ElidedLabel* hintLabel() const { return m_hint; }
    void retranslate();

private:
    QPushButton* m_button;
    ElidedLabel* m_hint;
};
