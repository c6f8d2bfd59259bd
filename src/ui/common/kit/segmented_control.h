#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QAbstractButton;

// A row of equal segments in one outlined pill, exactly one of them chosen (filled with the
// primary container colour, with a tick when check marks are on). Each segment is a button
// whose objectName is its key. `chosen` fires when the user picks a segment, the chosen one
// included; setCurrentIndex from outside does not fire it.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString key;
        QString label;
    };

    explicit SegmentedControl(QWidget* parent = nullptr);

    void setSegments(const QList<Segment>& segments);
    int count() const { return static_cast<int>(m_buttons.size()); }
    void setCurrentIndex(int index);
    int currentIndex() const { return m_current; }
    void setShowCheckmark(bool show);
    QAbstractButton* segment(int index) const { return m_buttons.value(index); }
    // Relabels segments in order (for a language change), keeping keys and the choice.
    void setLabels(const QStringList& labels);

    QSize sizeHint() const override;

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QAbstractButton*> m_buttons;
    int m_current = -1;
    bool m_checkmark = true;
};
