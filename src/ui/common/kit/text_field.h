#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <optional>

#include "ui/common/kit/icons.h"

class QLineEdit;
class QPainter;

// The outlined box of the input fields: the surface with a rounded border, 2 wide in the
// secondary colour with focus (the error colour after a failure), else 1 wide in the outline
// colour.
void paintFieldBox(QPainter& painter, const QRectF& rect, bool focused, bool failed);

// An outlined one-line text field with a floating label, for surfaces (dialogs, sheets): the
// label rests inside the empty field and moves onto the top border while the field has focus
// or text; the hint shows only while the label floats over an empty field. A non-empty error
// text is shown below the box and draws the border and the label in the error colour; the
// field grows by that line. Disabled, the whole field is drawn at 38 % opacity. The text lives
// in `lineEdit()`, which also carries the key (objectName) a caller gives the field. A field
// without a label shows its hint whenever it is empty. A glyph may stand in front of the text
// (a search field's magnifier) and a small widget at its end (a busy sign).
class TextField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoxHeight = 52;

    explicit TextField(const QString& label = {}, QWidget* parent = nullptr);

    QLineEdit* lineEdit() const { return m_edit; }
    QString text() const;
    void setText(const QString& text);
    QString label() const { return m_label; }
    QString hint() const { return m_hint; }
    void setHint(const QString& hint);
    QString error() const { return m_error; }
    void setError(const QString& error);
    // A glyph in the muted colour before the text; none removes it.
    void setLeadingIcon(std::optional<KitIcon> icon);
    std::optional<KitIcon> leadingIcon() const { return m_leading; }
    // A widget at the end of the box (the field takes it over); null removes it.
    void setTrailingWidget(QWidget* widget);
    // Whether the label stands on the border (focus or text).
    bool isLabelFloating() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _place();
    void _updateHint();
    int _errorHeight(int width) const;

    QLineEdit* m_edit;
    QString m_label;
    QString m_hint;
    QString m_error;
    std::optional<KitIcon> m_leading;
    QPointer<QWidget> m_trailing;
};
