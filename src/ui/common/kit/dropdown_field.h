#pragma once

#include <QMenu>
#include <QPointer>
#include <QStringList>
#include <QWidget>

// An outlined drop-down field: the kit's field box with its label floating on the border, the
// chosen entry's text inside and a drop arrow at the end. A click, Space or Enter opens a menu
// of the entries under the field (the chosen one checked); picking one makes it the current
// entry and emits `chosen` (the current one included). setCurrentIndex does not emit it.
class DropdownField : public QWidget {
    Q_OBJECT
public:
    explicit DropdownField(const QString& label = {}, QWidget* parent = nullptr);
    ~DropdownField() override;

    void setLabel(const QString& label);
    QString label() const { return m_label; }
    void setEntries(const QStringList& entries);
    const QStringList& entries() const { return m_entries; }
    int count() const { return static_cast<int>(m_entries.size()); }
    // -1 shows an empty field.
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    QString currentText() const { return m_entries.value(m_current); }

    // Opens the menu of entries; the open menu (null while none is).
    void openMenu();
    QMenu* menu() const { return m_menu; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_label;
    QStringList m_entries;
    int m_current = -1;
    QPointer<QMenu> m_menu;
};
