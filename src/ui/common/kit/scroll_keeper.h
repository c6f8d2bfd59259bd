#pragma once

#include <QObject>
#include <QPointer>
#include <optional>

class QAbstractScrollArea;
class QScrollBar;

// Keeps a scrolling list's place across a reset of its model: `remember` before the reset
// takes the vertical scroll value, `restore` after it puts the value back as soon as the
// scroll bar's range reaches it again (a list that measures its rows in batches grows back
// step by step). A scroll of the user's own, or `forget`, drops the wait.
class ScrollKeeper : public QObject {
public:
    explicit ScrollKeeper(QAbstractScrollArea* area);

    void remember();
    void restore();
    void forget() { m_pending.reset(); }

private:
    void _take();

    QPointer<QScrollBar> m_bar;
    std::optional<int> m_remembered;
    std::optional<int> m_pending;
};
