#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QList>
#include <cstdint>
#include <functional>
#include <optional>

#include "ui/common/kit/icons.h"
#include "ui/shelf/shelf_data.h"
#include "ui/shelf/shelf_screen_state.h"

class ElidedLabel;
class QGridLayout;

// One navigation row: its icon, label, count (when it has one) and a chevron; at least 52
// high. A click runs the row's action, as do Space and Return while Tab has put the keyboard
// on it (framed then).
class ShelfNavRow : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kMinHeight = 52;

    ShelfNavRow(KitIcon icon, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return text(); }
    void setCount(std::optional<std::int64_t> count);
    std::optional<std::int64_t> count() const { return m_count; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    KitIcon m_icon;
    std::optional<std::int64_t> m_count;
    bool m_hovered = false;
};

// A titled card of navigation rows.
class ShelfSectionCard : public QFrame {
    Q_OBJECT
public:
    explicit ShelfSectionCard(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    void addRow(ShelfNavRow* row);
    QList<ShelfNavRow*> rows() const { return m_rows; }

private:
    ElidedLabel* m_title;
    QList<ShelfNavRow*> m_rows;
};

// The three cards Library, Statuses and Bookmarks: in two equal columns (Library at the left,
// Statuses above Bookmarks at the right) or one below the other.
class ShelfSections : public QWidget {
    Q_OBJECT
public:
    explicit ShelfSections(std::function<void(const ShelfDestination&)> navigate,
                           QWidget* parent = nullptr);

    void setData(const ShelfData& data);
    void setTwoColumns(bool twoColumns);
    bool isTwoColumns() const { return m_twoColumns; }
    void retranslate();

    ShelfSectionCard* library() const { return m_library; }
    ShelfSectionCard* statuses() const { return m_statuses; }
    ShelfSectionCard* bookmarks() const { return m_bookmarks; }

private:
    struct Row {
        ShelfNavRow* row;
        ShelfDestination destination;
    };
    ShelfNavRow* _add(ShelfSectionCard* card, const char* key, KitIcon icon,
                      ShelfDestination destination);
    void _arrange();

    std::function<void(const ShelfDestination&)> m_navigate;
    QGridLayout* m_grid;
    ShelfSectionCard* m_library;
    ShelfSectionCard* m_statuses;
    ShelfSectionCard* m_bookmarks;
    QList<Row> m_rows;
    bool m_twoColumns = false;
};
