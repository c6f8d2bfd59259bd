#pragma once

#include <QAbstractButton>
#include <QCache>
#include <QListView>
#include <QStyledItemDelegate>
#include <optional>

#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/icons.h"
#include "ui/shell/app_theme.h"

// How a list row looks: the role and line count of its title, whether it has a leading icon
// and a trailing chevron, and its least height.
struct ListRowStyle {
    TextRole titleRole = TextRole::titleMedium;
    int titleLines = 2;
    bool icon = false;
    bool chevron = false;
    qreal minHeight = 56;
};

// One row of a list laid out for a width: an optional 24-pixel icon, the title (cut with "…"
// after its lines) with an optional subtitle under it (body-medium, muted, one line), and an
// optional chevron at the end; 16 from the sides, 10 above and below, the texts centred
// vertically. Shared by ListRow and ListRowDelegate, so a long list builds no widget per row.
class ListRowLayout {
public:
    static constexpr qreal kPadH = 16;
    static constexpr qreal kPadV = 10;
    static constexpr qreal kIcon = 24;
    static constexpr qreal kIconGap = 16;
    static constexpr qreal kChevron = 20;
    static constexpr qreal kChevronGap = 8;

    ListRowLayout() = default;
    ListRowLayout(const QString& title, const QString& subtitle, qreal width,
                  const ListRowStyle& style);

    qreal height() const { return m_height; }
    qreal width() const { return m_width; }

    // `accent` colours the title and the icon; a hovered or pressed row is tinted, the row
    // with the keyboard framed.
    void paint(QPainter& painter, QPointF topLeft, std::optional<KitIcon> icon,
               const QColor& accent, bool hovered, bool pressed, bool focused = false) const;

private:
    ListRowStyle m_style;
    qreal m_width = 0;
    qreal m_height = 0;
    qreal m_textX = 0;
    ElidedText m_title;
    ElidedText m_subtitle;
};

// A list row as a button (see ListRowLayout): a click runs it, and Return while it has the
// keyboard (OverlayHost). Its text is the title.
class ListRow : public QAbstractButton {
    Q_OBJECT
public:
    ListRow(std::optional<KitIcon> icon, const QString& title, const ListRowStyle& style,
            QWidget* parent = nullptr);

    void setTitle(const QString& title);
    // Default: the theme's text colour.
    void setAccent(const QColor& color);
    QColor accent() const { return m_accent; }
    std::optional<KitIcon> glyph() const { return m_icon; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    const ListRowLayout& _layout(int width) const;

    std::optional<KitIcon> m_icon;
    ListRowStyle m_style;
    QString m_subtitle;
    QColor m_accent;
    bool m_hovered = false;
    mutable std::optional<ListRowLayout> m_cache;
};

// Paints the rows of a list model as list rows: the display role is the title, SubtitleRole
// the subtitle, IconRole (an int of KitIcon) the leading glyph of a style with an icon. A row
// with HeaderRole true is a heading over the rows after it (the header style, never hovered),
// one with SpaceRole an empty space of that height. Rows stand in a column at most `maxWidth`
// wide, centred in the view; layouts are kept per row text and width (bounded). A view with
// mouse tracking shows the hovered row.
class ListRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int SubtitleRole = Qt::UserRole + 10;
    static constexpr int IconRole = Qt::UserRole + 11;
    static constexpr int HeaderRole = Qt::UserRole + 12;
    static constexpr int SpaceRole = Qt::UserRole + 13;

    ListRowDelegate(const ListRowStyle& style, int maxWidth, QObject* parent = nullptr);

    // The width rows are laid out for (the view's viewport).
    void setViewWidth(int width) { m_viewWidth = width; }
    // The look of header rows; by default a title-medium line without icon or chevron.
    void setHeaderStyle(const ListRowStyle& style) { m_headerStyle = style; }
    // The column of the rows inside a row rect.
    QRect columnRect(const QRect& row) const;
    // Layouts are worded in the interface language: dropped when the texts change.
    void clearLayouts() { m_layouts.clear(); }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const ListRowLayout& _layout(const QModelIndex& index, int width) const;

    ListRowStyle m_style;
    ListRowStyle m_headerStyle{TextRole::titleMedium, 2, false, false, 48};
    int m_maxWidth;
    int m_viewWidth = 360;
    mutable QCache<QString, ListRowLayout> m_layouts;
};

// A plain list view (makePlainListView) of list rows that tells its delegate the width to lay
// the rows out for, and lays them out again when that width changes. The keys pass over rows
// that are not enabled (headers, spaces): Home, End and the page keys, which Qt's list view
// lets land on one, go on to the nearest enabled row the way the key points, else the other way.
class ListRowView : public QListView {
    Q_OBJECT
public:
    explicit ListRowView(ListRowDelegate* delegate, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

private:
    ListRowDelegate* m_delegate;
};
