/*
 * Arranges a back button, a stretching title and any added actions in one row of fixed height. The
 * look given at construction decides both the fill and, through _ink, the colour handed to the
 * glyphs and title. Back clicks are only forwarded as a signal.
 */
#include "ui/common/kit/top_bar.h"

#include <QHBoxLayout>
#include <QPainter>

#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/shell/app_theme.h"

TopBar::TopBar(Look look, QWidget* parent) : QWidget(parent), m_look(look) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(8, 0, 8, 0);
    m_row->setSpacing(4);
    m_back = new IconButton(KitIcon::arrowBack, QString(), this);
    m_back->setObjectName(QStringLiteral("top-bar-back"));
    m_back->setIconColor(_ink());
    connect(m_back, &QAbstractButton::clicked, this, &TopBar::backRequested);
    m_row->addWidget(m_back, 0, Qt::AlignVCenter);
    m_row->addSpacing(4);
    m_title = new ElidedLabel(TextRole::titleLarge, 1, this);
    m_title->setObjectName(QStringLiteral("top-bar-title"));
    m_title->setColor(_ink());
    // The title alone has a stretch factor, so it takes the spare width and pushes later actions
    // to the right end.
    m_row->addWidget(m_title, 1, Qt::AlignVCenter);
}

void TopBar::setTitle(const QString& title) { m_title->setText(title); }

QString TopBar::title() const { return m_title->text(); }

void TopBar::setBackToolTip(const QString& tooltip) {
    m_back->setToolTip(tooltip);
    // The button has a glyph but no text, so the tooltip also serves as its name for assistive
    // technology.
    m_back->setAccessibleName(tooltip);
}

void TopBar::addAction(QWidget* action) {
    action->setParent(this);
    // Other kinds of widget keep their own colours.
    if (auto* button = qobject_cast<IconButton*>(action)) button->setIconColor(_ink());
    m_row->addWidget(action, 0, Qt::AlignVCenter);
}

QSize TopBar::sizeHint() const { return {QWidget::sizeHint().width(), kHeight}; }

QColor TopBar::_ink() const {
    return m_look == Look::bar ? QColor(Qt::white) : AppTheme::light().text;
}

void TopBar::paintEvent(QPaintEvent*) {
    // The page look paints nothing, so what lies behind the bar shows through.
    if (m_look != Look::bar) return;
    QPainter p(this);
    p.fillRect(rect(), AppTheme::light().brandBar);
}

#include "moc_top_bar.cpp"
