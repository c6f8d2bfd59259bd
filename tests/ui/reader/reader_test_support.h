#pragma once

#include <qcoro/qcorotask.h>

#include <QCoreApplication>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "test_support.h"
#include "ui/common/kit/overlay_host.h"
#include "ui/common/kit/snack_host.h"
#include "ui/shell/app_context.h"
#include "ui/shell/app_theme.h"

namespace reader_test {

// Progress values and the whole percent shown for them: rounded down, without floating error,
// clamped to 0-100, NaN as 0.
struct PercentCase {
    double progress;
    const char* text;
};

inline std::vector<PercentCase> percentCases() {
    return {
        {0.0, "0%"},    {0.57, "57%"},        {0.29, "29%"},
        {0.58, "58%"},  {0.999, "99%"},       {0.9999999, "99%"},
        {0.995, "99%"}, {1.0, "100%"},        {0.005, "0%"},
        {0.004, "0%"},  {-0.3, "0%"},         {-0.2, "0%"},
        {1.7, "100%"},  {std::nan(""), "0%"}, {std::numeric_limits<double>::infinity(), "100%"}};
}

// A task started by a test: whether it has ended, and its failure.
struct Running {
    bool done = false;
    std::exception_ptr error;
};

inline std::shared_ptr<Running> start(QCoro::Task<> task) {
    auto running = std::make_shared<Running>();
    [](QCoro::Task<> t, std::shared_ptr<Running> r) -> QCoro::Task<> {
        try {
            co_await std::move(t);
        } catch (...) {
            r->error = std::current_exception();
        }
        r->done = true;
    }(std::move(task), running);
    return running;
}

// Runs the event loop until `done` holds; the screens work on a book and a database, so the
// limit is the one for such work.
[[nodiscard]] inline testing::AssertionResult waitFor(
    const std::function<bool()>& done,
    std::chrono::milliseconds limit = testing_support::kWorkLimit,
    std::source_location where = std::source_location::current()) {
    return testing_support::waitUntil(done, limit, where);
}
[[nodiscard]] inline testing::AssertionResult waitFor(
    const std::function<bool()>& done, std::string_view what,
    std::chrono::milliseconds limit = testing_support::kWorkLimit,
    std::source_location where = std::source_location::current()) {
    return testing_support::waitUntil(done, what, limit, where);
}

// Lets posted events and deferred deletions run.
inline void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// A shown window's root with its context, overlay host and snack host, and a screen that
// fills it.
struct Window {
    QWidget root;
    AppContext context{&root};
    OverlayHost* overlays = new OverlayHost(&root);
    SnackHost* snacks = new SnackHost(&root);
    QWidget* screen = new QWidget;

    explicit Window(QSize size = {800, 600}) {
        AppTheme::registerFonts();
        auto* layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        root.resize(size);
        root.show();
        QCoreApplication::processEvents();
    }
};

}  // namespace reader_test
