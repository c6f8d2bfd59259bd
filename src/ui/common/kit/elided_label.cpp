/*
 * Measures and paints wrapped text through ElidedText layouts, which are kept because a parent
 * layout may ask for sizes repeatedly. Setters that affect the shape of the text end in _changed,
 * which drops the kept results and asks for a new layout pass. Painting uses the layout for the
 * actual width, while size queries keep heights of their own.
 */
#include "ui/common/kit/elided_label.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

ElidedLabel::ElidedLabel(TextRole role, int maxLines, QWidget* parent)
    : ElidedLabel(QString(), role, maxLines, parent) {}

ElidedLabel::ElidedLabel(const QString& text, TextRole role, int maxLines, QWidget* parent)
    : QWidget(parent), m_text(text), m_maxLines(maxLines) {
    setRole(role);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAttribute(Qt::WA_TranslucentBackground);
}

void ElidedLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    _changed();
}

void ElidedLabel::setFontAndLineBox(const QFont& font, qreal lineBox) {
    m_font = font;
    m_lineBox = lineBox;
    _changed();
}

// Replaces the colour along with the font and line box, so a colour set with setColor has to be
// set again after a change of role.
void ElidedLabel::setRole(TextRole role) {
    const AppTheme& theme = AppTheme::light();
    const RoleStyle style = theme.textStyle(role);
    m_font = style.font();
    m_lineBox = style.lineBox();
    m_color = theme.textColor(role);
    _changed();
}

void ElidedLabel::setMaxLines(int maxLines) {
    m_maxLines = maxLines;
    _changed();
}

// Colour and alignment matter only when painting, so the kept layouts and sizes stay valid.
void ElidedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment) {
    m_alignment = alignment;
    update();
}

namespace {

// Widths whose heights are kept: a layout asks for a few (its trial widths and the final one).
constexpr qsizetype kKeptHeights = 4;

}  // namespace

void ElidedLabel::_changed() {
    m_cache.reset();
    m_heights.clear();
    m_naturalWidth.reset();
    updateGeometry();
    update();
}

// The returned reference lasts until a call with another width, a relevant change or a resize in
// width replaces the layout.
const ElidedText& ElidedLabel::_layoutFor(qreal width) const {
    if (!m_cache || m_cache->width() != width)
        m_cache.emplace(m_text, m_font, m_lineBox, width, m_maxLines);
    return *m_cache;
}

const ElidedText& ElidedLabel::layoutText() const { return _layoutFor(width()); }

int ElidedLabel::heightForWidth(int width) const {
    if (m_cache && m_cache->width() == width) return static_cast<int>(std::ceil(m_cache->height()));
    for (qsizetype i = 0; i < m_heights.size(); ++i) {
        if (m_heights[i].first != width) continue;
        // Copied before the move, which shifts the items under this index.
        const std::pair<int, int> hit = m_heights[i];
        // A hit becomes the latest, so the least recently used width goes first: after 100, 200,
        // 300, 400 and 100 again, asking for 500 drops 200.
        m_heights.move(i, m_heights.size() - 1);
        return hit.second;
    }
    // A separate layout, so a trial width never evicts the one being shown.
    const ElidedText trial(m_text, m_font, m_lineBox, width, m_maxLines);
    // Rounded up so the last line is not clipped: 40.2 becomes 41.
    const int height = static_cast<int>(std::ceil(trial.height()));
    if (m_heights.size() == kKeptHeights) m_heights.removeFirst();
    m_heights.append({width, height});
    return height;
}

QSize ElidedLabel::sizeHint() const {
    if (!m_naturalWidth) {
        // A single line on a huge width measures the text unwrapped, whatever the label's own line
        // limit.
        const ElidedText natural(m_text, m_font, m_lineBox, 100000, 1);
        m_naturalWidth = static_cast<int>(std::ceil(natural.naturalWidth()));
    }
    return {*m_naturalWidth, heightForWidth(*m_naturalWidth)};
}

// The width may shrink to nothing, but text keeps the height of one line; an empty label needs no
// room.
QSize ElidedLabel::minimumSizeHint() const {
    return {0, static_cast<int>(std::ceil(m_text.isEmpty() ? 0 : m_lineBox))};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A change of height alone leaves the wrapping as it was, so the layout is kept.
    if (event->oldSize().width() != event->size().width()) m_cache.reset();
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    layoutText().paint(p, QPointF(0, 0), isEnabled() ? m_color : m_color.lighter(150), m_alignment);
}

#include "moc_elided_label.cpp"
