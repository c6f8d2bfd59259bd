#include "ui/common/drawn_cover.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

#include "app/app_theme.h"
#include "ui/common/kit/elided_text.h"

namespace {

struct _Pair {
    QRgb topLeft, bottomRight;
};
constexpr _Pair kPairs[] = {
    {0xFF22607F, 0xFF12364A}, {0xFF2B8193, 0xFF1F5470}, {0xFF1F5470, 0xFF12364A},
    {0xFF087266, 0xFF12364A}, {0xFFA3400A, 0xFF12364A},
};
constexpr QRgb kAccent = 0xFF46E0CC;
constexpr QRgb kAuthorColor = 0xFFDCEEF6;

}  // namespace

int coverColorIndex(const QString& title) {
    std::uint32_t h = 0;
    for (QChar u : title) h = (h * 31u + u.unicode()) & 0x7FFFFFFFu;
    return static_cast<int>(h % 5u);
}

QPair<QColor, QColor> coverColors(int index) {
    const _Pair& p = kPairs[((index % 5) + 5) % 5];
    return {QColor::fromRgba(p.topLeft), QColor::fromRgba(p.bottomRight)};
}

void paintDrawnCover(QPainter& p, const QRectF& box, const QString& title, const QString& author) {
    const qreal w = box.width();
    const bool small = w < 80;
    const auto [from, to] = coverColors(coverColorIndex(title));
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.save();
    p.fillRect(box, gradient);

    const qreal margin = small ? 8 : 12;
    const QRectF inner = box.adjusted(margin, margin, -margin, -margin);
    if (inner.width() <= 0 || inner.height() <= 0) {
        p.restore();
        return;
    }
    p.setClipRect(inner, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    qreal y = inner.top();
    const qreal barWidth = small ? 18 : 28;
    p.fillRect(QRectF(inner.left(), y, std::min(barWidth, inner.width()), 3),
               QColor::fromRgba(kAccent));
    y += 3 + (small ? 4 : 8);

    if (w >= 60 && !author.isEmpty()) {
        const qreal size = small ? 9 : 11;
        const ElidedText authorText(author, themeFont(AppTheme::textFamily(), size, 400),
                                    size * 1.2, inner.width(), 2);
        authorText.paint(p, QPointF(inner.left(), y), QColor::fromRgba(kAuthorColor));
        y += authorText.height();
    }

    // The title sits on the bottom edge; lines that do not fit above are clipped at the top.
    const QRectF titleArea(inner.left(), y, inner.width(), inner.bottom() - y);
    if (titleArea.height() > 0) {
        const qreal size = small ? 11 : 14;
        const ElidedText titleText(title, themeFont(AppTheme::headingFamily(), size, 800),
                                   size * 1.15, inner.width(), small ? 8 : 10);
        p.setClipRect(titleArea, Qt::IntersectClip);
        titleText.paint(p, QPointF(inner.left(), titleArea.bottom() - titleText.height()),
                        Qt::white);
    }
    p.restore();
}

DrawnCover::DrawnCover(const QString& title, const QString& author, qreal width, qreal height,
                       QWidget* parent)
    : QWidget(parent), m_title(title), m_author(author), m_size(width, height) {
    setFixedSize(static_cast<int>(std::round(width)), static_cast<int>(std::round(height)));
    setAccessibleName(title);
}

QSize DrawnCover::sizeHint() const { return m_size.toSize(); }

void DrawnCover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    paintDrawnCover(p, QRectF(QPointF(0, 0), m_size), m_title, m_author);
}
