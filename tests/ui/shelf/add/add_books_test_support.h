/*
 * Lets tests run the add-books flow in a real window and look at what it shows. A test builds a
 * FlowWindow, starts a run through add() or start(), waits for the placement screen or the
 * summary, and presses buttons found by their object names. Runs borrow the window's environment,
 * library and import service, so they have to end before the window does.
 */
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

#include "library/library_test_support.h"
#include "library/services/import_service.h"
#include "ui/common/cover_cache.h"
#include "ui/common/kit/dialog_layer.h"
#include "ui/common/kit/elided_label.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/progress.h"
#include "ui/shelf/add/add_books_flow.h"
#include "ui/shelf/add/add_books_runs.h"
#include "ui/shelf/add/placement_screen.h"
#include "ui/shelf/shelf_test_support.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"
#include "ui/shell/navigation_stack.h"

namespace add_books_test {

using shelf_test::settle;
using shelf_test::waitUntil;

// Names of the layers put on the window's root, in the order they came.
class LayerLog : public QObject {
public:
    explicit LayerLog(QWidget* root) { root->installEventFilter(this); }
    QStringList names;

    int count(const QString& name) const { return static_cast<int>(names.count(name)); }

protected:
    // ChildAdded comes when a child is parented to the root, so the cast finds a layer only if its
    // OverlayLayer part is constructed by then, and the name logged is the one it has at that
    // moment. Returning false lets the root handle the event as usual.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded) {
            QObject* child = static_cast<QChildEvent*>(event)->child();
            if (qobject_cast<OverlayLayer*>(child)) names.append(child->objectName());
        }
        return false;
    }
};

// A file picker that fails.
class BrokenPickerEnvironment final : public ShelfEnvironment {
public:
    int picks = 0;
    // The co_return after the throw makes this a coroutine, so the exception is kept in the task
    // and comes out at the caller's co_await, not at the call.
    QCoro::Task<QList<PickedBook>> filePicker(std::optional<QStringList>) override {
        ++picks;
        throw std::runtime_error("the portal is not running");
        co_return QList<PickedBook>();
    }
    QCoro::Task<std::optional<QString>> folderPicker(QString) override { co_return std::nullopt; }
    QCoro::Task<bool> backupSaver(QString, QByteArray) override { co_return false; }
    QCoro::Task<std::optional<QByteArray>> backupPicker() override { co_return std::nullopt; }
};

// A window with a navigation stack whose home screen holds the context that runs start from,
// an overlay host, and a real library in a temporary folder.
struct FlowWindow {
    // Members are destroyed in reverse order: the log, the context and the widgets go before the
    // import service, and the library goes last because the service refers to its repository.
    library_test::Library library;
    std::unique_ptr<ImportService> importService;
    shelf_test::FakeShelfEnvironment environment;
    AddBooksFlowRuns runs;
    QWidget root;
    AppContext context{&root};
    OverlayHost* host;
    NavigationStack* stack;
    QWidget* home;
    QPointer<QWidget> screen;  // the context of the runs, a child of the home screen
    LayerLog log{&root};

    explicit FlowWindow(std::shared_ptr<FileOperations> files = nullptr) {
        AppTheme::registerFonts();
        AppTheme::light().apply(*qApp);
        CoverCache::shared().setSynchronous(true);
        importService = std::make_unique<ImportService>(
            *library.repo, library.paths, resizeCoverImage, createCoverThumb, std::move(files));
        host = new OverlayHost(&root);
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new NavigationStack;
        stack->setAnimated(false);
        layout->addWidget(stack);
        home = new QWidget;
        auto* homeLayout = new QVBoxLayout(home);
        screen = new QWidget;
        homeLayout->addWidget(screen);
        stack->setHome(home);
        context.provide<LibraryRepository>(library.repo.get());
        context.provide<ImportService>(importService.get());
        context.provide<NavigationStack>(stack);
        root.resize(900, 800);
        root.show();
        settle();
    }
    // The body runs while the members are still alive. Closing one layer or screen can let a run
    // go on and open another, hence several rounds, each with a settle() for the runs to move on.
    ~FlowWindow() {
        // Whatever is still open closes, so the runs end before the library does.
        for (int i = 0; i < 5; ++i) {
            for (OverlayLayer* layer : host->layers()) layer->close();
            stack->goHome();
            settle();
        }
    }

    std::unique_ptr<AddBooksRun> run() {
        return runs.make(screen, *importService, *library.repo, environment);
    }

    // Starts the task; the flag is set once it has ended.
    static std::shared_ptr<bool> start(QCoro::Task<> task) {
        auto done = std::make_shared<bool>(false);
        // The lambda captures nothing: parameters are kept in the coroutine's frame, while
        // captures would die with the temporary lambda although the task may still be suspended.
        [](std::shared_ptr<bool> out, QCoro::Task<> t) -> QCoro::Task<> {
            // An exception from the task is swallowed here, so the flag says that the task ended,
            // not that it succeeded.
            try {
                co_await std::move(t);
            } catch (...) {
            }
            *out = true;
        }(done, std::move(task));
        return done;
    }
    std::shared_ptr<bool> add(QList<PickedBook> books) { return start(run()->addPicked(books)); }

    PlacementScreen* placement() const { return qobject_cast<PlacementScreen*>(stack->top()); }
    testing::AssertionResult waitForPlacement() {
        return waitUntil([this] { return placement() != nullptr; });
    }
    // Null both when no layer has the name and when the one found is not a DialogLayer.
    DialogLayer* layer(const char* name) const {
        for (OverlayLayer* l : host->layers())
            if (l->objectName() == QLatin1String(name)) return qobject_cast<DialogLayer*>(l);
        return nullptr;
    }
    DialogLayer* summary() const { return layer("add-summary"); }
    testing::AssertionResult waitForSummary() {
        return waitUntil([this] { return summary() != nullptr; });
    }
    QString title(DialogLayer* dialog) const {
        const auto labels = dialog->findChildren<ElidedLabel*>();
        return labels.isEmpty() ? QString() : labels.first()->text();
    }
    void press(QWidget* parent, const char* key) {
        auto* button =
            parent ? parent->findChild<QAbstractButton*>(QString::fromLatin1(key)) : nullptr;
        // A wrong key or a null parent stops the test with the key's name. A disabled button is
        // found, but click() does nothing on it.
        if (!button) throw std::logic_error(std::string("no button ") + key);
        button->click();
        settle();
    }
    // The texts of one opened problem list of the summary: name, reason, name, reason, ...
    QStringList problems(const char* list) {
        QWidget* box =
            summary() ? summary()->findChild<QWidget*>(QString::fromLatin1(list)) : nullptr;
        if (!box) return {};
        auto* header = box->findChild<QAbstractButton*>(QStringLiteral("problem-list-header"));
        // The header is a toggle: a click on a checked one would close the list, so a second call
        // leaves it open.
        if (header && !header->isChecked()) header->click();
        settle();
        QStringList texts;
        for (auto* label : box->findChildren<ElidedLabel*>())
            if (label->isVisibleTo(box)) texts.append(label->text());
        return texts;
    }
};

}  // namespace add_books_test
