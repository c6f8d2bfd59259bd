#pragma once

#include <qcoro/qcorotask.h>

#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "library/services/library_queue.h"

class DialogLayer;
class OverlayHost;
class QWidget;

// What a working dialog shows: its text and the bar's value (none: the bar runs without one).
struct WorkingRecord {
    std::optional<double> progress;
    QString text;

    bool operator==(const WorkingRecord&) const = default;
};

// Holds the record of a working dialog; the owner replaces it to change what is shown.
class WorkingNotifier : public QObject {
    Q_OBJECT
public:
    explicit WorkingNotifier(WorkingRecord record) : m_record(std::move(record)) {}

    const WorkingRecord& record() const { return m_record; }
    void setRecord(WorkingRecord record);

Q_SIGNALS:
    void changed();

private:
    WorkingRecord m_record;
};

// The modal progress dialog of the shelf screens: the record's text in the title style and,
// 16 below it, a bar of the record's progress. Neither a tap outside nor the back action
// closes it; only `close` does. Its layer has the key "working-dialog".
class WorkingDialog {
public:
    // Shows the dialog at once on the overlay host of `context`'s window. Throws
    // std::logic_error when the window has no overlay host.
    static std::unique_ptr<WorkingDialog> show(QWidget* context, const QString& text,
                                               std::optional<double> progress = std::nullopt);
    ~WorkingDialog();
    WorkingDialog(const WorkingDialog&) = delete;
    WorkingDialog& operator=(const WorkingDialog&) = delete;

    // Null once closed.
    WorkingNotifier* notifier() const { return m_notifier.get(); }
    OverlayHost* navigator() const;
    // The dialog's own layer, or null once it is gone.
    DialogLayer* route() const;
    // Removes exactly this dialog's layer if it is still open (other layers stay), then lets
    // the notifier go. Later calls do nothing.
    void close();

private:
    WorkingDialog() = default;

    QPointer<OverlayHost> m_navigator;
    QPointer<DialogLayer> m_route;
    std::unique_ptr<WorkingNotifier> m_notifier;
};

// A turn of the library queue for an operation started on a screen. While the operation waits
// for the one that runs, the user is told so: in `working` when the operation shows one (its
// record comes back with the turn), else in a working dialog of its own that closes when the
// turn comes; `quiet` shows nothing.
QCoro::Task<LibraryQueue::Turn> takeLibraryTurn(QPointer<QWidget> context, LibraryQueue& queue,
                                                WorkingDialog* working = nullptr,
                                                bool quiet = false);
