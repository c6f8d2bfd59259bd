#pragma once

#include <QTextEdit>

#include "ui/shell/app_theme.h"

// Plain text in one of the theme's text roles that the user can select (with the mouse) and
// copy: it wraps at word boundaries and, for long words such as file paths, anywhere; its
// height follows its width (heightForWidth); no frame, no background, no scroll bars, no caret.
class SelectableText : public QTextEdit {
    Q_OBJECT
public:
    explicit SelectableText(TextRole role, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return m_text; }
    void setColor(const QColor& color);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    int m_lastHeight = -1;
};
