/*
 * Lays out and paints list rows, either as single buttons or through an item delegate.
 * ListRowLayout does the measuring and drawing for both: ListRow keeps one layout for its last
 * width, ListRowDelegate a cache of them keyed by width and texts. Heights come from the same
 * layouts that are painted, so the width used for a size hint has to match the one used for
 * painting. ListRowView supplies that width on resize and steers the keyboard past disabled rows.
 */
#include "ui/common/kit/list_row.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

#include "ui/common/kit/keyboard_focus.h"
#include "ui/common/kit/plain_list_view.h"

ListRowLayout::ListRowLayout(const QString& title, const QString& subtitle, qreal width,
                             const ListRowStyle& style)
    : m_style(style), m_width(width) {
    const AppTheme& theme = AppTheme::light();
    // With an icon the text starts at 16 + 24 + 16 = 56, without one at 16. A chevron takes 16 +
    // 20 + 8 = 44 on the right, so a row 360 wide with both leaves 260 for the text.
    m_textX = kPadH + (style.icon ? kIcon + kIconGap : 0);
    const qreal right = kPadH + (style.chevron ? kChevron + kChevronGap : 0);
    const qreal textWidth = std::max<qreal>(0, width - m_textX - right);
    m_title = ElidedText(title, theme.textStyle(style.titleRole), textWidth, style.titleLines);
    if (!subtitle.isEmpty())
        m_subtitle = ElidedText(subtitle, theme.textStyle(TextRole::bodyMedium), textWidth, 1);
    // The texts and their padding can only raise the row above minHeight: with a minimum of 56,
    // texts 24 high (44 padded) give 56, texts 68 high give 88.
    m_height = std::max(style.minHeight, m_title.height() + m_subtitle.height() + 2 * kPadV);
}

void ListRowLayout::paint(QPainter& p, QPointF topLeft, std::optional<KitIcon> icon,
                          const QColor& accent, bool hovered, bool pressed, bool focused) const {
    const AppTheme& theme = AppTheme::light();
    const QRectF box(topLeft, QSizeF(m_width, m_height));
    if (hovered || pressed) {
        QColor tint = theme.focusHighlight();
        // Pressed wins over hovered, since both start from the same tint and only its alpha is
        // replaced.
        if (pressed) tint.setAlphaF(0.2f);
        p.fillRect(box, tint);
    }
    if (focused) paintFocusRing(p, box.adjusted(4, 2, -4, -2));
    const qreal mid = box.top() + m_height / 2;
    // The text offset follows the style alone, so a row without a glyph in an icon style keeps the
    // gap and its title lines up with the others.
    if (icon && m_style.icon)
        paintKitIcon(p, QRectF(box.left() + kPadH, mid - kIcon / 2, kIcon, kIcon), *icon, accent);
    if (m_style.chevron) {
        const QRectF chevron(box.right() - kPadH - kChevron, mid - kChevron / 2, kChevron,
                             kChevron);
        paintKitIcon(p, chevron, KitIcon::chevronRight, theme.muted());
    }
    QPointF at(box.left() + m_textX, mid - (m_title.height() + m_subtitle.height()) / 2);
    m_title.paint(p, at, accent);
    at.ry() += m_title.height();
    m_subtitle.paint(p, at, theme.muted());
}

ListRow::ListRow(std::optional<KitIcon> icon, const QString& title, const ListRowStyle& style,
                 QWidget* parent)
    : QAbstractButton(parent), m_icon(icon), m_style(style), m_accent(AppTheme::light().text) {
    // Whatever the caller's style says, room for an icon is kept exactly when a glyph is given.
    m_style.icon = icon.has_value();
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    // A mouse click does not take the focus, so clicking a row does not bring up the focus ring.
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setTitle(title);
}

void ListRow::setTitle(const QString& title) {
    setText(title);
    setAccessibleName(title);
    // The layout holds the elided old title. setAccent can keep it, because the colour is passed
    // in at paint time.
    m_cache.reset();
    updateGeometry();
    update();
}

void ListRow::setAccent(const QColor& color) {
    m_accent = color;
    update();
}

const ListRowLayout& ListRow::_layout(int width) const {
    // One layout is kept, so a call with another width overwrites the object an earlier reference
    // points to.
    if (!m_cache || m_cache->width() != width)
        m_cache = ListRowLayout(text(), m_subtitle, width, m_style);
    return *m_cache;
}

int ListRow::heightForWidth(int width) const {
    return static_cast<int>(std::ceil(_layout(width).height()));
}

QSize ListRow::sizeHint() const {
    // As wide as the title on one line.
    const QFontMetricsF metrics(AppTheme::light().font(m_style.titleRole));
    const qreal extra =
        2 * ListRowLayout::kPadH +
        (m_style.icon ? ListRowLayout::kIcon + ListRowLayout::kIconGap : 0) +
        (m_style.chevron ? ListRowLayout::kChevron + ListRowLayout::kChevronGap : 0);
    // Rounded up so the title is not cut for a fraction of a pixel: with icon and chevron the
    // extra is 32 + 40 + 28 = 100, and a title 120.4 wide gives 221.
    const int width = static_cast<int>(std::ceil(metrics.horizontalAdvance(text()) + extra));
    return {width, heightForWidth(width)};
}

QSize ListRow::minimumSizeHint() const { return {0, static_cast<int>(m_style.minHeight)}; }

void ListRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A widget taller than its layout shows the row centred vertically.
    _layout(width()).paint(p, QPointF(0, (height() - _layout(width()).height()) / 2), m_icon,
                           m_accent, m_hovered, isDown(), hasFocus());
}

void ListRow::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ListRow::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

ListRowDelegate::ListRowDelegate(const ListRowStyle& style, int maxWidth, QObject* parent)
    : QStyledItemDelegate(parent), m_style(style), m_maxWidth(maxWidth) {
    // Entries are inserted at the default cost of 1, so this is a limit of 4000 layouts.
    m_layouts.setMaxCost(4000);
}

QRect ListRowDelegate::columnRect(const QRect& row) const {
    const int width = std::min(row.width(), m_maxWidth);
    // A row 1000 wide with a maximum of 600 gets a column starting 200 from its left edge.
    return {row.left() + (row.width() - width) / 2, row.top(), width, row.height()};
}

const ListRowLayout& ListRowDelegate::_layout(const QModelIndex& index, int width) const {
    const QString title = index.data(Qt::DisplayRole).toString();
    const QString subtitle = index.data(SubtitleRole).toString();
    const bool header = index.data(HeaderRole).toBool();
    // The mark after the width keeps a header apart from a plain row with the same texts, which
    // has another style. The control character keeps "ab" + "c" from matching "a" + "bc".
    const QString key = QString::number(width) + (header ? QLatin1Char('#') : QLatin1Char('|')) +
                        title + QChar(0x1F) + subtitle;
    if (ListRowLayout* hit = m_layouts.object(key)) return *hit;
    auto* layout = new ListRowLayout(title, subtitle, width, header ? m_headerStyle : m_style);
    // The cache owns the layout and may delete it on a later insert, so callers use the reference
    // at once and don't store it.
    m_layouts.insert(key, layout);
    return *layout;
}

void ListRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
    if (index.data(SpaceRole).isValid()) return;
    const QRect column = columnRect(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const bool header = index.data(HeaderRole).toBool();
    const bool hovered = !header && (option.state & QStyle::State_MouseOver);
    const bool pressed = !header && (option.state & QStyle::State_Sunken) != 0;
    // Headers too: the keyboard is never on a row that shows nothing of it.
    const bool focused = (option.state & QStyle::State_HasFocus) != 0;
    std::optional<KitIcon> icon;
    if (const QVariant glyph = index.data(IconRole); glyph.isValid())
        icon = static_cast<KitIcon>(glyph.toInt());
    _layout(index, column.width())
        .paint(*painter, column.topLeft(), icon, AppTheme::light().text, hovered, pressed, focused);
    painter->restore();
}

QSize ListRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    // Spaces are answered before any layout is built, and paint skips them by the same test.
    if (const QVariant space = index.data(SpaceRole); space.isValid())
        return {m_viewWidth, space.toInt()};
    // The same width columnRect gives for a row as wide as the view, so paint finds this layout in
    // the cache and the height fits what is drawn.
    const int width = std::min(m_viewWidth, m_maxWidth);
    return {m_viewWidth, static_cast<int>(std::ceil(_layout(index, width).height()))};
}

ListRowView::ListRowView(ListRowDelegate* delegate, QWidget* parent)
    : QListView(parent), m_delegate(delegate) {
    makePlainListView(*this);
    setUniformItemSizes(false);
    // setItemDelegate does not take ownership; the parent does.
    m_delegate->setParent(this);
    setItemDelegate(m_delegate);
}

void ListRowView::resizeEvent(QResizeEvent* event) {
    const int before = viewport()->width();
    // Set before the base handler, which may ask for size hints, and again after it, because a
    // scroll bar coming or going there changes the viewport's width.
    m_delegate->setViewWidth(viewport()->width());
    QListView::resizeEvent(event);
    m_delegate->setViewWidth(viewport()->width());
    if (viewport()->width() != before) scheduleDelayedItemsLayout();
}

QModelIndex ListRowView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    const QModelIndex target = QListView::moveCursor(action, modifiers);
    if (!target.isValid() || !model() || (model()->flags(target) & Qt::ItemIsEnabled))
        return target;
    // The other actions count as downward.
    const bool up = action == MoveUp || action == MovePrevious || action == MoveLeft ||
                    action == MovePageUp || action == MoveHome;
    const int rows = model()->rowCount(rootIndex());
    const auto enabled = [&](int row) {
        return !isRowHidden(row) &&
               (model()->flags(model()->index(row, modelColumn(), rootIndex())) &
                Qt::ItemIsEnabled);
    };
    // First onward in the key's direction, then back. With a header in row 0, Home lands on it,
    // finds nothing above and settles on row 1 if that is enabled.
    for (const int step : {up ? -1 : 1, up ? 1 : -1})
        for (int row = target.row() + step; row >= 0 && row < rows; row += step)
            if (enabled(row)) return model()->index(row, modelColumn(), rootIndex());
    // With no enabled row to go to, the cursor stays where it is.
    return currentIndex();
}

#include "moc_list_row.cpp"
