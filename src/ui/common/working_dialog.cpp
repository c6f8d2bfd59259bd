/*
 * Shows a blocking progress dialog and tells the user when an operation has to wait for the
 * library queue. WorkingDialog owns the notifier with the current record and watches its layer
 * through a guarded pointer; each new record makes the notifier signal the layer, which reads the
 * record again. takeLibraryTurn borrows the notifier of a dialog already open, or opens its own
 * for the wait.
 */
#include "ui/common/working_dialog.h"

#include <QVBoxLayout>
#include <stdexcept>

#include "l10n/l10n.h"
#include "l10n/library_messages.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/progress.h"

namespace {

// The working dialog's layer: the text and the bar, redrawn at every new record.
class WorkingLayer final : public DialogLayer {
public:
    explicit WorkingLayer(WorkingNotifier* notifier) {
        setObjectName(QStringLiteral("working-dialog"));
        setClosesOnOutsideTap(false);
        setClosesOnBack(false);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        m_text = new ElidedLabel(TextRole::titleLarge, 3);
        m_text->setObjectName(QStringLiteral("working-text"));
        m_bar = new LinearProgress;
        m_bar->setObjectName(QStringLiteral("working-progress"));
        column->addWidget(m_text);
        column->addWidget(m_bar);
        setBody(body);
        // Must follow setBody: a first text that is not empty counts as changed, and _apply then
        // uses body() and its layout.
        _apply(notifier->record());
        // The connection ends with either the layer or the notifier, so the captured pointers are
        // not used after one of them is gone.
        connect(notifier, &WorkingNotifier::changed, this,
                [this, notifier] { _apply(notifier->record()); });
    }

private:
    void _apply(const WorkingRecord& record) {
        // Compared before setText, which would wipe out the difference.
        const bool relayout = m_text->text() != record.text;
        m_text->setText(record.text);
        m_bar->setIndeterminate(!record.progress.has_value());
        if (record.progress) m_bar->setValue(*record.progress);
        // A text of another length may take another number of lines.
        if (relayout) {
            body()->layout()->invalidate();
            layoutPanel();
        }
    }

    ElidedLabel* m_text;
    LinearProgress* m_bar;
};

}  // namespace

void WorkingNotifier::setRecord(WorkingRecord record) {
    if (record == m_record) return;
    m_record = std::move(record);
    // Sent after the record is stored, because the slot reads it back through record().
    Q_EMIT changed();
}

std::unique_ptr<WorkingDialog> WorkingDialog::show(QWidget* context, const QString& text,
                                                   std::optional<double> progress) {
    OverlayHost* host = OverlayHost::of(context);
    if (!host) throw std::logic_error("no overlay host for the working dialog");
    // The constructor is private, so std::make_unique cannot reach it.
    std::unique_ptr<WorkingDialog> dialog(new WorkingDialog);
    dialog->m_navigator = host;
    // The notifier comes before the layer, whose constructor reads the record and connects to it.
    dialog->m_notifier = std::make_unique<WorkingNotifier>(WorkingRecord{progress, text});
    auto* layer = new WorkingLayer(dialog->m_notifier.get());
    dialog->m_route = layer;
    host->show(layer);
    return dialog;
}

WorkingDialog::~WorkingDialog() { close(); }

OverlayHost* WorkingDialog::navigator() const { return m_navigator; }

DialogLayer* WorkingDialog::route() const { return m_route; }

void WorkingDialog::close() {
    if (m_route && !m_route->isClosed()) m_route->close();
    m_route = nullptr;
    // From here notifier() is null, which takeLibraryTurn uses to notice a dialog closed during
    // its wait.
    m_notifier.reset();
}

QCoro::Task<LibraryQueue::Turn> takeLibraryTurn(QPointer<QWidget> context, LibraryQueue& queue,
                                                WorkingDialog* working, bool quiet) {
    std::unique_ptr<WorkingDialog> own;
    // Filled only when the record of `working` was replaced, so it also tells whether there is
    // something to put back.
    std::optional<WorkingRecord> before;
    // Called before the first wait, while `working` is certainly alive.
    auto entering = queue.enter([&] {
        if (quiet || !context) return;
        const QString text = L10n::current().text(msg::libraryWaiting);
        if (working && working->notifier()) {
            before = working->notifier()->record();
            working->notifier()->setRecord({std::nullopt, text});
        } else if (OverlayHost::of(context)) {
            own = WorkingDialog::show(context, text);
        }
    });
    LibraryQueue::Turn turn = co_await entering;
    if (own) own->close();
    // The notifier is asked for again because the dialog may have been closed during the wait. The
    // WorkingDialog object itself has to outlive the wait, since it is used here.
    if (before && working && working->notifier()) working->notifier()->setRecord(*before);
    co_return turn;
}

#include "moc_working_dialog.cpp"
