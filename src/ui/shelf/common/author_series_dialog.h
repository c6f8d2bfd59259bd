#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "library/book_naming.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/shelf/common/author_series_dialog_state.h"
#include "ui/shelf/common/place_result.h"

class Chip;
class ElidedLabel;
class FlowLayout;
class QPushButton;
class TextField;

// Sources of the dialog's suggestions: the existing author folders, and the existing series of
// one author. They are called on the UI thread and must not hold on to the dialog.
using AuthorsLoader = std::function<QCoro::Task<QStringList>()>;
using SeriesLoader = std::function<QCoro::Task<QStringList>(QString)>;

// The named parameters of showAuthorSeriesDialog.
struct AuthorSeriesDialogOptions {
    bool allowSkip = true;
    std::optional<QString> confirmLabel;  // none: "Add"
    std::optional<QString> readInfo;      // a second line about what the file said
};

// Where a book goes: the author, series and number fields with the existing author folders
// and the author's series as chips, and the buttons "Cancel", "Skip", "Apply to the rest" and
// the confirm button. It does not close on an outside tap; Escape cancels. Tab walks the fields
// and the buttons (the chips are for the pointer); Return moves to the next field and from the
// last one (the number, or the series while "No series" holds) confirms. Its height never
// shrinks while it is open. The fields carry the keys "author-field", "series-field" and
// "number-field"; nothing is written anywhere.
class AuthorSeriesDialog : public DialogLayer {
    Q_OBJECT
public:
    static constexpr double kMaxHeightFraction = 0.92;

    AuthorSeriesDialog(const QString& title, const ImportDecision& decision,
                       AuthorsLoader loadAuthors, SeriesLoader loadSeries, bool offerApplyRest,
                       const AuthorSeriesDialogOptions& options = {}, QWidget* parent = nullptr);

    TextField* authorField() const { return m_authorField; }
    TextField* seriesField() const { return m_seriesField; }
    TextField* numberField() const { return m_numberField; }
    // The author chips and the series chips after "No series", as shown.
    QList<Chip*> authorChips() const { return m_authorChips; }
    QList<Chip*> seriesChips() const { return m_seriesChips; }
    Chip* noSeriesChip() const { return m_noSeriesChip; }

    // Loads the author folders, then the series of the author; once, when shown.
    void start();

private:
    static QCoro::Task<> _loadAuthors(QPointer<AuthorSeriesDialog> self, AuthorsLoader loader);
    static QCoro::Task<> _runSeriesLoad(QPointer<AuthorSeriesDialog> self, SeriesLoader loader,
                                        AuthorSeriesDialogState::SeriesLoad load);
    void _loadSeries();
    void _finish(PlaceAction action);
    // Brings the widgets in line with the state.
    void _refresh();
    void _refreshAuthorChips();
    void _refreshSeriesChips();
    bool _isShown() const { return !isClosed(); }

    AuthorSeriesDialogState m_state;
    AuthorsLoader m_loadAuthors;
    SeriesLoader m_loadSeries;
    bool m_started = false;
    TextField* m_authorField;
    TextField* m_seriesField;
    TextField* m_numberField;
    ElidedLabel* m_authorCaption;
    QWidget* m_authorChipBox;
    FlowLayout* m_authorChipRow;
    QWidget* m_seriesChipBox;
    FlowLayout* m_seriesChipRow;
    Chip* m_noSeriesChip;
    QList<Chip*> m_authorChips;
    QList<Chip*> m_seriesChips;
    QStringList m_authorChipNames;
    QStringList m_seriesChipNames;
};

// Shows the dialog over the window of `context` and completes with the user's answer, or none
// when the user cancels (or the window goes away). Throws std::logic_error when the window
// has no overlay host.
QCoro::Task<std::optional<PlaceResult>> showAuthorSeriesDialog(
    QWidget* context, bool offerApplyRest, QString title, ImportDecision decision,
    AuthorsLoader loadAuthors, SeriesLoader loadSeries, AuthorSeriesDialogOptions options = {});

Q_DECLARE_METATYPE(PlaceResult)
