/*
 * Copies a fixed text to the clipboard on a click and shows the result in its own icon and label.
 * All visible state comes from refresh(), which reads m_copied, the palette and the current
 * language, so whatever changes one of these has to call it again. The icons are drawn by hand in
 * the colour of the button's text.
 */
#include "ui/common/copy_details_button.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "l10n/l10n.h"
#include "l10n/ui_common_messages.h"

namespace {

constexpr int kIconSize = 18;

enum class Glyph { copy, check };

// The glyph drawn in `color` on an 18-unit square at the given pixel ratio.
QPixmap _glyphPixmap(Glyph glyph, const QColor& color, qreal ratio) {
    // The pixmap has real device pixels, 36 a side at ratio 2. Setting the ratio before the
    // painter opens lets the drawing below use the same 18-unit coordinates at every ratio.
    const int side = qRound(kIconSize * ratio);
    QPixmap pixmap(side, side);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, 1.6);
    pen.setJoinStyle(Qt::RoundJoin);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (glyph == Glyph::copy) {
        // Outlined: a sheet in front, the corner of a second sheet behind it.
        p.drawRoundedRect(QRectF(6, 5, 9, 11), 1.5, 1.5);
        QPainterPath back;
        back.moveTo(3.5, 12.5);
        back.lineTo(3.5, 3.5);
        back.quadTo(3.5, 2.5, 4.5, 2.5);
        back.lineTo(11.5, 2.5);
        p.drawPath(back);
    } else {
        QPainterPath tick;
        tick.moveTo(3.5, 9.5);
        tick.lineTo(7.2, 13.2);
        tick.lineTo(14.8, 5.2);
        // The painter took a copy of the pen earlier, so the wider pen has to be set again to have
        // an effect.
        pen.setWidthF(2.0);
        p.setPen(pen);
        p.drawPath(tick);
    }
    return pixmap;
}

QIcon _glyphIcon(Glyph glyph, const QColor& color) {
    QIcon icon;
    for (qreal ratio : {1.0, 2.0, 3.0}) icon.addPixmap(_glyphPixmap(glyph, color, ratio));
    return icon;
}

}  // namespace

CopyDetailsButton::CopyDetailsButton(QString details, QWidget* parent)
    : QPushButton(parent), m_details(std::move(details)) {
    setFlat(true);
    setIconSize(QSize(kIconSize, kIconSize));
    connect(this, &QPushButton::clicked, this, &CopyDetailsButton::copyDetails);
    connect(L10n::notifier(), &L10nNotifier::rebuildRequested, this, &CopyDetailsButton::refresh);
    refresh();
}

void CopyDetailsButton::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    // The text colour is baked into the icon's pixmaps, so a new palette means drawing them again.
    if (event->type() == QEvent::PaletteChange) refresh();
}

void CopyDetailsButton::copyDetails() {
    // Setting the clipboard is synchronous, so the text is there when the label changes.
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(m_details);
    // Only the first copy changes the look; later clicks just set the clipboard again.
    if (!m_copied) {
        m_copied = true;
        refresh();
    }
}

void CopyDetailsButton::refresh() {
    const AppLocalizations& l = L10n::current();
    const QColor color = palette().color(QPalette::ButtonText);
    setIcon(_glyphIcon(m_copied ? Glyph::check : Glyph::copy, color));
    setText(l.text(m_copied ? msg::copiedDetails : msg::copyDetails));
}

#include "moc_copy_details_button.cpp"
