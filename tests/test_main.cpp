#include <gtest/gtest.h>

#include <QApplication>
#include <cstdio>

#include "base/process_end.h"
#include "l10n/l10n.h"
#include "test_support.h"

namespace {
// Every test starts with English texts; a test that needs another language sets it. Once a
// test's fixture is gone, the event loop runs what its end posted: coroutines that its
// objects resumed while they went (a push, a dialog's result) finish and free their frames,
// and objects it left to deleteLater go, as they would in the running program.
class LanguageReset : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        testing_support::useLanguage(Language::en);
    }
    void OnTestEnd(const ::testing::TestInfo&) override {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};

// CTest runs a suite per process and counts it as skipped only when this line is printed
// (cmake/test_suites_add.cmake): a suite where some tests skipped and the rest passed passed.
class SkipReport : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        if (unit.skipped_test_count() > 0 && unit.successful_test_count() == 0 &&
            unit.failed_test_count() == 0) {
            std::printf("lunoka-tests: every test skipped\n");
            std::fflush(stdout);
        }
    }
};

int run(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing_support::testSansFamily();
    testing_support::testSerifFamily();
    testing_support::testMonoFamily();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new LanguageReset);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SkipReport);
    return RUN_ALL_TESTS();
}
}  // namespace

// The process ends as the program's does, once the application object is gone.
int main(int argc, char** argv) { return endProcess(run(argc, argv)); }
