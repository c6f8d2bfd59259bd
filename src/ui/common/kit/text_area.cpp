/*
 * Wraps a frameless plain-text editor in a painted box and derives the widget's height from the
 * number of wrapped lines. Both a text change and a new width recount the lines; when the clamped
 * count differs from m_shownLines, the layout is asked for a new height through sizeHint. The
 * editor keeps the text, focus and scrolling, and this widget watches its focus to redraw the
 * border.
 */
#include "ui/common/kit/text_area.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <algorithm>
#include <cmath>

#include "ui/common/kit/text_field.h"
#include "ui/shell/app_theme.h"

namespace {
constexpr int kInsetH = 16;
constexpr int kInsetV = 14;
constexpr qreal kAreaTextSize = 16;
}  // namespace

TextArea::TextArea(int minLines, int maxLines, QWidget* parent)
    : QWidget(parent), m_minLines(std::max(1, minLines)), m_maxLines(std::max(minLines, maxLines)) {
    m_edit = new QPlainTextEdit(this);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->setStyleSheet(
        QStringLiteral("QPlainTextEdit { border: none; background: transparent; padding: 0px; }"));
    m_edit->setFont(themeFont(AppTheme::textFamily(), kAreaTextSize, 400));
    // Without the document's own margin, the text height is just lines times pitch, which _height
    // relies on.
    m_edit->document()->setDocumentMargin(0);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setTabChangesFocus(true);
    m_edit->installEventFilter(this);
    setFocusProxy(m_edit);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_edit, &QPlainTextEdit::textChanged, this, [this] {
        const int lines = _lines();
        // Comparing clamped counts spares the layout: with a maximum of 5, going from 6 lines to 7
        // changes nothing.
        if (lines != m_shownLines) {
            m_shownLines = lines;
            updateGeometry();
        }
    });
    m_shownLines = _lines();
}

QString TextArea::text() const { return m_edit->toPlainText(); }

void TextArea::setText(const QString& text) {
    m_edit->setPlainText(text);
    // setPlainText leaves the cursor at the start; moving it lets typing continue after the text.
    m_edit->moveCursor(QTextCursor::End);
}

void TextArea::setHint(const QString& hint) { m_edit->setPlaceholderText(hint); }

int TextArea::lineCount() const {
    int lines = 0;
    // A block is one paragraph and may wrap: a paragraph of three lines followed by an empty one
    // counts 4. A block not laid out yet reports no lines and counts as one.
    for (QTextBlock block = m_edit->document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    return std::max(1, lines);
}

int TextArea::_lines() const { return std::clamp(lineCount(), m_minLines, m_maxLines); }

int TextArea::_height(int lines) const {
    const qreal pitch = QFontMetricsF(m_edit->font()).lineSpacing();
    // Rounded up so the last line is not cut: 3 lines at a pitch of 19.5 give 59, plus 28 of
    // insets, so 87.
    return int(std::ceil(lines * pitch)) + 2 * kInsetV;
}

QSize TextArea::sizeHint() const { return {280, _height(m_shownLines)}; }

QSize TextArea::minimumSizeHint() const { return {120, _height(m_minLines)}; }

void TextArea::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The editor must get its new width before the lines are counted, because its width decides
    // the wrapping.
    m_edit->setGeometry(kInsetH, kInsetV, std::max(0, width() - 2 * kInsetH),
                        std::max(0, height() - 2 * kInsetV));
    // The text wraps differently at the new width.
    const int lines = _lines();
    if (lines != m_shownLines) {
        m_shownLines = lines;
        updateGeometry();
    }
}

bool TextArea::eventFilter(QObject* watched, QEvent* event) {
    // Focus goes to the editor, not to this widget, so its events are observed here to repaint the
    // border. They are still passed on for normal handling.
    if (watched == m_edit &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void TextArea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) p.setOpacity(0.38);
    paintFieldBox(p, QRectF(rect()), m_edit->hasFocus(), false);
}

#include "moc_text_area.cpp"
