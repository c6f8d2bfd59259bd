#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QAbstractButton;

// A row of equal tabs over a thin divider; the chosen tab's label is drawn in the accent colour
// with a bar under it. A label stays on one line: one too wide for its tab is drawn at a
// smaller size until it fits. Each tab is a button whose objectName is its key. `chosen` fires
// when the user picks a tab (the current one included); setCurrentIndex does not fire it.
class TabBar : public QWidget {
    Q_OBJECT
public:
    struct Tab {
        QString key;
        QString label;
    };

    explicit TabBar(QWidget* parent = nullptr);

    void setTabs(const QList<Tab>& tabs);
    // Relabels the tabs in order (for a language change), keeping keys and the choice.
    void setLabels(const QStringList& labels);
    int count() const { return static_cast<int>(m_tabs.size()); }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QAbstractButton* tab(int index) const { return m_tabs.value(index); }
    // The font the tab's label is drawn in: the role's, or a smaller one when it must shrink.
    QFont labelFont(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void chosen(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QAbstractButton*> m_tabs;
    int m_current = -1;
};
