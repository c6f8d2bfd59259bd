/*
 * Works out where the parts of a tile go and paints them, with no widget involved. The
 * constructors fit the texts once and store positions relative to the tile's corner; paint shifts
 * them by topLeft, so one layout serves any position. The record passed to paint supplies the
 * cover alone, while the texts come from the constructor, so both must get the same book.
 */
#include "ui/common/book_tile_painter.h"

#include <QPainter>
#include <algorithm>

#include "ui/common/book_cover.h"
#include "ui/common/kit/icons.h"
#include "ui/common/text_formatters.h"
#include "ui/shell/app_theme.h"

BookListTileLayout::BookListTileLayout(const BookRecord& book, qreal width, bool withFormat)
    : m_width(width) {
    const AppTheme& theme = AppTheme::light();
    const qreal columnX = kPadH + kCoverWidth + kGap;
    // The text gets what the cover, the button and the paddings leave; in a very narrow row that
    // is 0 rather than a negative width.
    const qreal columnWidth = std::max<qreal>(0, width - columnX - kInfoSize - kPadH);
    m_title = ElidedText(listTitle(book, withFormat), theme.textStyle(TextRole::titleMedium),
                         columnWidth, 2);
    m_series = ElidedText(seriesLine(book), theme.textStyle(TextRole::bodyMedium), columnWidth, 1);
    m_status = ElidedText(statusLine(book), theme.textStyle(TextRole::bodySmall), columnWidth, 1);
    const qreal column = m_title.height() + m_series.height() + m_status.height();
    const qreal content = std::max({column, kCoverHeight, kInfoSize});
    // The tallest of text, cover and button sets the height, but the row does not shrink below
    // kMinHeight.
    m_height = std::max(kMinHeight, content + 2 * kPadV);
    const qreal mid = m_height / 2;
    m_cover = QRectF(kPadH, mid - kCoverHeight / 2, kCoverWidth, kCoverHeight);
    // Cover, text block and button share one middle line, so a short text sits beside the middle
    // of the cover.
    m_column = QPointF(columnX, mid - column / 2);
    m_info = QRectF(width - kPadH - kInfoSize, mid - kInfoSize / 2, kInfoSize, kInfoSize);
}

void BookListTileLayout::paint(QPainter& p, QPointF topLeft, const BookRecord& book,
                               const TileState& state, CoverCache& cache) const {
    const AppTheme& theme = AppTheme::light();
    const QRectF box(topLeft, QSizeF(m_width, m_height));
    // Drawn first, so the highlight lies under the cover and the texts; the grid cell draws it
    // last, over both.
    paintTileRipple(p, box, 0, state);
    paintBookCover(p, m_cover.translated(topLeft), book, cache);
    QPointF at = m_column + topLeft;
    m_title.paint(p, at, theme.text);
    at.ry() += m_title.height();
    m_series.paint(p, at, theme.text);
    at.ry() += m_series.height();
    m_status.paint(p, at, theme.muted());

    // BookListTile turns this off because it has a real button in this place.
    if (!state.drawInfo) return;
    const QRectF info = m_info.translated(topLeft);
    if (state.infoEnabled && (state.infoHovered || state.infoPressed)) {
        QColor halo = theme.text;
        // A press wins over hovering when both are set. A disabled button gets no halo at all.
        halo.setAlphaF(state.infoPressed ? 0.16f : 0.08f);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(halo);
        p.drawEllipse(info.center(), 20, 20);
        p.restore();
    }
    QColor glyph = theme.muted();
    if (!state.infoEnabled) glyph.setAlphaF(0.38f);
    paintKitIcon(p, QRectF(info.center() - QPointF(12, 12), QSizeF(24, 24)), KitIcon::infoOutline,
                 glyph);
}

BookGridTileLayout::BookGridTileLayout(const BookRecord& book, QSizeF cell, bool withFormat)
    : m_size(cell) {
    m_title = ElidedText(listTitle(book, withFormat),
                         AppTheme::light().textStyle(TextRole::labelMedium), cell.width(), 2);
    // The title is measured first and the cover takes the rest, so a one-line title leaves a
    // taller cover than a two-line one. A cell too low for the title gives a cover of height 0.
    const qreal coverHeight = std::max<qreal>(0, cell.height() - kGap - m_title.height());
    m_cover = QRectF(0, 0, cell.width(), coverHeight);
}

void BookGridTileLayout::paint(QPainter& p, QPointF topLeft, const BookRecord& book,
                               const TileState& state, CoverCache& cache) const {
    paintBookCover(p, m_cover.translated(topLeft), book, cache);
    m_title.paint(p, topLeft + QPointF(0, m_cover.height() + kGap), AppTheme::light().text);
    paintTileRipple(p, QRectF(topLeft, m_size), kRippleRadius, state);
}

void paintTileRipple(QPainter& p, const QRectF& box, qreal radius, const TileState& state) {
    if (!state.pressed && !state.hovered) return;
    QColor overlay = AppTheme::light().text;
    // As with the button, pressed wins over hovered: 10 % of the text colour against 4 %.
    overlay.setAlphaF(state.pressed ? 0.10f : 0.04f);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(overlay);
    // List rows pass a radius of 0 and get square corners.
    p.drawRoundedRect(box, radius, radius);
    p.restore();
}
