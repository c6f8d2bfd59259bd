/*
 * Lays out one row of page text, clock and battery and refills it from a Values record. The
 * constructor builds the children once, stores the values and calls _apply; setValues does the
 * same later, but returns early when nothing differs. The page text takes the spare width, while
 * the clock and battery labels are resized to their text each time they are filled.
 */
#include "ui/reader/reader_status_bar.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <cmath>

#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/glyph_view.h"
#include "ui/common/text_formatters.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr qreal kFontSize = 12;
constexpr qreal kLineHeight = 1.2;
constexpr int kClockGap = 12;
constexpr int kBatteryGap = 8;
constexpr int kBatteryGlyph = 13;

QFont _font() { return themeFont(AppTheme::textFamily(), kFontSize, 400); }

// A one-line label as wide as its text.
ElidedLabel* _fixedLabel() {
    auto* label = new ElidedLabel(TextRole::labelSmall, 1);
    label->setFontAndLineBox(_font(), kFontSize * kLineHeight);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return label;
}

// Measures with the font the label was given, rounds up and leaves one pixel spare. The height is
// 12 * 1.2 = 14.4, so 15.
void _fitToText(ElidedLabel* label) {
    const QFontMetricsF fm(_font());
    label->setFixedSize(static_cast<int>(std::ceil(fm.horizontalAdvance(label->text()))) + 1,
                        static_cast<int>(std::ceil(kFontSize * kLineHeight)));
}

}  // namespace

ReaderStatusBar::ReaderStatusBar(QWidget* parent) : ReaderStatusBar(Values(), parent) {}

ReaderStatusBar::ReaderStatusBar(const Values& values, QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_page = new ElidedLabel(TextRole::labelSmall, 1);
    m_page->setObjectName(QStringLiteral("reader-page-info"));
    m_page->setFontAndLineBox(_font(), kFontSize * kLineHeight);
    // Ignored lets the label become narrower than its text, so a long page text is cut instead of
    // pushing the clock out of the row.
    m_page->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    m_page->setFixedHeight(static_cast<int>(std::ceil(kFontSize * kLineHeight)));
    m_clock = _fixedLabel();
    m_batteryGlyph = new GlyphView(KitIcon::battery, kBatteryGlyph, Qt::black);
    m_batteryText = _fixedLabel();

    auto* row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->addWidget(m_page, 1, Qt::AlignVCenter);
    row->addSpacing(kClockGap);
    row->addWidget(m_clock, 0, Qt::AlignVCenter);
    row->addSpacing(kBatteryGap);
    row->addWidget(m_batteryGlyph, 0, Qt::AlignVCenter);
    row->addWidget(m_batteryText, 0, Qt::AlignVCenter);
    // Not done through setValues: default values would equal the fresh m_values, and it would
    // return before _apply.
    m_values = values;
    _apply();
}

void ReaderStatusBar::setValues(const Values& values) {
    if (values == m_values) return;
    m_values = values;
    _apply();
}

void ReaderStatusBar::_apply() {
    const Values& v = m_values;
    // A padding that is NaN, infinite or negative counts as 0; 7.6 becomes 8 below.
    const qreal padding =
        std::isfinite(v.horizontalPadding) ? std::max(0.0, v.horizontalPadding) : 0.0;
    const int side = qRound(padding);
    layout()->setContentsMargins(side, 0, side, 0);
    m_page->setText(v.pageText);
    m_page->setColor(v.color);
    m_clock->setText(clockText(v.clock));
    m_clock->setColor(v.color);
    _fitToText(m_clock);
    const bool battery = v.battery.has_value();
    // The spacing before the battery goes with it.
    auto* row = static_cast<QHBoxLayout*>(layout());
    // The row holds page, gap, clock, gap, glyph and level, so item 3 is the second gap. An item
    // added before it shifts this index.
    row->itemAt(3)->spacerItem()->changeSize(battery ? kBatteryGap : 0, 0);
    m_batteryGlyph->setVisible(battery);
    m_batteryText->setVisible(battery);
    if (battery) {
        m_batteryGlyph->setColor(v.color);
        m_batteryText->setText(QString::number(*v.battery) + QLatin1Char('%'));
        m_batteryText->setColor(v.color);
        _fitToText(m_batteryText);
    }
    // A layout does not notice changeSize on its spacer; without this the old gap would stay.
    row->invalidate();
}

QSize ReaderStatusBar::sizeHint() const { return {200, kHeight}; }

#include "moc_reader_status_bar.cpp"
