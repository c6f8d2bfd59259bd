/*
 * Takes picked files from the file picker to the shelf: sorts out what is not a book, has the rest
 * analysed, lets the user place the new books, copies them and ends with a summary dialog. One
 * AddSummary travels along the whole way, and the sorting, planFrom and commitPlanItems each write
 * their part into it. A static flag lets one run go at a time, whichever flow object started it.
 * The sorting, planning and committing helpers need no window, so they also work without the
 * screens. The widgets at the top draw the summary, whose card is measured again when a problem
 * list opens.
 */
#include "ui/shelf/add/add_books_flow.h"

#include <qcoro/qcorotimer.h>

#include <QAbstractButton>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>
#include <stdexcept>

#include "base/background_task.h"
#include "formats/format_detector.h"
#include "l10n/add_books_messages.h"
#include "l10n/import_messages.h"
#include "l10n/l10n.h"
#include "l10n/library_messages.h"
#include "l10n/ui_common_messages.h"
#include "library/db/library_repository.h"
#include "library/files/book_file_read.h"
#include "library/files/file_system.h"
#include "library/files/file_system_error.h"
#include "library/files/library_paths.h"
#include "library/library_exception.h"
#include "library/services/import_service.h"
#include "library/services/library_services.h"
#include "ui/common/kit/buttons.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/icons.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/progress.h"
#include "ui/common/problem_dialog.h"
#include "ui/common/problem_texts.h"
#include "ui/shelf/add/placement_screen.h"
#include "ui/shelf/common/shelf_environment.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"

namespace {

constexpr int kSummaryWidth = 480;

// The title row of a problem list: its label and a chevron that points down while the list is
// closed and up while it is open. Checked means open.
class ExpandHeader final : public QAbstractButton {
public:
    explicit ExpandHeader(const QString& text) {
        setText(text);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        m_font = AppTheme::light().textStyle(TextRole::titleSmall).font();
    }
    QSize sizeHint() const override {
        return {QFontMetrics(m_font).horizontalAdvance(text()) + 40, kHeight};
    }
    QSize minimumSizeHint() const override { return {80, kHeight}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppTheme& theme = AppTheme::light();
        // The pointer always brings up the highlight, while focus does so only when it came by Tab
        // or Shift+Tab.
        if (underMouse() || (hasFocus() && m_keyboardFocus)) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme.focusHighlight());
            p.drawRoundedRect(QRectF(rect()), 12, 12);
        }
        const QRectF glyph(width() - 32, (height() - 24) / 2.0, 24, 24);
        p.setFont(m_font);
        p.setPen(theme.onSurface);
        // The label starts at 8 and stops 8 short of the chevron: in a row 300 wide the glyph
        // begins at 268 and the text gets 252, ending at 260. Longer text is elided to that width.
        const QRectF label(8, 0, glyph.left() - 16, height());
        p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
                   QFontMetrics(m_font).elidedText(text(), Qt::ElideRight, int(label.width())));
        // Moving the origin to the middle of the glyph and back makes the rotation turn it in
        // place. Positive angles go clockwise on screen, so 90 turns the right-pointing chevron
        // down and -90 turns it up.
        p.translate(glyph.center());
        p.rotate(isChecked() ? -90 : 90);
        p.translate(-glyph.center());
        paintKitIcon(p, glyph, KitIcon::chevronRight, theme.muted());
    }
    // The dialog gives its first control the focus when it opens; only focus reached by the
    // keyboard is shown.
    void focusInEvent(QFocusEvent* event) override {
        // The reason is known only while this event is handled, so it is kept for later paints. It
        // is set before the base class handler runs, and is overwritten each time focus arrives.
        m_keyboardFocus =
            event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
        QAbstractButton::focusInEvent(event);
    }
    // The highlight depends on underMouse(), so both entering and leaving ask for a repaint.
    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }

private:
    static constexpr int kHeight = 48;
    QFont m_font;
    bool m_keyboardFocus = false;
};

// An expandable list of problem files: a row titled "<label> (<count>)", closed at first;
// opened, one dense row per file with its name (two lines at most) and its reason below.
class ProblemList final : public QWidget {
public:
    ProblemList(const QString& label, const QList<ProblemFile>& files) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        m_header = new ExpandHeader(label + QStringLiteral(" (") + QString::number(files.size()) +
                                    QLatin1Char(')'));
        m_header->setObjectName(QStringLiteral("problem-list-header"));
        column->addWidget(m_header);
        m_rows = new QWidget;
        m_rows->setObjectName(QStringLiteral("problem-list-rows"));
        auto* rows = new QVBoxLayout(m_rows);
        rows->setContentsMargins(16, 0, 0, 8);
        rows->setSpacing(10);
        for (const ProblemFile& file : files) {
            auto* row = new QWidget;
            auto* lines = new QVBoxLayout(row);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(2);
            auto* name = new ElidedLabel(file.name, TextRole::titleSmall, 2);
            name->setObjectName(QStringLiteral("problem-name"));
            auto* reason = new ElidedLabel(file.reason, TextRole::bodySmall);
            reason->setObjectName(QStringLiteral("problem-reason"));
            reason->setColor(AppTheme::light().muted());
            lines->addWidget(name);
            lines->addWidget(reason);
            rows->addWidget(row);
        }
        // Hidden explicitly before it joins the layout, so that showing the dialog does not show
        // the rows along with their parent.
        m_rows->setVisible(false);
        column->addWidget(m_rows);
        // The order matters: the rows change visibility first, then the cached layout size is
        // dropped, and only then is the owner told, so that it measures the list at its new
        // height.
        connect(m_header, &QAbstractButton::toggled, this, [this](bool open) {
            m_rows->setVisible(open);
            layout()->invalidate();
            if (onToggled) onToggled();
        });
    }

    ExpandHeader* header() const { return m_header; }
    // Called after each opening or closing; it may stay empty, in which case only the list's own
    // layout is refreshed.
    std::function<void()> onToggled;

private:
    ExpandHeader* m_header;
    QWidget* m_rows;
};

// The summary dialog; it fits its card again when a list opens or closes.
class SummaryDialog final : public DialogLayer {
public:
    explicit SummaryDialog(const AddSummary& summary) : DialogLayer(summary.headline()) {
        const AppLocalizations& l = L10n::current();
        setObjectName(QStringLiteral("add-summary"));
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(4);
        // A kind of problem with no files gets no list at all, not even a header with a zero. The
        // key becomes the object name of the list.
        const auto add = [&](const char* key, const QString& label,
                             const QList<ProblemFile>& files) {
            if (files.isEmpty()) return;
            auto* list = new ProblemList(label, files);
            list->setObjectName(QString::fromLatin1(key));
            list->onToggled = [this] {
                // The body's layout holds a cached size of its own, above that of the list, so it
                // is dropped too before the card is fitted. The dialog is asked for its body
                // because the constructor's local pointer is out of reach when this runs later.
                if (QWidget* content = this->body()) content->layout()->invalidate();
                layoutPanel();
            };
            column->addWidget(list);
        };
        add("problems-did-not-open", l.text(msg::addDidNotOpenLabel), summary.didNotOpen);
        add("problems-already-there", l.text(msg::addAlreadyThereLabel), summary.alreadyThere);
        // When every file was added there are no lists, and the card shows just the headline and
        // the button. The unused body has no parent at that point, so it is deleted by hand.
        if (column->count() > 0)
            setBody(body);
        else
            delete body;
        auto* done = filledButton(l.text(msg::addDone));
        done->setObjectName(QStringLiteral("add-summary-done"));
        addAction(done, 1);
    }

protected:
    // 480 wide, less where the window leaves no room for that beside the card's margins.
    void layoutPanel() override {
        // The room is the window less 40 on each side. A window 1000 wide leaves 920, so the
        // content is 480; one 400 wide leaves 320, which is used as it is; one 250 wide leaves
        // 170, which is raised to 200.
        const int room = width() - 2 * (kSideGap + kCardPadding);
        const int content = std::max(kMinContentWidth, std::min(kSummaryWidth, room));
        if (content != m_content) {
            // The new width is stored before setContentWidth, because that call leads back into
            // this method. The second pass then finds the width unchanged and goes on to the base
            // layout instead of looping.
            m_content = content;
            setContentWidth(content);  // lays the card out again
            return;
        }
        DialogLayer::layoutPanel();
    }

private:
    static constexpr int kSideGap = 16;
    static constexpr int kCardPadding = 24;
    static constexpr int kMinContentWidth = 200;
    int m_content = 0;
};

// The extension after the last ".", in lower case; empty without a ".".
QString _extension(const QString& name) {
    // Only the last dot counts: "book.fb2.ZIP" gives "zip". A name that ends in a dot gives an
    // empty extension, as does one without a dot.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

}  // namespace

QString AddSummary::headline() const {
    return msg::addSummary(L10n::current(), added, alreadyThere.size(), didNotOpen.size());
}

// Sets aside the files that operating systems leave beside real ones, judging by name and path
// without opening anything. Both resulting lists keep the order of the picked files.
JunkSplit splitJunk(const QList<PickedBook>& files) {
    JunkSplit split;
    for (const PickedBook& file : files) {
        QString path = file.path.value_or(QString());
        // With backslashes turned into slashes, one folder test serves both styles of path:
        // "C:\x\__MACOSX\a.epub" also contains "/__MACOSX/". A file without a path is judged by
        // its name alone.
        path.replace(u'\\', u'/');
        const bool junk = file.name.startsWith(QStringLiteral("._")) ||
                          path.contains(QStringLiteral("/__MACOSX/")) ||
                          file.name == QStringLiteral(".DS_Store") ||
                          file.name == QStringLiteral("Thumbs.db");
        if (junk)
            split.junk.append({file.name, L10n::current().text(msg::addSystemFile)});
        else
            split.books.append(file);
    }
    return split;
}

// Bytes that came with the file are preferred over its path, and at most kFormatHeadBytes are
// returned. An empty result stands for an empty file, for one with neither bytes nor path, and for
// a read that failed; the caller can't tell these apart.
QCoro::Task<QByteArray> readHead(PickedBook file) {
    if (file.bytes) {
        QByteArray head = file.bytes->left(kFormatHeadBytes);
        co_return head;
    }
    QByteArray head;
    if (file.path) {
        const QString path = *file.path;
        try {
            // The lambda holds its own copy of the path, so the background read does not depend on
            // this coroutine's variables.
            auto reading =
                inBackground([path] { return fileops::readBookHead(path, kFormatHeadBytes); });
            head = co_await reading;
        } catch (const FileSystemException& e) {
            // A device or a pipe is never read; the caller says what it is.
            if (bookFileProblem(e) == BookFileProblem::notRegular) throw;
            head.clear();
        }
    }
    co_return head;
}

// Judges by extension first and by content second. The list is taken by value because the loop
// holds references into it across waits, and the coroutine must own what they point to.
QCoro::Task<NotBooksSplit> splitNotBooks(QList<PickedBook> files) {
    NotBooksSplit split;
    for (const PickedBook& file : files) {
        const QString extension = _extension(file.name);
        // A known extension is enough: the file is not opened here, so a damaged book with a
        // proper name still goes on to the analysis.
        if (bookExtensions().contains(extension) || extension == QStringLiteral("fbz")) {
            split.books.append(file);
            continue;
        }
        QByteArray head;
        bool special = false;
        try {
            auto reading = readHead(file);
            head = co_await reading;
        } catch (const FileSystemException&) {
            // readHead lets a file system exception out only for something that is not a regular
            // file, so this flag means exactly that. Other read failures arrive as an empty head,
            // and detectFormat decides with the name.
            special = true;
        }
        if (special) {
            const AppLocalizations& l = L10n::current();
            split.rejected.append(
                {file.name,
                 msg::couldNotOpenFile(l, file.name, l.text(msg::importNotRegularFile))});
        } else if (detectFormat(file.name, head))
            split.books.append(file);
        else
            split.rejected.append({file.name, L10n::current().text(msg::addNotABook)});
    }
    co_return split;
}

// Shared by all flow objects, so a run started from one place also holds back those started
// elsewhere.
bool AddBooksFlow::s_busy = false;

AddBooksFlow::AddBooksFlow(QWidget* context, ImportService& importService,
                           LibraryRepository& repository, ShelfEnvironment& environment)
    : m_services{context, &importService, &repository, &environment} {}

bool AddBooksFlow::isBusy() { return s_busy; }

// The services are handed over as a copy, which the coroutine keeps in its own frame and reads in
// place of m_services.
QCoro::Task<> AddBooksFlow::pickAndAdd() { return _pickAndAdd(m_services); }

QCoro::Task<> AddBooksFlow::addPicked(QList<PickedBook> books) {
    return _addPicked(m_services, std::move(books));
}

// Ends quietly when a run is already going, when the storage permission is missing or when nothing
// was picked. The busy flag is only read here, not set, so it is still clear while the picker is
// open.
QCoro::Task<> AddBooksFlow::_pickAndAdd(Services s) {
    if (s_busy) co_return;
    const StoragePermission permission;
    auto asking = permission.isGranted();
    if (!co_await asking) co_return;
    if (!s.context) co_return;
    QList<PickedBook> picked;
    // A coroutine can't wait inside a catch block, so the exception is stored and the problem
    // dialog is shown after the handler has ended.
    std::exception_ptr failure;
    try {
        auto picking = s.environment->pickFiles();
        picked = co_await picking;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (s.context) {
            const AppLocalizations& l = L10n::current();
            auto telling = showProblem(s.context, l.text(msg::addPickerFailedTitle),
                                       l.text(msg::addPickerFailedMessage), failure);
            co_await telling;
        }
        co_return;
    }
    if (picked.isEmpty() || !s.context) co_return;
    auto adding = _addPicked(s, std::move(picked));
    co_await adding;
}

QCoro::Task<> AddBooksFlow::_addPicked(Services s, QList<PickedBook> books) {
    // Checked again because another run may have begun while the picker was open. This return must
    // stay ahead of the guard below: otherwise a refused call would clear the flag of the run that
    // is still going.
    if (s_busy) co_return;
    s_busy = true;
    // Cleared however the run ends; a failure passes on after that.
    struct BusyGuard {
        ~BusyGuard() { s_busy = false; }
    } guard;
    auto running = _run(s, std::move(books));
    co_await running;
}

// Runs one batch from sorting to summary. The context is tested again after waits that precede
// further screens, since the window may have gone in the meantime.
QCoro::Task<> AddBooksFlow::_run(Services s, QList<PickedBook> files) {
    const JunkSplit junk = splitJunk(files);
    auto sorting = splitNotBooks(junk.books);
    const NotBooksSplit sorted = co_await sorting;
    if (!s.context) co_return;

    // Shared rather than local to one step, because the copying coroutines write into it while
    // this one waits and it is read again at the end.
    auto summary = std::make_shared<AddSummary>();
    summary->didNotOpen = junk.junk + sorted.rejected;

    // If no file passed the sorting, the analysis and the placement are skipped, and the summary
    // lists just the rejected files.
    if (!sorted.books.isEmpty()) {
        std::unique_ptr<WorkingDialog> working =
            WorkingDialog::show(s.context, L10n::current().addReading(sorted.books.size()));
        QList<ImportCandidate> candidates;
        std::exception_ptr failure;
        try {
            auto analysing = s.importService->analyze(sorted.books);
            candidates = co_await analysing;
        } catch (...) {
            failure = std::current_exception();
        }
        // Closed on success and on failure alike, before any other dialog opens.
        working->close();
        if (failure) {
            if (s.context) {
                const AppLocalizations& l = L10n::current();
                auto telling =
                    showProblem(s.context, l.text(msg::addReadFailedTitle),
                                msg::addReadFailedMessage(l, humanError(failure)), failure);
                co_await telling;
            }
            co_return;
        }

        // This call also adds the unreadable files and the books already in the library to the
        // summary, so it has to come before the extras are put together.
        const PlanItems plan = planFrom(candidates, *summary);

        // An empty plan means that there is nothing to place, for instance when all the books are
        // in the library already; the summary follows directly.
        if (!plan.isEmpty()) {
            // The window shows the closed dialog before the screen of a long plan is built.
            auto turning = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await turning;
            if (!s.context) co_return;
            LibraryRepository* repository = s.repository;
            AuthorsLoader authors = [repository] { return repository->authors(); };
            SeriesLoader series = [repository](QString author) {
                return repository->seriesOf(std::move(author));
            };
            const QList<ProblemFile> extras = summary->alreadyThere + summary->didNotOpen;
            auto placing = PlacementScreen::push(s.context, plan, authors, series, extras);
            const PlacementScreen::Result placed = co_await placing;
            // Without a result from the placement screen the run ends here: nothing is copied and
            // no summary is shown.
            if (!placed || !s.context) co_return;
            auto copying = _commit(s, *placed, summary);
            co_await copying;
        }
    }

    if (s.context) {
        auto showing = showAddSummary(s.context, *summary);
        co_await showing;
    }
}

// Copies the placed books behind a progress dialog and leaves the counts and problems in the
// shared summary. Nothing is returned; _run shows the summary afterwards.
QCoro::Task<> AddBooksFlow::_commit(Services s, QList<std::shared_ptr<PlanItem>> items,
                                    std::shared_ptr<AddSummary> summary) {
    const AppLocalizations& l = L10n::current();
    // Copying goes on when the window closes; the exit waits for it.
    std::shared_ptr<void> keeping;
    if (AppContext* context = s.context ? AppContext::find(s.context) : nullptr)
        if (LibraryServices* services = context->find<LibraryServices>())
            keeping = services->keep();
    std::unique_ptr<WorkingDialog> working =
        WorkingDialog::show(s.context, l.text(msg::addCopying), 0.0);
    // The copies wait for a rescan or a restore that runs, and the others wait for them.
    auto entering = takeLibraryTurn(s.context, s.importService->queue(), working.get());
    // The turn is not used by name, but it has to stay alive across the commits below.
    const LibraryQueue::Turn turn = co_await entering;
    const qsizetype count = items.size();
    // The bar never reaches 1: the dialog closes after the last book.
    WorkingDialog* dialog = working.get();
    // The bar shows the share of books before the current one, while the text counts from one.
    // With four books the bar goes 0, 0.25, 0.5, 0.75 and the text says 1 to 4.
    const auto showCopying = [dialog, items, count, &l](qsizetype i) {
        if (WorkingNotifier* notifier = dialog->notifier()) {
            notifier->setRecord(
                {double(i) / double(count),
                 msg::addCopyingOne(l, i + 1, count, items.at(i)->candidate.meta.title)});
        }
    };
    // The first book is announced by hand, since the callback below moves only to the ones after
    // it.
    if (count > 0) showCopying(0);
    // A call with 0 announces the second book. With three books, a call with 2 gives 3 < 3, which
    // is false, so the text stays on the last one and items.at() is not asked for an index past
    // the end. The references captured here hold because this coroutine waits for the commit.
    auto committing = commitPlanItems(*s.importService, items, summary, [&](qsizetype done) {
        if (done + 1 < count) showCopying(done + 1);
    });
    co_await committing;
    working->close();
}

// Splits the candidates between the summary and the plan. Say A and A2 have the same content, B is
// in the library and C could not be read: the plan becomes A, then A2 following A, while B goes to
// alreadyThere and C to didNotOpen.
PlanItems planFrom(const QList<ImportCandidate>& candidates, AddSummary& summary) {
    const AppLocalizations& l = L10n::current();
    for (const ImportCandidate& candidate : candidates) {
        if (candidate.error)
            summary.didNotOpen.append({candidate.book.name, *candidate.error});
        else if (candidate.existingId && candidate.duplicateTitle)
            summary.alreadyThere.append(
                {candidate.book.name, msg::addAlreadyThere(l, *candidate.duplicateTitle)});
    }

    // A second file with the content of an earlier one follows that file's item.
    PlanItems plan;
    QHash<QString, std::shared_ptr<PlanItem>> firstOfHash;
    for (const ImportCandidate& candidate : candidates) {
        if (candidate.error) continue;
        // No duplicate title means a new book with an item of its own. A title without an existing
        // id means that the match is an earlier file of this batch, not a book in the library.
        if (!candidate.duplicateTitle) {
            auto item = std::make_shared<PlanItem>(candidate);
            plan.append(item);
            // QHash::insert would replace an earlier entry, so the check keeps the first item of a
            // hash as the source for its followers.
            if (!firstOfHash.contains(candidate.hash)) firstOfHash.insert(candidate.hash, item);
        } else if (!candidate.existingId) {
            if (const auto source = firstOfHash.value(candidate.hash))
                plan.append(std::make_shared<PlanItem>(candidate, source));
        }
    }
    return plan;
}

// Commits the items in one call and sorts the ends into the summary. The result has one entry per
// end, in the same order, and an entry is filled only for a book that counts as added.
QCoro::Task<QList<std::optional<ImportOutcome>>> commitPlanItems(
    ImportService& service, QList<std::shared_ptr<PlanItem>> items,
    std::shared_ptr<AddSummary> summary, ImportBatch::Placed placed) {
    QList<CommitItem> commits;
    commits.reserve(items.size());
    for (const std::shared_ptr<PlanItem>& item : items) {
        // A copy that follows its source takes the source's placement.
        commits.append({item->candidate, item->decision().value_or(item->candidate.suggested())});
    }
    auto committing = service.commitBooks(commits, std::move(placed));
    const QList<CommitEnd> ends = co_await committing;
    QList<std::optional<ImportOutcome>> outcomes;
    outcomes.reserve(ends.size());
    // Ends and items are matched by index, so both lists must keep the same order and length.
    for (qsizetype i = 0; i < ends.size(); ++i) {
        const ImportCandidate& candidate = items.at(i)->candidate;
        std::optional<ImportOutcome> outcome = ends.at(i).outcome;
        if (const std::exception_ptr failure = ends.at(i).failure) {
            try {
                // Rethrowing is how the stored exception's type is found out: a LibraryException
                // brings its own message for the user, and anything else is wrapped in a general
                // one. One failed book does not stop the loop.
                std::rethrow_exception(failure);
            } catch (const LibraryException& e) {
                summary->didNotOpen.append({candidate.book.name, e.message()});
            } catch (...) {
                summary->didNotOpen.append(
                    {candidate.book.name,
                     msg::addCouldNotSave(L10n::current(), humanError(std::current_exception()))});
            }
            outcome.reset();
        } else if (outcome && outcome->result == ImportResult::duplicate) {
            summary->alreadyThere.append(
                {candidate.book.name, msg::addAlreadyThere(L10n::current(), outcome->book.title)});
            outcome.reset();
        } else if (outcome) {
            // A book whose file came back counts as added: it is on the shelf again.
            ++summary->added;
        }
        // Appended for emptied outcomes too, because callers look them up by the index of the
        // item.
        outcomes.append(std::move(outcome));
    }
    co_return outcomes;
}

// Waits until the dialog is done. With no context, or no overlay host for it, there is nowhere to
// show the summary and the call returns at once.
QCoro::Task<> showAddSummary(QWidget* context, AddSummary summary) {
    OverlayHost* host = context ? OverlayHost::of(context) : nullptr;
    if (!host) co_return;
    auto showing = host->exec(new SummaryDialog(summary));
    co_await showing;
}
