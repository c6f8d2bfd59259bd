/*
 * Builds a column of button rows and reports a click on one by its index. Both constructors store
 * the current index and hand over to _build, which makes the rows, connects them and sets where
 * focus enters. A row paints itself from the mark, icon and style it was given at construction. A
 * click therefore only emits `chosen`; the marks stay as they are.
 */
#include "ui/common/kit/choice_list.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <optional>

#include "ui/common/kit/elided_text.h"
#include "ui/common/kit/icons.h"
#include "ui/common/kit/keyboard_focus.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kRowHeight = 48;
constexpr int kActionRowHeight = 56;
constexpr int kGlyph = 24;
constexpr int kGap = 16;
constexpr int kSidePadding = 8;

// A radio mark: a ring, with a dot inside when chosen.
void _paintRadio(QPainter& p, const QRectF& box, bool chosen, const AppTheme& theme) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // In the 24-unit glyph box the ring is 18 across, and its 2-wide pen straddles that outline,
    // so the stroke ends 2 inside the box.
    const QRectF ring = box.adjusted(3, 3, -3, -3);
    p.setPen(QPen(chosen ? theme.secondary : theme.muted(), 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(ring);
    if (chosen) {
        p.setPen(Qt::NoPen);
        p.setBrush(theme.secondary);
        // These are radii: 18 / 4 = 4.5 gives a dot 9 across, half the ring.
        p.drawEllipse(ring.center(), ring.width() / 4, ring.height() / 4);
    }
    p.restore();
}

class ChoiceRow : public QAbstractButton {
public:
    ChoiceRow(const QString& label, bool marked, std::optional<KitIcon> icon, ChoiceList::Mark mark)
        : m_marked(marked), m_icon(icon), m_mark(mark) {
        setText(label);
        setAccessibleName(label);
        // The mark is painted from m_marked, so the button's own checked state stays out of use
        // and a click toggles nothing.
        setCheckable(false);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        // Repaints the row when the pointer enters or leaves, which the underMouse() highlight
        // depends on.
        setAttribute(Qt::WA_Hover);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    bool isMarked() const { return m_marked; }
    QSize sizeHint() const override {
        const QFontMetrics fm(AppTheme::light().font(TextRole::bodyLarge));
        return {2 * kSidePadding + kGlyph + kGap + fm.horizontalAdvance(text()),
                m_icon ? kActionRowHeight : kRowHeight};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const AppTheme& theme = AppTheme::light();
        QPainter p(this);
        if (underMouse() || isDown() || hasFocus()) {
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(theme.focusHighlight());
            p.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        if (hasFocus()) paintFocusRing(p, QRectF(rect()));
        const QRectF glyph(kSidePadding, (height() - kGlyph) / 2.0, kGlyph, kGlyph);
        // An icon wins over either mark. An unmarked row in check style draws nothing here, but
        // its label still starts at 8 + 24 + 16 = 48, in line with the marked one.
        if (m_icon)
            paintKitIcon(p, glyph, *m_icon, theme.secondary);
        else if (m_mark == ChoiceList::Mark::radio)
            _paintRadio(p, glyph, m_marked, theme);
        else if (m_marked)
            paintKitIcon(p, glyph, KitIcon::check, theme.secondary);
        const qreal left = glyph.right() + kGap;
        const ElidedText label(text(), theme.textStyle(TextRole::bodyLarge),
                               width() - left - kSidePadding, 1);
        label.paint(p, QPointF(left, (height() - label.height()) / 2.0), theme.text);
    }
    // Return and Enter click the row here and stop, so they do not travel on to the parent; other
    // keys keep the base class's handling.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

private:
    bool m_marked;
    std::optional<KitIcon> m_icon;
    ChoiceList::Mark m_mark;
};

}  // namespace

ChoiceList::ChoiceList(const QStringList& labels, int current, QWidget* parent, Mark mark)
    : QWidget(parent), m_current(current), m_mark(mark) {
    _build(labels, {});
}

ChoiceList::ChoiceList(const QList<KitIcon>& icons, const QStringList& labels, QWidget* parent)
    : QWidget(parent), m_current(-1) {
    _build(labels, icons);
}

// Runs once per list, after m_current and m_mark are set, since the rows copy both. An index
// outside the labels, such as 3 for three labels, marks no row and sets no focus proxy.
void ChoiceList::_build(const QStringList& labels, const QList<KitIcon>& icons) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (int i = 0; i < labels.size(); ++i) {
        std::optional<KitIcon> icon;
        // With fewer icons than labels, the remaining rows fall back to the mark and the lower row
        // height.
        if (i < icons.size()) icon = icons[i];
        auto* row = new ChoiceRow(labels[i], i == m_current, icon, m_mark);
        connect(row, &QAbstractButton::clicked, this, [this, i] { Q_EMIT chosen(i); });
        column->addWidget(row);
        m_rows.append(row);
    }
    // Focus that enters the list (a dialog opening on it) lands on the marked row, so the
    // focus highlight and the mark fall on the same row; tabbing still goes row by row.
    if (m_current >= 0 && m_current < m_rows.size()) {
        setFocusPolicy(Qt::TabFocus);
        setFocusProxy(m_rows[m_current]);
    }
}

#include "moc_choice_list.cpp"
