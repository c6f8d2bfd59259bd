/*
 * Lays out a title and a close button in one row and passes the button's click on as
 * closeRequested.
 */
#include "ui/common/kit/sheet_header.h"

#include <QHBoxLayout>

#include "ui/common/kit/buttons.h"
#include "ui/common/kit/elided_label.h"
#include "ui/shell/app_theme.h"

SheetHeader::SheetHeader(const QString& title, const QString& closeToolTip, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("sheet-header"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kLeft, 0, kRight, kBelow);
    row->setSpacing(8);
    m_title = new ElidedLabel(title, TextRole::titleLarge, 2, this);
    m_title->setObjectName(QStringLiteral("sheet-title"));
    m_title->setFontAndLineBox(themeFont(AppTheme::headingFamily(), 20, 800), 20 * 1.2);
    m_title->setColor(AppTheme::light().text);
    row->addWidget(m_title, 1, Qt::AlignVCenter);
    m_close = new IconButton(KitIcon::close, closeToolTip, this);
    m_close->setObjectName(QStringLiteral("sheet-close"));
    connect(m_close, &QAbstractButton::clicked, this, &SheetHeader::closeRequested);
    // The title's stretch of 1 takes the spare width while 0 leaves the cross at its own; aligned
    // to the top, it stays there when the title runs to two lines.
    row->addWidget(m_close, 0, Qt::AlignTop);
}
