/*
 * Builds the dialog that asks where a book goes and runs the two loads that fill its chips. Edits
 * flow one way: a widget's signal changes m_state, then _refresh() brings the error, the chips and
 * the number field's enabled state in line with it. _refresh() leaves the field texts alone, so a
 * chip's handler sets its field itself. showAuthorSeriesDialog() hands the dialog to the overlay
 * host, calls start() for the loads and turns the closing value into a PlaceResult. The loads
 * reach the dialog through a QPointer and stop once it is gone or closed.
 */
#include "ui/shelf/common/author_series_dialog.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDebug>
#include <exception>
#include <stdexcept>

#include "base/detached_task.h"
#include "l10n/l10n.h"
#include "l10n/placement_messages.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/chip.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/flow_layout.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/text_field.h"
#include "ui/shell/app_theme.h"

namespace {

ElidedLabel* _smallLine(const QString& text) {
    auto* label = new ElidedLabel(text, TextRole::bodySmall, 3);
    return label;
}

// The chips are the pointer's short cut to what typing in the fields does: Tab walks the
// fields and the buttons, and a click on a chip leaves the keyboard in its field.
Chip* _suggestion(const QString& text) {
    auto* chip = new Chip(text);
    chip->setFocusPolicy(Qt::NoFocus);
    return chip;
}

// Gives back two things, the row through the reference argument: the box goes into the dialog's
// column, the row takes the chips.
QWidget* _chipBox(FlowLayout*& row) {
    auto* box = new QWidget;
    row = new FlowLayout(box, 8, 8);
    row->setContentsMargins(0, 0, 0, 0);
    return box;
}

// Chips go away after the current event: the one clicked may be among them.
void _dropChips(QList<Chip*>& chips, FlowLayout* row) {
    for (Chip* chip : chips) {
        // deleteLater() keeps the chip alive until control returns to the event loop. Taken out of
        // the row and hidden now, it neither takes up room nor shows beside the chips that replace
        // it.
        row->removeWidget(chip);
        chip->hide();
        chip->deleteLater();
    }
    chips.clear();
}

}  // namespace

AuthorSeriesDialog::AuthorSeriesDialog(const QString& title, const ImportDecision& decision,
                                       AuthorsLoader loadAuthors, SeriesLoader loadSeries,
                                       bool offerApplyRest,
                                       const AuthorSeriesDialogOptions& options, QWidget* parent)
    : DialogLayer(L10n::current().text(msg::placeDialogTitle), parent),
      m_state(decision),
      m_loadAuthors(std::move(loadAuthors)),
      m_loadSeries(std::move(loadSeries)) {
    const AppLocalizations& l = L10n::current();
    setObjectName(QStringLiteral("author-series-dialog"));
    setClosesOnOutsideTap(false);
    setMaxHeightFraction(kMaxHeightFraction);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(_smallLine(msg::placeFile(l, title)));
    if (options.readInfo) column->addWidget(_smallLine(*options.readInfo));
    column->addSpacing(12);

    m_authorField = new TextField(l.text(msg::placeAuthorLabel));
    m_authorField->setHint(l.text(msg::placeAuthorHint));
    m_authorField->lineEdit()->setObjectName(QStringLiteral("author-field"));
    // The fields start from m_state and not from `decision`: there a missing series or number is
    // already an empty string.
    m_authorField->setText(m_state.author());
    column->addWidget(m_authorField);

    m_authorCaption = new ElidedLabel(l.text(msg::placeAuthorFolders), TextRole::labelSmall, 1);
    column->addSpacing(4);
    column->addWidget(m_authorCaption);
    m_authorChipBox = _chipBox(m_authorChipRow);
    column->addWidget(m_authorChipBox);
    column->addSpacing(12);

    m_seriesField = new TextField(l.text(msg::placeSeriesLabel));
    m_seriesField->setHint(l.text(msg::placeSeriesHint));
    m_seriesField->lineEdit()->setObjectName(QStringLiteral("series-field"));
    m_seriesField->setText(m_state.series());
    column->addWidget(m_seriesField);
    column->addSpacing(4);

    m_seriesChipBox = _chipBox(m_seriesChipRow);
    // This chip is not in m_seriesChips, so _dropChips() leaves it alone and it stays first in the
    // row whatever series are loaded.
    m_noSeriesChip = _suggestion(l.text(msg::placeNoSeries));
    m_noSeriesChip->setObjectName(QStringLiteral("no-series-chip"));
    m_noSeriesChip->setCheckable(true);
    m_seriesChipRow->addWidget(m_noSeriesChip);
    column->addWidget(m_seriesChipBox);
    column->addSpacing(12);

    m_numberField = new TextField(l.text(msg::placeNumberLabel));
    m_numberField->setHint(QStringLiteral("1"));  // a digit in every language
    m_numberField->lineEdit()->setObjectName(QStringLiteral("number-field"));
    // The hint only suggests a keyboard to input methods and refuses no text;
    // AuthorSeriesDialogState::index() sorts out what is a number.
    m_numberField->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_numberField->setText(m_state.number());
    column->addWidget(m_numberField);
    // The room a taller moment left (more chips) stays below the fields.
    column->addStretch(1);
    setBody(body);
    // Chips come and go while the author is typed: the dialog keeps the height it reached, so
    // its buttons do not move under the pointer.
    setKeepsHeight(true);

    // Return goes on to the next field, and from the last one confirms.
    connect(m_authorField->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { m_seriesField->setFocus(); });
    connect(m_seriesField->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        // A disabled widget takes no keyboard focus, so while "No series" holds there is no next
        // field to go to.
        if (m_numberField->isEnabled())
            m_numberField->setFocus();
        else
            _finish(PlaceAction::confirm);
    });
    connect(m_numberField->lineEdit(), &QLineEdit::returnPressed, this,
            [this] { _finish(PlaceAction::confirm); });
    // textEdited reports the user's edits and not QLineEdit::setText(). The state must change
    // first, as both calls after it read the author from there. Each edit begins a series load of
    // its own; the previous author's series chips stay until the newest load ends.
    connect(m_authorField->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.typeAuthor(text);
        _refresh();
        _loadSeries();
    });
    // The loaded series stay the same, so no load is needed. The refresh narrows the chips to the
    // text and switches the number field: the first non-blank character enables it, blanking the
    // text disables it.
    connect(m_seriesField->lineEdit(), &QLineEdit::textEdited, this, [this](const QString& text) {
        m_state.typeSeries(text);
        _refresh();
    });
    // Nothing else on show depends on the number, so there is no refresh.
    connect(m_numberField->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_state.typeNumber(text); });
    // chooseNoSeries() empties both texts in the state, and the two fields are emptied here to
    // match. The refresh also sets the check mark again when a click on the already chosen chip
    // has toggled it off.
    connect(m_noSeriesChip, &QAbstractButton::clicked, this, [this] {
        m_state.chooseNoSeries();
        m_seriesField->setText(m_state.series());
        m_numberField->setText(m_state.number());
        _refresh();
    });

    auto* cancel = textButton(l.text(msg::placeCancel));
    cancel->setObjectName(QStringLiteral("place-cancel"));
    // An empty QVariant holds no PlaceResult, which showAuthorSeriesDialog() reports as no answer.
    addAction(cancel, QVariant());
    if (options.allowSkip) {
        auto* skip = textButton(l.text(msg::placeSkip));
        skip->setObjectName(QStringLiteral("place-skip"));
        connect(skip, &QAbstractButton::clicked, this, [this] { _finish(PlaceAction::skip); });
        addControl(skip);
    }
    // A control with a handler of its own, not an action with a fixed answer: _finish() closes the
    // dialog only when the state gives a result, and without an author it gives none.
    if (offerApplyRest) {
        auto* rest = outlinedButton(l.text(msg::placeApplyRest));
        rest->setObjectName(QStringLiteral("place-apply-rest"));
        connect(rest, &QAbstractButton::clicked, this, [this] { _finish(PlaceAction::applyRest); });
        addControl(rest);
    }
    auto* confirm = filledButton(options.confirmLabel.value_or(l.text(msg::placeAdd)));
    confirm->setObjectName(QStringLiteral("place-confirm"));
    connect(confirm, &QAbstractButton::clicked, this, [this] { _finish(PlaceAction::confirm); });
    addControl(confirm);

    // No names are loaded yet, so this hides the author caption and its chip box, and it sets the
    // number field's enabled state for the starting series.
    _refresh();
}

void AuthorSeriesDialog::start() {
    if (m_started) return;
    m_started = true;
    _loadAuthors(QPointer<AuthorSeriesDialog>(this), m_loadAuthors);
}

// Static, with the dialog as a QPointer and the loader as its own copy: both live in the
// coroutine, so it can resume after the dialog has been deleted without touching a dead `this`.
QCoro::Task<> AuthorSeriesDialog::_loadAuthors(QPointer<AuthorSeriesDialog> self,
                                               AuthorsLoader loader) {
    QStringList names;
    try {
        auto loading = loader();
        names = co_await std::move(loading);
    } catch (...) {
        // Without author folders the fields still work.
        logCurrentFailure(QStringLiteral("loading the author folders failed"));
    }
    // The dialog may have been closed or deleted during the wait, so this check must come before
    // any use of `self`. After a failed load the code still goes on, with an empty list.
    if (!self || !self->_isShown()) co_return;
    // The names must be stored before _loadSeries(), which resolves the author against them: an
    // author written in the other word order is then looked up under the name of the existing
    // folder.
    self->m_state.setKnownAuthors(names);
    self->_refresh();
    self->_loadSeries();
}

// beginSeriesLoad() raises the counter before the loader runs, so from here on the result of any
// earlier load is refused.
void AuthorSeriesDialog::_loadSeries() {
    _runSeriesLoad(QPointer<AuthorSeriesDialog>(this), m_loadSeries, m_state.beginSeriesLoad());
}

QCoro::Task<> AuthorSeriesDialog::_runSeriesLoad(QPointer<AuthorSeriesDialog> self,
                                                 SeriesLoader loader,
                                                 AuthorSeriesDialogState::SeriesLoad load) {
    QStringList series;
    // A blank author is not passed to the loader, yet the load still finishes, with an empty list.
    // That clears the chips of the author who stood there before; a failed load ends the same way.
    if (!load.author.isEmpty()) {
        try {
            auto loading = loader(load.author);
            series = co_await std::move(loading);
        } catch (...) {
            logCurrentFailure(QStringLiteral("loading the author's series failed"));
        }
    }
    if (!self || !self->_isShown()) co_return;
    // A load overtaken by a newer one is dropped.
    if (self->m_state.finishSeriesLoad(load.generation, series)) self->_refresh();
}

// The state refuses an answer only for a missing author. So the refresh shows its error and the
// focus goes to the author field, while the dialog stays open.
void AuthorSeriesDialog::_finish(PlaceAction action) {
    if (const auto result = m_state.finish(action)) {
        close(QVariant::fromValue(*result));
        return;
    }
    _refresh();
    m_authorField->setFocus();
}

// Cheap enough for every keystroke, since chips are rebuilt only when their names change. The
// panel is laid out last, when the chip rows have their new content and visibility.
void AuthorSeriesDialog::_refresh() {
    m_authorField->setError(m_state.authorError().value_or(QString()));
    _refreshAuthorChips();
    _refreshSeriesChips();
    m_numberField->setEnabled(m_state.numberEnabled());
    layoutPanel();
}

void AuthorSeriesDialog::_refreshAuthorChips() {
    const QStringList names = m_state.authorChips();
    if (names != m_authorChipNames) {
        _dropChips(m_authorChips, m_authorChipRow);
        m_authorChipNames = names;
        for (const QString& name : names) {
            auto* chip = _suggestion(name);
            chip->setObjectName(QStringLiteral("author-chip"));
            // The name is captured by value, as the list is gone when the click comes. Picking it
            // can narrow the list to names that contain it, and _refresh() then drops this very
            // chip while its handler runs.
            connect(chip, &QAbstractButton::clicked, this, [this, name] {
                m_state.pickAuthor(name);
                m_authorField->setText(name);
                _refresh();
                _loadSeries();
            });
            m_authorChipRow->addWidget(chip);
            m_authorChips.append(chip);
        }
    }
    m_authorCaption->setVisible(!names.isEmpty());
    m_authorChipBox->setVisible(!names.isEmpty());
}

void AuthorSeriesDialog::_refreshSeriesChips() {
    const QList<AuthorSeriesDialogState::SeriesChip> chips = m_state.seriesChips();
    QStringList names;
    for (const auto& chip : chips) names.append(chip.name);
    // Only the names are compared: when just the selection changes, the chips stay and get new
    // check marks below.
    if (names != m_seriesChipNames) {
        _dropChips(m_seriesChips, m_seriesChipRow);
        m_seriesChipNames = names;
        for (const QString& name : names) {
            auto* chip = _suggestion(name);
            chip->setObjectName(QStringLiteral("series-chip"));
            chip->setCheckable(true);
            connect(chip, &QAbstractButton::clicked, this, [this, name] {
                m_state.pickSeries(name);
                m_seriesField->setText(name);
                _refresh();
            });
            m_seriesChipRow->addWidget(chip);
            m_seriesChips.append(chip);
        }
    }
    // A click toggles a checkable chip; the state decides what is selected.
    m_noSeriesChip->setChecked(m_state.noSeries());
    // m_seriesChips[i] belongs to chips[i], because the chips were appended in the order of the
    // names and are rebuilt whenever that list differs. With "Saga" and "Saga Two" loaded, typing
    // "Saga" keeps both and checks only the first.
    for (int i = 0; i < chips.size(); ++i) m_seriesChips[i]->setChecked(chips[i].selected);
}

QCoro::Task<std::optional<PlaceResult>> showAuthorSeriesDialog(
    QWidget* context, bool offerApplyRest, QString title, ImportDecision decision,
    AuthorsLoader loadAuthors, SeriesLoader loadSeries, AuthorSeriesDialogOptions options) {
    OverlayHost* host = OverlayHost::of(context);
    // Thrown inside a coroutine, so the caller meets it when awaiting the task.
    if (!host) throw std::logic_error("no overlay host above the author and series dialog");
    auto* dialog = new AuthorSeriesDialog(title, decision, std::move(loadAuthors),
                                          std::move(loadSeries), offerApplyRest, options);
    // The loads must start between showing the dialog and waiting for it: `showing` completes when
    // the dialog closes, so a start() after the wait would come too late to fill any chips.
    auto showing = host->exec(dialog);
    dialog->start();
    const QVariant answer = co_await std::move(showing);
    std::optional<PlaceResult> result;
    if (answer.canConvert<PlaceResult>()) result = answer.value<PlaceResult>();
    co_return result;
}

#include "moc_author_series_dialog.cpp"
