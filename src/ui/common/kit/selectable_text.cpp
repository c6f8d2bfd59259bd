/*
 * Shows read-only text in a QTextEdit without frame, scroll bars or background, as high as its
 * wrapped lines. heightForWidth does the measuring, and sizeHint and resizeEvent both rely on it.
 * When a resize changes the measured height, the layout is asked to ask again.
 */
#include "ui/common/kit/selectable_text.h"

#include <QAbstractTextDocumentLayout>
#include <QResizeEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>
#include <memory>

SelectableText::SelectableText(TextRole role, QWidget* parent) : QTextEdit(parent) {
    const AppTheme& theme = AppTheme::light();
    setReadOnly(true);
    // Selected with the mouse; a text selectable by the keys would show a caret in a text that
    // cannot be edited. Ctrl+A and Ctrl+C still work once it has the focus.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setFont(theme.font(role));
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setStyleSheet(
        QStringLiteral("QTextEdit { background: transparent; border: none; padding: 0px; }"));
    setColor(theme.textColor(role));
    setFocusPolicy(Qt::ClickFocus);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SelectableText::setText(const QString& text) {
    // An unchanged text stops here, because setPlainText would rebuild the document and drop the
    // user's selection.
    if (text == m_text) return;
    m_text = text;
    setPlainText(text);
    setAccessibleName(text);
    updateGeometry();
}

void SelectableText::setColor(const QColor& color) {
    QPalette p = palette();
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::Base, Qt::transparent);
    setPalette(p);
}

int SelectableText::heightForWidth(int width) const {
    // A copy of the document, so measuring never disturbs what is shown.
    std::unique_ptr<QTextDocument> measure(document()->clone());
    measure->setDefaultFont(font());
    measure->setTextWidth(std::max(1, width));
    // Rounded up so that the last line is not clipped: 33.2 becomes 34.
    return static_cast<int>(std::ceil(measure->size().height()));
}

QSize SelectableText::sizeHint() const {
    const int width = std::max(QTextEdit::sizeHint().width(), 120);
    // Measured at the current width, so the hint matches the wrapping on show; the hinted width
    // serves only while the widget has none.
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize SelectableText::minimumSizeHint() const { return {0, fontMetrics().height()}; }

void SelectableText::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    const int height = heightForWidth(event->size().width());
    // updateGeometry can lead to another resize and so back here. Asking only when the height
    // differs lets this settle instead of going round.
    if (height != m_lastHeight) {
        m_lastHeight = height;
        updateGeometry();
    }
}

#include "moc_selectable_text.cpp"
