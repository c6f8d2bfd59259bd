/*
 * Paints a closed field from its label, entries and current index, and builds a fresh menu from
 * them at each opening. A left click or an opening key leads to openMenu, which returns at once;
 * the pick arrives later through the action's signal, updates the current index and then emits
 * `chosen`. An index of -1 stands for no choice throughout.
 */
#include "ui/common/kit/dropdown_field.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include "ui/common/kit/icons.h"
#include "ui/common/kit/outlined_box.h"
#include "ui/common/kit/text_field.h"
#include "ui/shell/app_theme.h"

namespace {
constexpr qreal kArrow = 24;
constexpr qreal kTextSize = 16;
}  // namespace

DropdownField::DropdownField(const QString& label, QWidget* parent)
    : QWidget(parent), m_label(label) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Deletes the menu while the field's own members still exist; left to the QWidget base as a child,
// it would go only after them.
DropdownField::~DropdownField() { delete m_menu; }

void DropdownField::setLabel(const QString& label) {
    m_label = label;
    update();
}

// The choice is kept by position, not by text: index 1 shows whatever the new list holds there,
// while index 2 with only two new entries becomes -1.
void DropdownField::setEntries(const QStringList& entries) {
    m_entries = entries;
    if (m_current >= count()) m_current = -1;
    update();
}

void DropdownField::setCurrentIndex(int index) {
    m_current = index >= 0 && index < count() ? index : -1;
    update();
}

// The previous menu is replaced, so the field has at most one, and its entries and check mark
// match the field at the moment of opening.
void DropdownField::openMenu() {
    delete m_menu;
    m_menu = new QMenu(this);
    m_menu->setObjectName(objectName() + QStringLiteral("-menu"));
    for (int i = 0; i < count(); ++i) {
        QAction* action = m_menu->addAction(m_entries[i]);
        action->setCheckable(true);
        action->setChecked(i == m_current);
        connect(action, &QAction::triggered, this, [this, i] {
            // Set before the signal, so a slot that reads currentIndex() or currentText() sees the
            // new choice.
            setCurrentIndex(i);
            Q_EMIT chosen(i);
        });
    }
    m_menu->setMinimumWidth(width());
    // The menu's top left corner goes to the lower left corner of the box, in screen coordinates
    // as popup() expects.
    m_menu->popup(mapToGlobal(QPoint(0, OutlinedBox::kLabelTop + OutlinedBox::kBoxHeight)));
    update();
}

QSize DropdownField::sizeHint() const {
    return {240, OutlinedBox::kLabelTop + OutlinedBox::kBoxHeight};
}

QSize DropdownField::minimumSizeHint() const {
    return {120, OutlinedBox::kLabelTop + OutlinedBox::kBoxHeight};
}

void DropdownField::paintEvent(QPaintEvent*) {
    const AppTheme& theme = AppTheme::light();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A closed menu can still exist until the next opening, so its visibility is checked as well
    // as the pointer.
    const bool focused = hasFocus() || (m_menu && m_menu->isVisible());
    paintFieldBox(p, QRectF(0, OutlinedBox::kLabelTop, width(), OutlinedBox::kBoxHeight), focused,
                  false);
    paintFieldLabel(p, width(), m_label, true, focused ? theme.secondary : theme.muted());
    const qreal inset = OutlinedBox::kInset;
    const QRectF box(0, OutlinedBox::kLabelTop, width(), OutlinedBox::kBoxHeight);
    const QRectF arrow(box.right() - inset / 2 - kArrow, box.center().y() - kArrow / 2, kArrow,
                       kArrow);
    paintKitIcon(p, arrow, KitIcon::arrowDropDown, theme.muted());
    const QFont font = themeFont(AppTheme::textFamily(), kTextSize, 400);
    // The text runs from the inset to 4 before the arrow; a longer entry is cut with an ellipsis
    // at that width.
    const QRectF textBox(inset, box.top(), arrow.left() - inset - 4, box.height());
    p.setFont(font);
    p.setPen(theme.text);
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               QFontMetricsF(font).elidedText(currentText(), Qt::ElideRight, textBox.width()));
}

void DropdownField::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class, which lets the parent have them.
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    openMenu();
}

void DropdownField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            openMenu();
            return;
        default:
            QWidget::keyPressEvent(event);
    }
}

void DropdownField::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void DropdownField::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

#include "moc_dropdown_field.cpp"
