#include "ui/common/book_grid_tile.h"

#include <QPainter>

#include "ui/common/cover_cache.h"
#include "ui/common/kit/gesture_recognizer.h"

BookGridTile::BookGridTile(const BookRecord& book, std::function<void()> onTap,
                           std::function<void()> onLongPress, QWidget* parent, CoverCache* cache)
    : QWidget(parent),
      m_book(book),
      m_onTap(std::move(onTap)),
      m_onLongPress(std::move(onLongPress)),
      m_cache(cache ? cache : &CoverCache::shared()) {
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(book.title);
    auto* gestures = new GestureRecognizer(this);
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
    connect(m_cache, &CoverCache::coverReady, this, [this](const QString& path) {
        if (m_book.coverThumbPath == path) update();
    });
}

const BookGridTileLayout& BookGridTile::tileLayout() const {
    if (!m_layout || m_layout->size() != QSizeF(size())) m_layout.emplace(m_book, QSizeF(size()));
    return *m_layout;
}

void BookGridTile::enterEvent(QEnterEvent* event) {
    m_state.hovered = true;
    update();
    QWidget::enterEvent(event);
}

void BookGridTile::leaveEvent(QEvent* event) {
    m_state.hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void BookGridTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    tileLayout().paint(p, QPointF(0, 0), m_book, m_state, *m_cache);
}
