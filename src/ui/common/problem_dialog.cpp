/*
 * Builds one dialog layer for a failure and runs it on the overlay host found from the given
 * widget, suspending until the dialog is closed.
 */
#include "ui/common/problem_dialog.h"

#include "l10n/l10n.h"
#include "l10n/ui_common_messages.h"
#include "ui/common/copy_details_button.h"
#include "ui/common/error_details.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/overlay_host.h"

QCoro::Task<> showProblem(QWidget* context, QString title, QString message,
                          std::exception_ptr error) {
    // A null context ends the task at once, just as a missing host does, so completion alone does
    // not tell that the user saw the message.
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) co_return;
    const AppLocalizations& l = L10n::current();
    auto* dialog = new DialogLayer(title);
    dialog->setObjectName(QStringLiteral("problem-dialog"));
    dialog->setText(message);
    if (error) {
        auto* details = new CopyDetailsButton(errorDetails(title, error));
        details->setObjectName(QStringLiteral("problem-details"));
        dialog->addControl(details);
    }
    auto* gotIt = filledButton(l.text(msg::gotIt));
    gotIt->setObjectName(QStringLiteral("problem-got-it"));
    dialog->addAction(gotIt, 1);
    auto showing = host->exec(dialog);
    co_await showing;
}
