#pragma once

#include <QString>
#include <QWidget>

class QPlainTextEdit;

// An outlined field for a few lines of text (a note): the box of the text fields around a
// plain-text editor whose height follows its text between `minLines` and `maxLines` lines and
// scrolls beyond; the hint shows while it is empty. Enter starts a new line. The text lives in
// `editor()`, which also carries the key (objectName) a caller gives the field.
class TextArea : public QWidget {
    Q_OBJECT
public:
    explicit TextArea(int minLines = 2, int maxLines = 5, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);
    void setHint(const QString& hint);
    // The number of lines the text takes at the current width, at least 1.
    int lineCount() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int _lines() const;
    int _height(int lines) const;

    QPlainTextEdit* m_edit;
    int m_minLines;
    int m_maxLines;
    int m_shownLines = 0;
};
