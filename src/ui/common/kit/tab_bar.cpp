/*
 * Lays out checkable buttons in equal shares of the width and keeps at most one of them checked.
 * The bar owns the selection: a click goes through setCurrentIndex, which rewrites the checked
 * state of the whole row, and only then is the choice announced. Each button picks its own font at
 * paint time from its current width, so relabelling or resizing needs no cached size.
 */
#include "ui/common/kit/tab_bar.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ui/shell/app_theme.h"

namespace {

constexpr int kTabBarHeight = 48;
constexpr qreal kTabBarPadding = 8;
constexpr qreal kIndicator = 3;
// A label never shrinks below this size; past it, it is cut.
constexpr qreal kSmallestSize = 9;

class TabItem : public QAbstractButton {
public:
    explicit TabItem(QWidget* parent) : QAbstractButton(parent) {
        setCheckable(true);
        // The bar sets the checked states itself; an exclusive group would refuse to uncheck its
        // last button, which index -1 requires.
        setAutoExclusive(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    // The role's font, made smaller until the label fits the tab's width.
    QFont labelFont() const {
        const RoleStyle style = AppTheme::light().textStyle(TextRole::labelLarge);
        // Kept at 1 or more, so a tab narrower than its padding still gives a positive ratio
        // below.
        const qreal room = std::max<qreal>(1, width() - 2 * kTabBarPadding);
        const qreal natural = QFontMetricsF(style.font()).horizontalAdvance(text());
        if (natural <= room) return style.font();
        // Half-pixel steps down from the proportional guess, the largest at which it fits.
        qreal size = std::max(kSmallestSize, std::floor(style.size * room / natural * 2) / 2);
        // With a style size of 14, a natural width of 120 and room for 100, the guess is 11.67,
        // floored to 11.5. Text width does not scale exactly with size, so the loop checks the
        // real metrics and steps down further if needed.
        QFont font = themeFont(style.family, size, style.weight);
        while (size > kSmallestSize && QFontMetricsF(font).horizontalAdvance(text()) > room) {
            size = std::max(kSmallestSize, size - 0.5);
            font = themeFont(style.family, size, style.weight);
        }
        return font;
    }

    QSize sizeHint() const override {
        const QFontMetricsF fm(AppTheme::light().font(TextRole::labelLarge));
        // Measured at the full role size, not the shrunken one, so the hint does not depend on the
        // width the tab happens to have.
        return {int(std::ceil(fm.horizontalAdvance(text()) + 2 * kTabBarPadding)), kTabBarHeight};
    }
    QSize minimumSizeHint() const override { return {32, kTabBarHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::light();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (isDown() || hasFocus()) p.fillRect(rect(), theme.focusHighlight());
        const QFont font = labelFont();
        const QFontMetricsF fm(font);
        const qreal room = width() - 2 * kTabBarPadding;
        // This cuts text only when the label is still too wide at the smallest size.
        const QString shown = fm.elidedText(text(), Qt::ElideRight, room);
        p.setFont(font);
        p.setPen(isChecked() ? theme.secondary : theme.muted());
        p.drawText(QRectF(kTabBarPadding, 0, room, height() - kIndicator), Qt::AlignCenter, shown);
        if (isChecked()) {
            // The bar is 16 wider than the text but stays within the padding: text of 60 in room
            // for 104 gives 76.
            const qreal w = std::min(room, fm.horizontalAdvance(shown) + 16);
            p.setPen(Qt::NoPen);
            p.setBrush(theme.secondary);
            // The rectangle reaches 2 below the widget, where it is clipped, so the visible bar
            // has rounded corners at the top only.
            p.drawRoundedRect(QRectF((width() - w) / 2, height() - kIndicator, w, kIndicator + 2),
                              kIndicator, kIndicator);
        }
    }
};

}  // namespace

TabBar::TabBar(QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the buttons off the divider that paintEvent draws there.
    row->setContentsMargins(0, 0, 0, 1);
    row->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TabBar::setTabs(const QList<Tab>& tabs) {
    // Deleting a button also takes it out of the layout and drops its click connection. The
    // selection is cleared with it, so a caller that wants a tab chosen calls setCurrentIndex
    // afterwards.
    qDeleteAll(m_tabs);
    m_tabs.clear();
    m_current = -1;
    for (const Tab& t : tabs) {
        auto* button = new TabItem(this);
        button->setObjectName(t.key);
        button->setText(t.label);
        // Taken before the append, the count is the position this button is about to get in
        // m_tabs.
        const int index = count();
        connect(button, &QAbstractButton::clicked, this, [this, index] {
            // A click toggles a checkable button first, so clicking the current tab has just
            // unchecked it; this call checks it again.
            setCurrentIndex(index);
            Q_EMIT chosen(index);
        });
        // Equal shares of the width, whatever the labels.
        static_cast<QHBoxLayout*>(layout())->addWidget(button, 1);
        m_tabs.append(button);
    }
    updateGeometry();
}

void TabBar::setLabels(const QStringList& labels) {
    // Stops at the shorter list: surplus labels are ignored and tabs without a new label keep
    // their text.
    for (int i = 0; i < std::min<int>(labels.size(), count()); ++i) m_tabs[i]->setText(labels[i]);
}

void TabBar::setCurrentIndex(int index) {
    // An index out of range means no tab is chosen.
    m_current = index >= 0 && index < count() ? index : -1;
    for (int i = 0; i < count(); ++i) m_tabs[i]->setChecked(i == m_current);
}

QFont TabBar::labelFont(int index) const {
    // The cast holds because setTabs puts only TabItem objects in the list; a bad index yields
    // null and then a default font.
    const auto* tab = static_cast<const TabItem*>(m_tabs.value(index));
    return tab ? tab->labelFont() : QFont();
}

QSize TabBar::sizeHint() const {
    int w = 0;
    for (QAbstractButton* t : m_tabs) w += t->sizeHint().width();
    return {w, kTabBarHeight + 1};
}

QSize TabBar::minimumSizeHint() const { return {32 * std::max(1, count()), kTabBarHeight + 1}; }

void TabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::light().divider());
}

#include "moc_tab_bar.cpp"
