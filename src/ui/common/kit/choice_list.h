#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "ui/common/kit/icons.h"

class QAbstractButton;

// A column of single-choice rows for a dialog's body: each row is a label in the body-large
// role with a mark in front of it: a check mark in front of the current one and an empty space
// of the same width in front of the others, or a radio mark for every row, filled for the
// current one. Clicking a row (or Enter on it) emits `chosen` with its index. As a list
// of actions (a sheet's menu) each row shows its own glyph instead, in the secondary colour,
// and the rows are 56 high.
class ChoiceList : public QWidget {
    Q_OBJECT
public:
    enum class Mark { check, radio };

    // `current` -1: no row is marked.
    ChoiceList(const QStringList& labels, int current, QWidget* parent = nullptr,
               Mark mark = Mark::check);
    // Rows of actions: `icons[i]` in front of `labels[i]`; none is marked.
    ChoiceList(const QList<KitIcon>& icons, const QStringList& labels, QWidget* parent = nullptr);

    int count() const { return static_cast<int>(m_rows.size()); }
    int current() const { return m_current; }
    Mark mark() const { return m_mark; }
    QAbstractButton* row(int index) const { return m_rows.value(index); }

Q_SIGNALS:
    void chosen(int index);

private:
    void _build(const QStringList& labels, const QList<KitIcon>& icons);

    QList<QAbstractButton*> m_rows;
    int m_current;
    Mark m_mark = Mark::check;
};
