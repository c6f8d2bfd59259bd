/*
 * Keeps the hover and press state of a single book's tile and forwards its gestures to two
 * callbacks. Each change of state is written to m_state first and then requests a repaint, so a
 * subclass can paint straight from m_state and m_book.
 */
#include "ui/common/book_tile_widget.h"

#include "ui/common/cover_cache.h"
#include "ui/common/kit/gesture_recognizer.h"

BookTileWidget::BookTileWidget(const BookRecord& book, std::function<void()> onTap,
                               std::function<void()> onLongPress, QWidget* parent,
                               CoverCache* cache)
    : QWidget(parent),
      m_book(book),
      m_cache(cache ? cache : &CoverCache::shared()),
      m_onTap(std::move(onTap)),
      m_onLongPress(std::move(onLongPress)) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(book.title);
    auto* gestures = new GestureRecognizer(this);
    gestures->setContextClickAsLongPress(true);
    connect(gestures, &GestureRecognizer::pressedChanged, this, [this](bool pressed) {
        m_state.pressed = pressed;
        update();
    });
    connect(gestures, &GestureRecognizer::tapped, this, [this] {
        if (m_onTap) m_onTap();
    });
    connect(gestures, &GestureRecognizer::longPressed, this, [this] {
        if (m_onLongPress) m_onLongPress();
    });
    // The cache announces every cover it settles, so the path is compared to repaint just the tile
    // concerned. A book without a thumbnail path holds an empty optional, which equals no path.
    connect(m_cache, &CoverCache::coverReady, this, [this](const QString& path) {
        if (m_book.coverThumbPath == path) update();
    });
}

void BookTileWidget::enterEvent(QEnterEvent* event) {
    m_state.hovered = true;
    update();
    QWidget::enterEvent(event);
}

void BookTileWidget::leaveEvent(QEvent* event) {
    m_state.hovered = false;
    update();
    QWidget::leaveEvent(event);
}

#include "moc_book_tile_widget.cpp"
