#pragma once

#include <QList>
#include <QWidget>
#include <optional>
#include <utility>

#include "ui/common/kit/elided_text.h"
#include "ui/shell/app_theme.h"

// A label in one of the theme's text roles (or a given font and line box) that wraps at its
// width and cuts after `maxLines` lines with "…" (0: as many lines as the text needs). Its
// height follows its width (heightForWidth); the shown layout, the heights of the last few
// widths asked for and the natural width are cached, and dropped when the text, font, line box
// or line limit changes (the shown layout also when the width does).
class ElidedLabel : public QWidget {
    Q_OBJECT
public:
    explicit ElidedLabel(TextRole role, int maxLines = 0, QWidget* parent = nullptr);
    ElidedLabel(const QString& text, TextRole role, int maxLines = 0, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    // A font and line box of its own instead of the role's.
    void setFontAndLineBox(const QFont& font, qreal lineBox);
    void setRole(TextRole role);
    void setMaxLines(int maxLines);
    int maxLines() const { return m_maxLines; }
    // Default: the role's colour.
    void setColor(const QColor& color);
    QColor color() const { return m_color; }
    // Left, centre or right.
    void setAlignment(Qt::Alignment alignment);

    // The layout at the current width.
    const ElidedText& layoutText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    const ElidedText& _layoutFor(qreal width) const;
    void _changed();

    QString m_text;
    QFont m_font;
    qreal m_lineBox = 0;
    QColor m_color;
    int m_maxLines = 0;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    mutable std::optional<ElidedText> m_cache;
    // Layouts asked for by width: each (width, height), the latest last.
    mutable QList<std::pair<int, int>> m_heights;
    mutable std::optional<int> m_naturalWidth;
};
