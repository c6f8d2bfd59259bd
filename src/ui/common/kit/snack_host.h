#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>

#include "base/scheduler.h"
#include "ui/common/kit/snack_bar.h"

// The place where short messages appear at the bottom of a root widget: one per window, and
// one inside each bottom sheet (whose messages go away with it). Showing a snack removes the
// one on show at once, so snacks never queue. A snack without an action goes away by itself
// after the time its text takes to read (durationFor); one with an action stays until the
// action is taken, it is swiped away or another snack replaces it. Widgets find the nearest
// host above them with `of`.
class SnackHost : public QObject {
    Q_OBJECT
public:
    // The time of a short text, and the longest time.
    static constexpr std::chrono::milliseconds kDuration{4000};
    static constexpr std::chrono::milliseconds kMaxDuration{10000};
    // Reading time of one character (about 170 words a minute); a CJK character, which
    // holds about a word, counts three times.
    static constexpr std::chrono::milliseconds kPerCharacter{70};

    // How long a snack of this text stays: its reading time, within kDuration..kMaxDuration.
    static std::chrono::milliseconds durationFor(const QString& text);

    explicit SnackHost(QWidget* root, Scheduler* scheduler = nullptr);
    ~SnackHost() override;

    // The nearest host of `widget` or its ancestors; null when there is none.
    static SnackHost* of(const QWidget* widget);

    void show(const QString& text, const QString& actionLabel = {},
              std::function<void()> onAction = {});
    // Removes the snack on show, if any.
    void hideCurrent();
    // The snack on show, or null.
    SnackBar* current() const { return m_current; }
    QString currentText() const;

Q_SIGNALS:
    void snackShown(const QString& text);
    void snackHidden();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _place();

    QPointer<QWidget> m_root;
    QPointer<SnackBar> m_current;
    ScheduledCall m_timeout;
};
