#pragma once

#include <QDateTime>
#include <QScrollArea>
#include <functional>

#include "ui/shelf/shelf_cards.h"
#include "ui/shelf/shelf_data.h"
#include "ui/shelf/shelf_screen_state.h"

class ElidedLabel;
class ShelfSections;

// What the shelf's content asks of its screen.
struct ShelfBodyActions {
    ShelfBookActions books;
    std::function<void()> add;
    std::function<void(const ShelfDestination&)> navigate;
};

// The shelf of a library with books: a list at most 1000 wide, centred at the top, 16 from the
// edges, holding the current-book card (or the hint that nothing was opened yet), the recent
// row when there are recent books, the add card and the three section cards.
class ShelfBody : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 1000;
    static constexpr int kMargin = 16;

    // Shows `data` from the start, its section cards in two columns when `twoColumns`.
    ShelfBody(ShelfBodyActions actions, const ShelfData& data, const QDateTime& now,
              bool twoColumns, QWidget* parent = nullptr);

    // "read today at" counts from `now`.
    void setData(const ShelfData& data, const QDateTime& now);
    void setTwoColumns(bool twoColumns);
    void retranslate();

    ShelfCurrentBookCard* currentCard() const { return m_current; }
    ElidedLabel* nothingOpenedHint() const { return m_hint; }
    ShelfRecentRow* recentRow() const { return m_recent; }
    ShelfAddCard* addCard() const { return m_add; }
    ShelfSections* sections() const { return m_sections; }
    // The column that holds the cards.
    QWidget* column() const { return m_column; }

private:
    QWidget* m_column;
    ShelfCurrentBookCard* m_current;
    ElidedLabel* m_hint;
    ShelfRecentRow* m_recent;
    ShelfAddCard* m_add;
    ShelfSections* m_sections;
};
